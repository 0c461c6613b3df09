#include <vector>

#include "media/decoders/audio_decoder.h"
#include "media/extractor/track_format.h"
#include "nuvorel/host/media.h"

namespace nuvorel::host {
namespace {

class Extractor final : public MediaExtractor {
public:
    Extractor(sp<DataSource> file, std::unique_ptr<Demuxer> demuxer)
        : file_(std::move(file)), unused_(std::move(demuxer)) {
        for (const AVStream* stream : unused_->streams()) {
            if (isTrack(unused_->context(), *stream)) tracks_.push_back(describeTrack(unused_->context(), *stream));
        }
        if (isEncrypted(*unused_)) metaData_->setInt32(kKeyIsDRM, 1);
    }

    size_t countTracks() override { return tracks_.size(); }
    sp<MetaData> getMetaData() override { return metaData_; }

    sp<MetaData> getTrackMetaData(size_t index, uint32_t) override {
        return index < tracks_.size() ? tracks_[index].format : nullptr;
    }

    sp<MediaSource> getTrack(size_t index) override {
        if (index >= tracks_.size()) return nullptr;
        const Track& track = tracks_[index];
        auto demuxer = unused_ ? std::move(unused_) : Demuxer::open(file_, Demuxer::Purpose::kRead);
        if (!demuxer || !demuxer->select(track.streamIndex)) return nullptr;
        const sp<MediaSource> source = new TrackSource(file_, std::move(demuxer), track);
        // No decoder is made for PCM, so the conversion to 16 bits has to be part of the track.
        return track.isPcm ? AudioDecoder::create(track.format, source) : source;
    }

private:
    sp<DataSource> file_;
    std::unique_ptr<Demuxer> unused_;  ///< The one that described the file; the first source takes it over.
    std::vector<Track> tracks_;
    sp<MetaData> metaData_ = new MetaData;
};

}  // namespace

sp<MediaExtractor> makeExtractor(const sp<DataSource>& source) {
    silenceLibav();
    auto demuxer = Demuxer::open(source, Demuxer::Purpose::kDescribe);
    return demuxer ? new Extractor(source, std::move(demuxer)) : nullptr;
}

}  // namespace nuvorel::host
