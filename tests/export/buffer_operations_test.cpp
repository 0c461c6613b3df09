/*
 * Checks the arithmetic on PCM buffers, with no files or codecs: volume, fades, and the mixing of
 * up to three tracks into a frame. makeTrack() supplies a track with default settings and also
 * sets the global output rate to 8000 Hz.
 */
#include <gmock/gmock.h>

#include "nuvorel/export_properties.h"
#include "nuvorel/trans_audio.h"
#include "support/signal.h"

namespace nuvorel::test {
namespace {

using ::testing::ElementsAre;

sAudioTrackProperties makeTrack(uint32_t channels = 1) {
    sAudioTrackProperties track;
    vt_init_mixer_param(kPrimaryTrack, &track);
    track.track_noofchannel = channels;
    VtOutFileProperties.sampling_frequency = 8000;
    return track;
}

/// Applies the track's transition in pieces that do not line up with the fades' steps.
Pcm afterTransition(Pcm samples, sAudioTrackProperties track) {
    for (size_t done = 0; done < samples.size(); done += 700) {
        // The track came by value, so what the call keeps in it carries over from piece to piece,
        // while the caller's track stays as it was.
        EXPECT_EQ(VT_Audio_ApplyTransition(&samples[done], std::min<size_t>(700, samples.size() - done), 0, &track),
                  kSuccess);
    }
    return samples;
}

TEST(Volume, TruncatesTowardsZeroAndSaturates) {
    // At 50, -3 gives -1.5 and becomes -1. At 300, 20000 gives 60000 and stops at 32767.
    const std::pair<uint32_t, Pcm> cases[] = {
        {100, {-3, 20000, -20000}}, {50, {-1, 10000, -10000}}, {0, {0, 0, 0}}, {300, {-9, 32767, -32768}}};
    for (const auto& [level, expected] : cases) {
        sAudioTrackProperties track = makeTrack();
        track.track_VolumeLevel = level;
        EXPECT_EQ(afterTransition({-3, 20000, -20000}, track), expected);
    }
}

TEST(Fades, StepEvery1024FramesWithinTheirZones) {
    const Pcm steady(40000, 10000);
    sAudioTrackProperties track = makeTrack();
    track.fadeMode = kFadeIn;
    const Pcm in = afterTransition(steady, track);
    // A step adds 10000 * 1024 / 16000 = 640. The fifteenth reaches 9600, and the sixteenth would
    // give 10240 but stops at 10000.
    EXPECT_THAT((Pcm{in[0], in[1023], in[1024], in[15 * 1024 - 1], in[15 * 1024], in.back()}),
                ElementsAre(640, 640, 1280, 9600, 10000, 10000));

    track = makeTrack(2);
    track.fadeMode = kFadeInAndOut;
    track.fadeInZone = 0;
    EXPECT_EQ(afterTransition(steady, track), steady);
    track.fadeOutZone = 1;
    const Pcm out = afterTransition(Pcm(70000, 10000), track);
    // In stereo a step covers 2048 samples. The level falls by a thirtieth each time, so it is 0
    // after 61440 of the 70000.
    EXPECT_THAT((Pcm{out[0], out[2047], out[2048], out.back()}), ElementsAre(9666, 9666, 9333, 0));
}

TEST(Mixer, SumsTheTracksThatHaveAWholeFrameAndSaturatesOnce) {
    Pcm waiting[] = {{30000, 30000, 7}, {30000, 30000}, {-30000, 30000, 8, 9}};
    sAudioTrackProperties tracks[] = {makeTrack(), makeTrack(), makeTrack()};
    for (int i = 0; i < 3; ++i) {
        tracks[i].ReDecBuffer_Mix = waiting[i].data();
        tracks[i].track_OutBufSize = waiting[i].size();
    }
    Pcm frame = {1, 1};
    VT_ApplyAudioMix_new(frame.data(), VT_AUDIO_AAC, 2, &tracks[0], &tracks[1], &tracks[2]);
    // Saturating after each track would turn the first sum into 32767 - 30000 = 2767.
    EXPECT_THAT(frame, ElementsAre(30001, 32767));
    EXPECT_THAT((std::array{tracks[0].decodeNeeded, tracks[1].decodeNeeded, tracks[2].decodeNeeded}),
                ElementsAre(1, 1, 0));

    frame = {0, 0};
    // The first track has a single sample left, less than the frame of two, so its 7 stays out. A
    // null track is skipped.
    VT_ApplyAudioMix_new(frame.data(), VT_AUDIO_AAC, 2, &tracks[0], nullptr, &tracks[2]);
    EXPECT_THAT(frame, ElementsAre(8, 9));
}

}  // namespace
}  // namespace nuvorel::test
