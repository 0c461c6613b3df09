// Files joined end to end, as a player gets them from a cut-and-paste: every frame of both, and nothing else, however
// the caller cuts its input.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "fixtures.h"
#include "support/command.h"

namespace nuvorel::test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

struct Part {
    int layer;
    int rate;
    int channels;
    const char* options;  ///< FFmpeg's encoder, CBR or VBR; none for Layer I, which only our writer makes.
    /// The constant bit rate in kbit/s that the headers hide, leaving them in free format; 0 when they show it.
    int hiddenKbps = 0;

    bool isFreeFormat() const { return hiddenKbps != 0; }
    std::string name() const {
        return format("Layer %d at %d Hz with %d channels %s%s", layer, rate, channels, options,
                      isFreeFormat() ? " in free format" : "");
    }
};

/// The last two have frames of 1440 and 1441 bytes: the header that confirms the first frame of either behind another
/// stream lies beyond a window of input.
constexpr Part kParts[] = {
    {3, 44100, 2, "-b:a 128k"}, {3, 44100, 1, "-q:a 4"},    {3, 48000, 1, "-q:a 2"},    {3, 32000, 2, "-q:a 5"},
    {3, 22050, 1, "-b:a 64k"},  {3, 24000, 2, "-b:a 48k"},  {3, 16000, 1, "-q:a 6"},    {3, 11025, 2, "-b:a 32k"},
    {3, 12000, 1, "-q:a 7"},    {3, 8000, 2, "-b:a 24k"},   {2, 48000, 2, "-b:a 192k"}, {2, 22050, 1, "-b:a 64k"},
    {1, 32000, 2, ""},          {3, 32000, 1, "-b:a 320k"}, {2, 32000, 2, "-b:a 320k"},
};

/// Only the next header tells where a frame of these ends. Those at 44.1 kHz have padding in some frames. Each
/// Layer II one at 44.1 and 32 kHz takes another allocation table than its bit-rate index 0 would give.
constexpr Part kFreeParts[] = {{3, 48000, 2, "-b:a 320k", 320}, {3, 44100, 1, "-b:a 320k", 320},
                               {2, 48000, 1, "-b:a 192k", 192}, {2, 44100, 1, "-b:a 160k", 160},
                               {2, 44100, 2, "-b:a 256k", 256}, {2, 32000, 1, "-b:a 160k", 160},
                               {2, 32000, 2, "-b:a 96k", 96}};
/// What the free-format frames must reach against FFmpeg's decoding of them with their bit rate shown.
constexpr double kLeastFreeDecibels = 50;
/// Its frames of 1728 bytes are longer than a window.
constexpr Part kLongFreePart = {2, 32000, 2, "-b:a 384k", 384};

/// Long enough for bytes inside frames to look like headers where a frame of theirs would end.
constexpr double kFreeSeconds = 4;

/// How callers cut their input: the usual pieces, a byte or a few at a time, a window or a byte more, and random
/// amounts up to two windows.
const Pieces kCuts[] = {kPieceBytes, 1, 7, 1442, 1443, {2884, 1}};

std::string nameOf(const Pieces& pieces) {
    return format("in pieces of %s%zu bytes", pieces.seed != 0 ? "up to " : "", pieces.bytes);
}

struct Made {
    Bytes file;  ///< Without tags, but with the Info or Xing frame where the encoder writes one.
    int frames;  ///< As ffprobe counts them; in free format, before the bit rate was hidden.
    std::vector<float> reference;
    Samples alone;
    std::vector<size_t> changes;  ///< Of `alone`: without a lock the first frame tells of the stream.
    std::vector<int32_t> statuses;
    double decibels;  ///< Of `alone`.
};

int frameCount(const Bytes& file) {
    const auto streams = probe(scratchFile("joined.mp3", file), "a", "stream=nb_read_frames -count_frames");
    return streams.empty() ? -1 : std::stoi(streams[0]);
}

/// Clears the bit-rate index of every frame of a stream of MPEG-1 Layer II or III frames at a constant rate.
Bytes hideBitRate(Bytes frames, const Part& part) {
    size_t at = 0;
    while (at + 4 <= frames.size()) {
        const int padding = frames[at + 2] >> 1 & 1;
        EXPECT_EQ(frames[at], 0xFF) << at;
        frames[at + 2] &= 0x0F;
        at += 144 * part.hiddenKbps * 1000 / part.rate + padding;
    }
    EXPECT_EQ(at, frames.size());
    return frames;
}

double snr(std::span<const float> reference, std::span<const int32_t> ours) {
    double signal = 0;
    double error = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
        signal += reference[i] * reference[i];
        error += std::pow(reference[i] - ours[i] / 8388608.0, 2);
    }
    return 10 * std::log10(signal / error);
}

