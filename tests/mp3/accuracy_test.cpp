// The samples, judged by FFmpeg's floating-point decoders.
#include <gmock/gmock.h>

#include <cmath>

#include "fixtures.h"
#include "support/command.h"
#include "tables/bit_rates.h"

namespace nuvorel::test {
namespace {

using ::testing::Each;

/// @return the lowest signal-to-noise ratio of any `stretch` samples, in dB.
double lowestSnr(const std::vector<float>& reference, const Samples& ours, size_t stretch) {
    double lowest = INFINITY;
    // Stretches do not overlap, and a shorter rest is not judged: 10 000 samples at 4608 leave out
    // the last 784. When none fits, the result stays INFINITY. `stretch` must not be 0, or the
    // loop never advances.
    for (size_t first = 0; first + stretch <= ours.size(); first += stretch) {
        double signal = 0;
        double error = 0;
        for (size_t i = first; i < first + stretch; ++i) {
            // The floating-point reference can go beyond full scale where our output is clipped,
            // so it is clipped too; otherwise correct clipping would count as error.
            const double expected = std::clamp(reference[i], -1.0F, 1.0F);
            signal += expected * expected;
            // Both output depths are divided by 2^23, so 16-bit output must arrive scaled to 24
            // bits.
            error += std::pow(expected - ours[i] / 8388608.0, 2);
        }
        // No error at all gives infinity. Silence in both gives 0/0, a NaN that std::min drops in
        // this argument order. Sound where the reference is silent gives minus infinity, which
        // fails.
        lowest = std::min(lowest, 10 * std::log10(signal / error));
    }
    return lowest;
}

/// Expects `decibels` of the 16-bit and of the 24-bit output, in each `stretch` samples or else over the whole file.
/// @return the 24-bit output.
Decoded judge(const std::string& path, int layer, double decibels, size_t stretch = SIZE_MAX) {
    const auto reference =
        reinterpret<float>(ffmpeg(format("-f mp3 -c:a mp%dfloat -i %s -f f32le -", layer, path.c_str())));
    Decoded decoded;
    // 24 comes last because the function returns what the last round decoded.
    for (const uint32_t bits : {16, 24}) {
        decoded = decode(readFile(path), kPieceBytes, bits);
        EXPECT_THAT(decoded.statuses, Each(0));
        EXPECT_EQ(decoded.samples.size(), reference.size());
        // lowestSnr indexes the reference by our length, and an empty reference would make the
        // stretch 0. The 0 dB used instead fails any positive bar.
        const bool comparable = !reference.empty() && decoded.samples.size() == reference.size();
        const double snr = comparable ? lowestSnr(reference, decoded.samples, std::min(stretch, reference.size())) : 0;
        ::testing::Test::RecordProperty(format("dB%u", bits), format("%.1f", snr));
        EXPECT_GE(snr, decibels) << bits << " bits";
    }
    return decoded;
}

struct Encoding {
    int layer;
    int rate;
    int channels;
    const char* options;
};

class Mp3Encoded : public ::testing::TestWithParam<Encoding> {};

TEST_P(Mp3Encoded, Reaches70Db) {
    const auto [layer, rate, channels, options] = GetParam();
    const std::string path = encode(music(0.7), format("-c:a mp%d -ar %d -ac %d %s", layer, rate, channels, options));
    const Decoded decoded = judge(path, layer, 70);
    EXPECT_EQ(decoded.params.sampleRate, static_cast<uint32_t>(rate));
    EXPECT_EQ(decoded.params.channels, static_cast<uint32_t>(channels));
}

// Layer 3 appears at all nine sampling rates from 8000 to 48000 Hz, and Layer 2 at the six from
// 16000 Hz up.
constexpr Encoding kEncodings[] = {
    // Allocation tables A, B, C and D, and that of the low rates with bit rates that MPEG-1 forbids for the mode.
    {2, 48000, 2, "-b:a 384k"},
    {2, 44100, 1, "-b:a 64k"},
    {2, 44100, 2, "-b:a 256k"},
    {2, 32000, 1, "-b:a 192k"},
    {2, 48000, 2, "-b:a 96k"},
    {2, 32000, 1, "-b:a 48k"},
    {2, 22050, 1, "-b:a 128k"},
    {2, 24000, 2, "-b:a 40k"},
    {2, 16000, 2, "-b:a 160k"},
    {3, 44100, 2, "-b:a 128k"},
    {3, 44100, 1, "-q:a 4"},
    {3, 48000, 2, "-q:a 2"},
    {3, 32000, 2, "-b:a 320k -joint_stereo 0"},
    {3, 22050, 2, "-b:a 64k"},
    {3, 24000, 1, "-b:a 8k"},
    {3, 16000, 2, "-q:a 5"},
    {3, 11025, 1, "-b:a 24k"},
    {3, 12000, 2, "-q:a 7"},
    {3, 8000, 2, "-b:a 32k"},
};

INSTANTIATE_TEST_SUITE_P(, Mp3Encoded, ::testing::ValuesIn(kEncodings), [](const auto& test) {
    // The index keeps names apart where layer and rate repeat, as in 0_Layer2_48000Hz and
    // 4_Layer2_48000Hz; GoogleTest does not accept duplicates.
    return format("%zu_Layer%d_%dHz", test.index, test.param.layer, test.param.rate);
});

TEST(Mp3Accuracy, LoudTonesReach58DbWithTheInterpolatedPower) {
    // One tone for each channel, near full scale: 6283 rad/s is about 1000 Hz, and 2000 rad/s
    // about 318 Hz.
    const std::string path =
        encode("-f lavfi -i 'aevalsrc=0.95*sin(6283*t)|0.9*sin(2000*t):d=0.5'", "-c:a mp3 -b:a 320k");
    judge(path, 3, 58);
}

TEST(Mp3Accuracy, OverdrivenSoundIsClippedAndDoesNotWrap) {
    // The wave peaks at 2.5 times full scale; float samples carry that to the encoder, where
    // integer ones would be clipped before it.
    const std::string path =
        encode("-f lavfi -i 'aevalsrc=2.5*sin(2000*t):d=0.3'", "-c:a mp3 -sample_fmt fltp -b:a 64k");
    const Samples samples = judge(path, 3, 50).samples;
    ASSERT_FALSE(samples.empty());
    // judge returns the 24-bit output, so the limits are 2^23 - 1 and -2^23, and both must be
    // reached. A wrapped sample would land at the opposite sign and sink the ratio that judge
    // checks.
    EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), 8388607);
    EXPECT_EQ(*std::min_element(samples.begin(), samples.end()), -8388608);
}

