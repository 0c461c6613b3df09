/*
 * Keeps the sample tables of one track in step as samples and chunks arrive. Samples go to stts,
 * stsz and stss, chunks to stsc and stco, and the running totals are kept beside them for the size
 * check and the headers.
 */
#include "container/writer_3gp_RE/track_tables.h"

#include <algorithm>
#include <functional>

#include "container/failure.h"

namespace nuvorel::container {
namespace {

constexpr uint32_t kSampleCountWord = 0;      // of stts
constexpr uint32_t kSamplesPerChunkWord = 1;  // of stsc
constexpr uint32_t kSampleDescriptionIndex = 1;

}  // namespace

// The order has to follow the values of TableKind, which index the array, with stss last so that
// tables() can leave it out for audio.
TrackTables::TrackTables(TrackKind kind, const TemporaryPath& prefix)
    : kind_(kind),
      tables_{{{kStts, prefix, tag()},
               {kStsc, prefix, tag()},
               {kStsz, prefix, tag()},
               {kStco, prefix, tag()},
               {kStss, prefix, tag()}}} {}

bool TrackTables::eachTable(bool (SpillTable::*step)()) {
    const auto all = tables();
    return std::all_of(all.begin(), all.end(), std::mem_fn(step));
}

bool TrackTables::append(TableKind kind, std::initializer_list<uint32_t> words) {
    return tables_[kind].append(words) || fail("writer_3gp: %s %s writing failed\n", tag(), kTableFormats[kind].name);
}

// Durations of 40, 40 and 33 give the entries {2, 40} and {1, 33}. A run whose entry has been
// spilled goes on in a new entry, and so does a first sample of duration 0, which equals the
// initial lastDuration_.
bool TrackTables::update_stts_tbl(uint32_t duration) {
    duration_ += duration;
    const bool sameRun = std::exchange(lastDuration_, duration) == duration && tables_[kStts].holdsNewest();
    if (!sameRun) return append(kStts, {1, duration});
    tables_[kStts].incrementNewest(kSampleCountWord);
    return true;
}

// `sync` has to be false for audio, whose stss is not among tables().
bool TrackTables::addSample(uint32_t size, uint32_t duration, bool sync) {
    const uint32_t number = sampleCount() + 1;
    if (!update_stts_tbl(duration) || !append(kStsz, {size})) return false;
    if (sync && !tables_[kStss].append({number})) return fail("writer_3gp:update_vid_stss_tbl failed\n");
    // Sizes 32, 32 and 20 give 32, 32 and 0; after that it stays 0, as no later non-zero size
    // equals it.
    commonSize_ = number == 1 || size == commonSize_ ? size : 0;
    sampleBytes_ += size;
    sampleCount_.store(number, std::memory_order_relaxed);
    return true;
}

bool TrackTables::addChunk(uint32_t position, uint32_t samples) {
    const uint32_t number = tables_[kStco].entryCount() + 1;
    return append(kStsc, {number, samples, kSampleDescriptionIndex}) && append(kStco, {position});
}

// If audio fills 1032 to 1064 after a video sample that ended at 1032, the next video sample
// starts at 1064 and opens a new chunk. Had it started at 1032, the newest stsc entry would count
// one more.
bool TrackTables::placeSample(uint32_t start, uint32_t end) {
    if (std::exchange(endOfLastSample_, end) != start) return addChunk(start, 1);
    tables_[kStsc].incrementNewest(kSamplesPerChunkWord);
    return true;
}

uint64_t TrackTables::entryBytesWithNextSample() const {
    uint64_t bytes = 0;
    for (const SpillTable& table : tables_) bytes += table.bodyBytes() + table.format().entryBytes;
    return bytes;
}

}  // namespace nuvorel::container
