/*
 * Codes 16-bit PCM as AAC-LC with libavcodec. The factory opens the codec, whose frame size and
 * delay set the framing by which the base class cuts the input. Each full frame becomes planar
 * float and goes through encodeFrame, and the resulting packets go back to the base's addUnit for
 * timing.
 */
#include "media/encoders/audio_compressor.h"

namespace nuvorel::host {
namespace {

constexpr int kMostChannels = 6;

/// AAC-LC: the AudioSpecificConfig, then raw access units.
class AacCompressor final : public AudioCompressor {
public:
    // The base is built before codec_, so it reads these fields while the parameter still owns the
    // context.
    explicit AacCompressor(CodecContext codec)
        : AudioCompressor(
              {codec->sample_rate, codec->ch_layout.nb_channels, codec->frame_size, codec->initial_padding}),
          codec_(std::move(codec)) {}

    bool writeConfiguration(EncoderOutput& output) override {
        return output.add(ByteView(codec_->extradata, codec_->extradata_size), 0,
                          {{kKeyIsCodecConfig, 1}, {kKeyEncoderDelay, codec_->initial_padding}});
    }

private:
    bool encode(std::span<const int16_t> samples, EncoderOutput& output) override {
        const Frame frame = samples.empty() ? nullptr : toPlanarFloat(samples);
        // A null frame flushes the codec, so a failed allocation must not pass for one.
        if (!frame && !samples.empty()) return false;
        return encodeFrame(*codec_, frame.get(), [&](const AVPacket& unit) { return addUnit(bytesOf(unit), output); });
    }

    Frame toPlanarFloat(std::span<const int16_t> samples) {
        Frame frame(av_frame_alloc());
        if (!frame) return nullptr;
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->ch_layout = codec_->ch_layout;
        frame->nb_samples = codec_->frame_size;
        // The pts counts samples, in the time base of 1/sampleRate: 0, then 1024, then 2048 with a
        // frame size of 1024.
        frame->pts = std::exchange(position_, position_ + codec_->frame_size);
        if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
        const size_t channels = codec_->ch_layout.nb_channels;
        for (size_t i = 0; i < samples.size(); ++i) {
            // In stereo, sample 5 goes to plane 1 at index 2; a value of -32768 becomes -1.0.
            reinterpret_cast<float*>(frame->data[i % channels])[i / channels] = samples[i] / 32768.0F;
        }
        return frame;
    }

    CodecContext codec_;
    int64_t position_ = 0;
};

}  // namespace

std::unique_ptr<Compressor> makeAacCompressor(const MetaData& format) {
    const int channels = format.int32Or(kKeyChannelCount, 0);
    const int sampleRate = format.int32Or(kKeySampleRate, 0);
    if (channels < 1 || channels > kMostChannels || sampleRate <= 0) return nullptr;
    const AVCodec* encoder = avcodec_find_encoder_by_name("aac");
    CodecContext codec(encoder != nullptr ? avcodec_alloc_context3(encoder) : nullptr);
    if (!codec) return nullptr;
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->sample_rate = sampleRate;
    codec->time_base = {1, sampleRate};
    codec->profile = FF_PROFILE_AAC_LOW;
    codec->bit_rate = std::max(format.int32Or(kKeyBitRate, 0), 0);  // 0 lets the codec choose
    // The global header flag puts the configuration in extradata, where writeConfiguration takes
    // it from.
    codec->flags |=
        AV_CODEC_FLAG_GLOBAL_HEADER | AV_CODEC_FLAG_BITEXACT;  // the second keeps its name out of the stream
    av_channel_layout_default(&codec->ch_layout, channels);
    if (avcodec_open2(codec.get(), encoder, nullptr) < 0) return nullptr;
    return std::make_unique<AacCompressor>(std::move(codec));
}

}  // namespace nuvorel::host
