/*
 * Builds stream headers bit by bit and checks what the header parser reports for them, including
 * which outputs it leaves alone. Small helpers make ADTS headers, configurations and program
 * descriptions, and the main table combines them with ADIF beginnings. A last test runs the
 * decoder itself to see where it looks for a sync word.
 */
#include "decoder/headers.h"

#include <gmock/gmock.h>

#include "stream_builder.h"

namespace nuvorel::test {
namespace {

using ::testing::ElementsAre;

// Fills the outputs before a call, so a field that still holds it was not written.
constexpr int kUntouched = 77;

Bits text(std::string_view letters) {
    Bits bits;
    for (const char letter : letters) bits += Bits{{letter, 8}};
    return bits;
}

Bits adts(int id, int profile, int rateIndex, int channels) {
    // The 3 bits holding 1 are layer 0 and the flag for no CRC, and the 4 channel bits include the
    // private bit in front. The sum is 56 bits, a header of 7 bytes.
    return Bits{{0xFFF, 12}, {id, 1}, {1, 3}, {profile, 2}, {rateIndex, 4}, {channels, 4}, {0, 30}};
}

// The three default bits complete 16 and mean 1024 samples, no core coder and no extension.
Bits config(int objectType, int rateIndex, int channels, const char* rest = "000") {
    return Bits{{objectType, 5}, {rateIndex, 4}, {channels, 4}} + Bits(rest);
}

/// Appends a program at 48000 Hz with a front pair and a comment of one byte. `crowded` adds a single, an LFE and a
/// coupling element.
Bits withProgram(const Bits& before, int profile, bool crowded = false) {
    const Bits counts{{0, 4}, {profile, 2}, {3, 4}, {1 + crowded, 4}, {0, 8}, {crowded, 2},
                      {0, 3}, {crowded, 4}, {0, 3}};
    // Alignment counts from the start of `before`. Behind a 16-bit configuration the 39 bits added
    // here end at 55 and are padded to 56, and the comment adds two bytes, which makes the 9 bytes
    // expected for "a program".
    return (before + counts + Bits(crowded ? "10000 00000 0000 00000" : "10000")).aligned() + Bits{{1, 8}} + text("!");
}

TEST(AacHeaders, AreRecognisedAndRefused) {
    const Bits variableAdif = text("ADIF") + Bits("0 00 1") + Bits::zeros(27);
    // At a constant rate each program is preceded by 20 bits of buffer fullness; the variable-rate
    // form has none.
    const Bits fullness = Bits::zeros(20);
    const Bits twoProgramAdif =
        text("ADIF") + Bits("1") + text("copyright") + Bits("00 0") + Bits{{128000, 23}, {1, 4}};
    constexpr int U = kUntouched;
    // An accepted configuration reports its object type less one, so 2 becomes 1, except that 17
    // stays. A refused one reports the type as read and leaves the header type untouched.
    const struct {
        const char* name;
        Bits header;
        std::vector<int> expected;  ///< Status, header type, object type, rate, channels, header bytes.
    } cases[] = {
        {"MPEG-4 ADTS", adts(0, 1, 4, 2), {0, 1, 2, 44100, 2, U}},
        {"MPEG-2 ADTS", adts(1, 1, 11, 7), {0, 1, 1, 8000, 2, U}},
        {"ADTS without a rate", adts(0, 1, 13, 6), {0, 1, 2, 0, 6, U}},
        {"ADTS with LTP", adts(0, 3, 4, 1), {3, 1, 4, 44100, 1, U}},
        {"ADIF", withProgram(variableAdif, 1), {0, 2, 1, 48000, 2, 15}},
        {"ADIF with two programs",
         withProgram(withProgram(twoProgramAdif + fullness, 0) + fullness, 1, true),
         {0, 2, 1, 48000, 6, 39}},
        {"ADIF with Main", withProgram(variableAdif, 0), {3, 2, 0, 48000, 2, U}},
        {"ADIF with SSR", withProgram(variableAdif, 2), {3, 2, 2, 48000, 2, 3}},
        {"LC", config(2, 4, 1), {0, 2, 1, 44100, 1, 2}},
        {"LC behind a prefix", text("HEAAC\3") + config(2, 4, 1), {0, 2, 1, 44100, 1, 8}},
        {"Main with a core coder", config(1, 3, 2, "0 1 11111111111111 0"), {0, 2, 0, 48000, 2, 4}},
        {"error-resilient LC", config(17, 4, 2, "001 000 1 00"), {0, 2, 17, 44100, 2, 3}},
        {"a program", withProgram(config(2, 4, 0), 3), {0, 2, 1, 44100, 2, 9}},
        {"SBR", config(5, 4, 2), {3, U, 5, 44100, 2, U}},
        {"resilience tools", config(17, 4, 2, "101 001 0 00"), {4, U, 17, 44100, 2, U}},
        {"960 samples", config(2, 4, 2, "100"), {5, U, 2, 44100, 2, U}},
        {"an explicit rate", config(2, 15, 3), {9, U, 2, 0, 3, U}},
        {"three channels", config(2, 4, 3), {10, U, 2, 44100, 3, U}},
        {"coupling", withProgram(config(2, 4, 0), 1, true), {11, U, 2, 44100, 6, U}},
        {"error protection", config(17, 4, 2, "000 01"), {12, U, 17, 44100, 2, U}},
    };
    for (const auto& [name, header, expected] : cases) {
        auto params = decoderParams(kUntouched, kUntouched, kUntouched, kUntouched);
        uint32_t headerBytes = kUntouched;
        // In a block of its exact size, where the sanitizer sees any byte too many.
        const uint32_t status = TOLV_MPEG4DecParseHeader(header.bytes().data(), &headerBytes, &params);
        EXPECT_THAT((std::vector{status, params.headerType, params.objectType, params.sampleRate, params.channels,
                                 headerBytes}),
                    ::testing::ElementsAreArray(expected))
            << name;
    }
}

TEST(AacHeaders, WithoutAHeaderOnlyTheVersionIsWritten) {
    const Bytes unannounced = config(2, 4, 1).bytes();
    // A null pointer works too, as header type NONE keeps the data from being read.
    for (const uint8_t* data : {unannounced.data(), static_cast<const uint8_t*>(nullptr)}) {
        auto params = decoderParams(TOLV_AACDEC_HEADER_NONE, kUntouched);
        uint32_t headerBytes = kUntouched;
        EXPECT_EQ(TOLV_MPEG4DecParseHeader(data, &headerBytes, &params), 0);
        EXPECT_THAT((std::vector{params.headerType, params.channels, headerBytes}),
                    ElementsAre(0, kUntouched, kUntouched));
        EXPECT_THAT(params.version, ::testing::HasSubstr("AAC"));
    }
    EXPECT_THAT((std::vector{aac::get_sr_index(16428319), aac::get_sr_index(16428320), aac::get_sr_index(0)}),
                ElementsAre(0, 11, 11));
}

TEST(AacHeaders, SyncIsSoughtInStepsOfTwelveBits) {
    // Byte 3 is bit 24 and byte 63 is bit 504, both multiples of 12, so the search stops there.
    // Byte 1 is bit 8, off the grid, and byte 66 lies beyond the search, so both consume 64 bytes.
    for (const auto& [syncAt, consumed] : {std::pair{3, 3U}, {63, 63U}, {1, 64U}, {66, 64U}}) {
        Bytes data(100);
        data[syncAt] = 0xFF;
        data[syncAt + 1] = 0xF1;
        const auto block = Decoder(decoderParams(TOLV_AACDEC_HEADER_ADTS, 2)).decodeBlock(data);
        EXPECT_EQ(block.status, 8);
        EXPECT_EQ(block.consumed, consumed) << syncAt;
    }
}

}  // namespace
}  // namespace nuvorel::test
