/*
 * Checks where a picture lands when it is scaled into a frame with its proportions kept, table row
 * by table row. For quarter turns the frame's sides are swapped first, so the expected rectangle
 * is in the picture's own orientation.
 */
#include "postproc/aspect_fit.h"

#include <gtest/gtest.h>

#include <tuple>

namespace nuvorel::postproc {
namespace {

TEST(AspectFit, CentresWholeBlocksWithinTheFrame) {
    const struct {
        Size source;
        Size frame;
        uint32_t rotation;
        Rect picture;
        bool changed;
    } rows[] = {
        {{1920, 1080}, {1280, 720}, 0, {0, 0, 1280, 720}, false},
        {{1280, 720}, {720, 720}, 0, {0, 152, 720, 416}, true},
        {{640, 480}, {1920, 1080}, 180, {240, 0, 1440, 1080}, true},
        {{1920, 1080}, {854, 480}, 0, {0, 0, 854, 480}, false},  // 853 is made even
        {{1920, 1088}, {640, 360}, 0, {0, 0, 640, 360}, true},   // 636 is rounded up to the frame
        {{1280, 720}, {720, 1280}, 90, {0, 0, 1280, 720}, false},
        {{1280, 720}, {320, 240}, 270, {0, 88, 240, 144}, true},
        {{1920, 1080}, {1000, 16}, 90, {0, 495, 16, 10}, true},  // less than a block is not rounded
        {{1280, 720}, {720, 1280}, 45, {0, 432, 720, 416}, true},
    };
    const auto fields = [](const Rect& r, bool changed) { return std::tuple(r.x, r.y, r.width, r.height, changed); };
    // In the second row the height is 720 * 720 / 1280 = 405, rounded up to 416, which leaves (720
    // - 416) / 2 = 152 above.
    for (const auto& row : rows) {
        const AspectFit fit = calculate_aspectratio(row.source, row.frame, row.rotation);
        EXPECT_EQ(fields(fit.picture, fit.changed), fields(row.picture, row.changed));
    }
}

}  // namespace
}  // namespace nuvorel::postproc
