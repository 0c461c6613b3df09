// Conversions between the forms of the short-term filter.
#pragma once

#include "common/frame.h"

namespace nuvorel::amrnb {

inline constexpr Lsp kInitialLsp{30000, 26000, 21000, 15000, 8000, 0, -8000, -15000, -21000, -26000};

Lsf Lsp_lsf(const Lsp& lsp);
/// Frequencies beyond the band count as its edge.
Lsp Lsf_lsp(const Lsf& lsf);

/// Pushes each frequency up until it lies 50 Hz above the one before, which keeps the filter stable.
Lsf Reorder_lsf(Lsf lsf);

Lpc Lsp_Az(const Lsp& lsp);

/// The LSPs or LSFs of `subframe`, on the way from the end of the previous frame to the end of this one.
Lsp interpolate(const Lsp& previous, const Lsp& current, int subframe);

/// The filters of all subframes from one vector per frame.
FrameLpc Int_lpc_1to3(const Lsp& previous, const Lsp& current);
/// The same from MR122's two.
FrameLpc Int_lpc_1and3(const Lsp& previous, const Lsp& middle, const Lsp& current);

}  // namespace nuvorel::amrnb
