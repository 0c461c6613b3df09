// Finding frames, walking through them, and what becomes of broken streams.
#include <gmock/gmock.h>

#include <random>

#include "fixtures.h"
#include "services/file.h"
#include "support/command.h"

namespace nuvorel::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Pair;

// A frame here has 1152 samples for each of two channels, and the decoder's output counts both
// together.
constexpr size_t kStereoFrame = 2304;

/// @return the status and the bytes consumed.
std::pair<int32_t, int32_t> lock(const Bytes& stream) {
    // The consumed count starts at -1, which no expectation below uses, so a call that leaves it
    // unwritten fails the test. Each call gets a fresh decoder that lives until the call returns,
    // so no state passes from one stream to the next.
    TOLV_MP3DecParams params{};
    int32_t consumed = -1;
    const int32_t status =
        TOLV_MP3DecParseHeader(makeDecoder().get(), stream.data(), &consumed, &params, std::ssize(stream));
    return {status, consumed};
}

// The count is clamped, so a decode that came out too short gives an unequal result instead of an
// iterator in front of the samples.
Samples lastOf(const Samples& samples, size_t count) {
    return {samples.end() - std::min(count, samples.size()), samples.end()};
}

TEST(Mp3Lock, NeedsFourAgreeingFramesAndTheNextHeader) {
    const Bytes four = writeStream({.frames = 4});
    const Bytes five = writeStream({.frames = 5});
    EXPECT_THAT(lock(five), Pair(1, 4));
    EXPECT_THAT(lock(four), Pair(-6, 0));
    // The 1040 bytes consumed leave the last 960 zeros and all four frames in the input, so a
    // later call with more data can still lock onto the first of them.
    EXPECT_THAT(lock(join({Bytes(2000), four})), Pair(-6, 2000 - 960));
    // Three bytes of the fifth header are one too few to confirm the run.
    EXPECT_THAT(lock(Bytes(five.begin(), five.begin() + four.size() + 3)), Pair(-6, 0));
    EXPECT_THAT(lock(Bytes(3000, 0xFF)), Pair(-5, 0));
    EXPECT_THAT(lock({}), Pair(-5, 0));
    EXPECT_THAT(lock(writeStream({.freeFormat = true})), Pair(-5, 0));
    // MPEG-1 has no stereo Layer II at 48 kbit/s, and 384 kbit/s at 32 kHz is too long for the decoder.
    EXPECT_THAT(lock(writeStream({.layer = 2, .bitRateIndex = 2})), Pair(-5, 0));
    EXPECT_THAT(lock(writeStream({.layer = 2, .rateIndex = 2})), Pair(-4, 4));

    // The frame that differs ends one run, and the frame behind it starts the next.
    const Bytes three = writeStream({.frames = 3});
    const auto other = writeFrames({.rateIndex = 1});
    EXPECT_THAT(lock(join({three, join(other)})), Pair(1, three.size() + other[0].size() + 4));
}

TEST(Mp3Stream, TagsAndJunkInFrontLeaveTheSamplesAlone) {
    const Bytes bare = readFile(encode(music(0.4), "-c:a mp3 -ar 44100 -b:a 128k"));
    const Samples expected = decode(bare).samples;
    // This header states 128 kbit/s at 44.1 kHz with padding: 144 * 128000 / 44100 gives 417, and
    // the padding byte makes 418. The marker goes to offset 36, behind the 4 header bytes and 32
    // bytes of stereo side information.
    Bytes paddedInfo{0xFF, 0xFB, 0x92, 0x00};
    paddedInfo.resize(418);
    std::copy_n("Xnfg", 4, &paddedInfo[36]);
    // The picture in the second stream's tag holds five copies of real frames, so a search that
    // entered the tag instead of skipping it would give extra samples.
    const Bytes streams[] = {
        readFile(makeMedia("tagged.mp3", music(0.4) + " -ar 44100 -b:a 128k -metadata title=Song -write_id3v1 1")),
        join({id3Tag(id3Frame("APIC", join({bare, bare, bare, bare, bare}))), bare}),
        join({paddedInfo, bare}),
        join({randomBytes(1300), bare}),
        join({randomBytes(9000), paddedInfo, bare, Bytes(5000)}),
    };
    for (const Bytes& stream : streams) {
        const Decoded decoded = decode(stream);
        EXPECT_TRUE(decoded.samples == expected) << &stream - streams;
        EXPECT_EQ(decoded.params.bitRate, 128000U);
    }
    // Without the lock: a header late in its window, one across two windows, and two whose frames have no length.
    paddedInfo[2] = 0x00;
    // With a window of 1442 bytes, the header behind 1300 zeros lies inside the first one, while
    // behind 1440 zeros it has two bytes in each of two windows.
    for (const Bytes& junk : {Bytes(1300), Bytes(1440), Bytes{0xFF, 0xFF, 0x00, 0x00}, paddedInfo}) {
        EXPECT_TRUE(decodeUnlocked(makeDecoder().get(), join({junk, bare})).samples == expected) << junk.size();
    }
}

