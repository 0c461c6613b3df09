#pragma once

#include <optional>
#include <vector>

#include "media/encoders/encoder.h"

namespace nuvorel::host {

/// Cuts blocks of interleaved 16-bit PCM, whatever their size, into a codec's frames, and times the coded units by
/// counting from the first block. Units that hold nothing but the source's filler are marked as filler too.
class AudioCompressor : public Compressor {
public:
    bool compress(MediaBufferPtr input, EncoderOutput& output) final;
    bool finish(EncoderOutput& output) final;

protected:
    struct Framing {
        int sampleRate;
        int channels;
        int frameSamples;  ///< Of each channel.
        int delay;         ///< The samples that the codec puts before the first of the input.
    };

    explicit AudioCompressor(Framing framing) : framing_(framing) {}

    /// Codes one whole frame or, given none, what the codec still holds, and passes the units to `addUnit`.
    virtual bool encode(std::span<const int16_t> frame, EncoderOutput& output) = 0;

    bool addUnit(ByteView unit, EncoderOutput& output);

private:
    size_t bytesPerSampleFrame() const { return framing_.channels * sizeof(int16_t); }

    Framing framing_;
    std::vector<int16_t> frame_ = std::vector<int16_t>(static_cast<size_t>(framing_.frameSamples) * framing_.channels);
    size_t filledBytes_ = 0;  ///< Of frame_.
    std::optional<int64_t> firstTime_;
    uint64_t realBytes_ = 0;
    int64_t unitCount_ = 0;
};

/// Both answer null when the codec cannot make the stream that `format` describes.
std::unique_ptr<Compressor> makeAacCompressor(const MetaData& format);
std::unique_ptr<Compressor> makeAmrCompressor(const MetaData& format);

}  // namespace nuvorel::host
