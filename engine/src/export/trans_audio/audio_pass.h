#pragma once

#include <cstdint>

#include "nuvorel/trans_audio.h"

namespace nuvorel {

// The sound of an export runs on from item to item in one stream of frames. Its time line is the video's, and its
// samples are counted, so that every item's sound lies where its picture does.

/// Empties the export's stream, before the export writes anything.
void startFilmSound();

/// Gives the stream the track's sound from `from` to `to` (milliseconds on the time line): behind silence when the
/// stream has not reached `from` yet, and without its first samples when the stream has passed it. The last frame may
/// wait for what follows. @return as VT_Start_Audio_Transcoding.
uint32_t writeFilmSound(sAudioTrackProperties* track, writer_info* writer, uint32_t from, uint32_t to);

/// Ends the stream with silence to a whole frame and writes what the encoder still holds.
/// @return 1; 17; the failure of the encoder or the writer.
uint32_t finishFilmSound(writer_info* writer);

}  // namespace nuvorel
