/*
 * Carries libav's codec parameters and packets through the framework's metadata and back.
 * `attachCodecParameters` stores what `openDecoder` later reads to set up a decoder; `toSample`
 * stores beside each sample what `toPacket` needs to rebuild the packet. The two directions meet
 * only in the private keys and the field structs below, so both sides of a pair must change
 * together.
 */
#include "media/coded_stream.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace nuvorel::host {
namespace {

enum : uint32_t {
    kKeyCodecFields = fourCharacterCode("~cod"),
    kKeyExtradata = fourCharacterCode("~ext"),
    kKeyPacketFields = fourCharacterCode("~pkt"),
    kKeyFirstSideData = fourCharacterCode("~sd\0"),  ///< The kind of side data is added to it.
    kKeyTimedByPages = fourCharacterCode("~pag"),
};

// Both `toSample` and `toPacket` walk this list, so a kind added here travels both ways and one
// left out is dropped.
constexpr AVPacketSideDataType kSideDataForDecoders[] = {AV_PKT_DATA_PALETTE, AV_PKT_DATA_NEW_EXTRADATA,
                                                         AV_PKT_DATA_PARAM_CHANGE, AV_PKT_DATA_SKIP_SAMPLES};

/// More than any phone records; it bounds what a damaged header can make a decoder allocate.
constexpr int64_t kMostPixels = int64_t{8192} * 4352;

/// The limit that libavcodec sets itself.
constexpr int kMostDecoderThreads = 16;

// Stored as raw bytes, so it must stay trivially copyable and hold no pointers; the extradata
// therefore has a key of its own.
struct CodecFields {
    AVCodecID codec;
    uint32_t tag;
    int64_t bitRate;
    int bitsPerCodedSample;
    int width;
    int height;
    AVPixelFormat pixelFormat;
    AVColorRange colorRange;
    int reorderDelay;
    int sampleRate;
    int channels;
    uint64_t channelMask;  ///< 0 when the channels' places are not known.
    int blockAlign;
};

struct PacketFields {
    int64_t pts;
    int64_t dts;
    int64_t duration;
    int flags;
};

// An entry of any other size, an empty one included, gives none. The copy spares the stored bytes
// from having to be aligned for `Fields`.
template <class Fields>
std::optional<Fields> findFields(const MetaData& metaData, uint32_t key) {
    const ByteView bytes = findBytes(metaData, key);
    if (bytes.size() != sizeof(Fields)) return std::nullopt;
    Fields fields;
    std::memcpy(&fields, bytes.data(), sizeof fields);
    return fields;
}

// Has to run before the codec is opened, since libavcodec settles its threads and reads these
// fields then.
void configure(AVCodecContext& context, const CodecFields& fields, DecoderThreads threads) {
    context.codec_tag = fields.tag;
    context.bit_rate = fields.bitRate;
    context.bits_per_coded_sample = fields.bitsPerCodedSample;
    context.pkt_timebase = kMicroseconds;
    if (context.codec_type == AVMEDIA_TYPE_VIDEO) {
        context.width = fields.width;
        context.height = fields.height;
        context.pix_fmt = fields.pixelFormat;
        context.color_range = fields.colorRange;
        context.has_b_frames = fields.reorderDelay;
        // The check in `openDecoder` sees only the size in the format; this limit also holds when
        // the stream itself announces a larger one.
        context.max_pixels = kMostPixels;
        // The library would add one more, which holds two pictures and finds no core to run on.
        context.thread_count = std::min(av_cpu_count(), kMostDecoderThreads);
        // Frame threads delay the output by holding several pictures at once; slice threads do
        // not. Given both flags, libavcodec prefers frames where the codec supports them.
        context.thread_type = threads == DecoderThreads::kSlices ? FF_THREAD_SLICE : FF_THREAD_FRAME | FF_THREAD_SLICE;
    } else {
        context.sample_rate = fields.sampleRate;
        context.block_align = fields.blockAlign;
        // A mask of 0 is refused, which leaves the order unspecified with just the count: stereo
        // has mask 3, while two channels of unknown place have mask 0 and a count of 2.
        if (av_channel_layout_from_mask(&context.ch_layout, fields.channelMask) < 0) {
            context.ch_layout.nb_channels = fields.channels;
        }
    }
}

}  // namespace