/// Two voices, one in each channel when there are two: words and the pauses between them.
std::string speech(int channels) {
    // The single quotes keep the comma in the text from ending the filter; the double quotes added
    // below are for the shell.
    const auto voice = [](const char* name) {
        return format(
            "flite=text='Seven quiet words, then a pause. Low bit rates carry speech through narrow "
            "channels.':voice=%s",
            name);
    };
    if (channels == 1) return format("-f lavfi -i \"%s\"", voice("slt").c_str());
    return format("-f lavfi -i \"%s[a];%s[b];[a][b]amerge\"", voice("slt").c_str(), voice("rms").c_str());
}

struct SpeechEncoding {
    int rate;
    int channels;
    int kbps;
};

class Mp3Speech : public ::testing::TestWithParam<SpeechEncoding> {};

// Quiet granules have large scale factors, which the bands that carry the sound must not lose bits to.
TEST_P(Mp3Speech, Reaches65DbAnd55DbInEachLoudGranule) {
    const auto [rate, channels, kbps] = GetParam();
    const std::string path = encode(speech(channels), format("-c:a mp3 -ar %d -ac %d -b:a %dk", rate, channels, kbps));
    const auto reference = reinterpret<float>(ffmpeg(format("-f mp3 -c:a mp3float -i %s -f f32le -", path.c_str())));
    const Samples ours = decode(readFile(path)).samples;
    // The loop indexes the reference by our length, so the test must stop here when the lengths
    // differ.
    ASSERT_EQ(ours.size(), reference.size());

    // A granule has 576 samples per channel, and the channels are interleaved, so a stereo granule
    // takes 1152.
    const size_t granule = 576 * channels;
    double signal = 0;
    double error = 0;
    double lowest = INFINITY;
    for (size_t first = 0; first + granule <= ours.size(); first += granule) {
        double granuleSignal = 0;
        double granuleError = 0;
        for (size_t i = first; i < first + granule; ++i) {
            const double expected = reference[i];
            granuleSignal += expected * expected;
            granuleError += std::pow(expected - ours[i] / 8388608.0, 2);
        }
        signal += granuleSignal;
        error += granuleError;
        // A mean power of -40 dB is an RMS of 0.01 of full scale. Quieter granules, and silent
        // ones, whose logarithm is minus infinity, count only towards the overall ratio.
        if (10 * std::log10(granuleSignal / granule) > -40) {
            lowest = std::min(lowest, 10 * std::log10(granuleSignal / granuleError));
        }
    }
    // A ratio of sums is ruled by the loud passages and could hide one bad granule, hence the
    // second bar.
    const double overall = 10 * std::log10(signal / error);
    ::testing::Test::RecordProperty("dB", format("%.1f", overall));
    ::testing::Test::RecordProperty("lowestGranuleDb", format("%.1f", lowest));
    EXPECT_GE(overall, 65);
    EXPECT_GE(lowest, 55);
}

