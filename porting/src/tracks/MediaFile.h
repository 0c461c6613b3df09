#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "nuvorel/platform/media/MediaExtractor.h"
#include "tracks/file_types.h"
#include "tracks/stream_format.h"

namespace nuvorel {

/// A media file opened through the platform, for as long as it takes to pick streams: their sources outlive it.
class MediaFile {
public:
    /// The track and its method, as the log names them.
    struct Caller {
        StreamKind kind;
        const char* className;
        const char* method;
    };

    struct Stream {
        size_t index;
        android::sp<android::MetaData> format;
    };

    explicit MediaFile(Caller caller) : caller_(caller) {}

    /// Writes the type that the name gives, once the file has proved readable.
    /// @return kSuccess; kMissingResource; kNoUsableStream for an unknown extension; kProtectedContent.
    uint32_t open(const char* path, krFileType* type);

    /// These three need an open file.
    size_t streamCount() const { return mExtractor->countTracks(); }
    std::optional<Stream> firstStream(StreamKind kind) const;
    android::sp<android::MediaSource> sourceOf(const Stream& stream) const {
        return mExtractor->getTrack(stream.index);
    }

private:
    uint32_t createExtractor(const android::sp<android::DataSource>& source);

    Caller caller_;
    android::sp<android::MediaExtractor> mExtractor;
};

}  // namespace nuvorel
