/*
 * Prepares frames for scoring by having the 2-D block rotate and shrink them in one call. The
 * output has the sides that uprightSize gives, so code that reads the buffer must use that size
 * too.
 */
#include "summary/analysis_frame.h"

#include "nuvorel/hw_post_processing.h"
#include "nuvorel/wys_util.h"
#include "services/saturate.h"
#include "tracks/frame_fourcc.h"

namespace nuvorel {

bool convertForAnalysis(iKrTrack& track, const KrVideoMediaInfo& info, uint8_t* frame, AnalysisSize size,
                        uint8_t* out) {
    HwPPHandle surface = nullptr;
    track.getHwPPHandle(&surface);
    printf_wy("[HWPP] Handle : %p", surface);
    if (WyHwPostProcess == nullptr || frame == nullptr) return false;

    // At an orientation of 90, a size of 320x192 becomes 192x320. The input and crop sides are
    // passed unswapped, since the orientation goes to the block beside them.
    const AnalysisSize upright = uprightSize(info, size);
    const auto side = saturate<int32_t, uint32_t>;
    HwPPRectDef geometry{side(info.inputWidth), side(info.inputHeight),         side(upright.width),
                         side(upright.height),  side(info.cropInfo.mCropWidth), side(info.cropInfo.mCropHeight)};
    return WyHwPostProcess(&surface, reinterpret_cast<char*>(frame), reinterpret_cast<char*>(out),
                           info.videoOrientation, fourccOf(info.colorFormat), HWPP_FOURCC_NV12,
                           /*originalResolution=*/0, &geometry) != 0;
}

AnalysisSize uprightSize(const KrVideoMediaInfo& info, AnalysisSize size) {
    const bool quarterTurn = info.videoOrientation == 90 || info.videoOrientation == 270;
    return quarterTurn ? AnalysisSize{size.height, size.width} : size;
}

}  // namespace nuvorel
