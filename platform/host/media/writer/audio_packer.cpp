/*
 * Turns encoded AMR and AAC buffers into packets for the muxer. makeAudioPacker picks the packer;
 * its pack() cuts or strips a buffer down to bare frames and passes each to addUnit, which stamps
 * it from a running sample count. The time base is one sample, so that count is the time itself.
 * For AAC the first buffer also settles the decoder configuration, which describe() then copies
 * out, so describe() belongs after configured() has turned true.
 */
#include "media/amr_frames.h"
#include "media/writer/packer.h"

namespace nuvorel::host {
namespace {

/// Times the units by counting samples: their stamps are whole milliseconds and need not start at 0.
class AudioPacker : public Packer {
public:
    AudioPacker(AVCodecID codec, int sampleRate, int channels, int frameSamples)
        : codec_(codec), sampleRate_(sampleRate), channels_(channels), frameSamples_(frameSamples) {}

    AVRational timeBase() const final { return {1, sampleRate_}; }

    bool describe(AVCodecParameters& parameters) const final {
        parameters.codec_type = AVMEDIA_TYPE_AUDIO;
        parameters.codec_id = codec_;
        parameters.sample_rate = sampleRate_;
        parameters.frame_size = frameSamples_;
        av_channel_layout_default(&parameters.ch_layout, channels_);
        return setExtradata(parameters.extradata, parameters.extradata_size, configuration_);
    }

protected:
    bool addUnit(ByteView unit, std::vector<Packet>& samples) {
        Packet sample = makePacket(unit);
        if (!sample) return false;
        // The unit takes the old position and the next one starts a frame later: with 1024 samples
        // at 44100 Hz the stamps run 0, 1024, 2048, about 23 ms apart. A unit whose packet could
        // not be made does not advance the count.
        sample->pts = sample->dts = std::exchange(position_, position_ + frameSamples_);
        sample->duration = frameSamples_;
        // Each audio frame counts as a sync sample.
        sample->flags |= AV_PKT_FLAG_KEY;
        samples.push_back(std::move(sample));
        return true;
    }

    std::vector<uint8_t> configuration_;
    int64_t position_ = 0;

private:
    AVCodecID codec_;
    int sampleRate_;
    int channels_;
    int frameSamples_;
};

class AmrPacker final : public AudioPacker {
public:
    AmrPacker() : AudioPacker(AV_CODEC_ID_AMR_NB, amr::kSampleRate, 1, amr::kFrameSamples) {}

    // The split also drops the byte that rounds a frame up to whole words.
    bool pack(const MediaBuffer& buffer, std::vector<Packet>& samples) override {
        const std::vector<ByteView> frames = amr::splitFrames(buffer.range());
        return std::all_of(frames.begin(), frames.end(), [&](ByteView frame) { return addUnit(frame, samples); });
    }

    // AMR needs no configuration from the stream, so samples may come from the first buffer on.
    bool configured() const override { return true; }
};

constexpr int kAacFrameSamples = 1024;
// Up to six channels, AAC's channel configuration equals the channel count, so the count can be
// written into the configuration as it is.
constexpr int kMostAacChannels = 6;
constexpr int kLowComplexity = 2;
// A rate's place here is the index that AAC headers store for it, so the order must stay.
constexpr int kAacSampleRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                   22050, 16000, 12000, 11025, 8000,  7350};

// Packs five bits of object type, four of rate index and four of channels. For AAC-LC (2) at 44100
// Hz (index 4) in stereo (2), the first byte is 2 << 3 | 4 >> 1 = 0x12 and the second, cut to
// eight bits, is 0x10.
std::vector<uint8_t> audioSpecificConfig(int objectType, int rateIndex, int channels) {
    return {static_cast<uint8_t>(objectType << 3 | rateIndex >> 1),
            static_cast<uint8_t>(rateIndex << 7 | channels << 3)};
}

/// The configuration is that of a marked buffer, of an ADTS header or of the format, or else plain AAC-LC.
class AacPacker final : public AudioPacker {
public:
    AacPacker(const MetaData& format, int rateIndex, int channels)
        : AudioPacker(AV_CODEC_ID_AAC, kAacSampleRates[rateIndex], channels, kAacFrameSamples) {
        const ByteView given = decoderSpecificInfoOf(findBytes(format, kKeyESDS));
        configuration_.assign(given.begin(), given.end());
        if (given.empty()) configuration_ = audioSpecificConfig(kLowComplexity, rateIndex, channels);
    }

