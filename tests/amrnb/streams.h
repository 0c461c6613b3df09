// Signals, coded streams and ffmpeg's view of them.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/frame.h"
#include "nuvorel/amrnb_decoder.h"
#include "nuvorel/amrnb_encoder.h"
#include "support/files.h"
#include "support/signal.h"

namespace nuvorel::test {

inline constexpr int kRate = 8000;
inline constexpr size_t kSamples = kAmrNbFrameSamples;
/// The look-ahead of the encoder.
inline constexpr size_t kDelay = 40;

inline constexpr AMRNBMode kModes[] = {MR475, MR515, MR59, MR67, MR74, MR795, MR102, MR122};
inline constexpr size_t kStorageSizes[] = {13, 14, 16, 18, 20, 21, 27, 32};

using Frames = std::vector<Bytes>;

class Encoder {
public:
    explicit Encoder(AMRNBMode mode, bool dtx = false, AMRNBFrameFormat format = kAmrNbStorageFormat);

    TOLV_AMRNBEncContext* get() const { return handle_.get(); }
    /// Every whole frame of `pcm`. The unwritten bytes of a serial frame are 0xEE.
    Frames encode(std::span<const int16_t> pcm);

private:
    std::unique_ptr<TOLV_AMRNBEncContext, decltype(&TOLV_AMRNBEncDeinit)> handle_;
};

class Decoder {
public:
    explicit Decoder(AMRNBFrameFormat format = kAmrNbStorageFormat);

    TOLV_AMRNBDecContext* get() const { return handle_.get(); }
    /// Fails the test unless each frame is consumed exactly.
    Pcm decode(const Frames& frames);

private:
    std::unique_ptr<TOLV_AMRNBDecContext, decltype(&TOLV_AMRNBDecDeinit)> handle_;
};

inline const Bytes kNoData{0x7C};

/// A speech frame, or for MRDTX a SID update of an MR122 stream.
Bytes storageFrame(AMRNBMode mode, amrnb::Parameters parameters);

/// `count` frames of samples from frame `first` on.
Pcm framesOf(const Pcm& pcm, size_t first, size_t count);

/// A few seconds of synthetic speech, in whole frames.
Pcm speech();

/// Gliding vowels, hiss and pauses, made with integers alone: the same on every machine.
Pcm babble(size_t frames);

/// Full scale, changing sign every `halfPeriod` samples.
Pcm squareWave(size_t frames, size_t halfPeriod);

Pcm decodeWithFfmpeg(const Frames& frames);

/// A letter per storage frame: S speech, F first SID, U SID update, - no data.
std::string kindsOf(const Frames& frames);

/// Between the input and the output of the codec, allowing for its delay and for the phase of its two high-passes.
double correlation(const Pcm& input, const Pcm& output);

template <class Vector>
Vector operator+(Vector first, const Vector& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace nuvorel::test