// The marker stands behind the side information, whose size depends on the MPEG version and the
// channels: offset 21 for 48 kHz mono and 22.05 kHz stereo, 13 for 8 kHz mono.
TEST(Mp3Stream, SkipsTheInfoFrameOfEveryLayout) {
    for (const char* layout : {"-ar 48000 -ac 1", "-ar 22050 -ac 2", "-ar 8000 -ac 1"}) {
        const Decoded tagged = decode(readFile(makeMedia("tagged.mp3", music(0.4) + " -q:a 5 " + layout)));
        EXPECT_TRUE(tagged.samples ==
                    decode(readFile(encode(music(0.4), format("-c:a mp3 -q:a 5 %s", layout)))).samples);
    }
}

TEST(Mp3Stream, ResumesWhereverTheInputEnds) {
    const Bytes streams[] = {readFile(encode(music(0.3), "-c:a mp3 -q:a 3")), writeStream({.layer = 1}),
                             writeStream({.layer = 2, .crc = true})};
    for (const Bytes& stream : streams) {
        const Samples expected = decode(stream).samples;
        for (const size_t piece : {1, 37, 500}) EXPECT_TRUE(decode(stream, piece).samples == expected) << piece;
    }
}

TEST(Mp3Stream, DecodesFreeFormatWithoutALock) {
    // Layer II's allocation table goes by the bit rate of each channel, which only the frame's length tells here:
    // these take each table that serves their sample rate.
    const StreamPlan plans[] = {
        {.layer = 3},
        {.layer = 2, .rateIndex = 1},
        {.layer = 2, .rateIndex = 1, .bitRateIndex = 2, .mode = kMono},
        {.layer = 2, .rateIndex = 0, .bitRateIndex = 14},
        {.layer = 2, .rateIndex = 0, .bitRateIndex = 8, .mode = kJointStereo},
        {.layer = 2, .rateIndex = 0, .bitRateIndex = 2, .mode = kMono},
        {.layer = 2, .rateIndex = 2, .bitRateIndex = 10, .mode = kMono},
        {.layer = 2, .rateIndex = 2, .bitRateIndex = 6},
        {.layer = 2, .rateIndex = 2, .bitRateIndex = 5, .mode = kMono},
    };
    for (StreamPlan plan : plans) {
        // The same plan is written twice, with its bit rate shown and hidden. The frames carry the
        // same sound, so the samples must agree exactly and not just closely.
        const Samples expected = decode(writeStream(plan)).samples;
        plan.freeFormat = true;
        EXPECT_TRUE(decodeUnlocked(makeDecoder().get(), writeStream(plan)).samples == expected)
            << "Layer " << plan.layer << " at rate index " << plan.rateIndex << ", bit-rate index " << plan.bitRateIndex
            << ", mode " << plan.mode;
    }
}

