// Frames and properties of sound files: those of ffmpeg, and the odd ones that our writer can make.
#include <fstream>

#include "fixtures.h"
#include "support/allocation_watch.h"

namespace nuvorel::test {
namespace {

struct ForeignCase {
    const char* name;
    const char* options;
    rw_codec_type codec;
    uint32_t rotation;
};

class ForeignFile : public ::testing::TestWithParam<ForeignCase> {};

// Both files hold the same packets, and what ffprobe lists for each is what the reader has to
// give. The filter drops every fourth of 700 frames, which leaves 525 with gaps of one, one and
// two frame times.
TEST_P(ForeignFile, GivesThePacketsThatFfprobeLists) {
    // Frames are dropped unevenly, so that stts and stsc too have more entries than a window.
    const std::string encoded = makeMedia(
        "encoded.3gp", format("-f lavfi -i testsrc=s=128x96:r=25:d=28 -f lavfi -i sine=r=32000:d=28 -ac 2 "
                              "-vf 'select=mod(n\\,4)' -fps_mode passthrough -pix_fmt yuv420p -g 30 -bf 0 -c:a aac "
                              "-aac_coder fast -video_track_timescale 90000 -use_editlist 0 %s",
                              GetParam().options));
    // Copies the packets into a file whose tables stand in front of the samples. The option turns
    // the other way from the reader's value: for an expected 90 it is 270.
    const std::string turned =
        makeMedia("turned.3gp", format("-i %s -c copy -metadata:s:v rotate=%u -use_editlist 0 -movflags +faststart",
                                       encoded.c_str(), (360 - GetParam().rotation) % 360));
    for (const char* table : {"stts", "stsc", "stco"}) {
        const Mp4 file(encoded);
        ASSERT_GT(std::max(file.word(table, 12), file.word(table, 12, 1)), 200U) << table;
    }

    for (const std::string& path : {encoded, turned}) {
        const Packets video = probePackets(path, "v");
        const Packets audio = probePackets(path, "a");
        TestReader reader(path);
        ASSERT_TRUE(reader.opened);
        const reader_properties& told = reader.properties;
        EXPECT_EQ(reader->rotation, path == turned ? GetParam().rotation : 0);
        EXPECT_EQ(std::tuple(told.videoCodec, told.videoFrameCount, told.videoTimeScale, told.width, told.height),
                  std::tuple(GetParam().codec, video.size(), 90000U, 128U, 96U));
        EXPECT_EQ(std::tuple(told.audioCodec, told.audioFrameCount, told.audioTimeScale, told.audio.audioObjectType,
                             told.audio.samplingRate, told.audio.channelConfiguration),
                  std::tuple(RW_CODEC_AAC, audio.size(), 32000U, 2U, 32000U, 2U));
        EXPECT_NEAR(told.videoDuration, std::stod(probe(path, "v", "stream=duration").at(0)) * 1000, 1);
        EXPECT_NEAR(told.audioDuration, std::stod(probe(path, "a", "stream=duration").at(0)) * 1000, 1);
        EXPECT_NEAR(told.movieDuration * 1000.0 / told.movieTimeScale, 28000, 100);
        EXPECT_EQ(Bytes(told.audioStsd, told.audioStsd + told.audioStsdSize), Mp4(path).box("stsd", 1));
        EXPECT_TRUE(same(reader.video(), video));
        EXPECT_TRUE(same(reader.audio(), audio));

        // Every sync sample, by a time a little behind it.
        uint64_t time = 0;
        // Time runs in ticks of 1/90000 s and is advanced in the loop header, so that the continue
        // cannot skip a frame's duration. A frame lasts at least 40 ms, so 20 ms past a sync
        // sample it is still the last one before the asked time.
        for (size_t i = 0; i < video.size(); time += video[i++].duration) {
            if (!video[i].key) continue;
            const int64_t reached = reader.seek(time / 90 + 20, true);
            EXPECT_NEAR(reached, time / 90.0, 1);
            EXPECT_TRUE(same(reader.video(), slice(video, i)));
            size_t frame = 0;
            // Finds the last frame that has ended by the reached time, which is one before the
            // frame that sounds then; ms times 32 are ticks of the audio. With frames of 1024
            // ticks, 1000 ms are 32000 ticks, 31 frames end by then, and reading resumes at index
            // 30.
            for (int64_t end = audio[0].duration; end + audio[frame + 1].duration <= reached * 32;) {
                end += audio[++frame].duration;
            }
            EXPECT_TRUE(same(reader.audio(), slice(audio, frame))) << reached;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Reader, ForeignFile,
                         ::testing::Values(ForeignCase{"H264", "-c:v libx264 -preset ultrafast", RW_CODEC_H264, 90},
                                           ForeignCase{"Mpeg4", "-c:v mpeg4", RW_CODEC_MPEG4, 180},
                                           ForeignCase{"H263", "-c:v h263", RW_CODEC_H263, 270}),
                         [](const auto& test) { return test.param.name; });

TEST(Reader, CrossesTheEdgesOfItsWindows) {
    for (const size_t count : {1, 99, 100, 101, 200, 705}) {
        // Runs of 1 make as many chunks as frames and runs of 1000 a single chunk; 705 frames in
        // runs of 7 are 100 full chunks and one of 5.
        for (const size_t run : {1, 7, 1000}) {
            SCOPED_TRACE(format("%zu frames in chunks of %zu", count, run));
            Packets video = fakeVops(count, 1, 0);
            // Durations that alternate cannot share an stts entry, so this table has one entry a
            // frame.
            for (size_t i = 0; i < count; ++i) video[i].duration = 10 + i % 2;
            Packets audio;
            for (size_t i = 0; i < count; ++i) audio.push_back({amrFrame(7, i), 160});

            TestReader reader(writtenFile(video, audio, run));
            EXPECT_EQ(reader.properties.audioFrameCount, count);
            EXPECT_TRUE(same(reader.video(), video));
            EXPECT_TRUE(same(reader.audio(), audio));
            // Both resets have to work after the tracks were read to their end. The tracks are
            // then read in the other order, so neither may depend on the other's position.
            EXPECT_EQ(reset_video_frame_index_RE(reader) + reset_audio_frame_index_RE(reader), 2U);
            EXPECT_TRUE(same(reader.audio(), audio));
            EXPECT_TRUE(same(reader.video(), video));
        }
    }
}

TEST(Reader, ReadsOfAMissingTrackSayWhichOne) {
    TestReader pictures(writtenFile(fakeVops(2, 1, 10), {}));
    pictures.audio(RW_NO_AUDIO);
    EXPECT_EQ(reset_audio_frame_index_RE(pictures) + get_audio_frame_nums_for_time_RE(0, pictures), 0U);

    // The same handle and record, with another file.
    ASSERT_EQ(init_reader_RE(writtenFile({}, amrFrames(2)).save().c_str(), &pictures.properties, pictures), 1U);
    pictures.video(RW_NO_VIDEO);
    EXPECT_EQ(reset_video_frame_index_RE(pictures), 0U);
    // The record held the first file's video values before the second set-up, so a sum of 0 shows
    // that they were cleared.
    const reader_properties& told = pictures.properties;
    EXPECT_EQ(told.videoCodec + told.videoFrameCount + told.width + told.videoStsdSize + told.volLength, 0U);

    EXPECT_EQ(dinit_reader_RE(pictures), 1U);
    pictures.audio(RW_FAILURE);
    EXPECT_EQ(pictures.seek(0, true), -1);
    EXPECT_EQ(dinit_reader_RE(nullptr) + delete_instance_reader(nullptr) + init_reader_RE("", nullptr, nullptr), 0U);
}

TEST(Reader, TakesTheLastOfTwoVideoTracks) {
    const std::string path = makeMedia(
        "two.mp4", "-f lavfi -i testsrc=s=64x48:d=0.2 -f lavfi -i testsrc=s=32x32:d=0.2 -map 0 -map 1 -c mpeg4");
    TestReader reader(path);
    EXPECT_EQ(reader.properties.width, 32U);
    EXPECT_TRUE(same(reader.video(), probePackets(path, "v:1")));
}

TEST(Reader, OpensTablesWithoutEntries) {
    // Leaves out the one sync sample, so stss is there with no entries and a seek falls back to 0.
    const Packets predicted = slice(fakeVops(5, 10, 10), 1);
    Mp4 file = writtenFile(predicted, amrFrames(3));
    ASSERT_EQ(file.word("stss", 12), 0U);
    for (const char* table : {"stts", "stsc", "stco"}) file.setWord(table, 12, 0, 1);
    file.setWord("stsz", 16, 0, 1);

    TestReader reader(file);
    EXPECT_EQ(reader.seek(25, false), 0);
    EXPECT_TRUE(same(reader.video(), predicted));
    EXPECT_EQ(get_audio_frame_nums_for_time_RE(100, reader), 1U);
    EXPECT_EQ(reader.audio().size(), 0U);
}

TEST(Reader, ReachesTheEndOfAFileOfFourGibibytes) {
    // A hole in front of the samples, which takes no room on the disk.
    constexpr uint32_t kHole = 0xFFFF0000;
    const Packets video = fakeVops(3, 1, 10);
    Mp4 file = writtenFile(video, {});
    // Size and chunk offset must grow by the hole, since the samples move from byte 32 to 32 +
    // kHole. That is above 2^31, so it would turn negative in a signed 32-bit offset.
    file.setWord("mdat", 0, file.word("mdat", 0) + kHole);
    file.setWord("stco", 16, 32 + kHole);
    const std::string path = scratchPath("large.mp4");
    const auto* bytes = reinterpret_cast<const char*>(file.bytes.data());
    std::ofstream(path, std::ios::binary)
        .write(bytes, 32)
        .seekp(kHole, std::ios::cur)
        .write(bytes + 32, file.bytes.size() - 32);

    TestReader reader(path);
    EXPECT_EQ(reader.seek(10, true), 10);
    EXPECT_TRUE(same(reader.video(), slice(video, 1)));
}

TEST(Reader, WidensTheFirstLengthPrefixOfH264) {
    // Two units with prefixes of 2 bytes. The reader puts two zero bytes in front, so the first
    // prefix becomes 00000002, while the second stays 0001. Without avcC the prefix size is
    // unknown and the sample comes out as it is.
    const Packet sample{hex("0002 6588 0001 41"), 10};
    TestWriter writer(tracks(RW_CODEC_H264, RW_CODEC_NONE));
    h264_decode_info config = smallH264Config();
    config.lengthSizeMinusOne = 1;
    set_h264_config_info_RE(writer, config);
    writer.write({sample}, {});
    Mp4 file(writer.finish());
    EXPECT_EQ(TestReader(file).video(), (Packets{{hex("0000") + sample.data, 10}}));
    file.hide("avcC");
    EXPECT_EQ(TestReader(file).video(), Packets{sample});
}

TEST(Reader, HandsOutSpeechFramesOneByOne) {
    const auto open = [](const Packets& samples) {
        writer_properties properties = tracks(RW_CODEC_NONE, RW_CODEC_AMR_NB);
        properties.amrFramesPerSample = 4;
        TestWriter writer(properties);
        writer.write({}, samples);
        return Mp4(writer.finish());
    };
    // Mixed modes, comfort noise and silence, and a last sample that is short.
    Packets frames;
    Packets samples;
    for (const uint32_t type : {7, 7, 7, 7, 0, 8, 15, 5, 1, 2, 3, 4, 6, 7}) {
        if (frames.size() % 4 == 0) samples.emplace_back();
        frames.push_back({amrFrame(type, frames.size()), 160});
        samples.back() = {samples.back().data + frames.back().data, samples.back().duration + 160};
    }
    TestReader reader(open(samples));
    EXPECT_EQ(reader.properties.framesPerSample, 4);
    EXPECT_TRUE(same(reader.audio(), frames));

    uint8_t buffer[32];
    RwFrameInfo frame{};
    // One frame of the first sample has been read, so three are pending and must be dropped. A
    // sample lasts 80 ms, so 170 ms lies in the third; audio resumes one sample early, at the
    // second, whose first frame has index 4.
    for (const bool rewind : {true, false}) {
        ASSERT_EQ(reset_audio_frame_index_RE(reader), 1U);
        ASSERT_EQ(read_audio_frame_RE_wrap(buffer, &frame, reader), 1U);
        ASSERT_TRUE(rewind ? reset_audio_frame_index_RE(reader) == 1 : reader.seek(170, true) == 170);
        EXPECT_TRUE(same(reader.audio(), slice(frames, rewind ? 0 : 4))) << "nothing of the sample that was begun";
    }

    // The first sample does not parse as AMR frames, so it is split evenly: 9 / 4 gives 2 bytes
    // each and 643 / 4 gives 160 ticks, and the remainders are dropped. The second sample, of
    // 16001 bytes, ends the reading with RW_FAILURE.
    const Packets quarters = TestReader(open({{hex("'aabbccdde'"), 643}, {Bytes(16001), 640}})).audio(RW_FAILURE);
    EXPECT_EQ(quarters, (Packets{{hex("'aa'"), 160}, {hex("'bb'"), 160}, {hex("'cc'"), 160}, {hex("'dd'"), 160}}));
}

TEST(Container, MemoryDoesNotGrowWithTheFile) {
    // The two-phase calls make a long file without a system call for each sample.
    const auto peaks = [](uint32_t chunks) {
        constexpr uint32_t kChunkSamples = 1000;
        std::string path;
        size_t writing = 0;
        {
            const AllocationWatch watch;
            TestWriter writer(tracks(RW_CODEC_MPEG4, RW_CODEC_NONE));
            // Sizes alternate between 1 and 2, so 1000 samples take 500 + 1000 = 1500 bytes. The
            // alternation also keeps sizes and durations from merging, so the tables grow with the
            // file.
            const Bytes chunk(kChunkSamples * 3 / 2);
            for (uint32_t i = 0; i < chunks * kChunkSamples; ++i) {
                write_video_meta_frame_RE(1 + i % 2, 10 + i % 2, i == 0, writer);
                if (i % kChunkSamples == 0) {
                    write_video_media_frame_RE(chunk.data(), chunk.size(), kChunkSamples, writer);
                }
            }
            path = writer.finish();
            writing = watch.peakBytes();
        }
        // The writer is gone by now, so this peak is the reader's. The frames go into one buffer
        // that fits the largest, because collecting them would itself take memory that grows with
        // the file.
        const AllocationWatch watch;
        TestReader reader(path);
        uint8_t buffer[2];
        uint32_t frames = 0;
        for (RwFrameInfo frame{}; read_video_frame_RE(buffer, &frame, reader) == RW_SUCCESS;) ++frames;
        EXPECT_EQ(frames, chunks * kChunkSamples);
        return std::pair(writing, watch.peakBytes());
    };
    // A million samples have to cost exactly as much memory as a thousand, for the writer and for
    // the reader.
    EXPECT_EQ(peaks(1000), peaks(1));
}

}  // namespace
}  // namespace nuvorel::test
