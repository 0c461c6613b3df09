#include "media/extractor/demuxer.h"

#include <span>
#include <utility>
#include <vector>

namespace nuvorel::host {
namespace {

constexpr char kContainers[] = "mov,avi,matroska,asf,ogg,flv,mp3,aac,wav,m4v,amr";
constexpr int kIoBufferSize = 32 * 1024;

/// Any bytes at all can look faintly like MPEG audio; two good frames in a row score this.
constexpr int kLowestProbeScore = 5;

/// An MPEG-4 picture of no more bytes than this is not coded: it is only a header.
constexpr int kLargestPlaceholder = 8;

// Where a B picture is packed into the sample of the I picture before it, its own sample holds an empty I picture.
bool isPlaceholder(const AVPacket& packet, const AVStream& stream) {
    return stream.codecpar->codec_id == AV_CODEC_ID_MPEG4 && packet.size <= kLargestPlaceholder;
}

/// A description made of more separate stretches than this is not worth keeping.
constexpr size_t kMostStretchesNoted = 4096;

int refuseToOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

}  // namespace

void Demuxer::IoFreer::operator()(AVIOContext* io) const {
    av_freep(&io->buffer);
    avio_context_free(&io);
}

std::unique_ptr<Demuxer> Demuxer::open(const sp<DataSource>& source, Purpose purpose) {
    std::unique_ptr<Demuxer> demuxer(new Demuxer(source));
    demuxer->noting_ = purpose == Purpose::kDescribe;
    if (!demuxer->openContainer()) return nullptr;
    if (purpose == Purpose::kRead && demuxer->listsEverySample()) return demuxer;
    return demuxer->findStreamInfo() ? std::move(demuxer) : nullptr;
}

bool Demuxer::openContainer() {
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (buffer == nullptr) return false;
    io_.reset(avio_alloc_context(buffer, kIoBufferSize, 0, this, readBytes, nullptr, seekBytes));
    if (!io_) {
        av_free(buffer);
        return false;
    }

    AVFormatContext* context = avformat_alloc_context();
    if (context == nullptr) return false;
    context->pb = io_.get();
    context->io_open = refuseToOpen;
    if (av_opt_set(context, "format_whitelist", kContainers, 0) < 0) {
        avformat_free_context(context);
        return false;
    }
    if (avformat_open_input(&context, "", nullptr, nullptr) < 0) return false;  // which frees the context
    context_.reset(context);
    return context->probe_score >= kLowestProbeScore;
}

bool Demuxer::findStreamInfo() {
    // Nobody sees the pictures that this decodes.
    std::vector<AVDictionary*> options(context_->nb_streams);
    for (AVDictionary*& option : options) {
        av_dict_set(&option, "skip_loop_filter", "all", 0);
        av_dict_set(&option, "skip_idct", "all", 0);
    }
    const int result = avformat_find_stream_info(context_.get(), options.data());
    for (AVDictionary*& option : options) av_dict_free(&option);
    return result >= 0;
}

const AVPacket* Demuxer::peek() {
    if (!peeked_) {
        Packet packet(av_packet_alloc());
        if (packet && readAnyStream(*packet) == OK) peeked_ = std::move(packet);
    }
    return peeked_.get();
}

bool Demuxer::select(int index) {
    if (static_cast<size_t>(index) >= streams().size()) return false;
    selected_ = index;
    for (AVStream* stream : streams()) stream->discard = stream->index == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    // AVI and ASF keep decoding times only. The others follow from those, except with H.264's free reordering.
    if (streams()[index]->codecpar->codec_id != AV_CODEC_ID_H264) context_->flags |= AVFMT_FLAG_GENPTS;
    return true;
}

status_t Demuxer::read(AVPacket& packet, bool keepEmpty) {
    untouched_ = false;
    status_t status = OK;
    do {
        status = readAnyStream(packet);
    } while (status == OK && (packet.stream_index != selected_ || (packet.size == 0 && !keepEmpty)));
    if (status == OK && isPlaceholder(packet, *streams()[selected_])) packet.flags &= ~AV_PKT_FLAG_KEY;
    return status;
}

status_t Demuxer::readAnyStream(AVPacket& packet) {
    av_packet_unref(&packet);
    if (peeked_) {
        av_packet_move_ref(&packet, peeked_.get());
        peeked_.reset();
        return OK;
    }
    int result = 0;
    int64_t before = 0;
    do {
        before = avio_tell(io_.get());
        readPastEnd_ = false;
        result = av_read_frame(context_.get(), &packet);
    } while (result == AVERROR(EAGAIN) && avio_tell(io_.get()) > before);

    if (result >= 0) return OK;
    if (ioFailed_) return ERROR_IO;
    if (result == AVERROR_EOF && wentPastTheEnd() && listsEverySample()) {
        // A sample that lies past the end of the file reads as its end, and the samples after it can still be read.
        // Where no sample is left, nothing is read.
        Packet next(av_packet_alloc());
        for (size_t tries = samplesListed(); next && tries > 0; --tries) {
            readPastEnd_ = false;
            const int following = av_read_frame(context_.get(), next.get());
            if (following >= 0) {
                peeked_ = std::move(next);
                return ERROR_MALFORMED;
            }
            if (following != AVERROR_EOF || !wentPastTheEnd()) break;
        }
    }
    // Some demultiplexers report the end of the file as a failure to read.
    const bool ended = result == AVERROR_EOF || (result != AVERROR_INVALIDDATA && avio_feof(io_.get()) != 0);
    return ended && !isCutShort() ? ERROR_END_OF_STREAM : ERROR_MALFORMED;
}

bool Demuxer::wentPastTheEnd() const {
    // A sample as far past the end as the one before is not sought again.
    return readPastEnd_ || avio_tell(io_.get()) > source_->size();
}

bool Demuxer::isCutShort() const {
    if (selected_ < 0 || !listsEverySample()) return false;
    AVStream* stream = streams()[selected_];
    const AVIndexEntry* last = avformat_index_get_entry(stream, avformat_index_get_entries_count(stream) - 1);
    return last != nullptr && last->pos > source_->size() - last->size;
}

bool Demuxer::listsEverySample() const {
    return context_->iformat == av_find_input_format("mov");
}

size_t Demuxer::samplesListed() const {
    if (!listsEverySample()) return 0;
    size_t samples = 0;
    for (AVStream* stream : std::span(context_->streams, context_->nb_streams)) {
        samples += static_cast<size_t>(std::max(avformat_index_get_entries_count(stream), 0));
    }
    return samples;
}

std::optional<BytesRead> Demuxer::takeBytesRead() {
    const bool complete = noting_ && !notesLost_;
    noting_ = false;
    BytesRead read = std::exchange(bytesRead_, {});
    read.digest = digest_.value();
    if (!complete) return std::nullopt;
    return read;
}

void Demuxer::noteRead(int64_t offset, std::span<const uint8_t> bytes) {
    std::vector<ByteRange>& stretches = bytesRead_.stretches;
    const auto size = static_cast<int64_t>(bytes.size());
    if (!stretches.empty() && stretches.back().offset + stretches.back().size == offset) {
        stretches.back().size += size;
    } else if (stretches.size() < kMostStretchesNoted) {
        stretches.push_back({offset, size});
        digest_.startStretch(offset);
    } else {
        notesLost_ = true;
        return;
    }
    digest_.add(bytes);
}

bool Demuxer::isOgg() const {
    return context_->iformat == av_find_input_format("ogg");
}

bool Demuxer::seek(int64_t timestamp) {
    untouched_ = false;
    peeked_.reset();
    return av_seek_frame(context_.get(), selected_, timestamp, AVSEEK_FLAG_BACKWARD) >= 0;
}

int Demuxer::readBytes(void* opaque, uint8_t* data, int size) {
    auto& self = *static_cast<Demuxer*>(opaque);
    const int64_t count = self.source_->readAt(self.position_, data, size);
    self.ioFailed_ = count < 0;
    self.readPastEnd_ = self.readPastEnd_ || count == 0;
    if (self.noting_) {
        if (count > 0) self.noteRead(self.position_, {data, static_cast<size_t>(count)});
        self.notesLost_ = self.notesLost_ || self.ioFailed_;
    }
    if (count <= 0) return self.ioFailed_ ? AVERROR(EIO) : AVERROR_EOF;
    self.position_ += count;
    return static_cast<int>(count);
}

int64_t Demuxer::seekBytes(void* opaque, int64_t offset, int whence) {
    auto& self = *static_cast<Demuxer*>(opaque);
    if (whence == AVSEEK_SIZE) return self.source_->size();
    if ((whence & ~AVSEEK_FORCE) != SEEK_SET || offset < 0) return AVERROR(EINVAL);
    self.readPastEnd_ = self.readPastEnd_ || offset >= self.source_->size();
    return self.position_ = offset;
}

}  // namespace nuvorel::host