TEST(Mp3Stream, ACutStreamIsSilentUntilItsReservoirIsFull) {
    // The frames have 60 bytes for main data and reach back much further.
    const Bytes stream = readFile(encode("-f lavfi -i sine=r=48000:d=1", "-c:a mp3 -ac 2 -b:a 32k"));
    // At 32 kbit/s and 48 kHz a frame has 144 * 32000 / 48000 = 96 bytes without any padding, so
    // multiples of it are frame starts. Less 4 bytes of header and 32 of side information, 60
    // remain.
    constexpr size_t kFrameBytes = 96;
    const Samples whole = decode(stream).samples;
    const Bytes cut(stream.begin() + 12 * kFrameBytes, stream.end());
    size_t skipped = 0;
    // Reads the 9 bits behind the header that tell how many bytes back the frame's main data
    // begins. Frame n of the cut stream has only 60 * n earlier bytes to draw on: a reach of 150
    // needs three frames in front. The loop counts the frames that lack theirs.
    const auto reach = [&](size_t frame) -> size_t {
        return cut[frame * kFrameBytes + 4] << 1 | cut[frame * kFrameBytes + 5] >> 7;
    };
    while (reach(skipped) > 60 * skipped) ++skipped;
    // Makes sure that the encoder did reach back over more than one frame; otherwise the test
    // would prove little.
    ASSERT_GE(skipped, 2U);

    const Samples samples = decode(cut).samples;
    ASSERT_EQ(samples.size(), whole.size() - (12 + skipped) * kStereoFrame);
    // The first frame that decodes lacks the overlap and filter state of its lost predecessors, so
    // the comparison starts one frame later.
    EXPECT_TRUE(lastOf(samples, samples.size() - kStereoFrame) == lastOf(whole, samples.size() - kStereoFrame));
}

TEST(Mp3Stream, GoesOnBehindJunkAndBrokenFrames) {
    auto frames = writeFrames({.bitRateIndex = 9});
    const Samples expected = decode(join(frames)).samples;
    frames[6].resize(frames[6].size() + 100);
    frames[7].resize(frames[7].size() + 7000);
    // Bytes in the junk that look like a header of another layer.
    frames[8] = join({frames[8], Bytes(9), {0xFF, 0xFD, 0x90, 0x00}, Bytes(9)});
    // Side information that asks for more than its frame has.
    Bytes greedy(frames[0].begin(), frames[0].begin() + 4);
    // With byte 4 cleared and the top bit of the next 0x7F at zero, the main data reaches back 0
    // bytes. So the frame fails by its own demands and not for want of earlier data.
    greedy.insert(greedy.end(), 32, 0x7F);
    greedy[4] = 0;
    frames.insert(frames.begin() + 10, {greedy, Bytes(50)});
    EXPECT_TRUE(decode(join(frames)).samples == expected);

    auto layer2 = writeFrames({.layer = 2, .rateIndex = 2, .bitRateIndex = 12});
    const Samples before = decode(join(layer2)).samples;
    // The inserted frame states 384 kbit/s at 32 kHz, which makes 144 * 384000 / 32000 = 1728
    // bytes, the 4 of its header and 1724 zeros. It must be reported as -4 and leave its
    // neighbours' samples as they were.
    layer2.insert(layer2.begin() + 8, join({{0xFF, 0xFD, 0xE8, 0x00}, Bytes(1724)}));
    const Decoded decoded = decode(join(layer2));
    EXPECT_THAT(decoded.statuses, Contains(-4));
    EXPECT_TRUE(decoded.samples == before);
}

TEST(Mp3Stream, AnOverrunEndsTheFrameOnlyInTheFirstChannel) {
    const auto leftOf = [](const StreamPlan& plan) {
        return channelOf(cutTo16Bits(decode(writeStream(plan)).samples), 0, 2);
    };
    // The second channel's data comes behind the first's, so an overrun there leaves the left
    // channel nearly intact, while one in the first channel costs the whole frame.
    EXPECT_GE(snrDb(leftOf({}), leftOf({.overrunChannel = 1})), 70);
    EXPECT_TRUE(leftOf({.overrunChannel = 0}).empty());
}

TEST(Mp3Stream, ReportsEachChangeOnceWithItsSamples) {
    const auto statuses = [](const StreamPlan& next, size_t piece) {
        return decode(join({writeStream({.frames = 6}), writeStream(next)}), piece).statuses;
    };
    // A change is reported by the call that returns the first samples of the new stream, the
    // seventh here, and by no other. If several properties change, one status stands for them: the
    // layer goes before the channels (4), and the rate before the layer (5).
    EXPECT_THAT(statuses({.mode = kMono, .frames = 2}, 3000), ElementsAre(0, 0, 0, 0, 0, 0, 3, 0));
    EXPECT_THAT(statuses({.mode = kMono, .frames = 2}, 300), ElementsAre(0, 0, 0, 0, 0, 0, 3, 0));
    EXPECT_THAT(statuses({.layer = 1, .mode = kMono, .frames = 2}, 3000), ElementsAre(0, 0, 0, 0, 0, 0, 4, 0));
    EXPECT_THAT(statuses({.layer = 2, .rateIndex = 1, .frames = 2}, 3000), ElementsAre(0, 0, 0, 0, 0, 0, 5, 0));
}

