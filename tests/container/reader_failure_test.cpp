// The reader on damaged files, short of memory and told to stop.
#include <atomic>
#include <functional>
#include <thread>

#include "fixtures.h"
#include "support/allocation_watch.h"

namespace nuvorel::test {
namespace {

// One 32-bit word to overwrite. The offset counts from the size field of the box, so 0 is the
// size, 4 the type and 8 the version and flags. Where both tracks have such a box, nth 0 is the
// video's and 1 the audio's.
struct Damage {
    const char* box;
    size_t offset;
    uint32_t value;
    int nth = 0;
};

Mp4 damaged(Mp4 file, const Damage& damage) {
    file.setWord(damage.box, damage.offset, damage.value, damage.nth);
    return file;
}

std::string describe(const Damage& damage) {
    return format("%s %d + %zu = %#x", damage.box, damage.nth, damage.offset, damage.value);
}

TEST(ReaderFailure, RefusesFilesWhoseBoxesCannotBeTrusted) {
    constexpr uint32_t kFree = 0x66726565;
    constexpr uint32_t kVersion1 = 0x01000000;
    const Mp4 sound = writtenFile(fakeVops(6, 3, 10), Packets(6, {amrFrame(7, 0), 160}), 2);
    ASSERT_TRUE(TestReader(sound).opened);
    // The entry count is at 12 in stts, stsc, stco and stss; the sample count is at 16 in stsz.
    // Some counts would overflow a 32-bit table size: 0x20000001 stts entries of 8 bytes make 2^32
    // + 8, which would be cut to 8. Others contradict the six samples, such as sync sample 7.
    const Damage cases[] = {
        {"mdat", 0, 0},
        {"mdat", 0, 1},
        {"udta", 0, 7},
        {"udta", 0, 37, 1},
        {"mvhd", 4, kFree},
        {"mvhd", 8, kVersion1},
        {"mdhd", 8, kVersion1},
        {"mdhd", 8, kVersion1, 1},
        {"mdhd", 20, 0},
        {"stsd", 48, 0x00B00000},
        {"stco", 4, kFree},
        {"stco", 4, kFree, 1},
        {"stsz", 4, kFree},
        {"stsc", 4, kFree},
        {"stts", 4, kFree, 1},
        {"stts", 12, 2},
        {"stts", 12, 0x20000001},
        {"stts", 12, UINT32_MAX, 1},
        {"stsc", 12, 0x15555556},
        {"stsz", 16, 7},
        {"stsz", 16, UINT32_MAX, 1},
        {"stco", 12, 0x40000001},
        {"stss", 12, 0x10000001},
        {"stss", 20, 7},
        {"stco", 20, 0},
    };
    const size_t descriptors = openDescriptorCount();
    for (const Damage& damage : cases) {
        const AllocationWatch watch;
        // The damaged copy is a temporary and gone after this statement, so the blocks counted
        // below belong to the reader, which is still in scope.
        TestReader reader(damaged(sound, damage));
        EXPECT_FALSE(reader.opened) << describe(damage);
        EXPECT_EQ(watch.liveBlocks(), 1U) << "only the handle is left";
        EXPECT_EQ(openDescriptorCount(), descriptors);
    }

    for (size_t size = 0; size < sound.bytes.size(); ++size) {
        EXPECT_FALSE(TestReader(scratchFile("cut.mp4", std::span(sound.bytes).first(size))).opened) << size;
    }
    // A box of 8 bytes is a bare header and may follow the rest; the 7 bytes left after the cut
    // cannot hold one.
    Mp4 longer = sound;
    longer.bytes = sound.bytes + hex("00000008 'mdat'");
    EXPECT_TRUE(TestReader(longer).opened);
    longer.bytes.pop_back();
    EXPECT_FALSE(TestReader(longer).opened);
    EXPECT_FALSE(TestReader(scratchPath("missing.mp4")).opened);
}

TEST(ReaderFailure, HandsOutNoFrameThatTheTablesDoNotDescribe) {
    const Packets video = fakeVops(250, 1000, 10);
    const Mp4 sound = writtenFile(video, amrFrames(250), 10);
    // The number is how many video frames come out before the failure. With 25 chunks of 10
    // frames, 12 chunk offsets describe 120 frames. The stsc entry with index 15 now starts at
    // chunk 3, so the one before it covers no chunk and 14 chunks remain, 140 frames.
    const std::pair<Damage, size_t> cases[] = {
        {{"stts", 16, 130}, 130},
        {{"stco", 12, 12}, 120},
        {{"stsc", 12, 0}, 0},
        {{"stsc", 16 + 12 * 15, 3}, 140},
        {{"stco", 16 + 4 * 11, 0}, 110},
        {{"stco", 16 + 4 * 24, static_cast<uint32_t>(sound.bytes.size() - 3)}, 240},
        {{"stsz", 20 + 4 * 249, UINT32_MAX}, 249},
    };
    for (const auto& [damage, described] : cases) {
        SCOPED_TRACE(describe(damage));
        TestReader reader(damaged(sound, damage));
        ASSERT_TRUE(reader.opened);
        EXPECT_TRUE(same(reader.video(RW_FAILURE), slice(video, 0, described)));
        EXPECT_EQ(reader.audio().size(), 250U);
    }

    // The budget covers the whole file, so the estimate runs into the end of stts after 130 frames
    // and has to fail.
    uint32_t ignored = 0;
    const std::string path = damaged(sound, cases[0].first).save();
    EXPECT_EQ(get_file_time_estimate(path.c_str(), 0, INT32_MAX, 1, &ignored, &ignored), 0U);
}

TEST(ReaderFailure, SurvivesEveryFailedAllocation) {
    Mp4 file = writtenFile(fakeVops(6, 3, 10), amrFrames(6));
    file.set("damr", 16, {2});
    const std::string path = file.save();
    failEachAllocation([&](const AllocationWatch& watch) {
        uint32_t ignored = 0;
        const bool done =
            TestReader(path).opened && get_file_size_estimate(path.c_str(), 0, 50, 1, &ignored, &ignored, &ignored);
        // A failed allocation has to show in the result, and without one both calls have to
        // succeed.
        EXPECT_EQ(done, !watch.failed());
    });
}

TEST(ReaderAbort, FailsSeeksUntilItIsCleared) {
    const std::string path = writtenFile(fakeVops(6, 3, 10), amrFrames(6)).save();
    TestReader reader(path);
    rw_set_terminate_flag();
    rw_set_terminate_flag();
    EXPECT_EQ(get_rw_terminate_flag(), 2);
    EXPECT_EQ(reader.seek(30, true), -1);
    EXPECT_EQ(get_audio_frame_nums_for_time_RE(30, reader), 0U);
    // Reads go on while the flag is set. Opening a second reader clears it for the first one too,
    // which can then seek again.
    EXPECT_EQ(reader.video().size(), 6U);
    EXPECT_TRUE(TestReader(path).opened);
    EXPECT_EQ(reader.seek(30, true), 30);
}

TEST(ReaderAbort, FromAnotherThreadFailsTheSetUp) {
    const std::string path = writtenFile(fakeVops(6, 3, 10), amrFrames(6)).save();
    uint32_t ignored = 0;
    const std::function<bool()> setUps[] = {
        [&] { return TestReader(path).opened; },
        [&] { return get_file_time_estimate(path.c_str(), 0, 5000, 1, &ignored, &ignored); },
    };
    for (const auto& setUp : setUps) {
        ASSERT_TRUE(setUp());
        // A set-up clears the flag first, so the other thread has to come in while one is running.
        std::atomic<bool> done = false;
        std::thread stopper([&] {
            while (!done) rw_set_terminate_flag();
        });
        int triesLeft = 1000000;
        while (triesLeft > 0 && setUp()) --triesLeft;
        // Has to come before the join, since the thread loops until it sees this.
        done = true;
        stopper.join();
        EXPECT_GT(triesLeft, 0);
    }
}

}  // namespace
}  // namespace nuvorel::test
