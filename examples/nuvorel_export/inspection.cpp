#include "inspection.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "nuvorel/iKrTrack.h"
#include "nuvorel/platform/media/MediaExtractor.h"
#include "nuvorel/platform/storage.h"
#include "nuvorel/wys_util.h"
#include "storyboard.h"

namespace {

/// A track keeps the path of its file and takes none longer: cut short, it could name another file.
constexpr size_t kLongestPath = 255;

std::optional<std::string> whyUnreadable(const std::string& path) {
    const int descriptor = open(nuvorel::platform::systemPath(path.c_str()).c_str(), O_RDONLY | O_CLOEXEC);
    char byte = 0;
    const bool readable = descriptor >= 0 && read(descriptor, &byte, 1) >= 0;
    const int error = errno;
    if (descriptor >= 0) close(descriptor);
    if (readable) return std::nullopt;
    if (error == ENOENT) return path + " was not found";
    return path + " cannot be read (" + std::strerror(error) + ")";
}

/// What the platform finds in a file.
struct Contents {
    bool isMediaFile = false;
    std::optional<std::string> video;  ///< The codec of its first stream of the kind, as the platform names it.
    std::optional<std::string> audio;
};

Contents contentsOf(const std::string& path) {
    android::DataSource::RegisterDefaultSniffers();
    const android::sp<android::DataSource> source = android::DataSource::CreateFromURI(path.c_str());
    const android::sp<android::MediaExtractor> extractor =
        source ? android::MediaExtractor::Create(source) : android::sp<android::MediaExtractor>();
    Contents contents;
    contents.isMediaFile = static_cast<bool>(extractor);
    for (size_t index = 0; extractor && index < extractor->countTracks(); ++index) {
        const android::sp<android::MetaData> format = extractor->getTrackMetaData(index);
        std::string_view type = format ? format->cStringOr(android::kKeyMIMEType, "") : "";
        const bool isVideo = type.starts_with("video/");
        if (!isVideo && !type.starts_with("audio/")) continue;
        std::optional<std::string>& codec = isVideo ? contents.video : contents.audio;
        if (codec) continue;  // the engine takes the first stream of each kind
        type.remove_prefix(type.find('/') + 1);
        if (type.starts_with("x-")) type.remove_prefix(2);  // a codec without a type of its own
        codec = type;
    }
    return contents;
}

std::string extensionOf(const std::string& path) {
    char extension[16];
    wy_getfile_ext(path.c_str(), extension, sizeof extension);
    return extension;
}

/// Probes the clip as the export's video track does. Says what the clip loses, unless it fails.
std::optional<std::string> whyNotPlayable(const std::string& path) {
    const std::unique_ptr<iKrTrack, decltype(&iKrTrack::delTrackObject)> track(iKrTrack::getVideoTrackObject(),
                                                                               iKrTrack::delTrackObject);
    if (!track) return path + " cannot be probed: memory ran out";
    KrMediaInfo info{};
    switch (const uint32_t result = track->getMediaProperties(path.c_str(), &info)) {
        case nuvorel::kSuccess: break;
        case nuvorel::kProtectedContent: return path + " is protected";
        case nuvorel::kMissingResource: return path + " is not a media file";
        case nuvorel::kNoUsableStream: {
            const Contents contents = contentsOf(path);
            if (contents.isMediaFile && !contents.video && !contents.audio) {
                return path + " has neither video nor sound";
            }
            // Else the engine went by the name's extension.
            const std::string extension = extensionOf(path);
            if (extension.empty()) return path + " has no extension, by which the engine would know its container";
            return path + " is in a container that the engine does not read (." + extension + ")";
        }
        default: return path + " cannot be probed (result " + std::to_string(result) + ")";
    }

    const Contents contents = contentsOf(path);
    if (info.video.codecType == KR_VIDEO_CODEC_INVALID) {
        if (!contents.video) return path + " has no video";
        return "the video of " + path + " is " + *contents.video + ", a codec that the engine does not decode";
    }
    if (info.audio.codecType == KR_AUDIO_CODEC_INVALID && contents.audio) {
        std::fprintf(stderr,
                     "nuvorel-export: %s is exported silent: its sound is %s, which the engine does not decode.\n",
                     path.c_str(), contents.audio->c_str());
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> findUnusableClip(std::span<const Clip> clips) {
    for (const Clip& clip : clips) {
        const std::string& path = clip.path;
        if (path.size() > kLongestPath) {
            return "the path " + path + " is longer than " + std::to_string(kLongestPath) + " characters";
        }
        if (std::optional<std::string> problem = whyUnreadable(path)) return problem;
        if (isStill(path)) continue;  // the engine has no probe for stills: their faults show in the export
        if (std::optional<std::string> problem = whyNotPlayable(path)) return problem;
    }
    return std::nullopt;
}
