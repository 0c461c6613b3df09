/*
 * Resets a whole track record, pointers included, then sets the fields that start otherwise; close
 * an open track first.
 */
#include "nuvorel/audio_track_properties.h"

void vt_init_mixer_param(uint32_t /*trackIndex*/, sAudioTrackProperties* track) {
    *track = {};
    track->decodeNeeded = 1;
    track->track_VolumeLevel = nuvorel::kFullVolume;
    track->fadeOutGain = 1.0F;
    track->fadeInZone = 1;
    track->mp3.firstCall = 1;
}
