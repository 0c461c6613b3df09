// What lies behind a writer_info.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "container/RW_porting.h"
#include "container/file_format.h"
#include "container/writer_3gp_RE/output_file.h"
#include "container/writer_3gp_RE/qcelp_rates.h"
#include "container/writer_3gp_RE/track_tables.h"
#include "nuvorel/writer_3gp_RE.h"
#include "services/heap.h"

namespace nuvorel::container {

/// The mdat box follows the ftyp box, and the samples follow its header.
inline constexpr uint32_t kMdatPosition = 24;

/// What the caller and the samples have told of the streams in one file.
struct StreamConfiguration {
    HeapArray<uint8_t> vol;
    HeapArray<uint8_t> mp4v_stsd;
    std::optional<h264_decode_info> h264;
    QcelpRates qcelpRates;
};

struct Writer : writer_info, HeapAllocated {
    static Writer& of(writer_info* handle) { return *static_cast<Writer*>(handle); }

    /// @return null when the file has no such track.
    TrackTables* track(TrackKind kind) {
        auto& tables = kind == TrackKind::kVideo ? video : audio;
        return tables ? &*tables : nullptr;
    }
    /// In the order of their boxes; either may be null.
    std::array<TrackTables*, 2> tracks() { return {track(TrackKind::kVideo), track(TrackKind::kAudio)}; }

    // For the life of the instance.
    uint32_t applicationId = 0;
    uint32_t slot = 0;
    TemporaryPath temporaryPrefix{};
    AudioSpecificConfig aac;
    QcelpFormat qcelp{};

    // From init_writer_RE to dinit_writer_RE.
    pthread_mutex_t* mutex = nullptr;
    writer_properties properties{};
    StreamConfiguration streams;
    OutputFile file;
    std::optional<TrackTables> video;
    std::optional<TrackTables> audio;
    bool initDone = false;     ///< Also cleared by write_info_RE, after which a write would land inside moov.
    bool writeFailed = false;  ///< The tables no longer match the data.
};

/// Holds the writer mutex, when the writer has one yet. It tests false when locking failed.
class WriterLock {
public:
    explicit WriterLock(Writer& writer) : slot_(&writer.mutex), locked_(rw_wrap_AcquireRWWriterMutex_RE(slot_)) {}
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    ~WriterLock() {
        if (locked_) rw_wrap_ReleaseRWWriterMutex_RE(slot_);
    }

    explicit operator bool() const { return locked_; }

private:
    pthread_mutex_t** slot_;
    bool locked_;
};

}  // namespace nuvorel::container
