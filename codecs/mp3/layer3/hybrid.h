// From the lines of a granule to its 18 time slots. The steps come in this order.
#pragma once

#include "layer3/spectrum.h"

namespace nuvorel::mp3 {

/// Interleaves the three windows of each short band line by line.
void reorderShortBands(Spectrum& spectrum, Granule& scratch);

void tolv_mmc_mp3_III_antialias(Spectrum& spectrum);

/// The IMDCT of each sub-band, which uses the lines up. `overlap` holds the second halves of the previous granule's
/// transforms, and then of this one's.
void tolv_mmc_mp3_III_hybrid(Spectrum& spectrum, Granule& overlap, Granule& slots);

}  // namespace nuvorel::mp3
