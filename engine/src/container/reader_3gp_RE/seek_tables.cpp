/*
 * Builds the look-up tables while a file is being opened and answers seeks from them by binary
 * search. For video it lists sync samples with their time and their place in the stts runs, taken
 * from stss or, without it, spread evenly as guesses. For audio it keeps the first sample number
 * of each run. Both searches need entries that never fall, and the building code sees to that.
 */
#include "container/reader_3gp_RE/seek_tables.h"

#include <algorithm>

namespace nuvorel::container {
namespace {

/// Turns rising sample numbers into points, in one pass over the runs of stts.
class PointCollector {
public:
    PointCollector(TableWindow& runs, HeapVector<SyncTable::Point>& points) : runs_(runs), points_(points) {}

    /// Drops a number that does not rise, or that stts or a 32-bit time does not reach.
    /// @return false when the file or memory fails.
    bool add(uint32_t sample) {
        // The run and its totals only move forward, so an earlier sample could no longer be
        // placed. Starting from 0 also drops a sample number of 0.
        if (sample <= lastSample_) return true;
        lastSample_ = sample;
        for (; const TableWindow::Entry* entry = runs_.at(run_); ++run_) {
            const auto [samples, duration] = *entry;
            // With runs of 10 samples lasting 100 and 5 lasting 200, sample 12 passes the first
            // run, leaving start sample 11 and time 1000. It is then index 1 of the second run, at
            // time 1200.
            const uint32_t indexInRun = sample - runSample_;
            if (indexInRun < samples) {
                const uint64_t time = runTime_ + uint64_t{indexInRun} * duration;
                // A time beyond 32 bits counts as success without a point; only a failed append
                // returns false.
                return time > UINT32_MAX || points_.append({sample, static_cast<uint32_t>(time), {run_, indexInRun}});
            }
            runSample_ += samples;
            runTime_ += uint64_t{samples} * duration;
        }
        // The loop ends both at the end of the table and on a failed read, and only the latter is
        // an error.
        return !runs_.readFailed();
    }

private:
    TableWindow& runs_;
    HeapVector<SyncTable::Point>& points_;
    uint32_t lastSample_ = 0;
    uint32_t run_ = 0;
    uint32_t runSample_ = 1;
    uint64_t runTime_ = 0;
};

}  // namespace

bool SyncTable::init_video_stss(InputFile& file, Box stss, TrackReader& track, uint32_t milliseconds) {
    PointCollector collector(track.runs(), points_);
    synthesised_ = !stss;
    if (synthesised_) {
        const uint32_t seconds = std::max(milliseconds / 1000, 1U);
        // A track of 10 seconds with 150 samples gets 15 per second and 10 points: samples 1, 15,
        // 30 and so on up to 135. The lower limits of 1 keep short or sparse tracks from dividing
        // by 0.
        const uint32_t perSecond = std::max(track.sampleCount() / seconds, 1U);
        const uint32_t count = track.sampleCount() / perSecond;
        if (!points_.reserve(count)) return false;
        for (uint32_t second = 0; second < count; ++second) {
            if (!collector.add(std::max(second * perSecond, 1U))) return false;
        }
        return true;
    }

    TableWindow numbers;
    if (!numbers.open(file, kStss, stss) || !points_.reserve(numbers.count())) return false;
    for (uint32_t i = 0; i < numbers.count(); ++i) {
        const TableWindow::Entry* number = numbers.at(i);
        // A sync sample past the end of the track fails the open, whereas add would quietly drop
        // it.
        if (number == nullptr || number->front() > track.frameCount() || !collector.add(number->front())) return false;
    }
    return true;
}

SyncTable::Point SyncTable::choose(uint32_t time, bool previous) const {
    if (points_.empty()) return {};
    const Point* reached =
        std::partition_point(points_.begin(), points_.end(), [&](const Point& point) { return point.time < time; });
    // With points at 0, 1000 and 2000, time 1500 gives 1000 with previous and 2000 without. Time
    // 2500 lies past them all and gives 2000 with previous, otherwise 0.
    if (reached == points_.end()) return previous ? points_.back() : points_[0];
    return previous && reached != points_.begin() && reached->time > time ? reached[-1] : *reached;
}

bool RunIndex::init_audio_stts_index(TableWindow& runs) {
    firstSamples_ = HeapArray<uint32_t>::uninitialized(uint64_t{runs.count()} + 1);
    if (!firstSamples_) return false;
    firstSamples_[0] = 1;
    for (uint32_t run = 0; const TableWindow::Entry* entry = runs.at(run); ++run) {
        // Added as doubles and capped, because a sum that wrapped around would break the rising
        // order that locate searches by.
        firstSamples_[run + 1] = saturate<uint32_t>(static_cast<double>(firstSamples_[run]) + entry->front());
    }
    return !runs.readFailed();
}

RunPosition RunIndex::locate(uint32_t index) const {
    const uint32_t sample = index + 1;
    // Runs of 10 and 5 samples give the table 1, 11, 16. Index 11 is sample 12, the first larger
    // entry is 16, and one step back is run 1 with offset 1. Taking the last of equal entries also
    // skips runs without samples.
    const uint32_t* first = std::upper_bound(firstSamples_.begin(), firstSamples_.end(), sample) - 1;
    return {static_cast<uint32_t>(first - firstSamples_.begin()), sample - *first};
}

}  // namespace nuvorel::container
