// The bit streams, and the MPEG-4 Visual headers that are read and written with them.
#include <gmock/gmock.h>

#include "fixtures.h"
#include "nuvorel/write_mp4header.h"
#include "support/log_capture.h"

namespace nuvorel::test {
namespace {

/// Packs the digits of `text`, and ends them with MPEG-4 stuffing.
Bytes stuffedBits(std::string text) {
    std::erase(text, ' ');
    // The zero is added even to text that already fills its bytes, which then gains a whole 7F.
    text += '0';
    // The unsigned negation gives the distance to the next multiple of 8: for 13 digits, -13 % 8
    // is 3.
    text.append(-text.size() % 8, '1');
    Bytes bytes;
    for (size_t i = 0; i < text.size(); i += 8) bytes.push_back(std::stoul(text.substr(i, 8), nullptr, 2));
    return bytes;
}

/// A layer header of 176 x 144, in stretches that a test can replace.
struct Layer {
    std::string object = "1 00000001 0";
    std::string control = "0001 0";
    // Shape 00 is rectangular. The resolution, 0000000000011001 = 25 ticks a second, stands
    // between two marker bits, and the last 0 means no fixed rate.
    std::string clock = "00 1 0000000000011001 1 0";
    std::string size = "1 0000010110000 1 0000010010000 1";
    // In order: interlaced, overlapped motion off, sprite, not 8 bit, quantiser type, complexity
    // estimation off, resync markers off, data partitioning, scalability. A test that replaces
    // this may stop at the bit that is refused.
    std::string tools = "0 1 0 0 0 1 1 0 0";

