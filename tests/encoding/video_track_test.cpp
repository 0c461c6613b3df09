#include <thread>

#include "encoding/fixtures.h"
#include "nuvorel/KrCommonTrack.h"
#include "nuvorel/iKrEncoderTrack.h"
#include "support/allocation_watch.h"
#include "support/signal.h"
#include "tracks/encoding/KrEncoderVideoSource.h"
#include "tracks/encoding/encoder_formats.h"

namespace nuvorel::test {
namespace {

using ::testing::ElementsAre;
using Track = std::unique_ptr<iKrEncoderTrack>;

Track makeTrack() {
    return Track(iKrEncoderTrack::getVideoEncoderObject());
}

Bytes configurationOf(KrVideoMediaInfo info) {
    const Track track = makeTrack();
    Bytes bytes(100'000);
    uint32_t size = 0;
    EXPECT_EQ(track->generateCodecSpecificInfo(info, bytes.data(), &size), kSuccess);
    EXPECT_TRUE(track->isAlive());
    EXPECT_EQ(track->deInit(), kSuccess);
    bytes.resize(size);
    return bytes;
}

/// Stores on one thread and takes on another, as the export does. The reads' times are in milliseconds.
std::vector<Read> encode(KrVideoMediaInfo info, Clip& clip, const std::vector<uint32_t>& times) {
    const Track track = makeTrack();
    EXPECT_EQ(track->init(info), kSuccess);
    EXPECT_FALSE(track->isAlive());
    std::thread producer([&] {
        for (size_t i = 0; i < times.size(); ++i) {
            EXPECT_EQ(track->storeInputFrame(clip.frame(i), times[i], 0), kSuccess);
        }
        track->storeInputFrame(nullptr, 0, 0);
    });
    std::vector<Read> units;
    Bytes buffer(100'000);
    uint32_t time = 0;
    uint32_t size = 0;
    while (track->encodeAFrame(nullptr, buffer.data(), &time, &size) == kSuccess) {
        units.push_back({OK, time, Bytes(buffer.begin(), buffer.begin() + size)});
    }
    EXPECT_EQ(track->encodeAFrame(nullptr, buffer.data(), &time, &size), kEndOfStream);
    EXPECT_EQ(size, 0U);
    producer.join();
    track->deInit();
    return units;
}

/// @return the types of the NAL units; every start code must be of four bytes.
std::vector<int> unitTypesOf(const Bytes& stream) {
    std::vector<int> types;
    for (size_t i = 0; i + 3 < stream.size(); ++i) {
        if (stream[i] != 0 || stream[i + 1] != 0 || stream[i + 2] != 1) continue;
        EXPECT_TRUE(types.empty() ? i == 1 && stream[0] == 0 : stream[i - 1] == 0) << i;
        types.push_back(stream[i + 3] & 0x1F);
    }
    return types;
}

TEST(VideoEncoderTrack, EncodesWhatFfmpegDecodesInEveryChipLayout) {
    Clip clip(176, 144, 24);
    std::vector<uint32_t> times;
    for (uint32_t i = 0; i < 24; ++i) {
        times.push_back(5'000'000 + i / 2 * 66);  // repeated, and beyond 32 bits in microseconds
    }

    for (const auto& [type, name] : {std::pair{0U, "other"}, {2U, "msm8226"}, {2U, "msm8960"}}) {
        for (const uint32_t codec : {KR_VIDEO_CODEC_H264, KR_VIDEO_CODEC_H263}) {
            SCOPED_TRACE(format("%s, codec %u", name, codec));
            const Chip chip(type, name);
            const bool h264 = codec == KR_VIDEO_CODEC_H264;
            const KrVideoMediaInfo info = videoInfo(codec, 176, 144);
            std::vector<Read> units = encode(info, clip, times);
            ASSERT_EQ(units.size(), times.size());
            for (size_t i = 0; i < units.size(); ++i) {
                const Bytes& bytes = units[i].bytes;
                EXPECT_EQ(units[i].time, times[i]);
                if (h264) {
                    EXPECT_THAT(unitTypesOf(bytes), ElementsAre(i % 10 == 0 ? 5 : 1)) << i;
                } else {
                    EXPECT_THAT((std::array{+bytes[0], +bytes[1], bytes[2] & 0xFC, bytes[4] & 2}),
                                ElementsAre(0, 0, 0x80, i % 10 == 0 ? 0 : 2))
                        << i;
                }
            }
            if (h264) units.insert(units.begin(), {OK, 0, configurationOf(info)});
            EXPECT_GT(psnrDb(clip.bytes, decodeVideo(scratchFile(h264 ? "a.h264" : "a.h263", joined(units)))), 35);
        }
    }
    EXPECT_EQ(host::codecServiceConnections(), 0);
}

TEST(VideoEncoder, ReadsThePlanarFramesOfAQueueForColourFormat19) {
    Clip clip(64, 48, 3);
    const sp<MetaData> format = videoFormat(MEDIA_MIMETYPE_VIDEO_AVC, videoInfo(KR_VIDEO_CODEC_H264, 64, 48), 1)
                                    .number(kKeyColorFormat, OMX_COLOR_FormatYUV420Planar)
                                    .build();
    const auto queue = KrEncoderVideoSource::Create(format);
    const sp<MediaSource> encoder = makeCodec(queue, true);
    encoder->start();
    for (uint32_t i = 0; i < 3; ++i) queue->storeInputFrame(clip.frame(i), i, 0);
    queue->storeInputFrame(nullptr, 0, 0);
    EXPECT_GT(psnrDb(clip.bytes, decodeVideo(scratchFile("a.h264", joined(readAll(*encoder))))), 35);
}

TEST(VideoEncoderTrack, ParameterSetsDoNotDependOnTheSyncInterval) {
    KrVideoMediaInfo info = videoInfo(KR_VIDEO_CODEC_H264, 320, 180);
    info.frameRate = 1;
    const Bytes sets = configurationOf(info);
    EXPECT_THAT(unitTypesOf(sets), ElementsAre(7, 8));
    EXPECT_EQ(sets.at(5), 66);  // baseline
    EXPECT_LT(sets.size(), 100U);
    for (const uint32_t interval : {0, 3, 90}) {
        info.iFrameInterval = interval;
        EXPECT_EQ(configurationOf(info), sets) << interval;
    }
}

TEST(VideoEncoderTrack, TakesFramesAndClosesWithNoReader) {
    const size_t threads = threadCount();
    for (const bool closes : {true, false}) {
        const Track track = makeTrack();
        KrVideoMediaInfo info = videoInfo(KR_VIDEO_CODEC_H264, 64, 48);
        Bytes frame = randomBytes(64 * 48 * 3 / 2);
        ASSERT_EQ(track->init(info), kSuccess);
        for (uint32_t i = 0; i < 100; ++i) ASSERT_EQ(track->storeInputFrame(frame.data(), i, 0), kSuccess);
        if (closes) track->deInit();
    }
    KrCommonTrack::disconnectOMXClient();
    EXPECT_EQ(host::codecServiceConnections(), 0);
    EXPECT_LE(threadCount(), threads + 1);  // a sanitizer starts one of its own
}

TEST(VideoEncoderTrack, RefusesWhatItCannotEncodeAndLeavesOthersTheirConnection) {
    KrCommonTrack::connectOMXClient();
    const struct {
        uint32_t codec, width, height, result;
    } cases[] = {{KR_VIDEO_CODEC_MPEG4, 176, 144, kBadArgument},
                 {KR_VIDEO_CODEC_H263, 176, 96, kCodecNotCreated},
                 {KR_VIDEO_CODEC_H264, 175, 144, kCodecNotCreated},
                 {KR_VIDEO_CODEC_H264, 176, 0, kCodecNotCreated},
                 {KR_VIDEO_CODEC_H264, 65536, 65536, kCodecNotCreated}};
    for (const auto& c : cases) {
        const Track track = makeTrack();
        KrVideoMediaInfo info = videoInfo(c.codec, c.width, c.height);
        uint32_t word = 0;
        EXPECT_EQ(track->init(info), c.result) << c.width;
        EXPECT_EQ(track->storeInputFrame(nullptr, 0, 0), kEncodeFailed);
        EXPECT_EQ(track->encodeAFrame(nullptr, &word, &word, &word), kEncodeFailed);
        EXPECT_EQ(track->deInit(), kSuccess);
        EXPECT_EQ(host::codecServiceConnections(), 1);
    }
    KrCommonTrack::disconnectOMXClient();
    EXPECT_EQ(host::codecServiceConnections(), 0);
}

TEST(VideoEncoderTrack, AsksThePlatformForTheChipsLevel) {
    host::CodecRequest request{};
    const host::ScopedMediaSubstitutes watch({.codec = [&](const host::CodecRequest& given) {
        request = given;
        return sp<MediaSource>();
    }});
    for (const auto& [name, codec, level] : {std::tuple{"msm8226x", KR_VIDEO_CODEC_H264, 512},
                                             {"msm8974", KR_VIDEO_CODEC_H264, -1},
                                             {"msm8226", KR_VIDEO_CODEC_H263, 8}}) {
        const Chip chip(2, name);
        KrVideoMediaInfo info = videoInfo(codec, 176, 144);
        info.bitrate = 512;
        EXPECT_EQ(makeTrack()->init(info), kCodecNotCreated);
        EXPECT_EQ(request.format->int32Or(kKeyVideoLevel, -1), level) << name;
        EXPECT_EQ(request.format->int32Or(kKeyVideoProfile, -1), 1);
        EXPECT_EQ(request.format->int32Or(kKeyBitRate, -1), 524'288);
        EXPECT_EQ(request.flags, 16U);
    }
}

TEST(VideoEncoderTrack, MapsTheEncodersAnswers) {
    const sp<ScriptedCodec> codec = new ScriptedCodec;
    codec->reads = {{ERROR_IO, -1, {}}, {OK, 33'999, {7, 8}}, {OK, -1, {}}, {OK, 66'000, {}}, {ERROR_IO, -1, {}}};
    const host::ScopedMediaSubstitutes script({.codec = [&](const host::CodecRequest&) { return codec; }});
    const Track track = makeTrack();
    KrVideoMediaInfo info = videoInfo(KR_VIDEO_CODEC_H264, 16, 16);
    Bytes output(2);
    uint32_t time = 0;
    uint32_t size = 9;
    EXPECT_EQ(track->generateCodecSpecificInfo(info, output.data(), &size), kCodecNotCreated);
    for (const auto& expected :
         {std::array<uint32_t, 3>{kSuccess, 33, 2}, {kSuccess, 33, 0}, {kEndOfStream, 66, 0}, {kEncodeFailed, 66, 0}}) {
        const uint32_t result = track->encodeAFrame(nullptr, output.data(), &time, &size);
        EXPECT_EQ((std::array{result, time, size}), expected);
    }
    EXPECT_EQ(output, (Bytes{7, 8}));
    track->deInit();
}

TEST(VideoEncoderTrack, SurvivesEveryFailedAllocation) {
    failEachAllocation([](const AllocationWatch& watch) {
        const Track track = makeTrack();
        if (!track) return;
        KrVideoMediaInfo info = videoInfo(KR_VIDEO_CODEC_H264, 16, 16);
        uint8_t sets[200];
        uint32_t size = 0;
        const bool succeeded = track->generateCodecSpecificInfo(info, sets, &size) == kSuccess;
        EXPECT_EQ(succeeded, !watch.failed());
        track->deInit();
        EXPECT_EQ(host::codecServiceConnections(), 0);
    });
}

}  // namespace
}  // namespace nuvorel::test
