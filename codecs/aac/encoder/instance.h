// The encoder's two blocks of memory.
#pragma once

#include <array>
#include <cstdint>

#include "encoder/block_switch.h"
#include "encoder/channel.h"
#include "nuvorel/aac_encoder_core.h"

namespace nuvorel::aac {

inline constexpr int32_t kLowestSampleRate = 8000;
inline constexpr int32_t kHighestSampleRate = 96000;
inline constexpr int32_t kLowestBitRate = 8000;
inline constexpr int32_t kMaxBitsPerSample = 6;
inline constexpr int32_t kBandwidth = 18000;

/// Holds nothing from one frame to the next.
struct EncoderScratch {
    std::array<Spectrum, kMaxChannels> spectra;
    std::array<QuantisedSpectrum, kMaxChannels> quantised;
};
static_assert(sizeof(EncoderScratch) <= AACENC_SCRATCH_BYTES);

/// The two frames that are transformed next, and what the detector remembers of them.
struct ChannelInput {
    SampleFrame* older = nullptr;
    SampleFrame* newer = nullptr;
    AttackDetector detector;
};

/// Lies at the start of the persistent block; the frames of the inputs follow at kInstanceBytes.
struct AACEncInstance {
    AACEncConfig config{};
    int rateIndex = 0;
    uint32_t frameCounter = 0;
    int flushCounter = 0;
    EncoderScratch* scratch = nullptr;
    std::array<ChannelInput, kMaxChannels> inputs;
    std::array<AACEncChannelStream, kMaxChannels> streams;
    std::array<AACEncChannelInfo, kMaxChannels> channelInfo;
};

inline constexpr int32_t kInstanceBytes = 4368;
static_assert(sizeof(AACEncInstance) <= kInstanceBytes && alignof(AACEncInstance) <= 8);

}  // namespace nuvorel::aac
