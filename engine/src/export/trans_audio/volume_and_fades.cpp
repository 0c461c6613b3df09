/*
 * Scales 16-bit samples in place, first by the track's volume and then by its fades.
 * VT_Audio_ApplyTransition chooses the steps from the record's volume, fade mode and zone flags.
 * Both fades use one loop that moves the gain in steps, and the gains and frame counter stay in
 * the record, so a fade carries on from buffer to buffer.
 */
#include <algorithm>

#include "nuvorel/export_properties.h"
#include "nuvorel/trans_audio.h"
#include "nuvorel/wys_util.h"

using namespace nuvorel;

namespace {

constexpr uint32_t kFramesPerFadeStep = 1024;

int16_t scaled(int16_t sample, float gain) {
    // Clamping comes before the cast, which cannot hold larger values: 30000 at a gain of 1.5
    // gives 32767, not 45000.
    return static_cast<int16_t>(std::clamp<float>(static_cast<float>(sample) * gain, INT16_MIN, INT16_MAX));
}

/// Scales the buffer by `gain`, which `nextGain` moves on at the first frame of a fade and every 1024 frames after.
template <class NextGain>
void fade(int16_t* samples, uint32_t count, sAudioTrackProperties& track, float& gain, NextGain nextGain) {
    const uint32_t channels = track.track_noofchannel;
    const uint32_t frames = channels == 2 ? count / 2 : count;
    for (uint32_t frame = 0; frame < frames; ++frame) {
        // A counter of 0 means that no fade has begun. It reaches 1024 after 1024 frames; the next
        // frame moves the gain, takes it to 0 and at once counts it up to 1.
        if (track.fadeCounter == 0 || track.fadeCounter >= kFramesPerFadeStep) {
            gain = nextGain(gain);
            if (track.fadeCounter != 0) track.fadeCounter -= kFramesPerFadeStep;
        }
        ++track.fadeCounter;
        // With more than two channels the counter and gain advance, but the samples stay as they
        // are.
        if (channels > 2) continue;
        for (uint32_t channel = 0; channel < channels; ++channel, ++samples) *samples = scaled(*samples, gain);
    }
}

}  // namespace

uint32_t VT_track_VolumeAdjust(int16_t* samples, uint32_t count, uint32_t /*reserved*/, sAudioTrackProperties* track) {
    const float gain = static_cast<float>(track->track_VolumeLevel) / kFullVolume;
    std::transform(samples, samples + count, samples, [gain](int16_t sample) { return scaled(sample, gain); });
    return kSuccess;
}

uint32_t VT_track_ApplyFadIn(int16_t* samples, uint32_t count, sAudioTrackProperties* track) {
    const float steps = 2 * static_cast<float>(VtOutFileProperties.sampling_frequency) / kFramesPerFadeStep;
    // At 48000 Hz steps is 93.75, so a mono gain rises by about 0.0107 each time and is full after
    // 94 steps, about 2 s.
    const float step = 1 / steps / static_cast<float>(track->track_noofchannel);
    fade(samples, count, *track, track->fadeInGain, [step](float gain) { return std::min(gain + step, 1.0F); });
    return kSuccess;
}

uint32_t VT_track_ApplyFadOut(int16_t* samples, uint32_t count, sAudioTrackProperties* track) {
    // Whole-number division: 48000 / 512 gives 93.
    const uint32_t steps = VtOutFileProperties.sampling_frequency / (kFramesPerFadeStep / 2);
    const float step = 1 / static_cast<float>(steps) / static_cast<float>(track->track_noofchannel);
    // A gain that would fall below one step goes straight to 0, so the fade ends in true silence.
    fade(samples, count, *track, track->fadeOutGain,
         [step](float gain) { return gain - step < step ? 0 : gain - step; });
    return kSuccess;
}

uint32_t VT_Audio_ApplyTransition(int16_t* samples, uint32_t count, uint32_t reserved, sAudioTrackProperties* track) {
    if (track->track_VolumeLevel != kFullVolume) VT_track_VolumeAdjust(samples, count, reserved, track);

    const uint8_t mode = track->fadeMode;
    if ((mode == kFadeIn || mode == kFadeInAndOut) && track->fadeInZone == 1) {
        VT_track_ApplyFadIn(samples, count, track);
    }
    if ((mode == kFadeOut || mode == kFadeInAndOut) && track->fadeOutZone == 1) {
        if (mode == kFadeOut) printf_wy("Calling VT_ApplyFadOut_Aa for Additional Audio\n");
        VT_track_ApplyFadOut(samples, count, track);
    }
    return kSuccess;
}
