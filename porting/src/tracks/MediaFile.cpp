/*
 * Opens a media file in steps and finds streams in it. open makes a data source, checks the file
 * type, creates the extractor and turns down protected content, stopping at the first failure.
 * firstStream then searches the extractor's tracks, so it must follow a successful open.
 */
#include "tracks/MediaFile.h"

#include <string_view>

#include "nuvorel/result_codes.h"
#include "services/log.h"

using namespace android;

namespace nuvorel {

uint32_t MediaFile::open(const char* path, krFileType* type) {
    const auto [kind, className, method] = caller_;
    const sp<DataSource> source = DataSource::CreateFromURI(path);
    if (!source) {
        LOG_ERROR("%s::%s(): creating datasource is failed", className, method);
        return kMissingResource;
    }
    const bool audio = kind == StreamKind::kAudio;
    uint32_t result = getFileType(path, audio ? kAudioTrackExtensions : kVideoTrackExtensions, type);
    if (result != kSuccess) {
        // Affects the log text only: an audio probe made by getMediaProperties is logged under
        // thumbnailInit.
        const bool audioProbe = audio && std::string_view(method) == "getMediaProperties";
        LOG_ERROR("%s::%s(): invalid file type: error: 0x%x", className, audioProbe ? "thumbnailInit" : method, result);
        return result;
    }
    result = createExtractor(source);
    if (result != kSuccess) {
        LOG_ERROR("%s::%s(): creating extractor is failed: 0x%x", className, method, result);
        return result;
    }
    // A file without the DRM flag counts as unprotected.
    if (mExtractor->getMetaData()->int32Or(kKeyIsDRM, 0) != 0) {
        LOG_ERROR("%s::%s() error - DRM Protected", className, method);
        return kProtectedContent;
    }
    return kSuccess;
}

uint32_t MediaFile::createExtractor(const sp<DataSource>& source) {
    mExtractor = MediaExtractor::Create(source);
    if (mExtractor) return kSuccess;
    LOG_ERROR("%s::createExtractor(): creating %s is failed", caller_.className,
              caller_.kind == StreamKind::kVideo ? "mExtractor" : "extractor");
    return kMissingResource;
}

std::optional<MediaFile::Stream> MediaFile::firstStream(StreamKind kind) const {
    for (size_t index = 0; index < streamCount(); ++index) {
        // Tracks without metadata are passed over. The index kept is the extractor's own, which
        // sourceOf needs: with audio at 0 and video at 1, a search for video gives 1.
        sp<MetaData> format = mExtractor->getTrackMetaData(index);
        if (format && isOfKind(*format, kind)) return Stream{index, std::move(format)};
    }
    return std::nullopt;
}

}  // namespace nuvorel
