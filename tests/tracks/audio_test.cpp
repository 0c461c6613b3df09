/*
 * Checks what an audio track reports and decodes. Real sounds are held against ffmpeg's decoding
 * sample by sample, while scripted files force seeks, format changes and a buffer that is kept too
 * long. Decoded blocks are lent through a LentFrame as interleaved 16-bit samples, and files with
 * six channels come out with two.
 */
#include "support/log_capture.h"
#include "tracks/KrAudioTrack.h"
#include "tracks/fixtures.h"
#include "tracks/scripted_file.h"

using namespace android;
using testing::ElementsAre;
using testing::FieldsAre;

namespace nuvorel::test {
namespace {

KrAudioMediaInfo infoOf(iKrTrack& track) {
    KrAudioMediaInfo info{};
    EXPECT_EQ(track.getAudioInfo(&info), kSuccess);
    return info;
}

Pcm decodeAll(iKrTrack& track) {
    Bytes bytes;
    LentFrame block(track);
    while (block.decode() == kSuccess) bytes.insert(bytes.end(), block.bytes().begin(), block.bytes().end());
    // Asking once more must give the end again. A loop that stopped for another reason, with
    // blocks still to come, fails here.
    EXPECT_EQ(block.decode(), kEndOfStream);
    return reinterpret<int16_t>(bytes);
}

/// Half a second in which every channel has a pitch of its own.
std::string makeChord(const std::string& name, uint32_t channels, const std::string& options) {
    std::string voices;
    // Two channels give 0.4*sin(2000*t)|0.4*sin(2700*t), where the bar separates the channels.
    // Distinct pitches betray swapped or mixed channels.
    for (uint32_t i = 0; i < channels; ++i) voices += format("%s0.4*sin(%u*t)", i > 0 ? "|" : "", 2000 + 700 * i);
    return makeMedia(name, "-f lavfi -i 'aevalsrc=" + voices + ":s=48000:d=0.5' " + options);
}

struct Sound {
    const char* name;
    const char* file;
    uint32_t channels;
    const char* options;
    KrCodecType codec;
    // The largest difference allowed between a sample and ffmpeg's: none for PCM, one step for the
    // compressed formats.
    int tolerance;
};

class RealSounds : public TrackTest, public testing::WithParamInterface<Sound> {};

INSTANTIATE_TEST_SUITE_P(Audio, RealSounds,
                         testing::Values(Sound{"Wav", "a.wav", 2, "", KR_AUDIO_CODEC_RAW, 0},
                                         Sound{"SurroundWav", "a.wav", 6, "", KR_AUDIO_CODEC_RAW, 0},
                                         Sound{"Aac", "a.m4a", 1, "", KR_AUDIO_CODEC_AAC, 1},
                                         Sound{"SurroundAac", "a.m4a", 6, "", KR_AUDIO_CODEC_AAC, 1},
                                         Sound{"Mp3", "a.mp3", 2, "", KR_AUDIO_CODEC_MP3, 1},
                                         Sound{"Vorbis", "a.ogg", 2, "-c:a libvorbis", KR_AUDIO_CODEC_VORBIS, 1},
                                         Sound{"SurroundAc3", "a.mkv", 6, "-c:a ac3", KR_AUDIO_CODEC_AC3, 1}),
                         [](const auto& test) { return test.param.name; });

TEST_P(RealSounds, TheFirstTwoChannelsAreThoseOfFfmpeg) {
    const Sound& sound = GetParam();
    const std::string path = makeChord(sound.file, sound.channels, sound.options);
    const uint32_t channels = std::min(sound.channels, 2U);
    const TrackPtr track = openAudio(path);
    KrMediaInfo probed{};
    ASSERT_EQ(track->getMediaProperties(path.c_str(), &probed), kSuccess);
    EXPECT_EQ(probed.video.codecType, KR_VIDEO_CODEC_INVALID);
    for (const KrAudioMediaInfo& info : {probed.audio, infoOf(*track)}) {
        EXPECT_THAT(std::tie(info.codecType, info.channelCount, info.samplingFreq, info.pcmFormat),
                    FieldsAre(sound.codec, channels, 48000, KR_PCM_16_BIT));
        // Compressed formats work in whole blocks, such as AAC's 1024 samples or 21 ms at 48 kHz,
        // so the length may differ from 500 ms.
        EXPECT_NEAR(info.duration, 500, 40);
    }

    const Pcm ours = decodeAll(*track);
    const Pcm reference = decodeAudio(path);
    // Compares sample frames, not samples, as the reference keeps all the file's channels. The
    // loop below indexes the reference by our length, so a mismatch must stop the test.
    ASSERT_EQ(ours.size() / channels, reference.size() / sound.channels);
    int worst = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        // Finds the same frame and channel in the reference: with six channels there, i = 5 is
        // frame 2, channel 1, at 2 * 6 + 1 = 13.
        worst = std::max(worst, std::abs(ours[i] - reference[i / channels * sound.channels + i % channels]));
    }
    EXPECT_LE(worst, sound.tolerance);
}

using Audio = TrackTest;

TEST_F(Audio, ACodecOutsideTheTableIsNotPassedOffAsPcm) {
    const std::string path = makeChord("a.mkv", 2, "-c:a flac");
    const TrackPtr track(iKrTrack::getAudioTrackObject());
    KrMediaInfo probed{};
    // Probing a FLAC stream succeeds but names no codec; init is what refuses the file.
    EXPECT_EQ(track->getMediaProperties(path.c_str(), &probed), kSuccess);
    EXPECT_EQ(probed.audio.codecType, KR_AUDIO_CODEC_INVALID);
    EXPECT_EQ(track->init(path.c_str()), kNoUsableStream);
}

TEST_F(Audio, SeeksOnceAndAlwaysToTheClosestSyncSample) {
    const ScriptedFile file({makeFormat(MEDIA_MIMETYPE_AUDIO_AAC)}, {Step::frame(4990), Step::frame(5010)});
    const TrackPtr track = openAudio(file.path);
    track->setSeekMode(SEEK_PREVIOUS_SYNC, 5000);
    EXPECT_EQ(decodeAll(*track).size(), 6U);
    // The seek is recorded in microseconds, and reading on to the end adds no second one.
    EXPECT_THAT(file.seeks, ElementsAre(testing::Pair(5'000'000, 2)));
}

TEST_F(Audio, TheDownMixFollowsEachNewFormat) {
    const auto channels = [](int32_t count, int32_t rate) {
        return makeFormat(MEDIA_MIMETYPE_AUDIO_AC3, {{kKeyChannelCount, count}, {kKeySampleRate, rate}});
    };
    // Fourteen samples make two whole frames of six channels and two samples over, which are
    // dropped. The first two of each frame remain: 1, 2 and 7, 8. As stereo, the same block passes
    // unchanged.
    const Step block{OK, 0, reinterpret<uint8_t>(Pcm{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})};
    const ScriptedFile file({channels(6, 48000)}, {block, Step::change(channels(2, 32000)), block,
                                                   Step::change(channels(6, 44100)), Step::frame(0, 11)});
    const TrackPtr track = openAudio(file.path);
    LentFrame frame(*track);
    ASSERT_EQ(frame.decode(), kSuccess);
    EXPECT_THAT(reinterpret<int16_t>(frame.bytes()), ElementsAre(1, 2, 7, 8));

    ASSERT_EQ(frame.decode(), kFormatChanged);
    const KrAudioMediaInfo info = infoOf(*track);
    EXPECT_THAT(std::tie(info.channelCount, info.samplingFreq, info.scaleTime), FieldsAre(2, 32000, 32000));
    ASSERT_EQ(frame.decode(), kSuccess);
    EXPECT_EQ(copyOf(frame.bytes()), block.bytes);

    ASSERT_EQ(frame.decode(), kFormatChanged);
    EXPECT_EQ(infoOf(*track).channelCount, 2U);
    ASSERT_EQ(frame.decode(), kSuccess);
    // Eleven bytes are less than one frame of six 16-bit samples, which takes 12, so the block
    // comes out empty and still counts as a success.
    EXPECT_EQ(frame.size(), 0U);
}

TEST_F(Audio, RawPcmNeedsNoDecoderAndADecodersFormatWins) {
    ScriptedFile file({makeFormat(MEDIA_MIMETYPE_AUDIO_RAW, {{kKeyAudioPCMFormat, 2}, {kKeyTimeScale, 600}})});
    file.hasDecoder = false;
    KrAudioMediaInfo info = infoOf(*openAudio(file.path));
    EXPECT_THAT(std::tie(info.pcmFormat, info.scaleTime), FieldsAre(KR_PCM_8_BIT, 600));

    file.hasDecoder = true;
    file.streams = {makeFormat(MEDIA_MIMETYPE_AUDIO_AAC, {{kKeySampleRate, 22050}, {kKeyChannelCount, 1}})};
    file.decodedFormat = makeFormat("", {{kKeySampleRate, 44100}, {kKeyChannelCount, 2}});
    info = infoOf(*openAudio(file.path));
    // Rate and channels come from the decoder, but as the file gives no time scale, scaleTime is
    // the stream's own rate of 22050.
    EXPECT_THAT(std::tie(info.samplingFreq, info.channelCount, info.scaleTime), FieldsAre(44100, 2, 22050));
}

TEST_F(Audio, ABufferThatNeverComesBackIsTakenAfterTheWait) {
    const ScriptedFile file({makeFormat(MEDIA_MIMETYPE_AUDIO_AAC)}, {Step::frame(0)});
    // Made directly to shorten the wait to 1 ms. The frame below still holds its buffer when
    // deInit runs, so deInit waits in vain, takes the buffer and logs it.
    const TrackPtr track(new KrAudioTrack(std::chrono::milliseconds(1)));
    ASSERT_EQ(track->init(file.path.c_str()), kSuccess);
    LentFrame frame(*track);
    ASSERT_EQ(frame.decode(), kSuccess);
    const LogCapture log;
    EXPECT_EQ(track->deInit(), kSuccess);
    EXPECT_TRUE(log.contains("KrAudioTrack::deInit() free the MediaBuffer"));
}

}  // namespace
}  // namespace nuvorel::test
