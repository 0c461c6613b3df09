// How far the running export has come, in milliseconds. Only the export's thread uses these.
#pragma once

#include <atomic>
#include <cstdint>

/// The windows of the items already passed: where on the time line the current item begins.
extern uint32_t total_video_time_elapsed;

/// Where on the time line the video and the audio written so far end.
extern uint32_t transcoded_video_time;
extern uint32_t transcoded_audio_time;

/// The audio time that lies before an audio pass. An export keeps both at 0.
extern uint32_t total_audio_time_elapsed;
extern uint32_t total_time_elapsed_for_audio;

namespace nuvorel {

/// The place on the time line of the last frame that went to the video encoder. Other threads may read it.
extern std::atomic<uint32_t> lastQueuedStamp;

void resetProgress();

/// The items, from the first, whose lost sound is told.
inline constexpr uint32_t kItemsWithLossesTold = 1024;

/// Starts the record of the next item, in list order, with nothing of its sound lost.
void startItemRecord();

/// Adds to what of the current item's sound was lost to samples that could not be read or decoded.
void addLostSound(uint32_t milliseconds);

/// @return what the item at `index` lost so; 0 for an item that was not reached.
uint32_t lostSoundOf(uint32_t index);

/// Adds to transcoded_audio_time. Fractions of a millisecond are carried, so that items do not add up to a drift.
void addTranscodedAudio(double milliseconds);

}  // namespace nuvorel
