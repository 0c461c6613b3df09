#pragma once

#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/platform/media/MediaSource.h"
#include "nuvorel/platform/media/OMXClient.h"

struct ANativeWindow;

namespace android {

/// Makes decoders and encoders. A codec holds its source, and starts and stops it.
///
/// A decoder works inside read, and stamps its buffers in presentation order. An audio decoder stamps each buffer with
/// the time of its first sample, so that the stamps rise by the samples between them; it delivers nothing before the
/// time of a seek, nor before 0, where the file's video starts too. An encoder pulls from its source on a thread of its
/// own from the start on, whether or not anyone reads; its read blocks until a buffer is ready, and a stop on another
/// thread wakes it. Its first buffer is the configuration (kKeyIsCodecConfig) if the codec has one.
class NUVOREL_API OMXCodec {
public:
    enum CreationFlags : uint32_t { kHardwareCodecsOnly = 16 };

    /// `format` is the source's for a decoder, and describes the wanted stream for an encoder. Any thread may call it.
    /// @return null when an argument is null or the codec cannot be set up; the start of one that is made succeeds.
    static sp<MediaSource> Create(const sp<IOMX>& service, const sp<MetaData>& format, bool createEncoder,
                                  const sp<MediaSource>& source, const char* componentName = nullptr,
                                  uint32_t flags = 0, ANativeWindow* window = nullptr);
};

}  // namespace android
