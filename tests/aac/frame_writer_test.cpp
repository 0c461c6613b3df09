// The syntax that the writer knows but the encoder's own decisions never ask for.
#include "encoder/frame_writer.h"

#include <gmock/gmock.h>

#include "stream_builder.h"

namespace nuvorel::test {
namespace {

using namespace nuvorel::aac;

/// What ffmpeg hears of `mono` in every channel, once each frame has passed `edit`.
Pcm heardAfter(const Pcm& mono, uint32_t channels, const std::function<void(AACEncInstance&)>& edit) {
    Pcm pcm;
    for (const int16_t sample : mono) pcm.insert(pcm.end(), channels, sample);
    return referenceDecode(join(encodeWithCore(4, AACENC_OBJECT_LC, encoderParams(44100, channels, 64000), pcm, edit)));
}

Pcm scaled(Pcm pcm, double factor) {
    for (int16_t& sample : pcm) sample = static_cast<int16_t>(sample * factor);
    return pcm;
}

/// Long and short blocks, with room for twice the level.
Pcm quietDrums() {
    return scaled(drumsAndChords(8 * kFrame, 1), 0.5);
}

TEST(AacFrameWriter, CommonWindowAndMidSide) {
    const Pcm pcm = quietDrums();
    const Pcm mono = heardAfter(pcm, 1, {});
    const auto withMask = [&](MsMask mask, uint64_t bands) {
        return heardAfter(pcm, 2, [&](AACEncInstance& instance) {
            instance.channelInfo[0].commonWindow = true;
            instance.channelInfo[0].msMaskPresent = mask;
            instance.channelInfo[0].msUsed = bands;
        });
    };
    EXPECT_EQ(channelOf(withMask(kMsOff, 0), 1, 2), mono);

    // Equal channels, taken as mid and side, are twice the sound on the left and none on the right.
    const Pcm everywhere = withMask(kMsAllBands, 0);
    EXPECT_GT(snrDb(scaled(mono, 2), channelOf(everywhere, 0, 2)), 60);
    EXPECT_THAT(channelOf(everywhere, 1, 2), ::testing::Each(0));

    // So the right channel keeps just the bands whose flag is clear.
    constexpr uint64_t kEvenBands = 0x5555555555555555;
    const Pcm withoutEvenBands = heardAfter(pcm, 1, [](AACEncInstance& instance) {
        AACEncChannelStream& stream = instance.streams[0];
        for (int band = 0; band < stream.maxSfb; band += 2) {
            stream.codebooks[band] = ZERO_HCB;
            stream.spectralBits -= stream.bandBits[band];
        }
    });
    EXPECT_EQ(channelOf(withMask(kMsPerBand, kEvenBands), 1, 2), withoutEvenBands);
}

TEST(AacFrameWriter, IntensityPositions) {
    const Pcm stereo = heardAfter(quietDrums(), 2, [](AACEncInstance& instance) {
        instance.channelInfo[0].commonWindow = true;
        AACEncChannelStream& right = instance.streams[1];
        right.codebooks.fill(INTENSITY_HCB2);
        right.scalefactors.fill(4);
        right.spectralBits = 0;
    });
    EXPECT_GT(snrDb(scaled(channelOf(stereo, 0, 2), -0.5), channelOf(stereo, 1, 2)), 50);
}

TEST(AacFrameWriter, LowFrequencyElement) {
    const Pcm pcm = quietDrums();
    const auto params = encoderParams(44100, 1, 64000, false, TOLV_AACENC_HEADER_RAW);
    const Frames blocks = encodeWithCore(4, AACENC_OBJECT_LC, params, pcm,
                                         [](AACEncInstance& instance) { instance.channelInfo[0].lfe = true; });
    EXPECT_EQ(blocks[0][0] >> 5, ID_LFE);
    const Bits lfeProgram = Bits{{0x1200, 16}} + Bits("0000 01 0100 0000 0000 0000 01 000 0000 0 0 0 0000");
    EXPECT_EQ(referenceDecode((lfeProgram.aligned() + Bits::zeros(8)).bytes(), blocks), heardAfter(pcm, 1, {}));
}

TEST(AacFrameWriter, FillElementsSpendTheBitsTheyAreGiven) {
    const Bits sound = singleElement(noisyChannel(1, 20));
    Frames blocks;
    for (const int bits : {6, 7, 14, 126, 127, 2167, 5000}) {
        Bytes buffer(1000);
        BitWriter out(buffer);
        AACEnc_WriteAACFillBits(bits, out);
        EXPECT_THAT(bits - out.bitCount(), ::testing::AllOf(::testing::Ge(0), ::testing::Le(6))) << bits;

        Bits fill;
        for (int i = 0; i < out.bitCount(); ++i) fill += Bits{{buffer[i / 8] >> (7 - i % 8), 1}};
        blocks.push_back(rawBlock(fill + sound));
    }
    EXPECT_EQ(referenceDecode(adtsStream(blocks, 1)),
              referenceDecode(adtsStream(Frames(blocks.size(), rawBlock(sound)), 1)));
}

}  // namespace
}  // namespace nuvorel::test
