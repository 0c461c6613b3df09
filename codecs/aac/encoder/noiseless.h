// Huffman coding of a quantised channel: books, sections, scalefactors and spectral values.
#pragma once

#include <cstdint>

#include "encoder/bit_writer.h"
#include "encoder/channel.h"

namespace nuvorel::aac {

/// Chooses each band's book by its largest magnitude, and stores the bits of the bands and their total.
void AACEnc_BitSearch(AACEncChannelStream& stream, const PerBand<int16_t>& largest);

/// Corrects those bits once the magnitudes have their signs, which only the signed books notice.
void recountWithSigns(AACEncChannelStream& stream);

/// Writes section_data.
void AACEnc_SortBookNumbers(const AACEncChannelStream& stream, BitWriter& out);
void AACEnc_WriteScalefactors(const AACEncChannelStream& stream, BitWriter& out);
void AACEnc_DumpSpectralData(const AACEncChannelStream& stream, BitWriter& out);

}  // namespace nuvorel::aac
