/*
 * Keeps the export's time counters and a fixed table of the sound that each item lost.
 * resetProgress clears both along with the film's sound stream; startItemRecord then moves the
 * table on to the next item.
 */
#include "export/progress.h"

#include <array>

#include "export/trans_audio/audio_pass.h"

uint32_t total_video_time_elapsed = 0;
uint32_t transcoded_video_time = 0;
uint32_t transcoded_audio_time = 0;
uint32_t total_audio_time_elapsed = 0;
uint32_t total_time_elapsed_for_audio = 0;

namespace nuvorel {
namespace {

double carriedAudioTime = 0;

/// For each item reached, in milliseconds. Kept without the heap, so that it outlives the export without holding
/// memory.
std::array<uint32_t, kItemsWithLossesTold> lostSound{};
uint32_t itemsReached = 0;

}  // namespace

std::atomic<uint32_t> lastQueuedStamp = 0;

void resetProgress() {
    total_video_time_elapsed = 0;
    transcoded_video_time = 0;
    transcoded_audio_time = 0;
    total_audio_time_elapsed = 0;
    total_time_elapsed_for_audio = 0;
    carriedAudioTime = 0;
    lastQueuedStamp = 0;
    lostSound.fill(0);
    itemsReached = 0;
    // The film's audio time is worked out from this stream's position, so the two start over
    // together.
    startFilmSound();
}

void startItemRecord() {
    ++itemsReached;
}

void addLostSound(uint32_t milliseconds) {
    // A loss before the first item or past the table's end is dropped.
    if (itemsReached != 0 && itemsReached <= lostSound.size()) lostSound[itemsReached - 1] += milliseconds;
}

uint32_t lostSoundOf(uint32_t index) {
    return index < lostSound.size() ? lostSound[index] : 0;
}

void addTranscodedAudio(double milliseconds) {
    // Two calls with 10.6 add 10, then 11 from the carried 11.2: 21 in all, not 20.
    carriedAudioTime += milliseconds;
    const auto whole = static_cast<uint64_t>(carriedAudioTime);
    transcoded_audio_time += static_cast<uint32_t>(whole);
    carriedAudioTime -= static_cast<double>(whole);
}

}  // namespace nuvorel
