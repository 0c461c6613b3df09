/*
 * Fills, reads and empties the global table of predecoded pictures. VT_predecode_thumbnail_init
 * adds a picture under its path, wy_getImage looks it up, wy_deletedfromSb frees a slot and
 * wy_appexitfromJNI drops the table. Once there is a table, a path it lacks is decoded from the
 * file instead. The fixture drops the table after each test, so the next starts without one.
 */
#include "nuvorel/Trans_ImageCodecAbstraction.h"
#include "nuvorel/wys_util.h"
#include "support/allocation_watch.h"
#include "tracks/fixtures.h"

namespace nuvorel::test {
namespace {

using ImageCache = TrackTest;

/// @return the NV12 picture; nothing when the look-up fails.
Bytes lookUp(const std::string& path, uint32_t width, uint32_t height) {
    Bytes pixels(width * height * 3 / 2);
    return wy_getImage(path.c_str(), pixels.data(), width, height) == 1 ? pixels : Bytes();
}

TEST_F(ImageCache, AHitStretchesAndAMissFitsTheFile) {
    const std::string path = makeStill("a.jpg", 320, 240);
    const std::string sameFile = scratchPath("./a.jpg");
    const Bytes full = filteredStill(path, "scale=1280:960");
    const Bytes stretched = filteredStill(path, "scale=320:120");
    EXPECT_THAT(lookUp(path, 64, 48), testing::IsEmpty()) << "there is no table yet";

    ASSERT_EQ(VT_predecode_thumbnail_init(path.c_str()), 1U);
    // Keys are compared as written, so this other spelling is a miss: the 4:3 file is fitted at
    // 160 x 120 between bars 80 wide. at() throws if the look-up failed.
    EXPECT_EQ(lookUp(sameFile, 320, 120).at(0), 0) << "a black bar";
    // From here on only the table can supply the picture.
    wy_remove_file(path.c_str());
    EXPECT_GT(psnrDb(full, lookUp(path, 1280, 960)), 30);
    EXPECT_GT(psnrDb(stretched, lookUp(path, 320, 120)), 30);
    EXPECT_THAT(lookUp(sameFile, 320, 120), testing::IsEmpty()) << "a miss is not kept";
}

TEST_F(ImageCache, SlotsAreFilledFreedAndReused) {
    const std::string path = makeStill("a.jpg", 16, 12);
    const std::string other = withOrientation(path, 1);
    for (uint32_t slot = 0; slot < 32; ++slot) {
        // Two slots share one key, to show below that a delete frees one slot at a time.
        ASSERT_EQ(VT_predecode_thumbnail_init((slot == 5 || slot == 9 ? other : path).c_str()), 1U);
        EXPECT_EQ(importindex, slot + 1);
    }
    EXPECT_EQ(wy_deletedfromSb(other.c_str()), 1U);
    EXPECT_EQ(VT_predecode_thumbnail_init(path.c_str()), 1U);
    // Slot 5 was the first to be freed and is filled again, which leaves importindex one past it.
    // A full table leaves it at 32.
    EXPECT_EQ(importindex, 6U);
    EXPECT_EQ(VT_predecode_thumbnail_init(path.c_str()), 0U);
    EXPECT_EQ(importindex, 32U);
    EXPECT_EQ(wy_deletedfromSb(other.c_str()), 1U);
    EXPECT_EQ(wy_deletedfromSb(other.c_str()), 0U);
    EXPECT_EQ(wy_deletedfromSb(""), 0U) << "a free slot has no key";
    EXPECT_EQ(wy_appexitfromJNI(), 0U);
    EXPECT_EQ(wy_appexitfromJNI(), 1U);
    EXPECT_EQ(wy_deletedfromSb(path.c_str()), 0U);
}

TEST_F(ImageCache, AFailureTakesNoSlot) {
    const std::string path = makeStill("a.jpg", 16, 12);
    const std::string damaged = cutShort(path, 60);
    EXPECT_EQ(VT_predecode_thumbnail_init(nullptr), 0U);
    EXPECT_EQ(VT_predecode_thumbnail_init(underLongPath(path).c_str()), 0U);
    EXPECT_EQ(VT_predecode_thumbnail_init(damaged.c_str()), 0U);
    EXPECT_THAT(lookUp(damaged, 64, 48), testing::IsEmpty());
    // With the table dropped, its own allocation is among those made to fail.
    wy_appexitfromJNI();

    failEachAllocation([&](const AllocationWatch& watch) {
        const uint32_t expected = VT_predecode_thumbnail_init(path.c_str());
        EXPECT_EQ(expected, watch.failed() ? 0U : 1U);
        EXPECT_EQ(pp_info != nullptr && pp_info[0].buffer != nullptr, expected == 1);
        wy_appexitfromJNI();
    });
}

TEST_F(ImageCache, TheOrientationIsReportedWithOrWithoutIt) {
    const std::string upright = makeStill("a.jpg", 64, 48);
    const auto orientationOf = [](const std::string& path) {
        const uint32_t side = 32;
        Bytes pixels(side * side * 3 / 2);
        // Neither expected angle is 1, so the call has to write its result.
        uint32_t orientation = 1;
        EXPECT_EQ(VT_Decode_Image(path.c_str(), pixels.data(), &side, &side, 0, &orientation), 1U);
        return orientation;
    };
    const std::string portrait = withOrientation(upright, 6);
    EXPECT_EQ(orientationOf(portrait), 90U);
    ASSERT_EQ(VT_predecode_thumbnail_init(portrait.c_str()), 1U);
    EXPECT_EQ(orientationOf(portrait), 90U);
    EXPECT_EQ(orientationOf(withOrientation(upright, 8)), 270U);
}

}  // namespace
}  // namespace nuvorel::test
