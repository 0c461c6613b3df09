/*
 * Turns a data source into a list of tracks and, on request, into readers of their coded samples.
 * makeExtractor() takes the description from the cache when it is there; otherwise it opens a
 * demuxer to work it out, and that demuxer goes to the extractor along with the result. getTrack()
 * spends it on the first track asked for and opens another for each later one, so no two sources
 * share a demuxer.
 */
#include <vector>

#include "media/decoders/audio_decoder.h"
#include "media/extractor/description_cache.h"
#include "media/extractor/track_format.h"
#include "nuvorel/host/media.h"

namespace nuvorel::host {
namespace {

Description describe(Demuxer& demuxer) {
    Description description;
    for (const AVStream* stream : demuxer.streams()) {
        if (isTrack(demuxer.context(), *stream)) {
            description.tracks.push_back(describeTrack(demuxer.context(), *stream));
        }
    }
    description.encrypted = isEncrypted(demuxer);
    return description;
}

class Extractor final : public MediaExtractor {
public:
    /// `demuxer`, when there is one, made the description; the first source takes it over.
    Extractor(sp<DataSource> file, Description description, std::unique_ptr<Demuxer> demuxer)
        : file_(std::move(file)), unused_(std::move(demuxer)), tracks_(std::move(description.tracks)) {
        if (description.encrypted) metaData_->setInt32(kKeyIsDRM, 1);
    }

    size_t countTracks() override { return tracks_.size(); }
    sp<MetaData> getMetaData() override { return metaData_; }

    sp<MetaData> getTrackMetaData(size_t index, uint32_t) override {
        return index < tracks_.size() ? tracks_[index].format : nullptr;
    }

    sp<MediaSource> getTrack(size_t index) override {
        if (index >= tracks_.size()) return nullptr;
        // The index counts only streams that isTrack() accepted: with cover art as stream 0 and
        // sound as stream 1, track 0 has streamIndex 1.
        const Track& track = tracks_[index];
        // Moving from the member leaves it null, so the next call opens the file afresh, even when
        // select() fails below.
        auto demuxer = unused_ ? std::move(unused_) : Demuxer::open(file_, Demuxer::Purpose::kRead);
        if (!demuxer || !demuxer->select(track.streamIndex)) return nullptr;
        const sp<MediaSource> source = new TrackSource(file_, std::move(demuxer), track);
        // No decoder is made for PCM, so the conversion to 16 bits has to be part of the track.
        return track.isPcm ? AudioDecoder::create(track.format, source) : source;
    }

private:
    sp<DataSource> file_;
    std::unique_ptr<Demuxer> unused_;
    std::vector<Track> tracks_;
    sp<MetaData> metaData_ = new MetaData;
};

}  // namespace

sp<MediaExtractor> makeExtractor(const sp<DataSource>& source) {
    silenceLibav();
    if (std::optional<Description> known = findDescription(*source)) {
        return new Extractor(source, std::move(*known), nullptr);
    }
    auto demuxer = Demuxer::open(source, Demuxer::Purpose::kDescribe);
    if (!demuxer) return nullptr;
    // This comes before takeBytesRead() because isEncrypted() peeks at a packet, which may add to
    // the bytes read.
    Description description = describe(*demuxer);
    if (std::optional<BytesRead> read = demuxer->takeBytesRead()) {
        keepDescription(*source, description, std::move(*read));
    }
    return new Extractor(source, std::move(description), std::move(demuxer));
}

}  // namespace nuvorel::host
