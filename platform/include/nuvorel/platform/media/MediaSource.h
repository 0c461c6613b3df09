#pragma once

#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/platform/media/MediaBuffer.h"
#include "nuvorel/platform/media/MediaDefs.h"
#include "nuvorel/platform/media/MetaData.h"

namespace android {

class MediaBufferGroup;

/// A stream of buffers: a track of a file, a codec, or a queue of the engine's own.
class NUVOREL_API MediaSource : public virtual RefBase {
public:
    class ReadOptions {
    public:
        enum SeekMode : int32_t {
            SEEK_PREVIOUS_SYNC = 0,  ///< The last sync sample at or before the time, else the first.
            SEEK_CLOSEST_SYNC = 2,   ///< The sync sample nearest the time, on either side.
        };

        /// Every read that is given these options seeks, until clearSeekTo.
        void setSeekTo(int64_t microseconds, SeekMode mode) {
            seeks_ = true;
            time_ = microseconds;
            mode_ = mode;
        }
        void clearSeekTo() { seeks_ = false; }

        /// @return false, having written nothing, when no seek is set.
        bool getSeekTo(int64_t* microseconds, SeekMode* mode) const {
            if (!seeks_) return false;
            *microseconds = time_;
            *mode = mode_;
            return true;
        }

    private:
        bool seeks_ = false;
        int64_t time_ = 0;
        SeekMode mode_ = SEEK_PREVIOUS_SYNC;
    };

    virtual status_t start(MetaData* parameters = nullptr) = 0;

    /// The framework's own sources may be stopped twice, and destroyed without a stop.
    virtual status_t stop() = 0;

    /// Complete before the start and before any read.
    virtual sp<MetaData> getFormat() = 0;

    /// Takes the next buffer, which is the caller's to release. One thread reads at a time.
    /// @return OK; ERROR_END_OF_STREAM, again at every read until a seek; INFO_FORMAT_CHANGED; ERROR_MALFORMED; or
    /// another negative status.
    virtual status_t read(MediaBuffer** buffer, const ReadOptions* options = nullptr) = 0;

    /// Both answer ERROR_UNSUPPORTED.
    virtual status_t pause();
    virtual status_t setBuffers(MediaBufferGroup* buffers);

protected:
    MediaSource() = default;
    ~MediaSource() override;
};

}  // namespace android
