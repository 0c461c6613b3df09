#include "decoder/ancillary.h"

#include "common/syntax.h"

namespace nuvorel::aac {
namespace {

constexpr uint32_t kDataEscapeCount = 255;
constexpr uint32_t EXT_DYNAMIC_RANGE = 11;

/// Seven channels to a byte, whose last bit announces another.
void excluded_channels(aac_bit_reader& in) {
    while ((in.read(8) & 1) != 0) {
    }
}

void dynamic_range_info(aac_bit_reader& in) {
    uint32_t bands = 1;
    if (in.flag()) in.skip(8);  // pce_instance_tag
    if (in.flag()) excluded_channels(in);
    if (in.flag()) {
        bands += in.read(4);
        in.skip(4 + 8 * bands);  // drc_interpolation_scheme, drc_band_top
    }
    if (in.flag()) in.skip(8);  // prog_ref_level
    in.skip(8 * bands);         // dyn_rng_sgn, dyn_rng_ctl
}

/// Only dynamic range data tells its own size; any other payload reaches to the element's `end`.
void extension_payload(aac_bit_reader& in, uint32_t end) {
    if (in.read(4) == EXT_DYNAMIC_RANGE) {
        dynamic_range_info(in);
    } else {
        in.skip(end - in.processedBits());
    }
}

}  // namespace

void data_stream_element(aac_bit_reader& in) {
    in.skip(kTagBits);
    const bool aligned = in.flag();
    uint32_t bytes = in.read(8);
    if (bytes == kDataEscapeCount) bytes += in.read(8);
    if (aligned) in.alignToByte();
    in.skip(8 * bytes);
}

Status fill_element(aac_bit_reader& in) {
    uint32_t bytes = in.read(4);
    if (bytes == kFillEscapeCount) bytes = kFillEscapeCount - 1 + in.read(8);
    const uint32_t end = in.processedBits() + 8 * bytes;
    while (in.processedBits() < end) extension_payload(in, end);
    return in.processedBits() == end ? TOLV_AACDEC_OK : TOLV_AACDEC_MALFORMED;
}

}  // namespace nuvorel::aac
