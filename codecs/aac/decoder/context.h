// The decoder's three blocks of memory.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "common/shim_block.h"
#include "decoder/filter_bank.h"
#include "decoder/raw_block.h"

namespace nuvorel::aac {

inline constexpr uint32_t kHandleBytes = 8392;
inline constexpr uint32_t kWorkAreaBytes = 200000;
inline constexpr uint32_t kBufferBlockBytes = 12288;

/// Holds nothing from one block to the next.
struct DecoderWork {
    std::array<Spectrum, kMaxChannels> spectra;
    FilterBankWork filterBank;
};

/// All that one block leaves for the next.
struct StreamState {
    std::array<ChannelHistory, kMaxChannels> slots{};
    adts_header adts{};
    int blocksLeft = 0;               ///< In the ADTS frame; at 0 a header is due.
    std::optional<uint8_t> firstTag;  ///< Of the first single element ever decoded.
    uint32_t noiseState = 1;
};

}  // namespace nuvorel::aac

struct TOLV_MPEG4AACDecContext {
    nuvorel::aac::StreamState stream;
    nuvorel::aac::ShimPtr<nuvorel::aac::DecoderWork> work;
    nuvorel::aac::ShimPtr<nuvorel::aac::RawBlock> block;  ///< Set once Init has succeeded.

    nuvorel::aac::StreamFormat format;
    uint32_t sampleRate;
    uint32_t configurationWord;
    bool isAdts;
    bool duplicateMono;
    bool muteErrors;

    uint32_t outputChannels;  ///< Of the last block that was decoded; before that, as configured.
    uint32_t sampleCount;
    int32_t status;
};
