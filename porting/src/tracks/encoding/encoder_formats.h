// The engine's descriptions of streams, as the platform's encoders and writer want them.
#pragma once

#include "nuvorel/KrMediaInfo.h"
#include "nuvorel/platform/media/MetaData.h"

namespace nuvorel {

/// A format under construction. When memory runs out at any step, there is no format at the end.
class FormatBuilder {
public:
    FormatBuilder& number(uint32_t key, uint32_t value) {
        return check(format_ && format_->setInt32(key, static_cast<int32_t>(value)));
    }
    FormatBuilder& text(uint32_t key, const char* value) { return check(format_ && format_->setCString(key, value)); }

    /// Sets nothing for null.
    FormatBuilder& data(uint32_t key, const void* bytes, size_t size) {
        return check(format_ && (bytes == nullptr || format_->setData(key, key, bytes, size)));
    }

    /// From the top left corner.
    FormatBuilder& crop(uint32_t width, uint32_t height) {
        return check(format_ && format_->setRect(android::kKeyCropRect, 0, 0, static_cast<int32_t>(width - 1),
                                                 static_cast<int32_t>(height - 1)));
    }

    android::sp<android::MetaData> build() const { return format_; }

private:
    FormatBuilder& check(bool succeeded) {
        if (!succeeded) format_.clear();
        return *this;
    }

    android::sp<android::MetaData> format_ = new android::MetaData;
};

/// Starts a format with the size, the frame rate, the bit rate and the sync interval, for NV12 input.
FormatBuilder videoFormat(const char* mimeType, const KrVideoMediaInfo& info, uint32_t syncInterval);

/// Starts a format with the type, the channel count, the sample rate and the bit rate.
FormatBuilder audioFormat(const char* mimeType, const KrAudioMediaInfo& info, uint32_t kilobits);

/// @return null for a codec other than AAC and AMR-NB.
const char* audioEncoderMimeType(uint32_t codecType);

}  // namespace nuvorel
