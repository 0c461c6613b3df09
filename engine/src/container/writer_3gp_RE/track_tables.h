#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "container/writer_3gp_RE/spill_table.h"

namespace nuvorel::container {

enum class TrackKind { kVideo, kAudio };

/// The sample tables of one track. A call that answers false has lost entries, and the tables are then useless.
class TrackTables {
public:
    TrackTables(TrackKind kind, const TemporaryPath& prefix);

    bool isVideo() const { return kind_ == TrackKind::kVideo; }
    const char* name() const { return isVideo() ? "video" : "audio"; }
    /// The name as file names and log lines shorten it.
    const char* tag() const { return isVideo() ? "vid" : "aud"; }

    /// In the order of their boxes. Audio has no stss.
    std::span<SpillTable> tables() { return std::span(tables_).first(isVideo() ? kTableKinds : kStss); }
    /// Takes one step on each table, until one fails.
    bool eachTable(bool (SpillTable::*step)());

    /// Lists the next sample in stts, stsz and stss.
    bool addSample(uint32_t size, uint32_t duration, bool sync);
    /// Lists the next chunk in stsc and stco.
    bool addChunk(uint32_t position, uint32_t samples);
    /// Adds the bytes from `start` to `end` to the newest chunk when they follow its last sample, else as a new chunk.
    bool placeSample(uint32_t start, uint32_t end);

    /// Any thread may ask.
    uint32_t sampleCount() const { return sampleCount_.load(std::memory_order_relaxed); }
    /// In the track's time scale, modulo 2^32.
    uint32_t duration() const { return duration_; }
    uint64_t sampleBytes() const { return sampleBytes_; }
    /// @return the one size that stsz gives in place of its entries, or 0. Only audio uses that form.
    uint32_t constantSize() const { return isVideo() ? 0 : commonSize_; }
    /// @return no less than the bytes of all entries, in any form of stsz, with one more sample in a chunk of its own.
    uint64_t entryBytesWithNextSample() const;

private:
    bool append(TableKind kind, std::initializer_list<uint32_t> words);
    bool update_stts_tbl(uint32_t duration);

    TrackKind kind_;
    std::array<SpillTable, kTableKinds> tables_;
    std::atomic<uint32_t> sampleCount_ = 0;
    uint32_t duration_ = 0;
    uint64_t sampleBytes_ = 0;
    uint32_t lastDuration_ = 0;
    uint32_t commonSize_ = 0;
    uint32_t endOfLastSample_ = 0;
};

}  // namespace nuvorel::container
