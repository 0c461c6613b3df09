// The decoder configuration of a video track, out of its copied stsd box and its first sample.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "container/reader_3gp_RE/movie.h"
#include "nuvorel/reader_3gp_RE.h"

namespace nuvorel::container {

/// Fills a cleared record from the avcC box, as far as it gets.
bool readH264Config(const VideoFormat& format, h264_decode_info& info);

/// @return the bytes that a sample's length prefixes lack to have four; 0 without an avcC box.
uint32_t missingPrefixBytes(const VideoFormat& format);

/// Where an MPEG-4 Visual configuration was found. It points into the track, which must outlive it.
class VolSource {
public:
    /// The track must stand at its first frame.
    void find(InputFile& file, VideoTrack& video);

    /// The DecoderSpecificInfo of the esds box; empty when there is none.
    std::span<const uint8_t> inEsds() const { return inEsds_; }
    /// The headers of the first sample when they could be taken, else that.
    std::span<const uint8_t> best() const { return copySize_ > 0 ? std::span(copy_).first(copySize_) : inEsds_; }
    /// Whether best() is what the stream begins with, and short enough to be copied out.
    bool isCopyable() const { return !sampleUnusable_ && !best().empty() && best().size() <= kRwLongestVol; }

private:
    bool copyFromFirstSample(InputFile& file, const Frame* first);

    std::span<const uint8_t> inEsds_;
    std::array<uint8_t, kRwLongestVol> copy_{};
    size_t copySize_ = 0;
    bool sampleUnusable_ = false;
};

/// Reads the fields of a d263 box that follows an 86-byte sample entry in the stsd box at `stsdPosition`.
/// `read(position, bytes)` tells whether it delivered them all.
template <class Read>
bool readH263Fields(Read read, uint64_t stsdPosition, reader_properties& properties) {
    constexpr uint32_t kD263PayloadOffset = 110;
    uint8_t fields[7];
    if (!read(stsdPosition + kD263PayloadOffset, std::span(fields))) return false;
    std::copy_n(fields, sizeof properties.h263Vendor, properties.h263Vendor);
    properties.h263DecoderVersion = fields[4];
    properties.h263Level = fields[5];
    properties.h263Profile = fields[6];
    return true;
}

}  // namespace nuvorel::container
