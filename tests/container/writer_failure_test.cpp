// The writer's instances and order of calls, and how it stands up to a full disk, little memory and threads.
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "container/writer_3gp_RE/writer.h"
#include "fixtures.h"
#include "support/allocation_watch.h"

namespace nuvorel::test {
namespace {

const Packet kSample{hex("000001B6 10"), 100};
const writer_properties kBothTracks = tracks(RW_CODEC_MPEG4, RW_CODEC_AMR_NB);

/// The results of the six sample calls: the three for video, then those for audio.
std::vector<uint32_t> sampleCalls(writer_info* writer, const void* data, uint32_t size) {
    // A braced list evaluates its elements from left to right, so the calls run in this order and
    // the results can be compared by position.
    return {write_video_frame_RE(data, size, 1, writer),       write_video_meta_frame_RE(size, 1, 1, writer),
            write_video_media_frame_RE(data, size, 1, writer), write_audio_frame_RE(data, size, 1, writer),
            write_audio_meta_frame_RE(size, 1, writer),        write_audio_media_frame_RE(data, size, 1, writer)};
}

uint32_t instanceCode(const rw_app_info& info) {
    uint32_t code = 99;
    writer_info* writer = get_instance_writer_RE(info, &code);
    // The slot is given back at once. Deleting has to report 1 for an instance that was created
    // and 0 after a refusal.
    EXPECT_EQ(delete_instance_writer_RE(writer), code == RW_INSTANCE_CREATED);
    return code;
}

TEST(WriterInstances, AreLimitedAndKeptApart) {
    rw_app_info unterminated = appInfo(1, "");
    std::fill_n(unterminated.temporaryDirectory, kRwPathBytes, 'x');
    EXPECT_EQ(instanceCode(unterminated), RW_INSTANCE_PATH_TOO_LONG);
    EXPECT_EQ(instanceCode(appInfo(1, std::string(761, 'x'))), RW_INSTANCE_PATH_TOO_LONG);
    EXPECT_EQ(instanceCode(appInfo(0, "a")), RW_INSTANCE_BAD_APPLICATION);
    EXPECT_EQ(instanceCode(appInfo(6, "a")), RW_INSTANCE_BAD_APPLICATION);

    // Three instances leave room for one more, so the next line is refused for its directory and
    // not for the number. The fourth then fills the last place.
    const TestWriter three[3] = {TestWriter(), TestWriter(), TestWriter()};
    EXPECT_EQ(instanceCode(appInfo(1, three[1].directory)), RW_INSTANCE_DIRECTORY_IN_USE);
    std::string freed;
    {
        const TestWriter fourth;
        freed = fourth.directory;
        EXPECT_EQ(instanceCode(appInfo(1, "a")), RW_INSTANCE_TOO_MANY);
    }
    EXPECT_EQ(instanceCode(appInfo(1, freed)), RW_INSTANCE_CREATED);
}

TEST(WriterInstances, TheLongestDirectoryHoldsNineWholeNames) {
    // Grows to 760 characters, the longest length taken, as 761 is refused above. A slash at each
    // multiple of 200 keeps the single names below the file system's limit of 255.
    std::string directory = scratchPath("d");
    while (directory.size() < 760) directory += directory.size() % 200 == 0 ? '/' : 'd';
    std::filesystem::create_directories(directory);
    writer_info* writer = get_instance_writer_RE(appInfo(5, directory), nullptr);
    ASSERT_EQ(init_writer_RE(scratchPath("out.mp4").c_str(), &kBothTracks, writer), 1U);
    const std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(directory), {});
    // Five tables for video and four for audio, which has no stss, all made by the initialisation
    // before the first sample. A name that was cut short would fail the pattern below.
    EXPECT_EQ(files.size(), 9U);
    for (const auto& file : files) {
        EXPECT_THAT(file.filename(), ::testing::MatchesRegex("[0-9]+temp_st(ts|sz|sc|co|ss)(vid|aud)\\.txt"));
    }
    EXPECT_EQ(delete_instance_writer_RE(writer), 1U);
    EXPECT_TRUE(std::filesystem::is_empty(directory));
}

TEST(WriterFailure, RefusedCallsLeaveTheFileAlone) {
    const Bytes& data = kSample.data;
    const std::vector<uint32_t> refused(6, 0);
    EXPECT_EQ(sampleCalls(nullptr, data.data(), 5), refused);
    // The results are added up, so one comparison covers them: the sum is 0 when each call reports
    // 0.
    EXPECT_EQ(init_writer_RE("x", &kBothTracks, nullptr) + write_info_RE(nullptr) + dinit_writer_RE(nullptr) +
                  getNoFramesWrtVid_RE(nullptr) + close_and_delete_temp_files_RE(nullptr) +
                  clean_up_writer_RE(nullptr) + set_h264_config_info_RE(nullptr, {}) +
                  modify_vid_stsd_vol_RE(data.data(), nullptr),
              0U);

    TestWriter writer;
    writer_properties longStsd = kBothTracks;
    longStsd.audioStsdSize = 256;
    for (const writer_properties& bad : {tracks(RW_CODEC_NONE, RW_CODEC_NONE), tracks(RW_CODEC_AAC, RW_CODEC_AAC),
                                         tracks(RW_CODEC_H264, RW_CODEC_H264), longStsd}) {
        EXPECT_EQ(writer.init(bad), 0U);
    }
    EXPECT_EQ(init_writer_RE(nullptr, &kBothTracks, writer), 0U);
    EXPECT_FALSE(fileExists(writer.path));
    EXPECT_EQ(init_writer_RE("/no/such/folder.mp4", &kBothTracks, writer), 0U);
    EXPECT_EQ(sampleCalls(writer, data.data(), 5), refused);
    EXPECT_EQ(write_info_RE(writer), 0U);

    ASSERT_EQ(writer.init(tracks(RW_CODEC_NONE, RW_CODEC_AMR_NB)), 1U);
    // Size 0 stores nothing in either track. The codes keep the cases apart: 4 for no video track,
    // 3 for no audio track and 0 for a refused sample.
    EXPECT_EQ(sampleCalls(writer, data.data(), 0), (std::vector<uint32_t>{4, 4, 4, 0, 0, 0}));
    ASSERT_EQ(writer.init(tracks(RW_CODEC_MPEG4, RW_CODEC_NONE)), 1U);
    EXPECT_EQ(sampleCalls(writer, data.data(), 0), (std::vector<uint32_t>{0, 0, 0, 3, 3, 3}));
    EXPECT_EQ(write_mute_audio_frames_RE(1, 8000, writer), 3U);
    EXPECT_EQ(write_video_frame_RE(nullptr, 5, 1, writer) + write_video_media_frame_RE(nullptr, 5, 1, writer), 0U);
    EXPECT_EQ(writer.video(kSample), 1U);
    // Calls refused for their arguments do not spoil the file, unlike the failed writes in the
    // tests below.
    ASSERT_EQ(write_info_RE(writer), 1U);

    const Bytes finished = readFile(writer.path);
    EXPECT_EQ(sampleCalls(writer, data.data(), 5), refused);
    EXPECT_EQ(write_info_RE(writer), 0U);
    EXPECT_EQ(readFile(writer.path), finished);
    EXPECT_EQ(probePackets(writer.path, "v"), Packets{kSample});
}

TEST(WriterFailure, AFullDiskIsNeverReportedAsSuccess) {
    // A byte for each sample: the stts file has 4096 bytes long before the output has.
    const auto writeUnder = [](TestWriter& writer, uint64_t limit) {
        // The limit ends with the lambda, so it does not apply to what the caller does next.
        const FileSizeLimit full(limit);
        bool written = writer.init(tracks(RW_CODEC_NONE, RW_CODEC_AMR_NB));
        // Alternating durations start a new stts run of 8 bytes with every sample: 600 make 4800
        // bytes, past the limit of 4000, while the output gains only 600 bytes of samples. The
        // call stands in front of the && so that it still runs after a failure.
        for (uint32_t i = 0; i < 600; ++i) written = writer.audio({{0x7C}, 160 + i % 2}) && written;
        return written;
    };
    TestWriter writer;
    const size_t descriptors = openDescriptorCount();
    for (const uint64_t limit : {10, 30, 300, 4000}) {
        EXPECT_FALSE(writeUnder(writer, limit)) << limit;
        EXPECT_EQ(write_info_RE(writer), 0U) << "there is room again, but samples were lost at " << limit;
    }

    ASSERT_TRUE(writeUnder(writer, 100000));
    const size_t size = readFile(writer.finish()).size();
    for (size_t missing = 1; missing < 1500; missing += 17) {
        ASSERT_TRUE(writeUnder(writer, 100000));
        // Only the finishing call is limited. The stts entries alone take 4800 bytes, so a cut of
        // at most 1497 falls into what that call writes, and a reported success would mean a file
        // without its end.
        const FileSizeLimit full(size - missing);
        EXPECT_EQ(write_info_RE(writer), 0U) << missing;
    }
    EXPECT_EQ(dinit_writer_RE(writer), 1U);
    EXPECT_EQ(openDescriptorCount(), descriptors);
}

TEST(WriterFailure, EachSampleCallAnswersForItsOwnBytes) {
    TestWriter writer(kBothTracks);
    Bytes expected = readFile(writer.path);
    for (const auto write : {write_video_frame_RE, write_audio_frame_RE, write_video_media_frame_RE}) {
        EXPECT_EQ(write(kSample.data.data(), kSample.data.size(), 1, writer), 1U);
        // The bytes are in the file as soon as a call returns, in the order of the calls and not
        // by track.
        expected = expected + kSample.data;
        EXPECT_EQ(readFile(writer.path), expected);
    }
    {
        const FileSizeLimit full(expected.size() + kSample.data.size() - 1);
        EXPECT_EQ(writer.video(kSample), 0U);
    }
    EXPECT_EQ(writer.audio(kSample), 1U) << "later calls still run";
    // The sample that did not fit is still missing, so the file cannot be finished, although a
    // later one was stored.
    EXPECT_EQ(write_info_RE(writer), 0U);
}

TEST(WriterFailure, StopsShortOfFourGibibytes) {
    // The null device takes any amount without looking at it.
    TestWriter writer;
    ASSERT_EQ(init_writer_RE("/dev/null", &kBothTracks, writer), 1U);
    const Bytes data(1 << 20);
    uint64_t written = 0;
    // Halving the size down to one byte fills the file until not even a single byte fits. The
    // bound of 5 GiB ends the inner loop should the limit never take effect.
    for (uint32_t size = data.size(); size > 0; size /= 2) {
        while (written < uint64_t{5} << 30 && write_audio_frame_RE(data.data(), size, 160, writer) == 1) {
            written += size;
        }
    }
    EXPECT_EQ(sampleCalls(writer, data.data(), 1), std::vector<uint32_t>(6, 0));
    // Samples refused at the limit were not lost halfway, and room was kept for the tables, so
    // finishing succeeds.
    EXPECT_EQ(write_info_RE(writer), 1U);
    const uint64_t size = container::Writer::of(writer).file.size();
    EXPECT_GT(size, written);
    EXPECT_GT(size, UINT32_MAX - 4096U);

    ASSERT_EQ(init_writer_RE("/dev/null", &kBothTracks, writer), 1U);
    // Only sizes are announced here, no data. 3 GiB and 1 GiB make 4294967296 bytes, one more than
    // 32 bits can hold.
    EXPECT_EQ(write_video_meta_frame_RE(3U << 30, 1, 1, writer), 1U);
    EXPECT_EQ(write_audio_meta_frame_RE(1U << 30, 1, writer), 0U) << "the chunks to come would not fit";
}

TEST(WriterFailure, ReleaseCallsReportWhatTheyCouldNotDo) {
    TestWriter writer(kBothTracks);
    writer.write({kSample}, {});
    EXPECT_EQ(close_and_delete_temp_files_RE(writer), 1U);
    EXPECT_EQ(writer.temporaryFiles().size(), 0U);
    EXPECT_EQ(write_info_RE(writer), 0U);
    // This call reports the missing files and also lets go of them, so the same call on the next
    // line has nothing left to fail on.
    EXPECT_EQ(clean_up_writer_RE(writer), 0U) << "the files are already gone";
    EXPECT_EQ(clean_up_writer_RE(writer), 1U);

    ASSERT_EQ(writer.init(kBothTracks), 1U);
    // Closes the writer's output file behind its back, so that the release has something to
    // report. The error code keeps links with no file behind them from throwing.
    for (const auto& link : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ignored;
        if (std::filesystem::equivalent(link, writer.path, ignored)) close(std::stoi(link.path().filename()));
    }
    EXPECT_EQ(dinit_writer_RE(writer), 0U);
    EXPECT_EQ(writer.temporaryFiles().size(), 0U);
}

TEST(WriterFailure, SurvivesEveryFailedAllocation) {
    failEachAllocation([](const AllocationWatch& watch) {
        TestWriter writer;
        const bool done = writer.init(kBothTracks) && set_vid_stsd_RE(writer, "stsd", 4) && writer.video(kSample) &&
                          writer.audio(kSample) && write_info_RE(writer);
        // A failed allocation has to show in a return value, and without one all the calls must
        // succeed.
        EXPECT_EQ(done, !watch.failed());
    });
}

TEST(WriterThreads, ShareOneWriterWhileOthersComeAndGo) {
    const Packets video = fakeVops(1500, 10, 3000);
    const Packets audio = amrFrames(1500);

    TestWriter writer(kBothTracks);
    TestWriter other;
    std::thread encoder([&] {
        EXPECT_EQ(set_video_vol_RE(smallVol().data(), smallVol().size(), writer), 1U);
        writer.write(video, {});
    });
    std::thread sound([&] { writer.write({}, audio); });
    for (int round = 0; round < 20; ++round) {
        // EXPECT and not ASSERT in this loop: leaving the test before the joins would destroy
        // running threads and end the process.
        EXPECT_EQ(other.init(kBothTracks), 1U);
        other.write({kSample}, {});
        EXPECT_EQ(dinit_writer_RE(other), 1U);
        // The count may grow while it is read, so an upper bound is all that can be checked.
        EXPECT_LE(getNoFramesWrtVid_RE(writer), video.size());
    }
    encoder.join();
    sound.join();
    EXPECT_TRUE(same(probePackets(writer.finish(), "v"), video));
    EXPECT_TRUE(same(probePackets(writer.path, "a"), audio));
}

}  // namespace
}  // namespace nuvorel::test
