#pragma once

#include "common/frame.h"
#include "common/lsf_coding.h"
#include "common/lsp.h"
#include "encoder/lpc_analysis.h"

namespace nuvorel::amrnb {

/// Follows the spectral envelope from frame to frame: as measured, and as the decoder will know it.
class EnvelopeCoder {
public:
    /// Measures the frame at `speech`. The windows reach from 80 samples before it to 40 after it.
    FrameLpc analyse(AMRNBMode mode, const int16_t* speech);

    /// The LSPs that analyse() found for the end of the frame.
    const Lsp& lsp() const { return end_; }

    /// Codes what analyse() found. @return the decoder's filters.
    FrameLpc quantise(AMRNBMode mode, ParameterWriter& parameters);

    /// In place of quantise(), for a frame that is not sent as speech.
    void skip();

private:
    LpcAnalysis analysis_;
    LsfPredictor predictor_;
    Lsp middle_ = kInitialLsp;
    Lsp end_ = kInitialLsp;
    Lsp quantised_ = kInitialLsp;
};

}  // namespace nuvorel::amrnb
