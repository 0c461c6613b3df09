// The syntax of one call's output: a raw data block and the header that is due.
#pragma once

#include "encoder/bit_writer.h"
#include "encoder/instance.h"

namespace nuvorel::aac {

/// @return the exact size in bytes of what AACEnc_WriteBitstream would write.
int AACEnc_CountBitstream(const AACEncInstance& instance);

/// `frameBytes` is that size, which an ADTS header carries.
void AACEnc_WriteBitstream(const AACEncInstance& instance, int frameBytes, BitWriter& out);

/// Spends all but at most 6 of `bits` on fill elements.
void AACEnc_WriteAACFillBits(int bits, BitWriter& out);

}  // namespace nuvorel::aac
