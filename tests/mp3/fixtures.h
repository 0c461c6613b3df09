#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame_writer.h"
#include "nuvorel/mp3_decoder.h"
#include "support/files.h"
#include "support/signal.h"

namespace nuvorel::test {

using Samples = std::vector<int32_t>;

inline constexpr size_t kPieceBytes = 3000;

/// How a caller cuts its input: each call gets `bytes`, or with a seed a random amount from 1 to `bytes`; a call that
/// used nothing is followed by one with that much more.
struct Pieces {
    Pieces(size_t fixed, uint32_t randomSeed = 0) : bytes(fixed), seed(randomSeed) {}

    size_t bytes;
    uint32_t seed;
};

struct DecoderCloser {
    void operator()(TOLV_MP3DecContext* handle) const { TOLV_MP3DecDenit(handle); }
};
using Decoder = std::unique_ptr<TOLV_MP3DecContext, DecoderCloser>;

Decoder makeDecoder(uint32_t outputBits = 24);

struct Decoded {
    TOLV_MP3DecParams params{};     ///< As ParseHeader left it.
    Samples samples;                ///< 24-bit values; 16-bit output is scaled up to them.
    std::vector<int32_t> statuses;  ///< Of each call but those that asked for more data.
    std::vector<size_t> changes;    ///< Where in `samples` each frame with status 3, 4 or 5 begins.
};

/// Decodes to the end. Each call gets a buffer of exactly its length.
Decoded decodeUnlocked(TOLV_MP3DecContext* decoder, std::span<const uint8_t> stream, Pieces pieces = kPieceBytes);

/// The whole road from the ID3 tag on.
Decoded decode(const Bytes& stream, Pieces pieces = kPieceBytes, uint32_t outputBits = 24);

Pcm cutTo16Bits(const Samples& samples);

/// ffmpeg's arguments for chords with noise and clicks that differ between two channels.
std::string music(double seconds);

/// Has ffmpeg encode `input` into a file without tags; `options` name the encoder. @return its path.
std::string encode(const std::string& input, const std::string& options);

/// An ID3v2.3 tag around `body`, and a frame for such a body.
Bytes id3Tag(const Bytes& body, uint8_t flags = 0);
Bytes id3Frame(const std::string& identifier, const Bytes& body);

}  // namespace nuvorel::test
