// Raw frames as the device's video encoder wants them.
#pragma once

#include <cstdint>

namespace nuvorel {

struct FrameSize {
    uint32_t width;
    uint32_t height;

    uint64_t lumaBytes() const { return uint64_t{width} * height; }
    /// Of a packed YUV 4:2:0 frame.
    uint64_t bytes() const { return lumaBytes() + lumaBytes() / 2; }

    bool operator==(const FrameSize&) const = default;
};

/// How one encoder's input buffers are laid out. It is fixed by chipType and curr_target as they are at construction.
class FrameLayout {
public:
    FrameLayout(FrameSize size, int32_t colorFormat);

    FrameSize size() const { return size_; }
    uint64_t bufferBytes() const { return bufferBytes_; }

    /// Copies a packed NV12 frame into a buffer. @return false when the conversion to planar refuses it.
    bool copy(const uint8_t* frame, uint8_t* buffer) const;

private:
    enum class Kind { kPacked, kAligned, kPlanar };

    bool copyPlanar(const uint8_t* frame, uint8_t* buffer) const;
    void copyAligned(const uint8_t* frame, uint8_t* buffer) const;

    FrameSize size_;
    Kind kind_ = Kind::kPacked;
    uint64_t bufferBytes_;
};

/// Copies a packed NV12 frame to the top left of a larger one, whose rest repeats the edges so that it costs no bits.
/// `from` is at least 2 by 2.
void padFrame(const uint8_t* frame, FrameSize from, uint8_t* padded, FrameSize to);

}  // namespace nuvorel
