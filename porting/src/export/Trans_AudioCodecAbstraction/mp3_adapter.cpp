#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "nuvorel/Trans_AudioCodecAbstraction.h"
#include "nuvorel/audio_track_properties.h"
#include "nuvorel/mp3_decoder_core.h"
#include "services/heap.h"
#include "services/text.h"

using namespace nuvorel;

char additionalaudiofile[256];

namespace {

constexpr int32_t kWindowBytes = 28272;
constexpr int32_t kFrameHeaderBytes = 4;
/// Enough frames to fill the bit reservoir at any bit rate.
constexpr int32_t kRunUpBytes = 4096;
/// Less than a block, and a frame on top of it.
constexpr uint32_t kCarryOverSamples = 2 * TOLV_MP3DEC_MAX_SAMPLES;

/// @return the bytes read, which are fewer than `length` only at the end of the file.
int32_t readUpTo(int32_t descriptor, uint8_t* buffer, int32_t length) {
    int32_t total = 0;
    int32_t count = 0;
    while (total < length && wy_read(descriptor, buffer + total, length - total, &count) != 0) total += count;
    return total;
}

/// Moves the unconsumed bytes to the front of the window and fills the rest.
void refill(Mp3AdapterState& mp3) {
    const int32_t kept = mp3.bytesHeld - mp3.bytesConsumed;
    wy_memmove(mp3.window, mp3.window + mp3.bytesConsumed, kept);
    mp3.bytesConsumed = 0;
    mp3.bytesHeld = kept + readUpTo(mp3.descriptor, mp3.window + kept, kWindowBytes - kept);
}

bool acquire(const char* path, sAudioTrackProperties& track) {
    Mp3AdapterState& mp3 = track.mp3;
    mp3.scratch = HeapArray<int32_t>::uninitialized(TOLV_MP3DEC_MAX_SAMPLES).release();
    mp3.params = allocateZeroed<TOLV_MP3DecParams>().release();
    mp3.window = HeapArray<uint8_t>::uninitialized(kWindowBytes).release();
    track.carryOverBuffer = HeapArray<int16_t>::zeroed(kCarryOverSamples).release();
    if (!mp3.scratch || !mp3.params || !mp3.window || !track.carryOverBuffer) return false;
    mp3.params->outputBits = 16;

    mp3.decoder = TOLV_MP3DecCreate();
    if (mp3.decoder == nullptr || TOLV_MP3DecInit(mp3.decoder) != TOLV_MP3DEC_OK) return false;
    mp3.descriptor = wy_open_file(path, WY_FILE_READ);
    mp3.hasFile = mp3.descriptor >= 0;
    return mp3.hasFile;
}

/// Leaves the window filled from the end of the ID3 tag on.
bool readTag(Mp3AdapterState& mp3) {
    refill(mp3);
    int32_t length = mp3.bytesHeld;
    int32_t tagBytes = 0;
    if (TOLV_MP3DecParseID3_Info(mp3.decoder, mp3.window, &tagBytes, mp3.params, &length) == TOLV_MP3DEC_OK) {
        mp3.bytesConsumed = tagBytes;
    } else {
        auto tag = HeapArray<uint8_t>::uninitialized(length);
        if (!tag) return false;
        std::copy_n(mp3.window, mp3.bytesHeld, tag.data());
        const int32_t missing = length - mp3.bytesHeld;
        if (readUpTo(mp3.descriptor, tag.data() + mp3.bytesHeld, missing) != missing) return false;
        TOLV_MP3DecParseID3_Info(mp3.decoder, tag.data(), &tagBytes, mp3.params, &length);
        mp3.bytesConsumed = mp3.bytesHeld;
    }
    refill(mp3);
    return true;
}

/// Decodes the next frame into the scratch block. @return the decoder's status; -6 only at the end of the file.
int32_t decodeFrame(Mp3AdapterState& mp3) {
    for (;;) {
        if (mp3.bytesHeld - mp3.bytesConsumed < TOLV_MP3DEC_INPUT_BYTES) refill(mp3);
        int32_t consumed = 0;
        const int32_t status = TOLV_MP3Decode(mp3.decoder, mp3.window + mp3.bytesConsumed,
                                              mp3.bytesHeld - mp3.bytesConsumed, mp3.scratch, &consumed);
        mp3.bytesConsumed += consumed;
        if (status != TOLV_MP3DEC_NEED_MORE_DATA || consumed == 0) return status;
    }
}

/// Where in the file the decoder is.
int64_t positionOf(const Mp3AdapterState& mp3) {
    return wy_tell(mp3.descriptor) - (mp3.bytesHeld - mp3.bytesConsumed);
}

bool seek(Mp3AdapterState& mp3, int64_t firstFrame, uint32_t seekMs) {
    mp3.bytesConsumed = mp3.bytesHeld;
    if (wy_lseek(mp3.descriptor, firstFrame, SEEK_SET) == 0) return false;
    // A time beyond the stream leaves the file at its end, which the first block reports.
    if (TOLV_MP3DecSeek(mp3.descriptor, seekMs) == 0) return true;

    // The frames to come may reach back over several others for their data. Without those they would be noise, or lost.
    const int64_t reached = positionOf(mp3);
    if (wy_lseek(mp3.descriptor, std::max(reached - kRunUpBytes, firstFrame), SEEK_SET) == 0) return false;
    while (positionOf(mp3) < reached) {
        if (decodeFrame(mp3) == TOLV_MP3DEC_NEED_MORE_DATA) break;
    }
    return true;
}

/// Locks on the stream, decodes its first frame and seeks.
bool start(Mp3AdapterState& mp3, uint32_t seekMs) {
    int32_t status = TOLV_MP3DecParseHeader(mp3.decoder, mp3.window, &mp3.bytesConsumed, mp3.params, mp3.bytesHeld);
    if (status < 0) {
        printf_wy("init_MP3_Dec TOLV_MP3DecParseHeader retval %d\n", status);
        return false;
    }
    const int64_t firstFrame = std::max<int64_t>(positionOf(mp3) - kFrameHeaderBytes, 0);
    if (status = decodeFrame(mp3); status < 0) {
        printf_wy("init_MP3_Dec TOLV_MP3Decode retval %d\n", status);
        return false;
    }
    if (status = TOLV_MP3DecGetParam(mp3.decoder, mp3.params, 0); status < 0) {
        printf_wy("init_MP3_Dec TOLV_MP3DecGetParam retval %d\n", status);
        return false;
    }
    return seekMs == 0 || seek(mp3, firstFrame, seekMs);
}

/// Decodes into the carry-over buffer until it holds `wanted` samples. @return 0, or the status that prevented it.
int32_t gather(sAudioTrackProperties& track, uint32_t wanted) {
    Mp3AdapterState& mp3 = track.mp3;
    while (mp3.carriedSamples < wanted) {
        int32_t status = decodeFrame(mp3);
        if (status == TOLV_MP3DEC_OK) status = TOLV_MP3DecGetParam(mp3.decoder, mp3.params, 0);
        if (status != TOLV_MP3DEC_OK) return status;
        // The decoder tells of a change only once, but none of the frames behind it suits the caller's blocks.
        if (mp3.params->channels != mp3.channels) return TOLV_MP3DEC_CHANNELS_CHANGED;
        std::memcpy(track.carryOverBuffer + mp3.carriedSamples, mp3.scratch, mp3.params->samples * sizeof(int16_t));
        mp3.carriedSamples += mp3.params->samples;
    }
    return TOLV_MP3DEC_OK;
}

/// Hands out the front of the carry-over buffer, with silence where that is short.
void deliver(sAudioTrackProperties& track, int16_t* out, uint32_t block) {
    int16_t* const carried = track.carryOverBuffer;
    const uint32_t count = std::min(track.mp3.carriedSamples, block);
    std::fill_n(std::copy_n(carried, count, out), block - count, 0);
    track.mp3.carriedSamples -= count;
    std::memmove(carried, carried + count, track.mp3.carriedSamples * sizeof(int16_t));
}

}  // namespace

