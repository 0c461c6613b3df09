// A build without FFmpeg is a device that knows no container and has no codec.
#include "nuvorel/host/media.h"

namespace nuvorel::host {

android::sp<android::MediaExtractor> makeExtractor(const android::sp<android::DataSource>&) {
    return nullptr;
}

android::sp<android::MediaSource> makeCodec(const CodecRequest&) {
    return nullptr;
}

android::sp<android::MediaWriter> makeWriter(const char*) {
    return nullptr;
}

}  // namespace nuvorel::host
