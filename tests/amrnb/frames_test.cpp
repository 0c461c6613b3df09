/*
 * Checks the conversions around a frame: numbers to names and back, two packed formats into
 * parameters, and samples primed into the look-ahead. The same bits are packed in both formats, so
 * that both unpackers can be held to the same parameters.
 */
#include <gmock/gmock.h>

#include <string>

#include "common/bitstream.h"
#include "streams.h"

namespace nuvorel::test {
namespace {

TEST(AmrNbFrames, NamesGoBothWays) {
    const char* name = nullptr;
    EXPECT_EQ(mode2str(MRDTX, &name), 1);
    EXPECT_STREQ(name, "MRDTX");
    EXPECT_EQ(txframe2str(4, &name), 1);
    EXPECT_STREQ(name, "TX_SPEECH_DEGRADED");
    EXPECT_EQ(rxframe2str(2, &name), 1);
    EXPECT_STREQ(name, "RX_ONSET");
    // A sum of 0 stands for three refusals, as a known number gives 1. For str2mode below it is
    // the other way round, with 0 for success.
    EXPECT_EQ(mode2str(-1, &name) + txframe2str(8, &name) + rxframe2str(8, &name), 0);
    EXPECT_EQ(name, nullptr);

    AMRNBMode mode = MR475;
    EXPECT_EQ(str2mode("MR795", &mode), 0);
    EXPECT_EQ(str2mode("mr122", &mode), 1);
    EXPECT_EQ(str2mode(nullptr, &mode), 1);
    EXPECT_EQ(mode, MR795);
}

/// Interface format 2 has a 4-bit header, and fills each byte from its lowest bit.
Bytes toInterfaceFormat2(const Bytes& storage, int bits) {
    Bytes frame((4 + bits + 7) / 8);
    frame[0] = storage[0] >> 3;
    // Storage bits are read from the top of byte 1 and written from bit 4 on: the first goes from
    // bit 7 of storage[1] to bit 4 of frame[0]. A SID of 35 bits takes (4 + 35 + 7) / 8 = 5 bytes.
    for (int i = 0; i < bits; ++i) frame[(4 + i) / 8] |= (storage[1 + i / 8] >> (7 - i % 8) & 1) << (4 + i) % 8;
    return frame;
}

TEST(AmrNbFrames, BothUnpackersReadWhatTheSpeechEncoderWrote) {
    const Pcm pcm = babble(1);
    for (const AMRNBMode mode : kModes) {
        SCOPED_TRACE(mode);
        Encoder encoder(mode);
        int16_t bits[amrnb::kMaxFrameBits];
        AMRNBMode used = MRDTX;
        EXPECT_EQ(Speech_Encode_Frame(encoder.get(), mode, pcm.data(), bits, &used), 0);
        const amrnb::Parameters expected = amrnb::Bits2prm(used, bits);
        // A second encoder, since the first has already moved past this frame.
        const Bytes frame = Encoder(mode).encode(pcm)[0];

        amrnb::Parameters parameters;
        AMRNBRxFrameType type = RX_NO_DATA;
        int16_t quality = 0;
        // No parameter is -1, and the comparison covers the whole array, so an entry left
        // unwritten shows.
        parameters.fill(-1);
        EXPECT_EQ(DecoderMMS(parameters.data(), frame.data(), &type, &used, &quality), mode);
        EXPECT_EQ(std::tie(parameters, type, quality), std::tuple(expected, RX_SPEECH_GOOD, 1));
        parameters.fill(-1);
        EXPECT_EQ(
            Decoder3GPP(parameters.data(), toInterfaceFormat2(frame, amrnb::bitCountOf(mode)).data(), &type, &used),
            mode);
        EXPECT_EQ(parameters, expected);
    }
}

TEST(AmrNbFrames, SidFramesCarryTheirTypeAndMode) {
    const amrnb::Parameters expected{0b101, 0b11110000, 0b100000001, 0b010101010, 0b110011};
    const Bytes storage{0x44, 0b101'11110, 0b000'10000, 0b0001'0101, 0b01010'110, 0b011'1'110'0};
    amrnb::Parameters parameters{};
    AMRNBRxFrameType type{};
    AMRNBMode mode{};
    int16_t quality = 0;
    EXPECT_EQ(DecoderMMS(parameters.data(), storage.data(), &type, &mode, &quality), 8U);
    EXPECT_EQ(std::tie(parameters, type, mode), std::tuple(expected, RX_SID_UPDATE, MR102));

    // The 35 bits end at bit 6 of byte 4, so the type bit above them stays 0 and makes this a
    // first SID. The mode follows in a byte of its own.
    const Bytes first = toInterfaceFormat2(storage, 35) + Bytes{MR59};
    EXPECT_EQ(Decoder3GPP(parameters.data(), first.data(), &type, &mode), 8U);
    EXPECT_EQ(std::tie(parameters, type, mode), std::tuple(expected, RX_SID_FIRST, MR59));
}

TEST(AmrNbFrames, PrimingTheLookAheadTakesTheDelayOutOfTheStream) {
    Pcm pcm = tone(700, kRate, kDelay + 10 * kSamples, 8000);
    Encoder encoder(MR122);
    EXPECT_EQ(Speech_Encode_Frame_First(encoder.get(), pcm.data()), 0);
    EXPECT_EQ(pcm[1] % 8, 0);
    const Pcm output = Decoder().decode(encoder.encode(std::span(pcm).subspan(kDelay)));
    const Pcm unprimed = Decoder().decode(Encoder(MR122).encode(std::span(pcm).subspan(kDelay)));
    // Without priming, the first kDelay samples of output come from an empty look-ahead and are
    // far weaker.
    EXPECT_GT(levelDb(std::span(output).first(kDelay)), levelDb(std::span(unprimed).first(kDelay)) + 20);
}

}  // namespace
}  // namespace nuvorel::test