float peakOf(std::span<const float> samples) {
    float peak = 0;
    for (const float sample : samples) peak = std::max(peak, std::abs(sample));
    return peak;
}

std::string encoderOptions(const Part& part) {
    return format("-c:a mp%d -ar %d -ac %d %s", part.layer, part.rate, part.channels, part.options);
}

Made make(const Part& part, double seconds = 0.6) {
    Made made;
    std::string bare;
    if (part.layer == 1) {
        bare = scratchFile("layer1.mp3", writeStream({.layer = 1, .rateIndex = 2, .frames = 40}));
        made.file = readFile(bare);
    } else {
        const std::string options = encoderOptions(part);
        bare = encode(music(seconds), options);
        if (part.isFreeFormat()) {
            // FFmpeg decodes no free format, but these are the frames that it decodes with their bit rate shown.
            made.file = hideBitRate(readFile(bare), part);
        } else {
            const char* muxer = part.layer == 3 ? "-id3v2_version 0 -f mp3" : "-f mp2";
            made.file = readFile(makeMedia("part.mp3", music(seconds) + " " + options + " " + muxer));
            // The MP3 muxer adds the tag frame in front of the same frames.
            const Bytes frames = readFile(bare);
            EXPECT_TRUE(std::equal(frames.rbegin(), frames.rend(), made.file.rbegin())) << part.name();
        }
    }
    made.frames = frameCount(readFile(bare));
    made.reference =
        reinterpret<float>(ffmpeg(format("-f mp3 -c:a mp%dfloat -i %s -f f32le -", part.layer, bare.c_str())));
    // No stream lock finds free format.
    const Decoded alone = part.isFreeFormat() ? decodeUnlocked(makeDecoder().get(), made.file) : decode(made.file);
    made.alone = alone.samples;
    made.changes = alone.changes;
    made.statuses = alone.statuses;
    EXPECT_EQ(made.alone.size(), made.reference.size()) << part.name();
    made.decibels = snr(made.reference, made.alone);
    if (part.isFreeFormat()) {
        EXPECT_GE(made.decibels, kLeastFreeDecibels) << part.name();
    }
    return made;
}

/// @return 0 where the second part goes on with the stream of the first.
int expectedChange(const Part& before, const Part& after) {
    if (before.rate != after.rate) return TOLV_MP3DEC_RATE_CHANGED;
    if (before.layer != after.layer) return TOLV_MP3DEC_LAYER_CHANGED;
    return before.channels != after.channels ? TOLV_MP3DEC_CHANNELS_CHANGED : TOLV_MP3DEC_OK;
}

/// Samples of one frame, all channels together.
size_t frameSamples(const Part& part) {
    return (part.layer == 1 ? 384 : part.layer == 3 && part.rate < 32000 ? 576 : 1152) * part.channels;
}

void expectBothDecode(const Part& a, const Made& first, const Part& b, const Made& second) {
    const Bytes joined = join({first.file, second.file});
    // ffprobe does not follow free format.
    const bool free = a.isFreeFormat() || b.isFreeFormat();
    const int probed = free ? first.frames + second.frames : frameCount(joined);
    for (const Pieces& pieces : kCuts) {
        SCOPED_TRACE(nameOf(pieces));
        const Decoded decoded =
            a.isFreeFormat() ? decodeUnlocked(makeDecoder().get(), joined, pieces) : decode(joined, pieces);

        // ffprobe counts the tag frame behind the seam too.
        const auto frames =
            std::count_if(decoded.statuses.begin(), decoded.statuses.end(), [](int32_t status) { return status >= 0; });
        EXPECT_NEAR(frames, probed, 2);
        EXPECT_THAT(decoded.statuses, Each(::testing::Ge(0)));
        std::vector<size_t> changes = first.changes;
        const int change = expectedChange(a, b);
        if (change != TOLV_MP3DEC_OK) changes.push_back(first.alone.size());
        EXPECT_EQ(decoded.changes, changes);
        if (change != TOLV_MP3DEC_OK) {
            EXPECT_EQ(std::ranges::count(decoded.statuses, change), std::ranges::count(first.statuses, change) + 1);
        }

        // A tag frame of the same stream is a frame like any other, and carries no sound of its own.
        const std::span<const int32_t> samples(decoded.samples);
        ASSERT_GE(samples.size(), first.alone.size() + second.alone.size());
        const size_t between = samples.size() - first.alone.size() - second.alone.size();
        EXPECT_TRUE(between == 0 || (between == frameSamples(b) && a.rate == b.rate && a.layer == b.layer)) << between;
        EXPECT_TRUE(std::ranges::equal(samples.first(first.alone.size()), first.alone));
        // Behind the seam the first part's filters ring out, for a granule and the synthesis window: FFmpeg's decoding
        // of the second part alone lacks that.
        const size_t settled = 1152 * b.channels;
        const double decibels =
            snr(std::span(second.reference).subspan(settled), samples.last(second.alone.size() - settled));
        EXPECT_GE(decibels, second.decibels - 1);
        if (b.isFreeFormat()) {
            EXPECT_GE(decibels, kLeastFreeDecibels);
        }

        const float peak = std::max(peakOf(first.reference), peakOf(second.reference));
        const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
        EXPECT_LE(std::max(-*low, *high) / 8388608.0, peak * std::pow(10, 1 / 20.0));
    }
}

