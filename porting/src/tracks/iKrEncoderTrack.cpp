/*
 * Deletes encoder tracks through the shared deleteTrack and refuses both media info queries with
 * kBadArgument, leaving the caller's struct untouched.
 */
#include "nuvorel/iKrEncoderTrack.h"

#include "tracks/delete_track.h"

using namespace nuvorel;

iKrEncoderTrack::~iKrEncoderTrack() = default;

uint32_t iKrEncoderTrack::delTrackObject(iKrEncoderTrack* track) {
    return deleteTrack("iKrEncoderTrack", track);
}

uint32_t iKrEncoderTrack::getMediaInfo(KrVideoMediaInfo*) {
    return kBadArgument;
}

uint32_t iKrEncoderTrack::getAudioMediaInfo(KrAudioMediaInfo*) {
    return kBadArgument;
}