constexpr SpeechEncoding kSpeech[] = {
    {8000, 1, 8},   {11025, 1, 16}, {16000, 1, 16}, {22050, 2, 32}, {24000, 1, 24},
    {32000, 1, 40}, {44100, 1, 32}, {44100, 2, 48}, {48000, 2, 48},
};

INSTANTIATE_TEST_SUITE_P(, Mp3Speech, ::testing::ValuesIn(kSpeech), [](const auto& test) {
    // Rate, channels and bit rate together differ in each row, so these names need no index.
    return format("%dHz_%dch_%dk", test.param.rate, test.param.channels, test.param.kbps);
});

// Fields left out keep the defaults of StreamPlan. Adding, changing or reordering plans changes
// both checksums in the last test.
const StreamPlan kPlans[] = {
    {.layer = 1, .mode = kJointStereo, .crc = true},
    {.layer = 1, .rateIndex = 2, .bitRateIndex = 6, .mode = kMono},
    {.layer = 1, .rateIndex = 4, .mode = kDualChannel},
    {.layer = 2, .mode = kJointStereo, .crc = true},
    {.layer = 2, .rateIndex = 1, .bitRateIndex = 6, .mode = kJointStereo},  // eight sub-bands, fewer than some bounds
    {.layer = 2, .rateIndex = 6, .bitRateIndex = 8, .mode = kJointStereo},
    {.layer = 2, .rateIndex = 7, .bitRateIndex = 8, .mode = kMono},
    {.layer = 2, .rateIndex = 8, .bitRateIndex = 8},
    {.mode = kStereo, .frames = 120, .everyEntry = true},
    {.rateIndex = 1, .mode = kJointStereo, .crc = true, .frames = 56},
    {.rateIndex = 2, .mode = kJointStereo, .frames = 56, .mixedBlocks = true},
    {.rateIndex = 3, .mode = kJointStereo, .frames = 112},
    {.rateIndex = 4, .mode = kJointStereo, .crc = true, .frames = 112, .mixedBlocks = true},
    {.rateIndex = 5, .mode = kMono, .frames = 56, .mixedBlocks = true},
    {.rateIndex = 8, .bitRateIndex = 8, .mode = kJointStereo, .frames = 56},
    {.rateIndex = 8, .bitRateIndex = 8, .mode = kJointStereo, .frames = 56, .mixedBlocks = true},
};

class Mp3Written : public ::testing::TestWithParam<StreamPlan> {};

TEST_P(Mp3Written, Reaches60DbThroughout) {
    // In stereo, 4608 samples are 2304 per channel, two frames of 1152, so a short fault cannot
    // vanish in the average of the file. The stream goes through a file because judge gives ffmpeg
    // a path.
    judge(scratchFile("written.mp3", writeStream(GetParam())), GetParam().layer, 60, 4608);
}

INSTANTIATE_TEST_SUITE_P(, Mp3Written, ::testing::ValuesIn(kPlans), [](const auto& test) {
    return format("%zu_Layer%d_%dHz", test.index, test.param.layer, mp3::tolv_mmc_mp3_freqs[test.param.rateIndex]);
});

TEST(Mp3Accuracy, EveryArchitectureGivesTheSameBytes) {
    Bytes streams;
    Bytes output;
    for (const StreamPlan& plan : kPlans) {
        const Bytes stream = writeStream(plan);
        streams = join({streams, stream});
        // The samples are summed as they lie in memory, so byte order counts too.
        output = join({output, reinterpret<uint8_t>(decode(stream).samples)});
    }
    // Comes first and ends the test, so that a change in the written streams is not taken for a
    // change in the decoder.
    ASSERT_EQ(checksum(streams), 1942305749U) << "the frame writer has changed";
    EXPECT_EQ(checksum(output), 821120827U);
}

}  // namespace
}  // namespace nuvorel::test
