#include <array>

#include "nuvorel/hw_post_processing.h"
#include "nuvorel/wys_util.h"
#include "postproc/back_ends.h"
#include "postproc/log.h"

using namespace nuvorel::postproc;

decltype(wyHWCreateSurface) wyHWCreateSurface = nullptr;
decltype(wyHWDestorySurface) wyHWDestorySurface = nullptr;
decltype(WyHwPostProcess) WyHwPostProcess = nullptr;

namespace {

struct BackEnd {
    HwPPBackEnd number;
    mmBool (*create)();
    mmBool (*destroy)();
    decltype(wyHWCreateSurface) createSurface;
    decltype(wyHWDestorySurface) destroySurface;
    decltype(WyHwPostProcess) postProcess;
};

/// In the order in which they are tried.
constexpr std::array<BackEnd, 4> kBackEnds = {{
    {HWPP_KELM, createPP_KELM, destroyPP_KELM, wyHWCreateSurface_KELM, wyHWDestorySurface_KELM, WyHwPostProcess_KELM},
    {HWPP_QCOM, createPP_QCOM, destroyPP_QCOM, wyHWCreateSurface_QCOM, wyHWDestorySurface_QCOM, WyHwPostProcess_QCOM},
    {HWPP_ZELMAR4, createPP_Zelmar4, destroyPP_Zelmar4, wyHWCreateSurface_Zelmar4, wyHWDestorySurface_Zelmar4,
     WyHwPostProcess_Zelmar4},
    {HWPP_ZELMAR3, createPP_Zelmar3, destroyPP_Zelmar3, wyHWCreateSurface_Zelmar3, wyHWDestorySurface_Zelmar3,
     WyHwPostProcess_Zelmar3},
}};

}  // namespace

void VT_Print_KR_Version() {
    LOG_HWPP("Nuvorel media engine");
    LOG_HWPP("Built on %s at %s", __DATE__, __TIME__);
}

uint32_t createPP() {
    VT_Print_KR_Version();
    for (const BackEnd& backEnd : kBackEnds) {
        if (backEnd.create() == 0) continue;
        wyHWCreateSurface = backEnd.createSurface;
        wyHWDestorySurface = backEnd.destroySurface;
        WyHwPostProcess = backEnd.postProcess;
        return backEnd.number;
    }
    printf_wy("fall back to software resizer");
    return HWPP_NONE;
}

uint32_t destroyPP(uint32_t backEnd) {
    for (const BackEnd& candidate : kBackEnds) {
        if (candidate.number == backEnd) candidate.destroy();
    }
    return 1;
}
