#include "storyboard.h"

#include <string_view>
#include <utility>

#include "nuvorel/iKrSbUtil.h"
#include "nuvorel/wys_util.h"

namespace {

/// For a photograph without a recording, and for a file that cannot be probed, which the export will then refuse.
constexpr uint32_t kDefaultLength = 5000;

uint32_t lengthOf(const std::string& path) {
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
