// The stsd boxes that we build ourselves, each with its one sample entry.
#pragma once

#include <cstdint>
#include <span>

#include "container/writer_3gp_RE/box_builder.h"
#include "container/writer_3gp_RE/qcelp_rates.h"
#include "nuvorel/writer_3gp_RE.h"

namespace nuvorel::container {

/// Holds any of them, but for the VOL of an mp4v entry.
inline constexpr uint32_t kLargestFixedStsd = 384;

struct PictureSize {
    uint32_t width;
    uint32_t height;
};

/// @return the size of `resolutionClass`, with each side replaced where `properties` gives one.
PictureSize pictureSize(const writer_properties& properties, uint32_t resolutionClass);

void buildH263Stsd(BoxBuilder& out, const writer_properties& properties);
void buildMpeg4Stsd(BoxBuilder& out, const writer_properties& properties, std::span<const uint8_t> vol);
void buildH264Stsd(BoxBuilder& out, const writer_properties& properties, const h264_decode_info& config);
void buildAmrStsd(BoxBuilder& out, const writer_properties& properties);
void buildAacStsd(BoxBuilder& out, const writer_properties& properties, const AudioSpecificConfig& config);
void buildQcelpStsd(BoxBuilder& out, const writer_properties& properties, const QcelpFormat& format,
                    const QcelpRates& rates);

}  // namespace nuvorel::container
