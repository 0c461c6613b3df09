// The MPEG audio decoder against FFmpeg's fixed-point ones, on one thread in this process: 44100 Hz stereo in memory.
#include <gtest/gtest.h>

#include "nuvorel/mp3_decoder.h"
#include "support/audio_peer.h"
#include "support/command.h"
#include "support/comparison.h"

namespace {

using namespace nuvorel::bench;
using namespace nuvorel::test;

/// @return the size of each frame.
std::vector<uint32_t> decodeOurs(const Bytes& stream) {
    TOLV_MP3DecContext* decoder = TOLV_MP3DecCreate();
    EXPECT_EQ(TOLV_MP3DecInit(decoder), 0);
    std::vector<uint32_t> sizes;
    // Overwritten by every frame, as only the time and the frame sizes matter.
    int32_t pcm[TOLV_MP3DEC_MAX_SAMPLES];
    int32_t consumed = 0;
    // emplace_back returns the element it added, so the step both records the size and moves on by
    // it. At 128 kbit/s a frame takes 417 or 418 bytes.
    for (size_t at = 0; at < stream.size(); at += sizes.emplace_back(consumed)) {
        const auto length = static_cast<int32_t>(stream.size() - at);
        // Leaving the loop skips the step, so a failed frame adds no size and cannot keep the loop
        // at the same byte forever.
        if (TOLV_MP3Decode(decoder, &stream[at], length, pcm, &consumed) < 0) {
            ADD_FAILURE() << "no frame at byte " << at;
            break;
        }
    }
    TOLV_MP3DecDenit(decoder);
    return sizes;
}

void compareDecoders(benchmark::State& state, const char* codec, int bitRate) {
    // The data format writes the coded frames without a container, so the first frame starts at
    // byte 0. `codec` names the encoder here and the peer's decoder below. FFmpeg's "mp3" and
    // "mp2" decoders are the fixed-point ones, while the floating-point ones have names of their
    // own.
    const Bytes stream = readFile(
        makeMedia("music.bin", format("-i %s -c:a %s -b:a %d -map 0 -f data", music().c_str(), codec, bitRate)));
    const std::vector<Packet> packets = packetsOf(stream, decodeOurs(stream));
    compare(
        state, Clock::kCpu, 1.0, [&] { decodeOurs(stream); }, [&] { decodePeer(codec, packets); });
}

NUVOREL_COMPARISON(Mp3Decode128k) {
    compareDecoders(state, "mp3", 128000);
}

NUVOREL_COMPARISON(Mp3Decode320k) {
    compareDecoders(state, "mp3", 320000);
}

NUVOREL_COMPARISON(Mp2Decode192k) {
    compareDecoders(state, "mp2", 192000);
}

}  // namespace
