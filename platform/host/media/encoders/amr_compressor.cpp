// libavcodec has no AMR-NB encoder here, so the host carries a private copy of the engine's.
#include <array>

#include "media/amr_frames.h"
#include "media/encoders/audio_compressor.h"
#include "nuvorel/amrnb_encoder.h"

namespace nuvorel::host {
namespace {

/// Bits per second of MR475 to MR122.
constexpr int kModeRates[] = {4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200};

/// @return the best mode within `bitRate`; the best of all when none is asked for.
uint32_t modeFor(int bitRate) {
    uint32_t mode = MR122;
    while (bitRate > 0 && mode > MR475 && kModeRates[mode] > bitRate) --mode;
    return mode;
}

using AmrEncoder = std::unique_ptr<TOLV_AMRNBEncContext, FreeWith<TOLV_AMRNBEncDeinit>>;

class AmrCompressor final : public AudioCompressor {
public:
    explicit AmrCompressor(AmrEncoder encoder)
        : AudioCompressor({amr::kSampleRate, 1, amr::kFrameSamples, 0}), encoder_(std::move(encoder)) {}

    // It is empty, but whoever asks for a configuration stores no samples, and would wait for a frame for ever.
    bool writeConfiguration(EncoderOutput& output) override { return output.add({}, 0, {{kKeyIsCodecConfig, 1}}); }

private:
    bool encode(std::span<const int16_t> samples, EncoderOutput& output) override {
        if (samples.empty()) return true;
        std::array<uint8_t, kAmrNbMaxFrameBytes> frame;
        uint32_t size = 0;
        return TOLV_AMRNBEncode(encoder_.get(), samples.data(), amr::kFrameSamples, frame.data(), &size) ==
                   kAmrNbEncOk &&
               addUnit(ByteView(frame).first(size), output);
    }

    AmrEncoder encoder_;
};

}  // namespace

std::unique_ptr<Compressor> makeAmrCompressor(const MetaData& format) {
    if (format.int32Or(kKeySampleRate, 0) != amr::kSampleRate || format.int32Or(kKeyChannelCount, 0) != 1) {
        return nullptr;
    }
    AmrEncoder encoder(TOLV_AMRNBEncCreate());
    const TOLV_AMRNBEncParams settings{
        .mode = modeFor(format.int32Or(kKeyBitRate, 0)), .dtx = 0, .outputFormat = kAmrNbStorageFormat};
    if (TOLV_AMRNBEncInit(encoder.get(), &settings) != kAmrNbEncOk) return nullptr;
    return std::make_unique<AmrCompressor>(std::move(encoder));
}

}  // namespace nuvorel::host
