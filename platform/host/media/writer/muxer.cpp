/*
 * Drives libavformat through the writing of one file. The context owns the output and its streams,
 * and open() stores the rotation that addStream later attaches to video. Streams must be complete
 * before the header is written, and the trailer may follow only a header that succeeded.
 */
#include "media/writer/muxer.h"

namespace nuvorel::host {
namespace {

constexpr std::pair<uint32_t, const char*> kTags[] = {
    {kKeyTitle, "title"}, {kKeyArtist, "artist"}, {kKeyAlbum, "album"}};

bool setRotation(AVStream& stream, int32_t clockwise) {
    uint8_t* matrix = av_stream_new_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t));
    if (matrix != nullptr) av_display_rotation_set(reinterpret_cast<int32_t*>(matrix), clockwise);
    return matrix != nullptr;
}

}  // namespace

void Muxer::Closer::operator()(AVFormatContext* context) const {
    // Freeing the context does not close its output. After finish() the pointer is already null,
    // and closing that does nothing.
    avio_closep(&context->pb);
    avformat_free_context(context);
}

bool Muxer::open(const std::string& systemPath, bool needs3gpp, const MetaData* parameters) {
    // libavformat writes the sample entries of H.263 and AMR only into the 3GPP brand of MP4.
    AVFormatContext* context = nullptr;
    if (avformat_alloc_output_context2(&context, nullptr, needs3gpp ? "3gp" : "mp4", nullptr) < 0) return false;
    context_.reset(context);
    if (parameters != nullptr) {
        rotation_ = parameters->int32Or(kKeyRotation, 0);
        for (const auto& [key, name] : kTags) {
            // A null value adds no entry, so absent tags are simply left out.
            av_dict_set(&context->metadata, name, parameters->cStringOr(key, nullptr), 0);
        }
    }
    // The prefix keeps a colon in the path from being taken for the end of a protocol's name.
    return avio_open(&context->pb, ("file:" + systemPath).c_str(), AVIO_FLAG_WRITE) >= 0;
}

int Muxer::addStream(const Packer& packer) {
    AVStream* stream = avformat_new_stream(context_.get(), nullptr);
    if (stream == nullptr || !packer.describe(*stream->codecpar)) return -1;
    stream->time_base = packer.timeBase();
    const bool turned = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && rotation_ != 0;
    return !turned || setRotation(*stream, rotation_) ? stream->index : -1;
}

bool Muxer::writeHeader() {
    return avformat_write_header(context_.get(), nullptr) >= 0;
}

bool Muxer::write(int stream, AVRational timeBase, AVPacket& sample) {
    sample.stream_index = stream;
    // Writing the header may replace the time base that addStream asked for, so the stream's
    // present one is read here.
    av_packet_rescale_ts(&sample, timeBase, context_->streams[stream]->time_base);
    return av_interleaved_write_frame(context_.get(), &sample) >= 0;
}

bool Muxer::finish() {
    // The output's error flag also catches earlier writes that failed.
    const bool written = av_write_trailer(context_.get()) >= 0 && context_->pb->error == 0;
    // Closing comes first in the condition, so it happens even when the trailer failed.
    return avio_closep(&context_->pb) >= 0 && written;
}

}  // namespace nuvorel::host