uint32_t init_MP3_Dec_RE(const char* path, uint32_t* samplingRate, uint8_t* channels, uint32_t seekMs,
                         uint32_t reserved, sAudioTrackProperties* track) {
    if (dinit_MP3_Dec_RE(reserved, track) == 0 || path == nullptr) return 0;
    copyText(additionalaudiofile, path);
    Mp3AdapterState& mp3 = track->mp3;
    if (!acquire(path, *track) || !readTag(mp3) || !start(mp3, seekMs)) {
        dinit_MP3_Dec_RE(reserved, track);
        return 0;
    }
    *channels = mp3.channels = static_cast<uint8_t>(mp3.params->channels);
    *samplingRate = mp3.params->sampleRate;
    return 1;
}

uint32_t Decode_MP3_RE(int16_t* out, uint8_t* endOfFile, uint32_t /*reserved*/, sAudioTrackProperties* track) {
    Mp3AdapterState& mp3 = track->mp3;
    if (mp3.decoder == nullptr) return 0;
    const uint32_t block = mp3.channels * kMp3BlockSamples;
    int32_t status = TOLV_MP3DEC_OK;
    if (mp3.carriedSamples >= block) {
        printf_wy("%s", mp3.carriedSamples == block ? "decoding not required" : "should not come here");
    } else {
        if (std::exchange(mp3.firstCall, 0) != 0) {
            // The first block is discarded.
            const uint32_t carried = mp3.carriedSamples;
            status = gather(*track, block);
            mp3.carriedSamples = carried;
        }
        if (status == TOLV_MP3DEC_OK) status = gather(*track, block);
    }
    *endOfFile = status == TOLV_MP3DEC_NEED_MORE_DATA;
    if (status != TOLV_MP3DEC_OK && *endOfFile == 0) {
        printf_wy("Error in TOLV_MP3Decode\n Error code %d\n", status);
        return 0;
    }
    deliver(*track, out, block);
    return 1;
}

uint32_t dinit_MP3_Dec_RE(uint32_t /*reserved*/, sAudioTrackProperties* track) {
    Mp3AdapterState& mp3 = track->mp3;
    if (const int32_t status = TOLV_MP3DecDenit(mp3.decoder); status != TOLV_MP3DEC_OK) {
        printf_wy("Error in TOLV_MP3DecDsenit\n Error code %d\n", status);
        return 0;
    }
    wy_free(mp3.params);
    wy_free(mp3.scratch);
    wy_free(mp3.window);
    wy_free(std::exchange(track->carryOverBuffer, nullptr));
    if (mp3.hasFile) wy_close_file(mp3.descriptor);
    mp3 = {};
    mp3.firstCall = 1;
    printf_wy("TOLV_MP3DecDeinit\n ");
    return 1;
}
