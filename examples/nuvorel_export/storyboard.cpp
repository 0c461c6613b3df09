#include "storyboard.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "files.h"
#include "nuvorel/iKrSbUtil.h"
#include "nuvorel/platform/media/MediaBuffer.h"
#include "nuvorel/platform/media/MetaData.h"
#include "nuvorel/wys_util.h"

namespace {

/// For a photograph without a recording, and for a file that cannot be probed, which the export will then refuse.
constexpr uint32_t kDefaultLength = 5000;

/// Where a seek goes when the file does not say how long it is: past the end of any clip. In microseconds.
constexpr int64_t kPastAnyEnd = int64_t{1} << 40;
constexpr int64_t kSecond = 1'000'000;

/// Where the samples of one stream end.
struct StreamEnd {
    std::optional<uint32_t> end;  ///< Nothing when it cannot be read so.
    bool cutShort = false;
};

/// @return where the samples of the stream end, in milliseconds, by the sample table or index: the last sample's time
/// and the step to it from the one before, which may be more than a short last sample lasts. A header may claim far
/// more. Only the samples near the end are read.
StreamEnd samplesEnd(const MediaFile& file, size_t stream) {
    using namespace android;
    const sp<MetaData> format = file.extractor->getTrackMetaData(stream);
    const sp<MediaSource> samples = file.extractor->getTrack(stream);
    if (!samples || samples->start() != OK) return {};

    // A second before the end that the header claims: where the header is right, the last samples are several.
    const int64_t claimed = format->int64Or(kKeyDuration, kPastAnyEnd);
    MediaSource::ReadOptions nearTheEnd;
    nearTheEnd.setSeekTo(std::max<int64_t>(claimed - kSecond, 0), MediaSource::ReadOptions::SEEK_PREVIOUS_SYNC);
    // The two latest times: the last sample is taken to last as long as the one before it.
    std::optional<int64_t> last;
    std::optional<int64_t> beforeLast;
    MediaBuffer* sample = nullptr;
    status_t status = OK;
    for (const MediaSource::ReadOptions* options = &nearTheEnd; (status = samples->read(&sample, options)) == OK;
         options = nullptr) {
        const int64_t time = sample->meta_data()->int64Or(kKeyTime, 0);
        sample->release();
        if (last && time <= *last) {
            if (time < *last) beforeLast = std::max(beforeLast.value_or(time), time);
            continue;
        }
        beforeLast = last;
        last = time;
    }
    samples->stop();
    if (!last) return {};
    const int64_t end = *last + (beforeLast ? *last - *beforeLast : 0);
    return {static_cast<uint32_t>(std::min<int64_t>((end + 999) / 1000, UINT32_MAX)), status == ERROR_MALFORMED};
}

}  // namespace

ClipLength lengthOf(const std::string& path) {
    KrMediaInfo info{};
    if (iKrSbUtil* utility = iKrSbUtil::getObject()) {
        utility->getFileInfo(path.c_str(), &info);
        iKrSbUtil::delObject(utility);
    }
    const uint32_t claimed = info.video.duration != 0 ? info.video.duration : info.audio.duration;
    const MediaFile file = MediaFile::open(path);
    const std::optional<size_t> chosen = file.video ? file.video : file.audio;
    const StreamEnd picture = chosen ? samplesEnd(file, *chosen) : StreamEnd{};

    ClipLength length;
    length.cutShort = picture.cutShort;
    if (picture.end && *picture.end != 0 && (claimed == 0 || *picture.end < claimed)) {
        length.length = *picture.end;
    } else {
        length.length = claimed != 0 ? claimed : kDefaultLength;
    }
    if (file.video && file.audio) length.sound = samplesEnd(file, *file.audio).end;
    return length;
}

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
        // A clip whose file is cut short ends where the file does, since the export holds no picture past that.
        const ClipLength length = lengthOf(still ? clip.path + ".wav" : clip.path);
        element.End_time =
            clip.end && !length.cutShort ? *clip.end : std::min(clip.end.value_or(UINT32_MAX), length.length);
        element.start_time_in_storyboard = record_.full_movie_dur;
        element.end_time_in_storyboard = record_.full_movie_dur += element.End_time - element.Start_time;
        element.transgroupID = record_.num_elements++;
        *std::exchange(link, &element.next) = &element;
    }
}
