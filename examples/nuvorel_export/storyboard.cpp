#include "storyboard.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "nuvorel/iKrSbUtil.h"
#include "nuvorel/platform/media/MediaBuffer.h"
#include "nuvorel/platform/media/MediaExtractor.h"
#include "nuvorel/platform/media/MetaData.h"
#include "nuvorel/wys_util.h"

namespace {

/// For a photograph without a recording, and for a file that cannot be probed, which the export will then refuse.
constexpr uint32_t kDefaultLength = 5000;

/// Where a seek goes when the file does not say how long it is: past the end of any clip.
constexpr int64_t kPastAnyEnd = int64_t{1} << 40;

/// @return where the samples of the clip's first video stream end, or of its first sound without one, in
/// milliseconds: the last sample's time by the sample table or index, plus a frame. A header may claim far more.
/// Only the samples from the last sync sample on are read. Nothing when the file cannot be read so.
std::optional<uint32_t> samplesEnd(const std::string& path) {
    using namespace android;
    DataSource::RegisterDefaultSniffers();
    const sp<DataSource> file = DataSource::CreateFromURI(path.c_str());
    const sp<MediaExtractor> extractor = file ? MediaExtractor::Create(file) : sp<MediaExtractor>();
    std::optional<size_t> chosen;
    for (size_t index = 0; extractor && index < extractor->countTracks(); ++index) {
        const sp<MetaData> format = extractor->getTrackMetaData(index);
        const std::string_view type = format ? format->cStringOr(kKeyMIMEType, "") : "";
        if (type.starts_with("video/")) {
            chosen = index;
            break;
        }
        if (!chosen && type.starts_with("audio/")) chosen = index;
    }
    if (!chosen) return std::nullopt;
    const sp<MetaData> format = extractor->getTrackMetaData(*chosen);
    const sp<MediaSource> samples = extractor->getTrack(*chosen);
    if (!samples || samples->start() != OK) return std::nullopt;

    MediaSource::ReadOptions toTheLastSync;
    toTheLastSync.setSeekTo(format->int64Or(kKeyDuration, kPastAnyEnd), MediaSource::ReadOptions::SEEK_PREVIOUS_SYNC);
    std::optional<int64_t> last;
    MediaBuffer* sample = nullptr;
    for (const MediaSource::ReadOptions* options = &toTheLastSync; samples->read(&sample, options) == OK;
         options = nullptr) {
        last = std::max(last.value_or(0), sample->meta_data()->int64Or(kKeyTime, 0));
        sample->release();
    }
    samples->stop();
    if (!last) return std::nullopt;
    const int32_t frameRate = format->int32Or(kKeyFrameRate, 0);
    const int64_t frame = frameRate > 0 ? 1'000'000 / frameRate : 0;
    return static_cast<uint32_t>(std::min<int64_t>((*last + frame + 999) / 1000, UINT32_MAX));
}

uint32_t lengthOf(const std::string& path) {
    if (const std::optional<uint32_t> end = samplesEnd(path); end && *end != 0) return *end;
    KrMediaInfo info{};
    if (iKrSbUtil* utility = iKrSbUtil::getObject()) {
        utility->getFileInfo(path.c_str(), &info);
        iKrSbUtil::delObject(utility);
    }
    if (info.video.duration != 0) return info.video.duration;
    return info.audio.duration != 0 ? info.audio.duration : kDefaultLength;
}

}  // namespace

bool isStill(const std::string& path) {
    char buffer[8];
    wy_getfile_ext(path.c_str(), buffer, sizeof buffer);
    const std::string_view extension = buffer;
    return extension == "jpg" || extension == "jpeg" || extension == "png";
}

Storyboard::Storyboard(std::vector<Clip> clips) : clips_(std::move(clips)), elements_(clips_.size()) {
    sElement** link = &record_.pVideoElements;
    for (Clip& clip : clips_) {
        const bool still = isStill(clip.path);
        sElement& element = elements_[record_.num_elements];
        element.ElementType = still ? nuvorel::kImageElement : nuvorel::kVideoElement;
        element.pcInpFileName = clip.path.data();
        element.Start_time = clip.start;
        element.End_time = clip.end ? *clip.end : lengthOf(still ? clip.path + ".wav" : clip.path);
        element.start_time_in_storyboard = record_.full_movie_dur;
        element.end_time_in_storyboard = record_.full_movie_dur += element.End_time - element.Start_time;
        element.transgroupID = record_.num_elements++;
        *std::exchange(link, &element.next) = &element;
    }
}