TEST(Mp3Joined, EveryFrameOfBothPartsDecodesAndTheChangeComesAtTheSeam) {
    std::vector<Made> made;
    for (const Part& part : kParts) made.push_back(make(part));
    for (size_t a = 0; a < std::size(kParts); ++a) {
        for (size_t b = 0; b < std::size(kParts); ++b) {
            SCOPED_TRACE(kParts[a].name() + ", then " + kParts[b].name());
            if (a != b) expectBothDecode(kParts[a], made[a], kParts[b], made[b]);
        }
    }
}

// Nothing but the next header tells where a free-format frame ends; the bytes inside its frames are no junk in which
// to look for another stream. The second Layer II part goes on with a stream of the same rate and channels.
TEST(Mp3Joined, AStreamThatChangesIntoFreeFormatDecodes) {
    std::vector<Made> free;
    for (const Part& part : kFreeParts) free.push_back(make(part, kFreeSeconds));
    const Part before[] = {kParts[0], kParts[10], {2, 44100, 2, "-b:a 192k"}, kFreeParts[1]};
    for (const Part& a : before) {
        const Made first = a.isFreeFormat() ? free[1] : make(a);
        for (size_t b = 0; b < std::size(kFreeParts); ++b) {
            SCOPED_TRACE(a.name() + ", then " + kFreeParts[b].name());
            if (a.name() != kFreeParts[b].name()) expectBothDecode(a, first, kFreeParts[b], free[b]);
        }
    }
}

TEST(Mp3Joined, AFreeFormatStreamWhoseFramesAreLongerThanAWindowIsLeftOut) {
    const Bytes second =
        hideBitRate(readFile(encode(music(kFreeSeconds), encoderOptions(kLongFreePart))), kLongFreePart);
    for (const Part& a : {kParts[0], kParts[10]}) {
        const Made first = make(a);
        const Bytes joined = join({first.file, second});
        for (const Pieces& pieces : kCuts) {
            SCOPED_TRACE(a.name() + ", " + nameOf(pieces));
            const Decoded decoded = decode(joined, pieces);
            EXPECT_THAT(decoded.statuses, Each(::testing::Ge(0)));
            EXPECT_TRUE(decoded.changes.empty());
            EXPECT_TRUE(decoded.samples == first.alone) << decoded.samples.size() << " samples";
        }
    }
}

// Sync words turn up in any data, and the frame of a chance header would decode as noise.
TEST(Mp3Joined, ChanceHeadersInJunkBetweenTwoStreamsGiveNoSamples) {
    const Samples first = decode(writeStream({.frames = 6})).samples;
    const Samples second = decode(writeStream({.layer = 2, .rateIndex = 1, .frames = 6})).samples;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        Bytes junk = randomBytes(3000, seed);
        // A header of a frame longer than what follows it in the junk: the second stream's data must refute it.
        const uint8_t longFrame[] = {0xFF, 0xFD, 0xD8, 0x00};
        std::ranges::copy(longFrame, junk.end() - 200);
        // A header in free format with another of its stream behind it, too close for a frame: as in a frame of little
        // sound, whose bytes repeat.
        const Bytes shortFrame = join({{0xFF, 0xFC, 0x03, 0x2B}, Bytes(14, 0xFB), {0xFF, 0xFC, 0x01, 0x3B}});
        std::ranges::copy(shortFrame, junk.begin() + 1000);
        const Bytes stream =
            join({writeStream({.frames = 6}), junk, writeStream({.layer = 2, .rateIndex = 1, .frames = 6})});
        for (const Pieces& pieces : kCuts) {
            SCOPED_TRACE(format("seed %u, %s", seed, nameOf(pieces).c_str()));
            const Decoded decoded = decode(stream, pieces);
            EXPECT_THAT(decoded.changes, ElementsAre(first.size()));
            ASSERT_EQ(decoded.samples.size(), first.size() + second.size());
            // Layer II has no overlap: once the synthesis window has passed the seam, the samples are those of the
            // second stream alone.
            const size_t settled = first.size() + 2304;
            EXPECT_TRUE(std::equal(decoded.samples.begin(), decoded.samples.begin() + first.size(), first.begin()));
            EXPECT_TRUE(std::equal(decoded.samples.begin() + settled, decoded.samples.end(), second.begin() + 2304));
        }
    }
}

}  // namespace
}  // namespace nuvorel::test
