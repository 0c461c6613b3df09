// What the writer makes of real and of made-up streams, as ffprobe and ffmpeg see it.
#include <gmock/gmock.h>

#include <filesystem>

#include "fixtures.h"

namespace nuvorel::test {
namespace {

using ::testing::ElementsAre;

h264_decode_info parameterSetsOf(const Bytes& avcC) {
    // Offsets include the box header of 8 bytes: byte 8 is the version, 9 to 11 are profile,
    // compatibility and level, and 15 is the low byte of the sequence set's length. This holds for
    // one set of each kind, below 256 bytes.
    h264_decode_info info{1, avcC[9], avcC[10], avcC[11], 3, 1, avcC[15], {}, 1, 0, {}};
    // Behind the sequence set come one byte of count and two of length. A set of 2 bytes ends
    // before 18, so the picture set starts at 21 and the low byte of its length is at 20.
    const auto pps = avcC.begin() + 16 + info.sequenceParameterSetLength + 3;
    info.pictureParameterSetLength = pps[-1];
    std::copy_n(avcC.begin() + 16, info.sequenceParameterSetLength, info.sequenceParameterSetNALUnit);
    std::copy_n(pps, info.pictureParameterSetLength, info.pictureParameterSetNALUnit);
    return info;
}

struct RemuxCase {
    const char* name;
    const char* encoder;
    rw_codec_type codec;
    uint32_t audioRate;
    uint32_t rotation;
    const char* probedRotation;  ///< Anticlockwise.
};

class Remux : public ::testing::TestWithParam<RemuxCase> {};

TEST_P(Remux, KeepsEveryPacketPictureAndSound) {
    const RemuxCase& test = GetParam();
    const std::string source = makeMedia(
        "source.3gp", format("-f lavfi -i testsrc=s=128x96:r=25:d=1 -f lavfi -i sine=r=%u:d=1 -ac 2 -c:v %s "
                             "-pix_fmt yuv420p -g 7 -bf 0 -video_track_timescale 90000 -c:a aac -use_editlist 0",
                             test.audioRate, test.encoder));
    const Packets video = probePackets(source, "v");
    const Packets audio = probePackets(source, "a");
    ASSERT_EQ(video.size(), 25U);

    // The tracks take over the time scales of the source, so durations can be compared without
    // conversion.
    writer_properties properties = tracks(test.codec, RW_CODEC_AAC, 90000, test.audioRate);
    properties.resolutionClass = RW_RESOLUTION_128X96;
    TestWriter writer(properties);
    EXPECT_EQ(writer->audioTimeScale, test.audioRate);
    writer->rotation = test.rotation;
    ASSERT_EQ(set_audio_properties_RE(2, test.audioRate, 2, 0, 0, 0, {}, 0, writer), 1U);
    if (test.codec == RW_CODEC_H264) {
        ASSERT_EQ(set_h264_config_info_RE(writer, parameterSetsOf(Mp4(source).box("avcC"))), 1U);
    } else if (test.codec == RW_CODEC_MPEG4) {
        const Bytes esds = Mp4(source).box("esds");
        // ffmpeg writes descriptor lengths in four bytes, which puts the specific info at 12 + 5 +
        // 3 + 5 + 13 + 5 = 43. Byte 42 holds the last seven bits of its length, which is enough
        // below 128 bytes.
        ASSERT_EQ(set_video_vol_RE(&esds[43], esds[42], writer), 1U);
    }
    writer.write(video, audio, 3);
    const std::string copy = writer.finish();

    const Packets copiedVideo = probePackets(copy, "v");
    EXPECT_TRUE(same(copiedVideo, video));
    EXPECT_EQ(keyFlags(copiedVideo), keyFlags(video));
    EXPECT_TRUE(same(probePackets(copy, "a"), audio));
    EXPECT_EQ(ffprobe("-show_entries stream_side_data=rotation -of default=nw=1:nk=1 " + copy), test.probedRotation);
    EXPECT_THAT(probe(copy, "a", "stream=sample_rate,channels"), ElementsAre(format("%u,2", test.audioRate)));
    // The packets are known to be equal by now, so different pictures would point to the codec
    // configuration in the copy.
    EXPECT_TRUE(decodeVideo(copy, "yuv420p") == decodeVideo(source, "yuv420p"));
    EXPECT_TRUE(decodeAudio(copy) == decodeAudio(source));
}

// The first H.264 sample has an SEI in front of its IDR slice, and MPEG-4's intra samples begin with a group header.
INSTANTIATE_TEST_SUITE_P(Writer, Remux,
                         ::testing::Values(RemuxCase{"H264", "libx264", RW_CODEC_H264, 44100, 90, "-90\n"},
                                           RemuxCase{"Mpeg4", "mpeg4", RW_CODEC_MPEG4, 96000, 180, "-180\n"},
                                           RemuxCase{"H263", "h263", RW_CODEC_H263, 8000, 270, "90\n"}),
                         [](const auto& test) { return test.param.name; });

TEST(Writer, TablesSurviveTheirSpillsAndOldFiles) {
    // One instance throughout, which is initialised anew for each length.
    TestWriter writer;
    // 511, 512 and 513 lie around the size of a table's buffer. The longest round goes first, so
    // that the shorter ones would show anything it left behind.
    for (const size_t count : {3000, 511, 512, 513}) {
        SCOPED_TRACE(count);
        // Every sample is a run, a chunk and a sync sample of its own, so all nine tables spill together.
        Packets video = fakeVops(count, 1, 0);
        Packets audio;
        for (size_t i = 0; i < count; ++i) {
            video[i].duration = 3000 + i % 2;
            audio.push_back({amrFrame(i % 8, i), static_cast<uint32_t>(160 + i % 3)});
        }
        // Once the 513th chunk is listed it is alone in the buffer, and must still be able to grow.
        if (count == 513) audio.push_back({amrFrame(7, 0), 160});

        ASSERT_EQ(writer.init(tracks(RW_CODEC_MPEG4, RW_CODEC_AMR_NB)), 1U);
        ASSERT_EQ(writer.temporaryFiles().size(), 9U);
        // Fills the table files with random bytes after the writer has made them. If any of these
        // reached the finished moov box, the counts or packets below would be wrong.
        for (const std::string& table : writer.temporaryFiles()) writeFile(table, randomBytes(50000));
        writer.write(video, audio);
        EXPECT_EQ(getNoFramesWrtVid_RE(writer), count);
        EXPECT_EQ(getNoFramesWrtAud_RE(writer), audio.size());

        const Mp4 file(writer.finish());
        EXPECT_EQ(file.find("moov") + file.word("moov", 0), file.bytes.size());
        // Byte 12, behind the box header and the version word, is the number of entries. The last
        // entry is at 12 + 4 * count and names the last sample, since all of them are sync
        // samples.
        EXPECT_EQ(file.word("stss", 12), count);
        EXPECT_EQ(file.word("stss", 12 + 4 * count), count);
        // The 1 picks the second stsc box, that of the audio. Equal chunks are not merged into one
        // entry, and in the round of 513 the extra sample has joined the last chunk instead of
        // opening another.
        EXPECT_EQ(file.word("stsc", 12, 1), count);
        EXPECT_TRUE(same(probePackets(writer.path, "v"), video));
        EXPECT_TRUE(same(probePackets(writer.path, "a"), audio));
    }
}

TEST(Writer, AmrFramesAndMuteFramesMakeAPlayableTrack) {
    TestWriter writer(tracks(RW_CODEC_NONE, RW_CODEC_AMR_NB));
    Packets frames;
    for (uint32_t i = 0; i < 10; ++i) frames.push_back({amrFrame(7, i), 160});
    writer.write({}, frames);
    EXPECT_EQ(writer.temporaryFiles().size(), 4U);
    // Ten frames of 0x20 = 32 bytes need no list of sizes: the common size and the count are
    // enough, and the box ends after 20 bytes.
    EXPECT_EQ(Mp4(writer.finish()).box("stsz"), hex("00000014 'stsz' 00000000 00000020 0000000A"));
    EXPECT_EQ(decodeAudio(writer.path).size(), 1600U);

    ASSERT_EQ(writer.init(tracks(RW_CODEC_NONE, RW_CODEC_AMR_NB)), 1U);
    writer.write({}, frames);
    // Asking for no frames succeeds and adds none. The five of the next call are a single byte 7C
    // each and last 160 ticks.
    EXPECT_EQ(write_mute_audio_frames_RE(0, 8000, writer), 1U);
    EXPECT_EQ(write_mute_audio_frames_RE(5, 8000, writer), 1U);
    frames.insert(frames.end(), 5, {{0x7C}, 160});
    EXPECT_TRUE(same(probePackets(writer.finish(), "a"), frames));
    // 15 frames of 160 ticks are 2400 at 8000 a second, or 300 ms.
    EXPECT_EQ(Mp4(writer.path).word("mvhd", 24), 300U);
}

TEST(Writer, TwoPhaseCallsLayOutTheCallersChunks) {
    const Packets video = fakeVops(12, 5, 3000);
    Packets audio;
    TestWriter writer(tracks(RW_CODEC_MPEG4, RW_CODEC_AMR_NB));
    // The meta calls enter samples in the tables one at a time, and one media call then stores the
    // bytes of all four as a chunk. Twelve samples in fours give the three stco entries checked at
    // the end.
    for (size_t first = 0; first < video.size(); first += 4) {
        Bytes pictures;
        Bytes sound;
        for (size_t i = first; i < first + 4; ++i) {
            audio.push_back({amrFrame(i % 8, i), 160});
            pictures = pictures + video[i].data;
            sound = sound + audio[i].data;
            ASSERT_EQ(write_video_meta_frame_RE(video[i].data.size(), 3000, video[i].key ? 1 : 2, writer), 1U);
            ASSERT_EQ(write_audio_meta_frame_RE(audio[i].data.size(), 160, writer), 1U);
        }
        ASSERT_EQ(write_video_media_frame_RE(pictures.data(), pictures.size(), 4, writer), 1U);
        ASSERT_EQ(write_audio_media_frame_RE(sound.data(), sound.size(), 4, writer), 1U);
    }
    const Packets written = probePackets(writer.finish(), "v");
    EXPECT_TRUE(same(written, video));
    EXPECT_EQ(keyFlags(written), keyFlags(video));
    EXPECT_TRUE(same(probePackets(writer.path, "a"), audio));
    EXPECT_EQ(Mp4(writer.path).word("stco", 12), 3U);
}

TEST(Writer, LaysOutEveryByteOfASmallFile) {
    writer_properties properties = tracks(RW_CODEC_H263, RW_CODEC_AMR_NB);
    properties.resolutionClass = RW_RESOLUTION_640X480;
    // Replaces the height that belongs to the class, while the width in the track header stays at
    // 0280 = 640.
    properties.height = 400;
    TestWriter writer(properties);
    // Appears in the video track's header as the matrix 0, 1, -1, 0, where FFFF0000 is -1. The
    // movie and the audio track keep the identity.
    writer->rotation = 90;
    // The tracks take turns with two samples each. Behind 32 bytes of ftyp and mdat header, the
    // video chunks start at 32 and 44 and the audio chunks at 42 and 50. The 02 that ends the
    // second picture marks it as predicted, so stss lists 1 and 3. The 180000 ticks at 90000 a
    // second become 07D0 = 2000 ms.
    writer.write({{hex("0000800200"), 45000}, {hex("0000800202"), 45000}, {hex("0000800200 FF"), 90000}},
                 {{hex("7C"), 160}, {hex("7C"), 160}, {hex("7C"), 160}}, 2);

    // The file is compared as a whole, so the times in its headers have to be constant and cannot
    // follow the clock.
    const Bytes times = hex("BC4D7EEE BC4D7EEE");
    const Bytes identity = hex("00010000") + Bytes(12) + hex("00010000") + Bytes(12) + hex("40000000");
    const Bytes dinf = hex("00000024 'dinf' 0000001C 'dref' 00000000 00000001 0000000C 'url ' 00000001");
    const Bytes udta = hex("00000024 'udta' 0000001C 'uuid' F78CAA0C36BE4CE987D203C256DABEB2 0001516B");
    // Serves both tracks, since three samples in turns of two make a chunk of two and a chunk of
    // one in either.
    const Bytes chunks = hex("00000028 'stsc' 00000000 00000002 00000001 00000002 00000001 00000002 00000001 00000001");
    // clang-format off
    const Bytes expected =
        hex("00000018 'ftyp' '3gp5' 00000000 '3gp5' 'isom'") +
        hex("0000001B 'mdat' 0000800200 0000800202 7C 7C 0000800200FF 7C") +
        hex("00000460 'moov' 0000006C 'mvhd' 00000000") + times + hex("000003E8 000007D0 00010000 0100") + Bytes(10) +
        identity + Bytes(24) + hex("000100CA") +

        hex("00000226 'trak' 0000005C 'tkhd' 00000001") + times + hex("000000C9 00000000 000007D0") + Bytes(16) +
        hex("00000000 00010000 00000000 FFFF0000") + Bytes(16) + hex("40000000 02800000 01900000") +
        hex("0000019E 'mdia' 00000020 'mdhd' 00000000") + times + hex("00015F90 0002BF20 55C40000") +
        hex("00000021 'hdlr' 00000000 00000000 'vide'") + Bytes(13) +
        hex("00000155 'minf' 00000014 'vmhd' 00000001") + Bytes(8) + dinf +
        hex("00000115 'stbl' 00000075 'stsd' 00000000 00000001 00000065 's263' 000000000000 0001") + Bytes(16) +
        hex("00B0 0190 00480000 00480000 00000000 0001") + Bytes(32) + hex("0018 FFFF 0000000F 'd263' 'RiDu' 00 0A 00") +
        hex("00000020 'stts' 00000000 00000002 00000002 0000AFC8 00000001 00015F90") + chunks +
        hex("00000020 'stsz' 00000000 00000000 00000003 00000005 00000005 00000006") +
        hex("00000018 'stco' 00000000 00000002 00000020 0000002C") +
        hex("00000018 'stss' 00000000 00000002 00000001 00000003") + udta +

        hex("000001C6 'trak' 0000005C 'tkhd' 00000001") + times + hex("00000065 00000000 0000003C") + Bytes(12) +
        hex("0100 0000") + identity + Bytes(8) +
        hex("0000013E 'mdia' 00000020 'mdhd' 00000000") + times + hex("00001F40 000001E0 55C40000") +
        hex("00000021 'hdlr' 00000000 00000000 'soun'") + Bytes(13) +
        hex("000000F5 'minf' 00000010 'smhd' 00000000 00000000") + dinf +
        hex("000000B9 'stbl' 00000045 'stsd' 00000000 00000001 00000035 'samr' 000000000000 0001") + Bytes(8) +
        hex("0002 0010 00000000 1F400000 00000011 'damr' 'RiDu' 01 8120 00 01") +
        hex("00000018 'stts' 00000000 00000001 00000003 000000A0") + chunks +
        hex("00000014 'stsz' 00000000 00000001 00000003") +
        hex("00000018 'stco' 00000000 00000002 0000002A 00000032") + udta;
    // clang-format on
    EXPECT_TRUE(same(readFile(writer.finish()), expected));

    // The 3g2 decides the brand although .part is the last extension, and a file without samples
    // can still be finished.
    writer.path = scratchPath("a.3g2.part");
    ASSERT_EQ(writer.init(properties), 1U);
    EXPECT_EQ(Mp4(writer.finish()).box("ftyp"), hex("00000018 'ftyp' '3g2c' 00000000 '3g2c' '3gp5'"));
}

TEST(Writer, LeavesOutAnEmptyTrackAndAllowsAnEmptySyncTable) {
    TestWriter writer(tracks(RW_CODEC_H264, RW_CODEC_AMR_NB));
    writer.write({}, {{amrFrame(7, 0), 4000}});
    EXPECT_THAT(split(ffprobe("-show_entries stream=codec_name -of csv=p=0 " + writer.finish())),
                ElementsAre("amr_nb"));
    EXPECT_EQ(Mp4(writer.path).word("mvhd", 24), 500U);

    ASSERT_EQ(writer.init(tracks(RW_CODEC_MPEG4, RW_CODEC_AAC)), 1U);
    // Too short to tell; a predicted picture behind a group header; no picture at all.
    const Packets video = {{hex("000001B6"), 1}, {hex("000001B3 001007 000001B6 50"), 1}, {hex("000001B0 01"), 1}};
    writer.write(video, {});
    EXPECT_TRUE(same(probePackets(writer.finish(), "v"), video));
    // An stss box with no entries says that no sample is a sync sample; leaving the box out would
    // say that all of them are.
    EXPECT_EQ(Mp4(writer.path).box("stss"), hex("00000010 'stss' 00000000 00000000"));
    EXPECT_FALSE(Mp4(writer.path).has("trak", 1));
}

TEST(Writer, FindsAnIdrSliceBehindOtherUnits) {
    // A word of 00000001 at the start is taken as a start code, other values as the length of the
    // unit. Type 5, the low five bits of 65 or 25, counts unless another slice such as 41 comes
    // first. The 45 has that type but no start code in front of it, and FFFFFFFC + 4 wraps to 0 in
    // 32 bits.
    const std::pair<const char*, uint32_t> cases[] = {
        {"00000002 65 88", 1},
        {"00000001 06 05 FF 00000001 67 42 00000001 65", 1},
        {"00000002 09 10 00000003 06 05 FF 00000002 25 88", 1},
        {"00000002 41 9A 00000001 65", 0},
        {"00000002 09 10 00000002 41 9A 00000002 65 88", 0},
        {"00000001 06 05 11 22 33 45", 0},
        {"FFFFFFFC 06 00000002 65 88", 0},
        {"00000001 06 00000001", 0},
        {"00000001", 0},
    };
    for (const auto& [text, expected] : cases) {
        const Bytes written = hex(text);
        const Bytes sample(written.begin(), written.end());  // without spare capacity to read into
        EXPECT_EQ(isH264IFrame(sample.data(), sample.size()), expected) << text;
    }
    EXPECT_EQ(isH264IFrame(nullptr, 9), 0U);
}

}  // namespace
}  // namespace nuvorel::test