    bool pack(const MediaBuffer& buffer, std::vector<Packet>& samples) override {
        ByteView bytes = buffer.range();
        const MetaData& metaData = *buffer.meta_data();
        // Whatever the first buffer holds settles the configuration; later buffers can no longer
        // change it.
        const bool first = !std::exchange(settled_, true);
        if (metaData.int32Or(kKeyIsCodecConfig, 0) != 0) {
            if (!first) return true;
            configuration_.assign(bytes.begin(), bytes.end());
            // With a delay of 2112 samples, the first units start at -2112, -1088 and -64, and the
            // fourth at 960.
            position_ = -metaData.int32Or(kKeyEncoderDelay, 0);  // the muxer hides that behind an edit list
            return true;
        }
        if (first && repeatsConfiguration(bytes)) return true;
        if (isAdts(bytes)) bytes = stripAdts(bytes, first);
        return bytes.empty() || addUnit(bytes, samples);
    }

    bool configured() const override { return settled_; }

private:
    static constexpr size_t kAdtsHeader = 7;
    static constexpr size_t kAdtsChecksum = 2;

    // The mask checks the twelve sync bits and the two layer bits, which are zero in ADTS. It
    // ignores the MPEG version and checksum bits, so 0xF1 and 0xF9 both pass.
    static bool isAdts(ByteView bytes) {
        return bytes.size() > kAdtsHeader && bytes[0] == 0xFF && (bytes[1] & 0xF6) == 0xF0;
    }

    // Two bytes name the object type, the rate and the channels, and no encoder begins an access unit with such.
    bool repeatsConfiguration(ByteView bytes) const {
        const ByteView bare = decoderSpecificInfoOf(bytes);
        return bare.size() >= 2 && configuration_.size() >= 2 && bare[0] == configuration_[0] &&
               bare[1] == configuration_[1];
    }

    // Header bytes 0x50 0x80 at offsets 2 and 3 give object type 2, rate index 4 and 2 channels.
    // The stored length includes the header: a frame of 200 bytes without checksum leaves 193. The
    // length is cut to what the buffer holds, and a frame with nothing behind its header comes
    // back empty, which pack() skips.
    ByteView stripAdts(ByteView frame, bool learn) {
        const bool hasChecksum = (frame[1] & 1) == 0;
        const int objectType = (frame[2] >> 6) + 1;
        const int rateIndex = frame[2] >> 2 & 0x0F;
        const int channels = (frame[2] & 1) << 2 | frame[3] >> 6;
        const size_t length = std::min<size_t>((frame[3] & 3) << 11 | frame[4] << 3 | frame[5] >> 5, frame.size());
        if (learn) configuration_ = audioSpecificConfig(objectType, rateIndex, channels);
        const size_t header = kAdtsHeader + (hasChecksum ? kAdtsChecksum : 0);
        return length > header ? frame.subspan(header, length - header) : ByteView();
    }

    bool settled_ = false;
};

}  // namespace

// AMR ignores the format, since its rate and channel count are fixed. For AAC, a missing rate or
// channel count reads as 0 and is refused; the rate's offset in the table becomes its index.
std::unique_ptr<Packer> makeAudioPacker(AVCodecID codec, const MetaData& format) {
    if (codec == AV_CODEC_ID_AMR_NB) return std::make_unique<AmrPacker>();
    const int* rate =
        std::find(std::begin(kAacSampleRates), std::end(kAacSampleRates), format.int32Or(kKeySampleRate, 0));
    const int channels = format.int32Or(kKeyChannelCount, 0);
    if (codec != AV_CODEC_ID_AAC || rate == std::end(kAacSampleRates) || channels < 1 || channels > kMostAacChannels) {
        return nullptr;
    }
    return std::make_unique<AacPacker>(format, static_cast<int>(rate - kAacSampleRates), channels);
}

}  // namespace nuvorel::host
