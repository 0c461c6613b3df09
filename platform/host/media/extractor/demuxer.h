#pragma once

#include <optional>
#include <vector>

#include "media/extractor/byte_digest.h"
#include "media/libav.h"
#include "nuvorel/platform/media/DataSource.h"

namespace nuvorel::host {

/// A stretch of a file's bytes.
struct ByteRange {
    int64_t offset;
    int64_t size;
};

/// The stretches that were read, in the order read, and the digest of their bytes as they were read.
struct BytesRead {
    std::vector<ByteRange> stretches;
    uint64_t digest;
};

/// libavformat on a data source, with a position of its own. It opens nothing else, whatever the content refers to.
class Demuxer {
public:
    enum class Purpose {
        kDescribe,  ///< Decodes the beginning of each stream to learn what the container does not say.
        kRead,      ///< Does so only where the packets' times depend on it.
    };

    /// @return null when the source holds none of the containers that the framework offers.
    static std::unique_ptr<Demuxer> open(const sp<DataSource>& source, Purpose purpose);

    std::span<AVStream* const> streams() const { return {context_->streams, context_->nb_streams}; }
    const AVFormatContext& context() const { return *context_; }

    /// @return the packet that the next read would see first; null when there is none.
    const AVPacket* peek();

    /// From now on only this stream is read. @return false when there is none of that index.
    bool select(int index);

    /// @return OK with a packet, which is not empty unless `keepEmpty`; ERROR_END_OF_STREAM, ERROR_MALFORMED or
    /// ERROR_IO.
    status_t read(AVPacket& packet, bool keepEmpty = false);

    /// Goes to somewhere near `timestamp`, in the stream's time base, and usually before it.
    bool seek(int64_t timestamp);

    /// Whether the next packet is the file's first.
    bool untouched() const { return untouched_; }

    bool isOgg() const;

    /// @return the samples of all streams, where the container lists every one and a read that fails passes over the
    /// sample that it could not read; else 0.
    size_t samplesListed() const;

    /// A demuxer opened to describe notes what it reads of the file, until this is called.
    /// @return what it read; nothing when a read failed, when the demuxer was opened only to read, or when the
    /// stretches were too many to keep.
    std::optional<BytesRead> takeBytesRead();

private:
    struct IoFreer {
        void operator()(AVIOContext* io) const;
    };

    explicit Demuxer(sp<DataSource> source) : source_(std::move(source)) {}

    bool openContainer();
    bool findStreamInfo();
    status_t readAnyStream(AVPacket& packet);
    bool isCutShort() const;
    /// @return whether the packet that was last read for lay at or past the end of the file.
    bool wentPastTheEnd() const;
    bool listsEverySample() const;
    void noteRead(int64_t offset, std::span<const uint8_t> bytes);
    static int readBytes(void* opaque, uint8_t* data, int size);
    static int64_t seekBytes(void* opaque, int64_t offset, int whence);

    sp<DataSource> source_;
    int64_t position_ = 0;
    bool ioFailed_ = false;
    bool readPastEnd_ = false;  ///< A read or a seek reached the end since the last read of a packet began.
    std::unique_ptr<AVIOContext, IoFreer> io_;
    std::unique_ptr<AVFormatContext, FreeWith<avformat_close_input>> context_;
    Packet peeked_;
    int selected_ = -1;
    bool untouched_ = true;
    bool noting_ = false;
    bool notesLost_ = false;  ///< Too many stretches were read, or a read failed, while noting.
    BytesRead bytesRead_{};
    ByteDigest digest_;
};

}  // namespace nuvorel::host
