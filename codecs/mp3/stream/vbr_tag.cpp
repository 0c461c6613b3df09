/*
 * Recognises a tag frame by four letters right behind the side information, then computes its
 * length from the header alone.
 */
#include "stream/vbr_tag.h"

#include <string_view>

#include "stream/header.h"

namespace nuvorel::mp3 {

std::optional<int> tolv_mp3_GetVbrTag(ByteSpan frame) {
    constexpr std::string_view kVariableRate = "Xing";
    constexpr std::string_view kConstantRate = "Info";

    const FrameHeader header = headerOf(wordAt(frame, 0));
    const size_t position = kHeaderBytes + header.sideInfoBytes();
    // A frame too short for the letters counts as audio, which keeps the loop within bounds.
    if (position + kVariableRate.size() > frame.size()) return std::nullopt;
    for (size_t i = 0; i < kVariableRate.size(); ++i) {
        const auto letter = static_cast<char>(frame[position + i]);
        if (letter != kVariableRate[i] && letter != kConstantRate[i]) return std::nullopt;
    }
    // A tag frame is one of Layer III, whatever its header says.
    const int kbps = tolv_mmc_mp3_bitrate_123[header.isLowRate()][2][header.bitRateIndex];
    // 2 granules at 128 kbit/s and 44100 Hz give 18432000 / 44100, truncated to 417 bytes.
    return 72000 * header.granules() * kbps / header.sampleRate();
}

}  // namespace nuvorel::mp3
