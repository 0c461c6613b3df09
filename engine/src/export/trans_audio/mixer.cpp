/*
 * Adds the waiting samples of up to three tracks onto what the frame already holds, then takes
 * them out of each track's buffer.
 */
#include <algorithm>
#include <array>
#include <span>

#include "nuvorel/trans_audio.h"
#include "nuvorel/wys_util.h"

uint32_t VT_ApplyAudioMix_new(int16_t* frame, uint8_t /*outputCodec*/, uint32_t samples, sAudioTrackProperties* primary,
                              sAudioTrackProperties* additional1, sAudioTrackProperties* additional2) {
    std::array tracks = {primary, additional1, additional2};
    const auto sitsOut = [samples](const sAudioTrackProperties* track) {
        // A track with too few samples waiting is left out whole and keeps them, so callers cap
        // `samples` to what it holds.
        return track == nullptr || track->ReDecBuffer_Mix == nullptr || track->track_OutBufSize < samples;
    };
    const std::span taking(tracks.begin(), std::remove_if(tracks.begin(), tracks.end(), sitsOut));

    for (uint32_t i = 0; i < samples; ++i) {
        // Summed in 32 bits and then clamped: 30000 + 10000 gives 32767 instead of wrapping round.
        int32_t sum = frame[i];
        for (const sAudioTrackProperties* track : taking) sum += track->ReDecBuffer_Mix[i];
        frame[i] = static_cast<int16_t>(std::clamp<int32_t>(sum, INT16_MIN, INT16_MAX));
    }

    for (sAudioTrackProperties* track : taking) {
        track->track_OutBufSize -= samples;
        std::copy_n(track->ReDecBuffer_Mix + samples, track->track_OutBufSize, track->ReDecBuffer_Mix);
        // With 1500 waiting and 1024 taken, 476 stay, too few for another such call.
        track->decodeNeeded = track->track_OutBufSize < samples;
        if (track->decodeNeeded != 0) printf_wy("No of LeftOut sample is %d\n", track->track_OutBufSize);
    }
    return nuvorel::kSuccess;
}