    // The strings are joined before they are packed, because the fields do not end on byte
    // boundaries and the stuffing may come only once, at the end.
    Bytes bytes() const { return hex("00000100 00000120") + stuffedBits(object + control + clock + size + tools); }
};

/// Every optional field that can be both written and read.
Bytes fullHeaders() {
    // Long values are split around marker bits, and their halves rejoin as 1 * 32768 + 2 = 32770
    // for the bit rate, 3 * 8 + 4 = 28 for the buffer and 5 * 32768 + 6 = 163846 for its
    // occupancy. Version 0010 makes the sprite field two bits wide and adds the fields for quarter
    // samples, new prediction and reduced resolution.
    const Layer layer{"0 00000001 1 0010 011",
                      "1111 00001100 00001011 1 01 1 1 000000000000001 1 000000000000010 1 000000000000011 1 100 "
                      "00000000101 1 000000000000110 1",
                      "00 1 1110101001100000 1 1 0000011111010010", Layer().size, "0 1 00 0 0 0 1 1 1 1 00 0"};
    return hex("000001B0 09 000001B5") + stuffedBits("1 0010 001 0001 1 101 1 1 00000001 00000110 00000101") +
           layer.bytes();
}

uint32_t parse(const Bytes& bytes, VolStruct& vol, uint32_t start = 0) {
    const Bytes exact(bytes.begin(), bytes.end());  // without spare capacity to read into
    InitMp4Parsing(&vol, 0, 0);
    vol.u32StartOffset = start;
    vol.u32DataLen = exact.size() - start;
    return ReadVolHeader(&vol, exact.data(), 0);
}

Bytes write(VolStruct vol, uint32_t expected = 0) {
    // Exactly what fullHeaders() needs, the longest header written here: 15 bytes up to the last
    // two start codes, 8 for those and 26 for the layer.
    Bytes bytes(49);
    BitStreamInfo stream{bytes.data(), 0, 0};
    EXPECT_EQ(WriteMp4VOL(&vol, &stream), expected);
    bytes.resize(stream.u32BitPos / 8);
    return bytes;
}

TEST(BitStream, ReadsAndWritesAcrossBytes) {
    Bytes bytes = hex("A5 7F 12 34 56 78");
    BitStreamInfo stream{bytes.data(), 6, 4};
    // The count is taken modulo 256, so 268 shows 12 bits. Nothing is consumed: the read below
    // starts at the same bit 4 and ends at bit 36, which leaves 12 of the 48 bits.
    EXPECT_EQ(ShowBitsWY(&stream, 256 + 12), 0x57FU);
    EXPECT_EQ(Read4Bytes(&stream), 0x57F12345U);
    EXPECT_EQ(ShowBitsWY(&stream, 13), 0U);
    uint8_t copy[3] = {};
    // Whole bytes are copied from byte 36 / 8 = 4 onwards, whatever the bit offset. Three would
    // run past the sixth byte, so nothing is copied.
    EXPECT_EQ(rw_read_bytes(&stream, copy, 3), 0U);
    EXPECT_EQ(rw_read_bytes(&stream, copy, 2), 1U);
    EXPECT_THAT(copy, ::testing::ElementsAre(0x56, 0x78, 0));

    stream.u32BitPos = 3;
    // At bit 8 the byte ahead is 7F, a full byte of stuffing, and it is passed over. At 16 the
    // byte is 12 and the position stays.
    for (const uint32_t position : {8, 16, 16}) {
        WYByteAlign(&stream);
        EXPECT_EQ(stream.u32BitPos, position);
    }

    rw_rew_put_bits_loc(&stream);
    rw_skip_bits(&stream, 4);
    // Only the low ten bits of the value go in, 11 0000 1010. The four bits before them and the
    // last two of the second byte keep their values, which makes AC 2B.
    rw_put_bits(&stream, 0xFF0A, 10);
    EXPECT_EQ(bytes, hex("AC 2B 12 34 56 78"));

    bytes = hex("00 FF 00 FF");
    stream = {bytes.data(), 0, 2};
    PutBitsWY(&stream, 0xFD, 2);
    stream.u32BitPos = 6;
    PutBitsWY(&stream, 5, 3);
    // The first call completes the second byte, a 1 followed by 0 and six ones, to BF. The second
    // call finds the stream aligned and still adds a whole 7F.
    DoByteAlign(&stream);
    DoByteAlign(&stream);
    EXPECT_EQ(bytes, hex("12 BF 7F FF"));
}

TEST(VolWriter, WritesHeadersThatADecoderAccepts) {
    VolStruct vol;
    // A field that the header needs but CreateMp4VolStruct does not set would show up as ones.
    std::memset(&vol, 0xFF, sizeof vol);
    ASSERT_EQ(CreateMp4VolStruct(&vol, 176, 144, 15), 0U);
    EXPECT_EQ(write(vol), smallVol());

    // ffmpeg's pictures, behind our headers in place of its own.
    const std::string source = makeMedia("source.mp4", "-f lavfi -i testsrc=s=640x480:r=25:d=0.2 -c mpeg4 -threads 1");
    ASSERT_EQ(CreateMp4VolStruct(&vol, 640, 480, 25), 0U);
    Bytes stream = write(vol);
    for (const Packet& packet : probePackets(source, "v")) stream = stream + packet.data;
    const std::string ours = scratchFile("ours.m4v", stream);
    EXPECT_EQ(probe(ours, "v", "stream=profile,width,height,level").at(0), "Simple Profile,640,480,4");
    EXPECT_TRUE(decodeVideo(ours) == decodeVideo(source));
}

TEST(VolWriter, ChoosesTheLevelByThePicture) {
    VolStruct vol{};
    const auto mpeg4 = [&](uint32_t width, uint32_t height) {
        if (CreateMp4VolStruct(&vol, width, height, 30000) != 0) return std::vector<uint32_t>();
        return std::vector<uint32_t>{vol.profile_and_level_indication, vol.bit_rate, vol.vbv_occupancy};
    };
    // One column more than 352 x 288 moves to level 4, and one row more than 1280 x 720 is
    // refused.
    EXPECT_EQ(mpeg4(352, 288), (std::vector<uint32_t>{3, 960, 6800}));
    EXPECT_EQ(mpeg4(353, 288), (std::vector<uint32_t>{4, 10000, 13600}));
    EXPECT_EQ(mpeg4(1280, 720), (std::vector<uint32_t>{5, 20000, 19040}));
    EXPECT_EQ(mpeg4(1280, 721), std::vector<uint32_t>());

    const auto h263 = [&](uint32_t width, uint32_t height) {
        return CreateH263VolStruct(&vol, width, height) == 0 ? std::pair(vol.u32H263Level, vol.bit_rate)
                                                             : std::pair(8U, 0U);
    };
    EXPECT_EQ(h263(1280, 720), std::pair(8U, 0U));
    EXPECT_EQ(h263(352, 288), std::pair(2U, 960U));
    EXPECT_EQ(h263(720, 576), std::pair(7U, 40960U));
    EXPECT_EQ(write(vol), Bytes());

    const auto configure = [&](uint32_t profile, uint32_t level) {
        const uint32_t result = ConfigureH263Structure(&vol, profile, level);
        return std::vector<uint32_t>{result, vol.u8Profile, vol.u32H263Level};
    };
    EXPECT_EQ(configure(0, 45), (std::vector<uint32_t>{0, 0, 4}));
    EXPECT_EQ(configure(3, 45), (std::vector<uint32_t>{1, 0xFF, 8}));
    EXPECT_EQ(configure(0, 35), (std::vector<uint32_t>{0, 0, 7}));
    EXPECT_EQ(CreateH264VolStruct(&vol, 1280, 720, 30), 0U);
    EXPECT_EQ(std::pair(vol.u32CodecType, vol.bit_rate), std::pair(3U, 40960U));
    // The arguments that passed for H.263 are refused now that the structure describes H.264, so
    // the order of these calls matters.
    EXPECT_EQ(configure(0, 35), (std::vector<uint32_t>{1, 0, 8}));
}

TEST(VolWriter, RefusesWhatIsNotSimpleProfile) {
    // Each case changes one member in a copy of a structure that can be written, so that member
    // alone causes the refusal.
    const std::pair<uint8_t VolStruct::*, uint8_t> cases[] = {
        {&VolStruct::u8Profile, 0xFF}, {&VolStruct::video_object_type_indication, 17},
        {&VolStruct::low_delay, 0},    {&VolStruct::video_object_layer_shape, 1},
        {&VolStruct::obmc_disable, 0}, {&VolStruct::interlaced, 1},
        {&VolStruct::not_8_bit, 1},    {&VolStruct::sprite_enable, 1},
        {&VolStruct::quant_type, 1},
    };
    VolStruct sound;
    ASSERT_EQ(parse(fullHeaders(), sound), 0U);
    for (const auto& [member, value] : cases) {
        VolStruct vol = sound;
        vol.*member = value;
        write(vol, 1);
    }
    sound.u32Mpeg4Level = 7;
    // The level is refused after the start code has gone out, so four bytes stay in the stream.
    EXPECT_EQ(write(sound, 1), hex("000001B0"));
}

TEST(VolParser, ReadsFfmpegsHeaders) {
    // With user data and a group of VOPs, and the pictures after them.
    const std::string path = makeMedia(
        "source.m4v",
        "-f lavfi -i testsrc=s=352x240:r=30000/1001:d=0.1 -vf setsar=7/5 -data_partitioning 1 -c mpeg4 -f m4v");
    VolStruct vol;
    ASSERT_EQ(parse(readFile(path), vol), 0U);
    EXPECT_THAT((std::vector<uint32_t>{vol.u32CodecType, vol.u32Mpeg4Level, vol.video_object_layer_width,
                                       vol.video_object_layer_height, vol.vop_time_increment_resolution,
                                       vol.u16VopTimeIncrementBits, vol.par_width, vol.par_height, vol.data_partitioned,
                                       vol.bit_rate, vol.vbv_occupancy}),
                ::testing::ElementsAre(1, 2, 352, 240, 30000, 15, 7, 5, 1, 160, 1700));
}

TEST(VolParser, ReadsEveryOptionalFieldAndFailsOnEveryCut) {
    const Bytes headers = fullHeaders();
    VolStruct vol;
    // The offset passes over the end code 000001B1, at which parsing from 0 would stop.
    ASSERT_EQ(parse(hex("000001B1") + headers, vol, 4), 0U);
    EXPECT_THAT((std::vector<uint32_t>{vol.u32Mpeg4Level, vol.visual_object_verid, vol.visual_object_priority,
                                       vol.video_format, vol.transfer_characteristics, vol.video_object_layer_priority,
                                       vol.par_height, vol.bit_rate, vol.vbv_buffer_size, vol.vbv_occupancy,
                                       vol.fixed_vop_time_increment, vol.reversible_vlc}),
                ::testing::ElementsAre(1, 2, 1, 5, 6, 3, 11, 32770, 28, 163846, 2002, 1));
    EXPECT_EQ(write(vol), headers);

    for (size_t size = 0; size < headers.size(); ++size) {
        // Between two headers, and while the next start code is not yet whole, nothing has been cut.
        const bool whole = (size >= 5 && size < 9) || (size >= 15 && size < 19);
        EXPECT_EQ(parse(Bytes(headers.begin(), headers.begin() + size), vol), whole ? 0U : 1U) << size;
    }
}

TEST(VolParser, FindsItsWayAtTheTopLevel) {
    // An end code or user data without a layer is a success with nothing parsed, while a picture
    // before its layer is a failure. The cut group header discards the codec that was found before
    // it; the visual object header also fails but keeps it. The H.263 picture starts at byte 5,
    // behind FF and the four bytes of 0000011F.
    const std::tuple<Bytes, uint32_t, uint32_t> cases[] = {
        {hex("'no start code'"), 1, VOL_CODEC_NOT_PARSED},
        {hex("000001B1") + Layer().bytes(), 0, VOL_CODEC_NOT_PARSED},
        {hex("000001B2 'text' 0000"), 0, VOL_CODEC_NOT_PARSED},
        {hex("000001B2 'text'") + Layer().bytes() + hex("000001B3 001007 000001B2 'text'"), 0, VOL_CODEC_MPEG4},
        {hex("000001B0 F5") + Layer().bytes(), 0, VOL_CODEC_MPEG4},
        {Layer().bytes() + hex("000001B3 00"), 1, VOL_CODEC_NOT_PARSED},
        {Layer().bytes() + hex("000001B5 11"), 1, VOL_CODEC_MPEG4},
        {hex("00000100 000001B6"), 1, VOL_CODEC_NOT_PARSED},
        {hex("FF 0000011F 00008002"), 0, VOL_CODEC_H263},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(&test - cases);
        const auto& [bytes, result, codec] = test;
        VolStruct vol;
        EXPECT_EQ(parse(bytes, vol), result);
        EXPECT_EQ(vol.u32CodecType, codec);
        EXPECT_EQ(vol.u32Mpeg4Level, codec == VOL_CODEC_MPEG4 ? 4U : 7U);
        EXPECT_EQ(vol.u32ShortHeaderOffset, codec == VOL_CODEC_H263 ? 5U : 0U);
    }
}

TEST(VolParser, SkipsComplexityEstimationAndNamesWhatItRefuses) {
    VolStruct vol;
    for (const char* estimation : {"00 0111111 01111 1 01111 0111111 1", "01 1 1 1 1 1 1 011", "10 1 1 1 1"}) {
        // Each estimation text starts with its two-bit method. Losing count by a single bit would
        // shift the flags behind it, which must read 0, 1, 1.
        const Layer layer{.tools = std::string("0 1 0 0 0 0") + estimation + "0 1 1 0"};
        EXPECT_EQ(parse(layer.bytes(), vol), 0U) << estimation;
        EXPECT_EQ(Bytes({vol.resync_marker_disable, vol.data_partitioned, vol.reversible_vlc}), Bytes({0, 1, 1}));
    }

    const std::string secondVersion = "1 00000001 1 0010 001";
    const std::pair<Layer, const char*> cases[] = {
        {{.object = "1 00010001 0"}, "type simple object"},
        {{.control = "0001 1 01 0 0"}, "Low_delay must be 1"},
        {{.clock = "01"}, "Only Rectangular"},
        {{.clock = "00 1 0000000000011001 0 0"}, "ReadVideoObjectLayer FAIL"},
        {{.size = "1 0011110000000 1 0010001000000 1"}, "Unsupported Number of Maximum MBs"},
        {{.tools = "1 0"}, "Not supported Obmc"},
        {{.tools = "1 1"}, "Not supported Interlaced"},
        {{.tools = "0 1 1"}, "Sprite not supported"},
        {{.tools = "0 1 0 1"}, "Not_8_bit not supported"},
        {{.tools = "0 1 0 0 1"}, "------------------ Quant Type = 1 not supported"},
        {{.tools = "0 1 0 0 0 1 1 0 1"}, "Scalability not supported"},
        {{.object = secondVersion, .tools = "0 1 00 0 0 1"}, "Quarter sample not supported"},
        {{.object = secondVersion, .tools = "0 1 00 0 0 0 1 1 0 01 0"}, "newpred_enable"},
    };
    for (const auto& [layer, reason] : cases) {
        // A new capture for each case, so that the message of an earlier one cannot satisfy the
        // check.
        const LogCapture log;
        EXPECT_EQ(parse(layer.bytes(), vol), 1U) << reason;
        EXPECT_TRUE(log.contains(reason)) << reason;
    }
}

}  // namespace
}  // namespace nuvorel::test
