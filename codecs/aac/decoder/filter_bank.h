// From a spectrum to 1024 samples: inverse MDCT, windows, overlap-add and rounding.
#pragma once

#include <array>
#include <cstdint>

#include "common/transform.h"
#include "decoder/channel.h"

namespace nuvorel::aac {

/// Samples with 9 fractional bits.
using TimeSamples = std::array<int32_t, kFrameLength>;

/// What a channel keeps from one frame to the next.
struct ChannelHistory {
    TimeSamples overlap;
    uint8_t windowShape;
};

struct FilterBankWork {
    TransformWork transform;
    /// The two halves of the inverse transform; after ifilter_bank, the frame's samples and the next overlap.
    std::array<int32_t, 2 * kFrameLength> time;
};

/// Spoils `spectrum`. @return the frame's samples, which lie in `work`.
std::span<const int32_t, kFrameLength> ifilter_bank(const WindowLayout& layout, Spectrum& spectrum,
                                                    ChannelHistory& history, FilterBankWork& work);

/// Rounds and saturates the samples into every `stride`-th place of `pcm`.
void out16bit(std::span<const int32_t, kFrameLength> samples, int16_t* pcm, int stride);

}  // namespace nuvorel::aac