void attachCodecParameters(MetaData& format, const AVCodecParameters& parameters) {
    const AVChannelLayout& layout = parameters.ch_layout;
    // The mask is read only in native order, because the union holds something else for a custom
    // layout. `format` is a sample format in audio, which does no harm: `configure` uses
    // `pixelFormat` for video alone.
    const CodecFields fields{
        .codec = parameters.codec_id,
        .tag = parameters.codec_tag,
        .bitRate = parameters.bit_rate,
        .bitsPerCodedSample = parameters.bits_per_coded_sample,
        .width = parameters.width,
        .height = parameters.height,
        .pixelFormat = static_cast<AVPixelFormat>(parameters.format),
        .colorRange = parameters.color_range,
        .reorderDelay = parameters.video_delay,
        .sampleRate = parameters.sample_rate,
        .channels = layout.nb_channels,
        .channelMask = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0,
        .blockAlign = parameters.block_align,
    };
    format.setData(kKeyCodecFields, kKeyCodecFields, &fields, sizeof fields);
    format.setData(kKeyExtradata, kKeyExtradata, parameters.extradata, parameters.extradata_size);
}

void markTimedByPages(MetaData& format) {
    format.setInt32(kKeyTimedByPages, 1);
}

bool isTimedByPages(const MetaData& format) {
    return format.int32Or(kKeyTimedByPages, 0) != 0;
}

CodecContext openDecoder(const MetaData& format, DecoderThreads threads) {
    const auto fields = findFields<CodecFields>(format, kKeyCodecFields);
    // Widening the first factor keeps the product from overflowing an int. 7680 x 4320 is
    // 33,177,600 and passes the limit of 35,651,584; 8192 x 8192 does not.
    if (!fields || int64_t{fields->width} * fields->height > kMostPixels) return nullptr;
    const AVCodec* codec = avcodec_find_decoder(fields->codec);
    // An unknown codec and a failed allocation both leave a null context, so one check covers
    // them.
    CodecContext context(codec != nullptr ? avcodec_alloc_context3(codec) : nullptr);
    if (!context) return nullptr;
    configure(*context, *fields, threads);
    // Decoders read the extradata while they are being opened, so it must be in place first.
    if (!setExtradata(context->extradata, context->extradata_size, findBytes(format, kKeyExtradata))) return nullptr;
    const char* name = codec->type == AVMEDIA_TYPE_VIDEO ? "nv-video-dec" : "nv-audio-dec";
    return openCodec(*context, codec, name) >= 0 ? std::move(context) : nullptr;
}

// `time` stamps the buffer, while the packet's own times are kept apart in the fields; the two may
// differ.
MediaBufferPtr toSample(const AVPacket& packet, int64_t time, MediaBufferLender& lender) {
    MediaBufferPtr sample = lender.lendCopy(bytesOf(packet), time);
    if (!sample) return nullptr;
    MetaData& metaData = *sample->meta_data();
    const PacketFields fields{packet.pts, packet.dts, packet.duration, packet.flags};
    metaData.setData(kKeyPacketFields, kKeyPacketFields, &fields, sizeof fields);
    for (const AVPacketSideDataType type : kSideDataForDecoders) {
        size_t size = 0;
        const uint8_t* data = av_packet_get_side_data(&packet, type, &size);
        // The kind is added to the first key, so new extradata, kind 1, lies one above the
        // palette, kind 0.
        if (data != nullptr) metaData.setData(kKeyFirstSideData + static_cast<uint32_t>(type), 0, data, size);
    }
    return sample;
}

Packet toPacket(const MediaBuffer& sample) {
    Packet packet = makePacket(sample.range());
    if (!packet) return nullptr;
    const MetaData& metaData = *sample.meta_data();
    // A sample that did not come from `toSample` has no such fields: its time becomes the pts, the
    // dts and duration stay unknown, and it is not flagged as a key frame.
    const PacketFields fields =
        findFields<PacketFields>(metaData, kKeyPacketFields)
            .value_or(PacketFields{metaData.int64Or(kKeyTime, AV_NOPTS_VALUE), AV_NOPTS_VALUE, 0, 0});
    packet->pts = fields.pts;
    packet->dts = fields.dts;
    packet->duration = fields.duration;
    packet->flags = fields.flags;
    for (const AVPacketSideDataType type : kSideDataForDecoders) {
        const ByteView bytes = findBytes(metaData, kKeyFirstSideData + static_cast<uint32_t>(type));
        if (bytes.empty()) continue;
        uint8_t* data = av_packet_new_side_data(packet.get(), type, bytes.size());
        if (data == nullptr) return nullptr;
        std::copy(bytes.begin(), bytes.end(), data);
    }
    return packet;
}

}  // namespace nuvorel::host
