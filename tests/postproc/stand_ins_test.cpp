// The other tests prove something only if the stand-ins refuse what hardware would.
#include <functional>

#include "fixture.h"
#include "nuvorel/platform/vendor_library.h"
#include "nuvorel/platform/zelmar_scaler.h"
#include "postproc/symbols.h"
#include "postproc/wy_mblit/ion_region.h"

namespace nuvorel::test {
namespace {

// The region holds two frames back to back, and a scaler may be configured with images in it. The
// test first gets a valid pair accepted, then breaks one property at a time and expects a negative
// result.
TEST(StandIns, RefuseWhatLiesOutsideTheFrameOrTheRegion) {
    constexpr int32_t kSide = 64;
    constexpr int32_t kBytes = kSide * kSide * 3 / 2;
    host::chooseVendorSets({host::VendorSet::kKelm});
    void* library = platform::openVendorLibrary("libzelmarmblit.so");
    postproc::IonRegion region;
    // Loading from the scaler library must fail, and the same region object must still load from
    // the right library afterwards.
    EXPECT_FALSE(region.loadIonSymbols(library));
    ASSERT_TRUE(region.loadIonSymbols(platform::openVendorLibrary("libion_zelmar.so")));
    // One frame takes 64 * 64 * 3 / 2 = 6144 bytes, so the second ends exactly where the 12288
    // bytes end.
    ASSERT_TRUE(region.allocate(2 * kBytes));

    decltype(&zelmar_mbt_create_exclusive) create = nullptr;
    decltype(&zelmar_mbt_config_exclusive) config = nullptr;
    decltype(&zelmar_mbt_destroy) destroy = nullptr;
    ASSERT_TRUE(postproc::lookUp(library, "zelmar_mbt_create_exclusive", create) &&
                postproc::lookUp(library, "zelmar_mbt_config_exclusive", config) &&
                postproc::lookUp(library, "zelmar_mbt_destroy", destroy));
    void* scaler = create(1, 0, 0, 0);

    const auto imageAt = [](uint8_t* luma) {
        ZelmarImage image{};
        image.w = image.h = image.fw = image.fh = kSide;
        image.format = ZELMAR_FORMAT_NV12;
        image.yAddress = luma;
        image.uAddress = luma + kSide * kSide;
        image.memoryType = kZelmarMappedMemory;
        return image;
    };
    ZelmarImage first = imageAt(region.address());
    ZelmarImage second = imageAt(region.address() + kBytes);
    // Without this accepted pair, the refusals below could come from something the faults did not
    // change.
    EXPECT_EQ(config(scaler, &first, &second), 0);

    Bytes ordinaryMemory(kBytes);
    // The changes are small on purpose. With x at 1, columns 1 to 64 leave a frame of 64, and
    // moving the second frame's chroma by one byte carries its 2048 bytes past the region's end.
    // With w and fw both 56 the picture still fits its frame, so the width itself is refused.
    const std::function<void(ZelmarImage&)> faults[] = {
        [](ZelmarImage& image) { image.x = 1; },
        [](ZelmarImage& image) { image.y = -1; },
        [](ZelmarImage& image) { image.h += 1; },
        [](ZelmarImage& image) { image.w = 3; },
        [](ZelmarImage& image) { image.w = image.fw = 56; },
        [](ZelmarImage& image) { image.uAddress += 1; },
        [&](ZelmarImage& image) { image.yAddress = ordinaryMemory.data(); },
    };
    for (const auto& fault : faults) {
        // A fresh copy keeps the faults from adding up.
        ZelmarImage faulty = second;
        fault(faulty);
        // The faulty image is tried as second and as first argument, and the printed index tells
        // which fault got through.
        EXPECT_LT(config(scaler, &first, &faulty), 0) << &fault - faults;
        EXPECT_LT(config(scaler, &faulty, &first), 0) << &fault - faults;
    }
    destroy(scaler);
    region.release();
}

}  // namespace
}  // namespace nuvorel::test
