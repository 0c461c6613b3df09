#include "encoding/fixtures.h"
#include "nuvorel/KrEncoderAudioTrack.h"
#include "support/signal.h"

namespace nuvorel::test {
namespace {

struct AudioTrack final : KrEncoderAudioTrack {
    using KrEncoderAudioTrack::generateCodecSpecificInfo;
    using KrEncoderAudioTrack::init;

    uint32_t init(KrVideoMediaInfo&) override { return kBadArgument; }
    uint32_t generateCodecSpecificInfo(KrVideoMediaInfo&, void*, uint32_t*) override { return kBadArgument; }
};

/// Gets the configuration, starts again, stores `pcm` in blocks that fit no codec and takes `count` units.
std::vector<Read> encode(uint32_t codec, Pcm pcm, size_t count, Bytes& configuration) {
    AudioTrack track;
    KrMediaInfo info{{}, audioInfo(codec)};
    Bytes buffer(4096);
    uint32_t size = 99;
    EXPECT_EQ(track.generateCodecSpecificInfo(info, buffer.data(), &size), kSuccess);
    configuration.assign(buffer.begin(), buffer.begin() + size);
    EXPECT_TRUE(track.isAlive());

    EXPECT_EQ(track.init(info), kSuccess);
    for (size_t done = 0; done < pcm.size(); done += 1500) {
        EXPECT_EQ(track.storeInputFrame(&pcm[done], 500 + done, std::min<size_t>(1500, pcm.size() - done)), kSuccess);
    }
    track.storeInputFrame(nullptr, 0, 0);
    std::vector<Read> units;
    for (uint32_t time = 0;
         units.size() < count && track.encodeAFrame(nullptr, buffer.data(), &time, &size) == kSuccess;) {
        units.push_back({OK, time, Bytes(buffer.begin(), buffer.begin() + size)});
    }
    track.deInit();
    EXPECT_EQ(host::codecServiceConnections(), 0);
    return units;
}

TEST(AudioEncoderTrack, EncodesAacAndGoesOnPastTheEnd) {
    const Pcm pcm = tone(440, 44100, 21'000, 10000, 2);
    Bytes configuration;
    const std::vector<Read> units = encode(KR_AUDIO_CODEC_AAC, pcm, 23, configuration);
    ASSERT_EQ(units.size(), 23U);
    configuration.resize(2);
    EXPECT_EQ(configuration, (Bytes{0x12, 0x10}));  // AAC-LC, 44.1 kHz, stereo
    EXPECT_EQ(units[10].time, 500 + 232);

    Bytes adts;
    for (const Read& unit : units) {
        const size_t length = unit.bytes.size() + 7;
        adts.insert(adts.end(), {0xFF, 0xF1, 0x50, uint8_t(0x80 | length >> 11), uint8_t(length >> 3),
                                 uint8_t(length << 5 | 0x1F), 0xFC});
        adts.insert(adts.end(), unit.bytes.begin(), unit.bytes.end());
    }
    const Pcm decoded = decodeAudio(scratchFile("a.aac", adts));
    EXPECT_GT(snrDb(pcm, std::span(decoded).subspan(2048, pcm.size())), 20);
}

TEST(AudioEncoderTrack, EncodesAmr) {
    const Pcm pcm = tone(440, 8000, 4000);
    Bytes configuration;
    std::vector<Read> units = encode(KR_AUDIO_CODEC_AMR_NB, pcm, 25, configuration);
    ASSERT_EQ(units.size(), 25U);
    EXPECT_TRUE(configuration.empty());
    EXPECT_EQ(units[24].time, 500 + 480);
    EXPECT_EQ(units[24].bytes.size(), 32U);

    units.insert(units.begin(), {OK, 0, reinterpret<uint8_t>(std::string("#!AMR\n"))});
    const Pcm decoded = decodeAudio(scratchFile("a.amr", joined(units)));
    EXPECT_NEAR(pitchOf(std::span(decoded).subspan(800), 8000), 440, 5);
    EXPECT_NEAR(levelDb(decoded), levelDb(pcm), 3);
}

TEST(AudioEncoderTrack, RefusesOtherCodecsAndImpossibleStreams) {
    AudioTrack track;
    KrMediaInfo info{{}, audioInfo(KR_AUDIO_CODEC_INVALID)};
    EXPECT_EQ(track.init(info), kBadArgument);
    for (const uint32_t codec : {KR_AUDIO_CODEC_AAC, KR_AUDIO_CODEC_AMR_NB}) {
        info.audio = audioInfo(codec);
        info.audio.samplingFreq = 12345;
        EXPECT_EQ(track.init(info), kCodecNotCreated);
        EXPECT_EQ(host::codecServiceConnections(), 0);
    }
    uint32_t word = 0;
    EXPECT_EQ(track.storeInputFrame(&word, 0, 2), kEncodeFailed);
    EXPECT_EQ(track.encodeAFrame(nullptr, &word, &word, &word), kEncodeFailed);
}

}  // namespace
}  // namespace nuvorel::test
