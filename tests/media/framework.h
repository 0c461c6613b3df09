// Opening files through the media framework and reading from its sources.
#pragma once

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "nuvorel/platform/media/MediaExtractor.h"
#include "nuvorel/platform/media/OMXCodec.h"
#include "support/command.h"
#include "support/files.h"

namespace nuvorel::test {

using namespace android;
using ReadOptions = MediaSource::ReadOptions;

inline sp<MediaExtractor> openExtractor(const std::string& path) {
    return MediaExtractor::Create(DataSource::CreateFromURI(path.c_str()));
}

/// The extractor is gone when this returns, and so is the connection when makeCodec does.
inline sp<MediaSource> openTrack(const std::string& path, size_t index = 0) {
    const sp<MediaExtractor> extractor = openExtractor(path);
    return extractor ? extractor->getTrack(index) : nullptr;
}

inline sp<MediaSource> makeCodec(const sp<MediaSource>& source, bool encoder = false) {
    OMXClient client;
    client.connect();
    return source ? OMXCodec::Create(client.interface(), source->getFormat(), encoder, source) : nullptr;
}

/// @return a started source of the track's decoded frames.
inline sp<MediaSource> openDecoded(const std::string& path, size_t index = 0) {
    sp<MediaSource> source = openTrack(path, index);
    if (source && source->getFormat()->cStringOr(kKeyMIMEType, "") != std::string(MEDIA_MIMETYPE_AUDIO_RAW)) {
        source = makeCodec(source);
    }
    if (source) source->start();
    return source;
}

struct Read {
    status_t status = OK;
    int64_t time = -1;
    Bytes bytes;

    bool operator==(const Read&) const = default;
};

inline Read readOne(MediaSource& source, std::optional<int64_t> seekTo = {},
                    ReadOptions::SeekMode mode = ReadOptions::SEEK_PREVIOUS_SYNC) {
    ReadOptions options;
    if (seekTo) options.setSeekTo(*seekTo, mode);
    MediaBuffer* buffer = nullptr;
    const status_t status = source.read(&buffer, &options);
    const MediaBufferPtr owner(buffer);
    if (buffer == nullptr) return {status, -1, {}};
    return {status, buffer->meta_data()->int64Or(kKeyTime, -1), Bytes(buffer->range().begin(), buffer->range().end())};
}

/// Reads until the status is not OK, and expects it to be `end`.
inline std::vector<Read> readAll(MediaSource& source, status_t end = ERROR_END_OF_STREAM) {
    std::vector<Read> reads;
    Read read;
    while ((read = readOne(source)).status == OK) reads.push_back(read);
    EXPECT_EQ(read.status, end);
    return reads;
}

inline Bytes joined(const std::vector<Read>& reads) {
    Bytes bytes;
    for (const Read& read : reads) bytes.insert(bytes.end(), read.bytes.begin(), read.bytes.end());
    return bytes;
}

}  // namespace nuvorel::test
