/*
 * Compares the stsd box that the writer puts into a file with bytes written out by hand, for
 * several codecs, and does the same for a box built into a caller's buffer. A writer gets its
 * tracks and codec settings, then samples, and the box is read back from the finished file.
 * Settings that are refused must leave the earlier ones in force. The application id given to a
 * writer decides whether it builds the box or copies one that was handed over.
 */
#include "fixtures.h"

namespace nuvorel::test {
namespace {

const Packet kSample{hex("000001B6 10"), 100};

// The first argument runs from the size of stsd to the type of its entry, 24 bytes; the second is
// width and height in 16 bits each. The result has 102 bytes, 86 of them in the entry, so an esds
// of 153 makes the sizes 239 and 255.
Bytes visualEntry(const char* sizes, const char* picture) {
    return hex(sizes) + hex("000000000000 0001") + Bytes(16) + hex(picture) + hex("00480000 00480000 00000000 0001") +
           Bytes(32) + hex("0018 FFFF");
}

/// Finishes the file with one sample in whichever track it has.
Bytes finishedStsd(TestWriter& writer) {
    writer.video(kSample);
    writer.audio(kSample);
    return Mp4(writer.finish()).box("stsd");
}

TEST(SampleDescription, Mpeg4HasLongDescriptorLengthsInAFileAndShortOnesInABuffer) {
    writer_properties properties = tracks(RW_CODEC_MPEG4, RW_CODEC_NONE);
    properties.resolutionClass = RW_RESOLUTION_1280X720;
    TestWriter writer(properties);
    const Bytes vol = randomBytes(104);
    // The second VOL replaces the first, and the empty one is refused without touching it. In the
    // file a descriptor length takes four bytes with seven bits in each: 80808108 is 1 * 128 + 8 =
    // 136.
    EXPECT_EQ(set_video_vol_RE(vol.data(), 9, writer), 1U);
    EXPECT_EQ(set_video_vol_RE(vol.data(), 104, writer), 1U);
    EXPECT_EQ(set_video_vol_RE(vol.data(), 0, writer), 0U);
    EXPECT_EQ(finishedStsd(writer), visualEntry("000000FF 'stsd' 00000000 00000001 000000EF 'mp4v'", "0500 02D0") +
                                        hex("00000099 'esds' 00000000 03 80808108 0000 10 04 8080807A") +
                                        hex("20 11 204E00 0003A980 00013880 05 80808068") + vol +
                                        hex("06 80808001 02"));

    Bytes out(104 + 139, 0xEE);
    uint32_t length = 9;
    uint32_t offset = 9;
    const auto build = [&](rw_codec_type codec, uint32_t volLength) {
        // Starts from 9 so that a value left alone can be told from a 0 that was stored: H264
        // leaves the offset, a refusal clears both.
        length = offset = 9;
        const uint32_t result = write_mp4video_stsd_buffer(codec, RW_RESOLUTION_320X240, volLength, vol.data(),
                                                           out.data(), &length, &offset);
        return std::tuple(result, length, offset);
    };
    EXPECT_EQ(build(RW_CODEC_H263, 4), std::tuple(0U, 0U, 0U));
    EXPECT_EQ(build(RW_CODEC_H264, 4), std::tuple(1U, 0U, 9U));
    EXPECT_EQ(build(RW_CODEC_MPEG4, 0), std::tuple(0U, 0U, 0U));
    EXPECT_EQ(build(RW_CODEC_MPEG4, 105), std::tuple(0U, 0U, 0U));
    // The VOL starts at 243 - 104 - 3 = 136, since the descriptor after it takes three bytes.
    EXPECT_EQ(build(RW_CODEC_MPEG4, 104), std::tuple(1U, 243U, 136U));
    EXPECT_EQ(out, visualEntry("000000F3 'stsd' 00000000 00000001 000000E3 'mp4v'", "0140 00F0") +
                       hex("0000008D 'esds' 00000000 03 7F 0000 00 04 77 20 11 023881 0003A980 00013880 05 68") + vol +
                       hex("06 01 02"));
}

TEST(SampleDescription, H264NeedsItsConfigurationAndKeepsTheLastGoodOne) {
    TestWriter writer;
    EXPECT_EQ(set_h264_config_info_RE(writer, smallH264Config()), 0U);
    ASSERT_EQ(writer.init(tracks(RW_CODEC_H264, RW_CODEC_NONE)), 1U);
    // Samples are taken before the configuration is known; writing the tables is what fails, and
    // the file can still be finished once the configuration is set.
    ASSERT_EQ(writer.video(kSample), 1U);
    EXPECT_EQ(write_info_RE(writer), 0U);

    EXPECT_EQ(set_h264_config_info_RE(writer, smallH264Config()), 1U);
    const std::pair<uint32_t h264_decode_info::*, uint32_t> refused[] = {
        {&h264_decode_info::numOfSequenceParameterSets, 2}, {&h264_decode_info::numOfPictureParameterSets, 2},
        {&h264_decode_info::sequenceParameterSetLength, 0}, {&h264_decode_info::sequenceParameterSetLength, 101},
        {&h264_decode_info::pictureParameterSetLength, 0},  {&h264_decode_info::pictureParameterSetLength, 101},
    };
    for (const auto& [member, value] : refused) {
        h264_decode_info config = smallH264Config();
        config.*member = value;
        EXPECT_EQ(set_h264_config_info_RE(writer, config), 0U);
    }
    EXPECT_EQ(finishedStsd(writer),
              visualEntry("00000087 'stsd' 00000000 00000001 00000077 'avc1'", "00B0 0090") +
                  hex("00000021 'avcC' 01 42 C0 1E FF E1 000A 67010203040506070809 01 0004 68010203"));
}

TEST(SampleDescription, AacNamesTheRateThatTheEncoderUses) {
    // The field is the rate in 16.16 fixed point, so 44100 gives AC440000, while a rate above
    // 65535 does not fit and leaves 0. The configuration names an index instead: 37800 takes that
    // of 44100 and 9390 that of 8000. In 1210 the bits are 00010 for the object type, 0100 for
    // index 4 and 0010 for two channels.
    const std::tuple<uint32_t, const char*, const char*> cases[] = {
        {44100, "AC440000", "1210"}, {96000, "00000000", "1010"}, {88200, "00000000", "1090"},
        {64000, "FA000000", "1110"}, {37800, "93A80000", "1210"}, {9390, "24AE0000", "1590"},
    };
    for (const auto& [rate, field, config] : cases) {
        TestWriter writer;
        EXPECT_EQ(set_audio_properties_RE(2, rate, 2, 0, 0, 0, {}, 0, writer), 1U);
        ASSERT_EQ(writer.init(tracks(RW_CODEC_NONE, RW_CODEC_AAC, 0, rate)), 1U);
        EXPECT_EQ(
            finishedStsd(writer),
            hex("0000005B 'stsd' 00000000 00000001 0000004B 'mp4a' 000000000000 0001 0000000000000000 0002 0010") +
                Bytes(4) + hex(field) + hex("00000027 'esds' 00000000 03 19 0000 00 04 11 40 15 020C00") +
                hex("0000BB80 00005DC0 05 02") + hex(config) + hex("06 01 02"))
            << rate;
    }
}

TEST(SampleDescription, QcelpMapsTheRatesOfItsFrames) {
    const auto stsdFor = [](const std::vector<std::pair<size_t, uint8_t>>& frames) {
        TestWriter writer(tracks(RW_CODEC_NONE, RW_CODEC_QCELP), 1);
        set_audio_properties_RE(0, 0, 0, 0, 0, 0, {9, 13000, 35, 160, 8000}, 0, writer);
        for (const auto& [size, rate] : frames) writer.audio({Bytes(size, rate), 160});
        EXPECT_EQ(probe(writer.finish(), "a", "stream=codec_name").at(0), "qcelp");
        return Mp4(writer.path).box("stsd");
    };
    const auto expected = [](const Bytes& rates) {
        return hex("0000010B 'stsd' 00000000 00000001 000000FB 'mp4a' 000000000000 0001 0000000000000000 0002 0010") +
               hex("00000000 1F400000 000000D7 'esds' 00000000 03 80808146 0000 00 04 80808138 E1 15 000023") +
               hex("000036B0 000036B0 05 80808126 'QLCMfmt ' 96000000 01 00 416D7F5E15B1D011BA9100805FB4B97E 0200") +
               hex("'Qcelp 13K'") + Bytes(71) + hex("C832 2300 A000 401F 1000") + rates + Bytes(44 - rates.size()) +
               hex("06 80808001 02");
    };
    // A pair is the frame size less one and the rate byte, in order of first appearance: 35 bytes
    // at rate 4 give 2204, and the later 35 with 9 adds nothing. The count in front is
    // little-endian.
    EXPECT_EQ(stsdFor({{35, 4}, {35, 9}, {17, 3}, {35, 4}, {4, 1}}), expected(hex("03000000 2204 1003 0301")));
    // One size alone leaves the table empty, and of the 60 sizes below the first ten are kept.
    EXPECT_EQ(stsdFor({{35, 4}, {35, 4}}), expected({}));

    std::vector<std::pair<size_t, uint8_t>> many;
    for (size_t size = 1; size <= 60; ++size) many.emplace_back(size, 0);
    EXPECT_EQ(stsdFor(many), expected(hex("0A000000 0000 0100 0200 0300 0400 0500 0600 0700 0800 0900")));
}

TEST(SampleDescription, TheApplicationIdDecidesWhoseBoxIsWritten) {
    const Bytes own = hex("0000000C 'stsd' 'mine'");
    for (const rw_codec_type codec : {RW_CODEC_MPEG4, RW_CODEC_H263, RW_CODEC_AMR_NB, RW_CODEC_AAC, RW_CODEC_QCELP}) {
        for (uint32_t id = 1; id <= 5; ++id) {
            SCOPED_TRACE(format("codec %u, id %u", codec, id));
            const bool passes =
                codec == RW_CODEC_QCELP ? id >= 4 : id == 5 && codec != RW_CODEC_H263 && codec != RW_CODEC_AMR_NB;
            writer_properties properties =
                codec <= RW_CODEC_H263 ? tracks(codec, RW_CODEC_NONE) : tracks(RW_CODEC_NONE, codec);
            TestWriter writer(properties, id);
            writer.video(kSample);
            writer.audio(kSample);
            EXPECT_EQ(write_info_RE(writer), !passes) << "no box was handed over";

            // Four bytes of content are no real description, so an equal result shows a plain
            // copy. The audio box travels in the properties and so needs another init, while the
            // video box has its own call.
            properties.audioStsdSize = std::copy(own.begin(), own.end(), properties.audioStsd) - properties.audioStsd;
            ASSERT_EQ(writer.init(properties), 1U);
            EXPECT_EQ(set_vid_stsd_RE(writer, own.data(), own.size()), properties.videoPresent);
            EXPECT_EQ(finishedStsd(writer) == own, passes);
        }
    }
}

TEST(SampleDescription, TheVolOfAnApplicationsBoxCanBeReplaced) {
    TestWriter writer(tracks(RW_CODEC_MPEG4, RW_CODEC_NONE), 5);
    const Bytes vol = randomBytes(28);
    const Bytes box = hex("00000025 'stsd' 00 000001B0") + Bytes(24);
    EXPECT_EQ(modify_vid_stsd_vol_RE(vol.data(), writer), 0U);
    // One byte short, the box has 27 bytes from the start code on, so the 28 new ones do not fit;
    // at full size they fit exactly.
    ASSERT_EQ(set_vid_stsd_RE(writer, box.data(), box.size() - 1), 1U);
    EXPECT_EQ(modify_vid_stsd_vol_RE(vol.data(), writer), 0U);
    ASSERT_EQ(set_vid_stsd_RE(writer, box.data(), box.size()), 1U);
    EXPECT_EQ(modify_vid_stsd_vol_RE(vol.data(), writer), 1U);
    EXPECT_EQ(finishedStsd(writer), hex("00000025 'stsd' 00") + vol);
}

}  // namespace
}  // namespace nuvorel::test
