// The conversion that every exported frame goes through, with its copies in and out of the hardware's memory.
extern "C" {
#include <libswscale/swscale.h>
}

#include "nuvorel/host/blit.h"
#include "nuvorel/hw_post_processing.h"
#include "support/comparison.h"
#include "support/files.h"

namespace {

using namespace nuvorel;

constexpr int kFrames = 30;
constexpr int kInWidth = 1920;
constexpr int kInHeight = 1080;
constexpr int kOutWidth = 1280;
constexpr int kOutHeight = 720;

void compareWithSwscale(benchmark::State& state, host::VendorSet set) {
    // The vendor set is chosen before createPP, which then creates the back end that the whole
    // comparison uses.
    host::chooseVendorSets({set});
    const uint32_t backEnd = createPP();
    // Nothing else has been allocated yet, so this return has nothing to free.
    if (backEnd == HWPP_NONE) return state.SkipWithError("no back end");
    HwPPHandle surface = wyHWCreateSurface();
    SwsContext* peer = sws_getContext(kInWidth, kInHeight, AV_PIX_FMT_NV12, kOutWidth, kOutHeight, AV_PIX_FMT_NV12,
                                      SWS_BILINEAR, nullptr, nullptr, nullptr);

    // NV12 takes one and a half bytes per pixel: 1920 * 1080 * 3 / 2 = 3,110,400.
    test::Bytes in = test::randomBytes(kInWidth * kInHeight * 3 / 2);
    test::Bytes out(kOutWidth * kOutHeight * 3 / 2);
    HwPPRectDef geometry{kInWidth, kInHeight, kOutWidth, kOutHeight, kInWidth, kInHeight};
    // The colour plane follows directly after the 2,073,600 brightness bytes. The two planes that
    // NV12 does not use stay null.
    const uint8_t* const inPlanes[4] = {in.data(), &in[kInWidth * kInHeight]};
    uint8_t* const outPlanes[4] = {out.data(), &out[kOutWidth * kOutHeight]};
    // Both planes have the same stride: a colour row has half as many samples, but two values for
    // each.
    const int inStrides[4] = {kInWidth, kInWidth};
    const int outStrides[4] = {kOutWidth, kOutWidth};

    // Once false, it stays false, so a single failed frame is remembered. It is looked at after
    // the timing, and the benchmark is then marked as failed.
    bool converted = true;
    bench::compare(
        state, bench::Clock::kCpu, 1.0,
        [&] {
            for (int frame = 0; frame < kFrames; ++frame) {
                converted &=
                    WyHwPostProcess(&surface, reinterpret_cast<char*>(in.data()), reinterpret_cast<char*>(out.data()),
                                    0, HWPP_FOURCC_NV12, HWPP_FOURCC_NV12, 0, &geometry) == 1;
            }
        },
        [&] {
            for (int frame = 0; frame < kFrames; ++frame) {
                sws_scale(peer, inPlanes, inStrides, 0, kInHeight, outPlanes, outStrides);
            }
        });
    if (!converted) state.SkipWithError("a conversion failed");

    // The surface is destroyed while its back end still exists, in reverse order of creation.
    sws_freeContext(peer);
    wyHWDestorySurface(surface);
    destroyPP(backEnd);
}

}  // namespace

// These benchmarks differ only in the vendor set. The peer does the same work in each, so its
// times can be used to judge how steady the machine is.
NUVOREL_COMPARISON(Scale1080pTo720pOnKelm) {
    compareWithSwscale(state, host::VendorSet::kKelm);
}

NUVOREL_COMPARISON(Scale1080pTo720pOnQcom) {
    compareWithSwscale(state, host::VendorSet::kQcom);
}

NUVOREL_COMPARISON(Scale1080pTo720pOnZelmar4) {
    compareWithSwscale(state, host::VendorSet::kZelmar4);
}

NUVOREL_COMPARISON(Scale1080pTo720pOnZelmar3) {
    compareWithSwscale(state, host::VendorSet::kZelmar3);
}
