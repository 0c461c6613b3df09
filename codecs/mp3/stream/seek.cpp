#include <array>
#include <cstdio>
#include <optional>

#include "common/bit_reader.h"
#include "nuvorel/mmc_os_al_wy.h"
#include "nuvorel/mp3_decoder.h"
#include "stream/header.h"

using namespace nuvorel::mp3;

namespace {

/// The least common multiple of the nine sample rates, so that no frame's duration is rounded.
constexpr int kTicksPerSecond = 14'112'000;

/// Reads to the end of the next header that tells its frame's length.
std::optional<FrameHeader> readNextHeader(int32_t descriptor) {
    std::array<uint8_t, kHeaderBytes> bytes{};
    int32_t count = 0;
    if (tolv_mmc_os_al_fread(descriptor, bytes.data(), kHeaderBytes, &count) == 0) return std::nullopt;
    for (uint32_t word = wordAt(bytes, 0);; word = word << 8 | bytes[0]) {
        if (passesQuickCheck(word)) {
            if (const FrameHeader header = headerOf(word); !header.isFreeFormat()) return header;
        }
        if (tolv_mmc_os_al_fread(descriptor, bytes.data(), 1, &count) == 0) return std::nullopt;
    }
}

}  // namespace

int32_t TOLV_MP3DecSeek(int32_t descriptor, uint32_t milliseconds) {
    int64_t ticksLeft = int64_t{milliseconds} * (kTicksPerSecond / 1000);
    while (const std::optional<FrameHeader> header = readNextHeader(descriptor)) {
        ticksLeft -= header->samples() * (kTicksPerSecond / header->sampleRate());
        if (ticksLeft <= 0) return 1;
        if (tolv_mmc_os_al_fseek(descriptor, header->frameLength, SEEK_CUR) == 0) break;
    }
    return 0;
}
