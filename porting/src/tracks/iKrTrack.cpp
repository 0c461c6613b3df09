/*
 * Supplies the base behaviour of a decoding track: construction and destruction are logged,
 * deletion goes through the shared deleteTrack, and optional operations answer with a fixed
 * result. Most of these refuse with kBadArgument, and none writes to its arguments.
 */
#include "nuvorel/iKrTrack.h"

#include "nuvorel/wys_util.h"
#include "tracks/delete_track.h"

using namespace nuvorel;

iKrTrack::iKrTrack() {
    printf_wy("iKrTrack");
}

iKrTrack::~iKrTrack() {
    printf_wy("~iKrTrack des");
}

// Does not call deInit itself; TrackCloser does that first for a track that is still alive.
uint32_t iKrTrack::delTrackObject(iKrTrack* track) {
    return deleteTrack("iKrTrack", track);
}

// Reports success without writing the time, so a caller must set its variable beforehand.
uint32_t iKrTrack::getPreviousIFrameTimeStamp(uint32_t*) {
    return kSuccess;
}

uint32_t iKrTrack::getClosestIFrameTimeStamp(uint32_t*) {
    return kSuccess;
}

uint32_t iKrTrack::getVideoInfo(KrVideoMediaInfo*) {
    return kBadArgument;
}

uint32_t iKrTrack::getAudioInfo(KrAudioMediaInfo*) {
    return kBadArgument;
}

uint32_t iKrTrack::getImageInfo(KrImageMediaInfo*) {
    return kBadArgument;
}

uint32_t iKrTrack::configureKenBurns(KrKenburnConfigInfo) {
    return kBadArgument;
}

uint32_t iKrTrack::setImageOutputProperties(uint32_t, uint32_t) {
    return kBadArgument;
}

uint32_t iKrTrack::getImageOutputProperties(uint32_t*, uint32_t*, uint32_t*) {
    return kBadArgument;
}

uint32_t iKrTrack::getPNGImageOutputProperties(uint32_t*, uint32_t*, uint32_t*) {
    return kBadArgument;
}

uint32_t iKrTrack::setPNGDecodeMode(uint32_t) {
    return kBadArgument;
}

// Returns the mode itself and not a result code, so 0 is a value here.
uint32_t iKrTrack::getPNGDecodeMode() {
    return 0;
}

uint32_t iKrTrack::generateAFrameForTransition(void**, uint32_t*, uint32_t*) {
    return kBadArgument;
}

uint32_t iKrTrack::setTargetFramerate(uint32_t, uint32_t) {
    return kBadArgument;
}

uint32_t iKrTrack::generateAFramewithTargetfps(void**, uint32_t*, uint32_t*) {
    return kBadArgument;
}

uint32_t iKrTrack::getHwPPHandle(void**) {
    return kBadArgument;
}
