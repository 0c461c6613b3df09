#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "encoder/instance.h"
#include "nuvorel/aac_decoder.h"
#include "nuvorel/aac_encoder.h"
#include "support/files.h"
#include "support/signal.h"

namespace nuvorel::test {

inline constexpr size_t kFrame = 1024;
inline constexpr size_t kEncoderDelay = 2048;
inline constexpr uint32_t kSampleRates[] = {96000, 88200, 64000, 48000, 44100, 32000,
                                            24000, 22050, 16000, 12000, 11025, 8000};

using Frames = std::vector<Bytes>;

TOLV_MPEG4AACEncParams encoderParams(uint32_t sampleRate, uint32_t channels, uint32_t bitRate, bool useTns = false,
                                     uint32_t headerType = TOLV_AACENC_HEADER_ADTS);

class Encoder {
public:
    explicit Encoder(TOLV_MPEG4AACEncParams params);
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    ~Encoder();

    TOLV_MPEG4AACEncContext* handle() const { return handle_; }
    Bytes encodeFrame(std::span<const int16_t> pcm);
    /// Codes all of `pcm`, and then as much silence as the encoder is late.
    Frames encode(std::span<const int16_t> pcm);

private:
    TOLV_MPEG4AACEncContext* handle_;
    uint32_t channels_;
};

/// As Encoder::encode for whole frames, through the core entries and in memory that was not cleared. `edit` gets a copy
/// of the instance behind each frame, and the frame is written again from that copy.
Frames encodeWithCore(int mpegVersion, int objectSelector, const TOLV_MPEG4AACEncParams& params, Pcm pcm,
                      const std::function<void(aac::AACEncInstance&)>& edit = {});

TOLV_MPEG4AACDecParams decoderParams(uint32_t headerType, uint32_t channels, uint32_t sampleRate = 44100,
                                     uint32_t objectType = 1);

class Decoder {
public:
    struct Block {
        int32_t status;
        uint32_t consumed;
        uint32_t channels;
        Pcm pcm;
    };

    explicit Decoder(const TOLV_MPEG4AACDecParams& params);
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder();

    TOLV_MPEG4AACDecContext* handle() const { return handle_; }
    Block decodeBlock(std::span<const uint8_t> bytes);
    /// Every block must succeed.
    Pcm decode(std::span<const uint8_t> stream);

private:
    TOLV_MPEG4AACDecContext* handle_;
};

/// Decodes a stream that begins with a header of any kind, as an application would.
Pcm decodeStream(std::span<const uint8_t> stream, bool duplicateMono = false);

Bytes join(const Frames& frames);

/// Has ffmpeg decode an ADTS stream with every check on. Any message fails the test.
Pcm referenceDecode(const Bytes& stream);
/// The same for raw blocks of 44100 Hz and their AudioSpecificConfig.
Pcm referenceDecode(const Bytes& config, const Frames& blocks);

/// Triangle waves, and every 5000 frames a burst of decaying noise, different in each channel. Made with integers only.
Pcm drumsAndChords(size_t frames, int channels);

}  // namespace nuvorel::test
