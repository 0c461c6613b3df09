#pragma once

#include "nuvorel/api.h"
#include "nuvorel/platform/media/MediaSource.h"

namespace android {

/// Writes the coded streams of its sources to a file. One thread uses it at a time.
class NUVOREL_API MediaWriter : public RefBase {
public:
    /// Adds a track, before the start. @return OK, or ERROR_UNSUPPORTED for a stream that the file cannot hold.
    virtual status_t addSource(const sp<MediaSource>& source) = 0;

    /// Starts the sources, each of which is then read on a thread of its own, and returns at once. `parameters` may
    /// give kKeyRotation, kKeyTitle, kKeyArtist and kKeyAlbum.
    /// @return OK; ERROR_IO when the file cannot be made; UNKNOWN_ERROR without a source or when started before.
    virtual status_t start(MetaData* parameters = nullptr) = 0;

    /// Stops the sources, which need not have ended, writes what they had already taken in and finishes the file.
    /// @return OK, or a negative status when the writer was not started or the file is not sound.
    virtual status_t stop() = 0;

protected:
    ~MediaWriter() override;
};

/// Writes an MP4 file, whatever the path's extension. Destroying a started writer stops it.
class NUVOREL_API MPEG4Writer final : public MediaWriter, public FallibleNew {
public:
    /// `path` is a device path; the file is made by start.
    explicit MPEG4Writer(const char* path);

    /// @return OK when the writer could be made, which every other call needs.
    status_t initCheck() const;

    status_t addSource(const sp<MediaSource>& source) override;
    status_t start(MetaData* parameters = nullptr) override;
    status_t stop() override;

private:
    ~MPEG4Writer() override;

    sp<MediaWriter> backend_;
};

}  // namespace android
