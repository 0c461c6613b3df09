#pragma once

#include <cstdint>
#include <span>

#include "encoder/channel.h"
#include "nuvorel/aac_encoder_core.h"

namespace nuvorel::aac {

/// Windows two frames as the stream's window sequence says and transforms them into one long or eight short spectra.
WindowExponents AACEnc_FilterBank(const AACEncConfig& config, const AACEncChannelStream& stream,
                                  const SampleFrame& older, const SampleFrame& newer, Spectrum& spectrum);

/// Clears the lines of one window that lie above `bandwidth`.
void AACEnc_specFilter(std::span<int32_t> lines, int32_t sampleRate, int32_t bandwidth);

}  // namespace nuvorel::aac
