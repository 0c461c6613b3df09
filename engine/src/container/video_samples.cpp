/*
 * Tells whether a picture can be decoded without earlier ones, from the type bits of H.263, MPEG-4
 * Visual and H.264 samples. isSyncSample() turns away samples too short to have a type byte, then
 * chooses the check by codec; isH264IFrame() offers the H.264 check for a raw pointer and size.
 */
#include "container/video_samples.h"

#include <algorithm>

#include "container/failure.h"
#include "nuvorel/writer_3gp_RE.h"
#include "nuvorel/wys_util.h"

namespace nuvorel::container {
namespace {

using Sample = std::span<const uint8_t>;

/// In all three codecs the kind of a picture is told by the byte behind a start code or length prefix.
constexpr size_t kTypeByte = 4;

// The functions below index the type byte unchecked, so a unit has to pass here first.
bool hasTypeByte(Sample unit) {
    return unit.size() > kTypeByte;
}

// For all their names, these two answer 0 for an intra picture.

uint32_t is_I_frame(Sample picture) {
    // The 22-bit start code, 8 bits of temporal reference and 8 bits of other flags come first,
    // which puts the type at bit 38, or 0x02 of byte 4.
    constexpr uint32_t kPictureCodingType = 0x02;
    return picture[kTypeByte] & kPictureCodingType;
}

uint32_t is_mp4v_I_frame(Sample vop) {
    constexpr uint32_t kVopCodingType = 0xC0;
    return vop[kTypeByte] & kVopCodingType;
}

constexpr uint32_t kNalStartCode = 1;
/// The types below this one are the slices of other pictures; those above tell nothing.
constexpr uint32_t kIdrSlice = 5;

uint32_t nalType(Sample unit) {
    return unit[kTypeByte] & 0x1F;
}

bool findsIdrByStartCodes(Sample rest) {
    for (;; rest = rest.subspan(kStartCodeBytes)) {
        // Without another start code this leaves `rest` empty, which ends the loop below.
        rest = rest.subspan(findStartCode(rest, kNalStartCode));
        if (!hasTypeByte(rest)) return false;
        if (nalType(rest) <= kIdrSlice) return nalType(rest) == kIdrSlice;
    }
}

bool findsIdrByLengths(Sample rest) {
    while (hasTypeByte(rest)) {
        const uint32_t length = read_4_bytes_buf(rest.data());
        // A zero or overlong length suggests that these are not length prefixes; holdsIdrPicture()
        // then tries start codes.
        if (length == 0 || length > rest.size() - kTypeByte) return false;
        if (nalType(rest) <= kIdrSlice) return nalType(rest) == kIdrSlice;
        rest = rest.subspan(kTypeByte + length);
    }
    return false;
}

bool holdsIdrPicture(Sample sample) {
    // Prefix and start code both take four bytes, so the first unit can be judged before the
    // layout is known. Parameter sets, types 7 and 8, decide nothing and lead to the search.
    if (nalType(sample) <= kIdrSlice) return nalType(sample) == kIdrSlice;
    return findsIdrByLengths(sample) || findsIdrByStartCodes(sample);
}

bool holdsIntraVop(Sample sample) {
    // Headers may come before the VOP. Without a VOP code the subspan is empty and the answer is
    // false.
    const Sample vop = sample.subspan(findStartCode(sample, kVopCode));
    return hasTypeByte(vop) && is_mp4v_I_frame(vop) == 0;
}

}  // namespace

size_t findStartCode(std::span<const uint8_t> bytes, uint32_t code) {
    uint8_t pattern[kStartCodeBytes];
    write_4_bytes_buf(pattern, code);
    return std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern)) - bytes.begin();
}

bool isSyncSample(rw_codec_type codec, std::span<const uint8_t> sample) {
    if (!hasTypeByte(sample)) return false;
    switch (codec) {
        case RW_CODEC_H263: return is_I_frame(sample) == 0;
        case RW_CODEC_MPEG4: return holdsIntraVop(sample);
        case RW_CODEC_H264: return holdsIdrPicture(sample);
        default: return false;
    }
}

}  // namespace nuvorel::container

uint32_t isH264IFrame(const void* data, uint32_t size) {
    using namespace nuvorel::container;
    if (data == nullptr || size == 0) return fail(" \n isH264IFrame Invalid buf ");
    return isSyncSample(RW_CODEC_H264, {static_cast<const uint8_t*>(data), size});
}
