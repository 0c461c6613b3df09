#pragma once

#include <cstddef>
#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/platform/media/DataSource.h"
#include "nuvorel/platform/media/MediaSource.h"

namespace android {

/// The tracks of a file, in the container's order and without its cover art. One thread uses it at a time.
class NUVOREL_API MediaExtractor : public RefBase {
public:
    /// Finds the container by its content; `mime` is only a hint.
    /// @return null when `source` is null or holds no container that is known.
    static sp<MediaExtractor> Create(const sp<DataSource>& source, const char* mime = nullptr);

    virtual size_t countTracks() = 0;

    /// Every track has kKeyMIMEType. An audio track's rate and channel count are those that its decoder delivers.
    /// @return null when there is no such track.
    virtual sp<MetaData> getTrackMetaData(size_t index, uint32_t flags = 0) = 0;

    /// A source of the track's samples, stamped with their presentation times. It has a position of its own and may
    /// outlive the extractor. For MEDIA_MIMETYPE_AUDIO_RAW it delivers interleaved 16-bit PCM and needs no decoder.
    /// @return null when there is no such track or it cannot be opened.
    virtual sp<MediaSource> getTrack(size_t index) = 0;

    /// Describes the file. Never null.
    virtual sp<MetaData> getMetaData() = 0;

protected:
    ~MediaExtractor() override;
};

}  // namespace android
