// Which codec the reader finds in a track, and the configuration that it hands out.
#include <cstring>

#include "fixtures.h"
#include "nuvorel/rw_application.h"
#include "services/file.h"
#include "services/scope_exit.h"

namespace nuvorel::test {
namespace {

// The size field counts its own four bytes and those of the type as well: seven bytes of content
// give 15. Exactly four characters of `type` are copied.
Bytes box(const char* type, const Bytes& content) {
    Bytes size(4);
    write_4_bytes_buf(size.data(), 8 + content.size());
    return size + Bytes(type, type + 4) + content;
}

// The entry has 24 + 4 + 50 = 78 fixed bytes, in which 00B0 and 0090 are 176 x 144, so `boxes`
// begins 102 bytes into the stsd box.
Bytes videoStsd(const char* type, const Bytes& boxes) {
    return box("stsd", hex("00000000 00000001") + box(type, Bytes(24) + hex("00B0 0090") + Bytes(50) + boxes));
}

Bytes audioStsd(const char* type, const Bytes& boxes) {
    return box("stsd", hex("00000000 00000001") + box(type, Bytes(28) + boxes));
}

Mp4 videoFile(const Bytes& stsd, const Bytes& firstSample) {
    Mp4 file = writtenFile({{firstSample, 10}}, {});
    file.replace("stsd", stsd);
    return file;
}

/// With video too, so that the file opens whatever becomes of its audio.
Mp4 audioFile(const Bytes& stsd) {
    Mp4 file = writtenFile(fakeVops(1, 1, 10), {{hex("'abcd'"), 320}});
    file.replace("stsd", stsd);
    return file;
}

Bytes lent(const uint8_t* (*lend)(reader_info*, uint32_t*), reader_info* reader) {
    // A call that left the length alone would yield nine bytes, and fail where an empty result is
    // expected.
    uint32_t length = 9;
    const uint8_t* bytes = lend(reader, &length);
    return {bytes, bytes + length};
}

TEST(VideoConfiguration, H264KeepsTheFirstParameterSetsWithinTheirFields) {
    const auto read = [](const Bytes& boxes, h264_decode_info& info) {
        TestReader reader(videoFile(videoStsd("avc1", boxes), hex("00000001 65")));
        EXPECT_EQ(lent(get_stsd_RE, reader), videoStsd("avc1", boxes));
        EXPECT_EQ(lent(get_vol_buf_RE, reader), Bytes());
        return get_h264_config_info_RE(&info, reader);
    };
    const Bytes pasp = box("pasp", Bytes(8));
    // FF ends in 11, so the length size field is 3. E2 ends in 00010, so two sequence sets follow,
    // of 2 and 3 bytes. Then 02 announces two picture sets, of 0064 = 100 bytes and of 1.
    const Bytes avcC = hex("01 42 C0 1E FF E2 0002 6701 0003 670203 02 0064") + Bytes(100, 0x68) + hex("0001 68");
    h264_decode_info info;
    // The counts stay 2, but lengths and bytes are those of the first set of each kind. `info`
    // starts uninitialised and is compared whole, so the call must also clear what the sets leave
    // unused.
    h264_decode_info expected{1, 66, 0xC0, 30, 3, 2, 2, {0x67, 1}, 2, 100, {}};
    std::fill_n(expected.pictureParameterSetNALUnit, 100, 0x68);
    EXPECT_EQ(read(pasp + box("avcC", avcC), info), 1U);
    EXPECT_EQ(std::memcmp(&info, &expected, sizeof info), 0);

    // A sequence set of 0065 = 101 bytes, one more than the picture set that was just accepted.
    // The 0 checked next replaces the 2 of the earlier run, so a refusal leaves no old count
    // behind.
    EXPECT_EQ(read(box("avcC", hex("01 42 C0 1E FF E1 0065") + Bytes(101, 1) + hex("00")), info), 0U);
    EXPECT_EQ(info.numOfPictureParameterSets, 0U);
    // The missing byte belongs to the second picture set. That set is not handed out, yet a cut in
    // it still fails the whole call.
    EXPECT_EQ(read(box("avcC", Bytes(avcC.begin(), avcC.end() - 1)), info), 0U);
    EXPECT_EQ(read(hex("00000000 'pasp'") + box("avcC", avcC), info), 0U);
    EXPECT_EQ(read(pasp, info), 0U);
}

TEST(VideoConfiguration, TheVolComesFromTheFirstSampleOrElseFromTheEsdsBox) {
    const Bytes vop = hex("000001B6 10");
    const Bytes headers = hex("000001B0 08") + Bytes(250, 7);
    const Bytes own = hex("00000120 01");
    const Bytes large(256, 3);
    struct Case {
        Bytes specificInfo;
        Bytes sample;
        Bytes copied;
        Bytes lent;
        uint32_t profile;
    };
    // Lengths take seven bits of each byte: 8005 is 5, 8200 is 2 * 128 = 256, and 8006 claims one
    // byte more than there is. In the second case the sample's 255 header bytes win. The third has
    // 256, too many to copy, and the fourth has no picture behind its header, so both lend the
    // esds bytes and copy nothing.
    const Case cases[] = {
        {hex("05 8005") + own, vop, own, own, 256},
        {hex("05 8005") + own, headers + vop, headers, headers, 8},
        {hex("05 8005") + own, headers + hex("07") + vop, {}, own, 0},
        {hex("05 8005") + own, hex("000001B0 08"), {}, own, 0},
        {hex("05 8200") + large, vop, {}, large, 0},
        {hex("05 8006") + own, vop, {}, {}, 0},
        {hex("06 8005") + own, vop, {}, {}, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(&test - cases);
        // An ES_Descriptor with all three of its optional fields.
        const Bytes esds =
            hex("00000000 03 80808000 0001 E0 0002 03 'url' 0003 04 00 20") + Bytes(12) + test.specificInfo;
        const Bytes stsd = videoStsd("mp4v", box("esds", esds));
        TestReader reader(videoFile(stsd, test.sample));
        ASSERT_TRUE(reader.opened);
        const reader_properties& told = reader.properties;
        EXPECT_EQ(Bytes(told.vol, told.vol + told.volLength), test.copied);
        EXPECT_EQ(told.profileAndLevel, test.profile);
        // Counted from the start of the stsd box: 102 to the esds box, 8 for its header and 38 up
        // to the specific info give 148, even where the VOL came from the sample.
        EXPECT_EQ(told.volPosition, test.lent.empty() ? 0U : 148U);
        EXPECT_EQ(lent(get_vol_buf_RE, reader), test.lent);
        EXPECT_EQ(told.videoStsdSize, stsd.size());
        // The copy inside the properties takes up to 255 bytes. The 404 bytes of the large case
        // leave it zeroed, while the size still tells the truth.
        EXPECT_EQ(Bytes(told.videoStsd, told.videoStsd + 8), stsd.size() > 255 ? Bytes(8) : Bytes(&stsd[0], &stsd[8]));
    }
}

TEST(VideoConfiguration, TheFirstSampleCorrectsTheLabel) {
    const Bytes d263 = box("d263", hex("'Vend' 01 2D 03"));
    const Bytes picture = hex("000083") + randomBytes(60);
    // A picture start code has 22 bits, so 83 (1000 0011) still matches and 84 (1000 0100) does
    // not. The bytes overrule an mp4v label, whereas an s263 label in front of MPEG-4 bytes ends
    // as no codec.
    const std::tuple<const char*, Bytes, rw_codec_type> cases[] = {
        {"s263", picture, RW_CODEC_H263},
        {"mp4v", picture, RW_CODEC_H263},
        {"mp4v", hex("00008400"), RW_CODEC_MPEG4},
        {"s263", hex("000001B3"), RW_CODEC_NONE},
    };
    for (const auto& [type, sample, codec] : cases) {
        TestReader reader(videoFile(videoStsd(type, d263), sample));
        const reader_properties& told = reader.properties;
        EXPECT_EQ(told.videoCodec, codec);
        EXPECT_EQ(reader.video(), (Packets{{sample, 10}}));
        EXPECT_EQ(lent(get_stsd_RE, reader).empty(), type[0] == 's');
        if (codec != RW_CODEC_H263) continue;
        EXPECT_EQ(Bytes(told.h263Vendor, told.h263Vendor + 4) +
                      Bytes({told.h263DecoderVersion, told.h263Level, told.h263Profile}),
                  hex("'Vend' 01 2D 03"));
        EXPECT_TRUE(std::equal(told.firstH263Picture, told.firstH263Picture + 50, picture.begin()));
    }
    EXPECT_FALSE(TestReader(videoFile(videoStsd("hvc1", {}), picture)).opened);
}

TEST(VideoConfiguration, H263InformationFromFixedPlacesOfAFile) {
    const auto parse = [](uint8_t position, reader_properties& told) {
        // Byte 19 holds the position of the picture. The vendor begins at 19 + 1 + 90 = 110 and
        // takes 7 bytes with the three numbers, so the picture is at 117. At 124 the file ends and
        // nothing is left to read.
        const Bytes bytes = Bytes(19) + Bytes{position} + Bytes(90) + hex("'Vend' 01 2D 03 'picture'");
        return parse_H263_Dec_Info(Descriptor(scratchFile("raw", bytes).c_str(), WY_FILE_READ).get(), &told);
    };
    reader_properties told{};
    EXPECT_EQ(parse(117, told), 1U);
    EXPECT_EQ(told.h263Level, 45);
    EXPECT_STREQ(reinterpret_cast<const char*>(told.firstH263Picture), "picture");
    EXPECT_EQ(parse(124, told), 0U);
}

TEST(AudioConfiguration, OnlyAacLcInASmallBoxIsAac) {
    const auto mp4a = [](const char* objectType, const Bytes& config) {
        return audioStsd("mp4a", box("esds", hex("00000000 03 19 0000 00 04 11") + hex(objectType) + Bytes(12) +
                                                 hex("05 80808002") + config));
    };
    // The first five bits of the config are the object type and the next four index the rate: 1210
    // is 00010 0100, type 2 at 44100 Hz, while 2A10 begins with 00101, type 5. With 164 extra
    // bytes the stsd box is 255 long, the largest taken; 165 make it 256. The config "12" lacks
    // one of its two bytes.
    const std::tuple<Bytes, rw_codec_type, uint32_t> cases[] = {
        {mp4a("40", hex("1010")), RW_CODEC_AAC, 96000},
        {mp4a("40", hex("1110")), RW_CODEC_AAC, 64000},
        {mp4a("40", hex("1610")), RW_CODEC_AAC, 7350},
        {mp4a("40", hex("1790")), RW_CODEC_AAC, 8000},
        {mp4a("40", hex("1210") + Bytes(164)), RW_CODEC_AAC, 44100},
        {mp4a("40", hex("1210") + Bytes(165)), RW_CODEC_NONE, 0},
        {mp4a("40", hex("2A10")), RW_CODEC_UNSUPPORTED_AUDIO, 0},
        {mp4a("40", hex("12")), RW_CODEC_NONE, 0},
        {mp4a("6B", hex("1210")), RW_CODEC_NONE, 0},
        {audioStsd("samr", box("damr", Bytes(9))), RW_CODEC_AMR_NB, 8000},
        {audioStsd("samr", box("damr", Bytes(8))), RW_CODEC_NONE, 0},
        {audioStsd("sawb", box("damr", Bytes(9))), RW_CODEC_NONE, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(&test - cases);
        const auto& [stsd, codec, rate] = test;
        TestReader reader(audioFile(stsd));
        ASSERT_TRUE(reader.opened);
        EXPECT_EQ(reader.properties.audioCodec, codec);
        EXPECT_EQ(reader.properties.audio.samplingRate, rate);
        EXPECT_EQ(reader.audio(codec == RW_CODEC_NONE ? RW_NO_AUDIO : RW_NO_MORE_FRAMES).size(),
                  codec != RW_CODEC_NONE);
        uint32_t constant = 9;
        EXPECT_EQ(isAudioSingleEntryStsz_RE(reader, &constant), 1U);
        EXPECT_EQ(constant, codec != RW_CODEC_NONE);
    }
}

TEST(AudioConfiguration, QcelpDependsOnTheRegisteredApplication) {
    TestWriter writer(tracks(RW_CODEC_NONE, RW_CODEC_QCELP), 1);
    set_audio_properties_RE(0, 0, 0, 0, 0, 0, {9, 13000, 34, 161, 8001}, 0, writer);
    writer.write({}, {{Bytes(35, 4), 160}, {Bytes(17, 3), 160}});
    const std::string mp4a = writer.finish();
    const Bytes sqcpStsd = audioStsd("sqcp", box("dqcp", hex("'Vend' 00 02")));
    const std::string sqcp = audioFile(sqcpStsd).save();

    const auto values = [](const RwAudioProperties& audio) {
        return std::vector<uint32_t>{audio.samplingRate,     audio.qcelp.version,   audio.qcelp.averageBitRate,
                                     audio.qcelp.packetSize, audio.qcelp.blockSize, audio.qcelpRateCount};
    };
    for (uint32_t id = 0; id <= 5; ++id) {
        SCOPED_TRACE(id);
        Init_RW_Application(appInfo(id, "dir"));
        // Runs at the end of the round, also after the `continue` below, and once both readers are
        // gone, so no registration reaches the next id.
        const ScopeExit leave([id] { Dinit_RW_Application(appInfo(id, "dir")); });
        TestReader inMp4a(mp4a);
        TestReader inSqcp(sqcp);
        const bool refused = id == 2 || id == 3;
        EXPECT_EQ(inMp4a.properties.audioCodec, refused ? RW_CODEC_UNSUPPORTED_AUDIO : RW_CODEC_QCELP);
        EXPECT_EQ(inSqcp.properties.audioCodec, inMp4a.properties.audioCodec);
        // The file holds one audio sample of four bytes. Read as QCELP it comes out as two
        // packets, otherwise as one.
        EXPECT_EQ(inSqcp.audio().size(), refused ? 1U : 2U);
        const reader_properties& told = inSqcp.properties;
        EXPECT_EQ(Bytes(told.audioStsd, told.audioStsd + told.audioStsdSize), id == 5 ? sqcpStsd : Bytes());
        if (refused) continue;
        // The writer was given version 9 and 2 is read back; the other figures return as they were
        // set. The sqcp entry holds none of the figures expected below, so those are fixed ones.
        EXPECT_EQ(values(inMp4a.properties.audio), (std::vector<uint32_t>{8001, 2, 13000, 34, 161, 2}));
        EXPECT_EQ(values(told.audio), (std::vector<uint32_t>{8000, 0, 14000, 35, 160, 0}));
    }
}

}  // namespace
}  // namespace nuvorel::test
