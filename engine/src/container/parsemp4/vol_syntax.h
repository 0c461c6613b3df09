// The stretches of the MPEG-4 Visual headers that are read and written alike. A Coder moves one of the record's fields
// from or to the stream with `field(member, bits)`, which answers the value coded, and `marker()` answers whether a
// marker bit was right. The functions that answer false have met what the Simple profile does not allow.
#pragma once

#include <cstdint>

#include "nuvorel/parsemp4.h"
#include "nuvorel/wys_util.h"

namespace nuvorel::container {

inline constexpr uint8_t kVideoObjectType = 1;
inline constexpr uint8_t kSimpleObjectType = 1;
inline constexpr uint8_t kFirstVersion = 1;
inline constexpr uint8_t kRectangularShape = 0;
inline constexpr uint8_t kSquarePixels = 1;
inline constexpr uint8_t kExtendedAspectRatio = 15;

/// Logs `reason` when `condition` does not hold. @return `condition`.
inline bool require(bool condition, const char* reason) {
    if (!condition) printf_wy("------------------ %s", reason);
    return condition;
}

/// Later versions of the layer header have more fields.
inline bool isFirstVersion(const VolStruct& vol) {
    return vol.video_object_layer_verid == kFirstVersion;
}

template <class Coder>
void codeIdentifier(Coder& coder, uint8_t& present, uint8_t& version, uint8_t& priority) {
    if (!coder.field(present, 1)) return;
    coder.field(version, 4);
    coder.field(priority, 3);
}

template <class Coder>
void codeVideoSignal(Coder& coder, VolStruct& vol) {
    if (!coder.field(vol.video_signal_type, 1)) return;
    coder.field(vol.video_format, 3);
    coder.field(vol.video_range, 1);
    if (!coder.field(vol.colour_description, 1)) return;
    coder.field(vol.colour_primaries, 8);
    coder.field(vol.transfer_characteristics, 8);
    coder.field(vol.matrix_coefficients, 8);
}

template <class Coder>
bool codeObjectType(Coder& coder, VolStruct& vol) {
    coder.field(vol.random_accessible_vol, 1);
    coder.field(vol.video_object_type_indication, 8);
    return require(vol.video_object_type_indication == kSimpleObjectType,
                   "SP: Only video_object_type_indication of type simple object is supported \n");
}

template <class Coder>
void codeAspectRatio(Coder& coder, VolStruct& vol) {
    if (coder.field(vol.aspect_ratio_info, 4) != kExtendedAspectRatio) return;
    coder.field(vol.par_width, 8);
    coder.field(vol.par_height, 8);
}

template <class Coder, class Field>
bool codeMarkedField(Coder& coder, Field& member, uint32_t bits) {
    coder.field(member, bits);
    return coder.marker();
}

template <class Coder>
bool codeControlParameters(Coder& coder, VolStruct& vol) {
    if (!coder.field(vol.vol_control_parameters, 1)) return true;
    coder.field(vol.chroma_format, 2);
    coder.field(vol.low_delay, 1);
    if (!require(vol.low_delay == 1, "Low_delay must be 1 for SP \n")) return false;
    if (!coder.field(vol.vbv_parameters, 1)) return true;

    if (!codeMarkedField(coder, vol.first_half_bit_rate, 15) || !codeMarkedField(coder, vol.latter_half_bit_rate, 15) ||
        !codeMarkedField(coder, vol.first_half_vbv_buffer_size, 15)) {
        return false;
    }
    coder.field(vol.latter_half_vbv_buffer_size, 3);
    return codeMarkedField(coder, vol.first_half_vbv_occupancy, 11) &&
           codeMarkedField(coder, vol.latter_half_vbv_occupancy, 15);
}

template <class Coder>
bool codeShapeAndClock(Coder& coder, VolStruct& vol) {
    coder.field(vol.video_object_layer_shape, 2);
    return require(vol.video_object_layer_shape == kRectangularShape,
                   "Only Rectangular Video Obj Layer shape is supported \n") &&
           coder.marker() && codeMarkedField(coder, vol.vop_time_increment_resolution, 16);
}

/// From fixed_vop_rate to sprite_enable.
template <class Coder>
bool codePicture(Coder& coder, VolStruct& vol) {
    if (coder.field(vol.fixed_vop_rate, 1)) coder.field(vol.fixed_vop_time_increment, vol.u16VopTimeIncrementBits);
    if (!coder.marker() || !codeMarkedField(coder, vol.video_object_layer_width, 13) ||
        !codeMarkedField(coder, vol.video_object_layer_height, 13)) {
        return false;
    }
    coder.field(vol.interlaced, 1);
    coder.field(vol.obmc_disable, 1);
    if (!require(vol.obmc_disable == 1, "Not supported Obmc \n") ||
        !require(vol.interlaced == 0, "Not supported Interlaced \n")) {
        return false;
    }
    coder.field(vol.sprite_enable, isFirstVersion(vol) ? 1 : 2);
    return require(vol.sprite_enable == 0, "Sprite not supported\n");
}

/// From quant_type on, once the bit of not_8_bit has been coded.
template <class Coder>
bool codeQuantisation(Coder& coder, VolStruct& vol) {
    if (!require(vol.not_8_bit == 0, "Not_8_bit not supported\n")) return false;
    coder.field(vol.quant_type, 1);
    return require(vol.quant_type == 0, "Quant Type = 1 not supported \n");
}

template <class Coder>
void codePartitioning(Coder& coder, VolStruct& vol) {
    if (coder.field(vol.data_partitioned, 1)) coder.field(vol.reversible_vlc, 1);
}

}  // namespace nuvorel::container
