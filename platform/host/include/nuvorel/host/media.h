// Watching the host's media framework, and standing in for parts of it.
#pragma once

#include <cstdint>
#include <functional>

#include "nuvorel/api.h"
#include "nuvorel/platform/media/MPEG4Writer.h"
#include "nuvorel/platform/media/MediaExtractor.h"

namespace nuvorel::host {

/// What OMXCodec::Create was given.
struct CodecRequest {
    android::sp<android::MetaData> format;
    bool encoder;
    android::sp<android::MediaSource> source;
    uint32_t flags;
};

/// Each factory that is set is called in place of the framework's own, on the caller's thread, and may answer null.
struct MediaSubstitutes {
    std::function<android::sp<android::MediaExtractor>(const android::sp<android::DataSource>&)> extractor{};
    std::function<android::sp<android::MediaSource>(const CodecRequest&)> codec{};
    std::function<android::sp<android::MediaWriter>(const char* path)> writer{};
    bool codecServiceDown = false;  ///< OMXClient::connect fails.
};

/// The substitutes hold while it lives; those that held before come back afterwards.
class NUVOREL_API ScopedMediaSubstitutes {
public:
    explicit ScopedMediaSubstitutes(MediaSubstitutes substitutes);
    ScopedMediaSubstitutes(const ScopedMediaSubstitutes&) = delete;
    ScopedMediaSubstitutes& operator=(const ScopedMediaSubstitutes&) = delete;
    ~ScopedMediaSubstitutes();

private:
    MediaSubstitutes previous_;
};

/// The framework's own factories, for a substitute that only watches or wraps. In a build without the host's back ends
/// they answer null.
NUVOREL_API android::sp<android::MediaExtractor> makeExtractor(const android::sp<android::DataSource>& source);
NUVOREL_API android::sp<android::MediaSource> makeCodec(const CodecRequest& request);
NUVOREL_API android::sp<android::MediaWriter> makeWriter(const char* path);

/// @return how many connections to the codec service are open, counting one whose interface is still held.
NUVOREL_API int codecServiceConnections();

}  // namespace nuvorel::host