TEST(Mp3Stream, MutatedStreamsAreReadToTheirEnd) {
    // The fixed seed makes each round repeatable. Over the rounds the damage grows from no changed
    // bytes to 445, and a quarter or more of them become 0xFF to provoke false sync words.
    std::mt19937 random(1);
    for (int round = 0; round < 90; ++round) {
        Bytes stream = writeStream(
            {.layer = 1 + round % 3, .rateIndex = round / 3 % 9, .bitRateIndex = 8, .mode = kJointStereo, .frames = 6});
        for (int i = 0; i < 5 * round; ++i) {
            const size_t at = random() % stream.size();
            stream[at] = random() % 4 == 0 ? 0xFF : random();
        }
        stream.resize(stream.size() - random() % 300);
        const Samples samples = decodeUnlocked(makeDecoder().get(), stream).samples;
        // True just for values that fit in 24 signed bits: 8388607 gives 0 on both sides, but
        // 8388608 gives 1 and 0.
        EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](int32_t x) { return x >> 23 == x >> 31; }));
    }
}

TEST(Mp3Seek, StopsBehindTheHeaderOfTheFrameThatReachesTheTime) {
    const std::string paths[] = {
        encode(music(3), "-c:a mp3 -ar 44100 -b:a 64k"),
        encode(music(3), "-c:a mp3 -ar 22050 -q:a 5"),
        encode(music(3), "-c:a mp3 -ar 11025 -q:a 5"),
        scratchFile("layer1.mp3", writeStream({.layer = 1, .bitRateIndex = 4, .mode = kMono, .frames = 350})),
    };
    for (const std::string& path : paths) {
        const auto packets = probe(path, "a", "packet=pts_time,pos");
        for (const uint32_t milliseconds : {1, 1000, 2900}) {
            int64_t expected = 0;
            for (const std::string& packet : packets) {
                // The last packet that starts before the time wins. At 44.1 kHz, with the first
                // frame at 0, that is frame 38 for 1000 ms: it starts at 992.7 ms and the next at
                // 1018.8 ms. The 4 steps over its header.
                if (1000 * std::stod(packet) < milliseconds) expected = std::stoll(split(packet, ',')[1]) + 4;
            }
            const Descriptor file(path.c_str(), WY_FILE_READ);
            EXPECT_EQ(TOLV_MP3DecSeek(file.get(), milliseconds), 1);
            EXPECT_EQ(wy_tell(file.get()), expected) << path << " at " << milliseconds;
        }
        EXPECT_EQ(TOLV_MP3DecSeek(Descriptor(path.c_str(), WY_FILE_READ).get(), 4000), 0);
    }
}

TEST(Mp3Seek, CountsOnlyHeadersThatHaveALength) {
    // Bit-rate indices 0 and 15 give no length. The lone 0xFF at the end joins the first byte of
    // the real header behind it into a sync word one byte too early.
    const Bytes junk{0xFF, 0xFB, 0x00, 0x00, 0xFF, 0xFB, 0xF0, 0x00, 0xFF};
    const auto frames = writeFrames({.frames = 2});
    const std::string path = scratchFile("junk.mp3", join({junk, frames[0], junk, frames[1], {0xFF, 0xFB}}));
    const Descriptor file(path.c_str(), WY_FILE_READ);
    EXPECT_EQ(TOLV_MP3DecSeek(file.get(), 30), 1);
    // The second frame reaches 30 ms, so the position lies behind both pieces of junk, the first
    // frame and the second header. Both frames together fall short of 60 ms, and the two header
    // bytes at the end add no time.
    EXPECT_EQ(wy_tell(file.get()), std::ssize(frames[0]) + 2 * std::ssize(junk) + 4);
    EXPECT_EQ(TOLV_MP3DecSeek(Descriptor(path.c_str(), WY_FILE_READ).get(), 60), 0);
    EXPECT_EQ(TOLV_MP3DecSeek(-1, 30), 0);
}

}  // namespace
}  // namespace nuvorel::test
