/*
 * Checks the crop that picks single samples through index tables, then the zoom sessions. The crop
 * is compared with tables stepped independently in the test, and the session tests use it in turn
 * to compute what a display should show. A session is opened on a picture, moved by zooming and
 * panning, and asked for its display after each move; it ends when its owner goes out of scope.
 * Result codes differ between the calls: the moves answer 0 for success, the crop and the size
 * query 1.
 */
#include <gmock/gmock.h>

#include <array>
#include <memory>

#include "nuvorel/imgzoom.h"
#include "nuvorel/yuv_transform.h"
#include "pictures.h"
#include "support/allocation_watch.h"

namespace nuvorel::test {
namespace {

using testing::ElementsAre;
using Session = std::unique_ptr<ZHandle*, decltype(&IF_ZoomEndSession)>;

Session open(const ICImageDef& picture, uint32_t width, uint32_t height, uint8_t fitMode = IF_ZOOM_FIT_ASPECT) {
    // Starts at a value that is neither outcome, so a call that forgets to set it is noticed. The
    // function takes the height before the width, the reverse of this helper.
    int32_t error = -1;
    Session session(IF_InitZoomHandle(&picture, picture.eFormat, height, width, &error, fitMode), IF_ZoomEndSession);
    EXPECT_EQ(error, session ? 0 : 1);
    return session;
}

ICImageDef displayOf(const Session& session) {
    ICImageDef display{};
    EXPECT_EQ(IF_get_Selective_zoom_display_buffer(session.get(), &display), 0);
    return display;
}

/// Whether the display holds this part of the working picture.
bool shows(const Session& session, const Picture& working, int left, int top, int width, int height) {
    // Asked for anew each time, since a failed rendering can take the pixels away. The expected
    // picture has the display's size, so the same scaling applies to both.
    const ICImageDef display = displayOf(session);
    Picture expected(kNv12, display.uWidth, display.uHeight, Bytes(displaySize(display.uWidth, display.uHeight)));
    return IF_CropAndDownsize(&working, &expected, left, top, height, width) == 1 &&
           std::equal(expected.bytes.begin(), expected.bytes.end(), display.imgPtr);
}

// The index tables as an error accumulator steps through them; the engine computes each entry directly.

std::vector<int> shrinking(int destination, int crop, size_t firstEntry) {
    // firstEntry puts zeros in front and shifts the rest. For 3 out of 6 with one such entry the
    // steps pick 1, 3 and 5, so the table is 0, 1, 3, 5 before its ends are fixed.
    std::vector<int> table(firstEntry);
    for (int source = 0, error = 0; source < crop; ++source) {
        error += destination;
        if (error < crop) continue;
        table.push_back(source);
        error -= crop;
    }
    return table;
}

std::vector<int> enlarging(int destination, int crop, bool late) {
    std::vector<int> table;
    for (int index = 0, source = 0, error = 0; index < destination; ++index) {
        // Normally an entry is the source from before the step; late entries take the one after it
        // and advance by crop - 1. For 3 out of 2 the normal way gives 0, 0, 1.
        const int before = source;
        error += late ? crop - 1 : crop;
        if (error >= destination) {
            error -= destination;
            ++source;
        }
        table.push_back(late ? source : before);
    }
    return table;
}

// The variant of one axis depends on the other: the leading zero appears only when this axis
// shrinks and the other is not enlarged, and the late stepping only for rows under that same
// condition.
std::vector<int> indexTable(int destination, int crop, bool otherAxisEnlarges, bool rows) {
    std::vector<int> table = destination > crop
                                 ? enlarging(destination, crop, rows && !otherAxisEnlarges)
                                 : shrinking(destination, crop, !otherAxisEnlarges && destination != crop);
    table[0] = 0;
    // Overwrites the last used entry, so 0, 1, 3, 5 becomes 0, 1, 5, 5 and the fourth is never
    // read. With a single destination sample this also replaces the 0 just set, so the last source
    // sample wins.
    table[destination - 1] = crop - 1;
    return table;
}

void expectCrop(const Picture& source, int width, int height, int cropWidth, int cropHeight) {
    // Odd offsets make the halving of chroma positions visible: column 0 reads luma 3 and chroma
    // pair 1.
    constexpr int kLeft = 3, kTop = 1;
    const auto columns = indexTable(width, cropWidth, height > cropHeight, false);
    const auto rows = indexTable(height, cropHeight, width > cropWidth, true);
    Bytes luma, chroma;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            luma.push_back(source.luma(kLeft + columns[x], kTop + rows[y]));
            // One chroma pair is taken for each even column on an even row, so a width of 3 gives
            // two pairs.
            if (x % 2 != 0 || y % 2 != 0) continue;
            chroma.push_back(source.cb((kLeft + columns[x]) / 2, (kTop + rows[y]) / 2));
            chroma.push_back(source.cr((kLeft + columns[x]) / 2, (kTop + rows[y]) / 2));
        }
    }
    Picture out(kNv12, width, height, Bytes(displaySize(width, height)));
    ASSERT_EQ(IF_CropAndDownsize(&source, &out, kLeft, kTop, cropHeight, cropWidth), 1);
    EXPECT_TRUE(out.lumaBytes() == luma && out.chromaBytes() == chroma)
        << cropWidth << "x" << cropHeight << " to " << width << "x" << height;
}

TEST(Crop, PicksTheSamplesOfItsIndexTables) {
    EXPECT_THAT(indexTable(3, 6, false, false), ElementsAre(0, 1, 5, 5));
    EXPECT_THAT(indexTable(3, 2, true, false), ElementsAre(0, 0, 1));
    // Has to contain the largest crops with their offset: 3 + 2990 columns and 1 + 29 rows.
    const Picture source = randomPicture(kNv12, 3000, 32);
    const int sides[] = {1, 2, 3, 6, 11, 29};
    for (const int width : sides) {
        for (const int height : sides) {
            for (const int cropWidth : sides) {
                for (const int cropHeight : sides) expectCrop(source, width, height, cropWidth, cropHeight);
            }
        }
    }
    expectCrop(source, 4099, 3, 2990, 20);
}

TEST(Crop, RefusesWhatIsEmptyOrOutside) {
    const Picture source = randomPicture(kNv12, 8, 6);
    Picture out(kNv12, 4, 4);
    // In turn: no width, a negative height, one column too far right, a start below the last row,
    // and a negative left edge.
    const std::array<int, 4> crops[] = {{0, 0, 0, 6}, {0, 0, 8, -1}, {1, 0, 8, 6}, {0, 6, 8, 1}, {-1, 0, 2, 2}};
    for (const auto& [left, top, width, height] : crops) {
        EXPECT_EQ(IF_CropAndDownsize(&source, &out, left, top, height, width), 0);
    }
    // Only the label changes, so the refusal is about the format.
    out.eFormat = kPlanar;
    EXPECT_EQ(IF_CropAndDownsize(&source, &out, 0, 0, 6, 8), 0);
    EXPECT_TRUE(out.untouched());
}

TEST(ZoomSession, SizesItsDisplayAndWorkingPicture) {
    // The display keeps the proportions inside 320 by 240 and never exceeds the picture. For 640
    // by 642 the width is 640 * 240 / 642, cut to 239; for 2 by 900 it would be 0 and is raised to
    // 1. With fit mode 0 each side is limited on its own. The factor tells how much larger the
    // working picture is than the input.
    const struct {
        uint32_t width, height;
        uint8_t fitMode;
        uint32_t displayWidth, displayHeight, factor;
    } cases[] = {
        {1280, 960, 1, 320, 240, 1}, {1280, 720, 1, 320, 180, 1}, {720, 1280, 1, 135, 240, 1},
        {200, 100, 1, 200, 100, 8},  {400, 320, 1, 300, 240, 8},  {640, 642, 1, 239, 240, 4},
        {2, 900, 1, 1, 240, 8},      {400, 20, 0, 320, 20, 8},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        const Session session = open(Picture(kNv12, each.width, each.height), 320, 240, each.fitMode);
        ASSERT_TRUE(session);
        EXPECT_EQ(displayOf(session).uWidth, each.displayWidth);
        EXPECT_EQ(displayOf(session).uHeight, each.displayHeight);
        uint32_t width = 0, height = 0;
        ASSERT_EQ(IF_zoom_get_actual_image_dimensions(session.get(), &width, &height), 1);
        EXPECT_EQ(width, each.width * each.factor);
        EXPECT_EQ(height, each.height * each.factor);
    }
}

TEST(ZoomSession, WorksOnAnEnlargedCopyOfASmallPicture) {
    Picture picture = randomPicture(kNv12, 20, 10);
    Picture working(kNv12, 160, 80);
    ASSERT_EQ(VT_resizeFrame_Video_opt2_lp(&picture, &working, nullptr), 1);
    const Session session = open(picture, 15, 7);
    // Clearing the input after opening proves that the session reads its own enlarged copy, 8
    // times 20 by 10.
    std::fill(picture.bytes.begin(), picture.bytes.end(), 0);
    ASSERT_EQ(IF_Selective_Zoom_Navigate(session.get(), 100, 30, 150, 70), 0);
    EXPECT_TRUE(shows(session, working, 100, 30, 50, 40));
}

TEST(ZoomSession, ZoomsAndPansInsideThePicture) {
    const Picture picture = randomPicture(kNv12, 1280, 960);
    const Session session = open(picture, 64, 48);
    ZHandle** handle = session.get();
    const auto gives = [&](int32_t result, int left, int top, int width, int height) {
        return result == 0 && shows(session, picture, left, top, width, height);
    };
    // The steps add up to a magnification that starts at 1. Step 1 makes it 2, so the window is
    // 640 by 480 around the given centre.
    EXPECT_TRUE(gives(IF_Selective_ZoomIn(handle, 640, 480, 640, 480, 1), 320, 240, 640, 480));
    // Around (100, 900) the window would start at (-220, 660) and is pushed back inside to (0,
    // 480).
    EXPECT_TRUE(gives(IF_Selective_ZoomIn(handle, 100, 900, 100, 900, 0), 0, 480, 640, 480));
    // The centre is the midpoint of the two points, (500, 300). The magnification is now 2 + 2 =
    // 4.
    EXPECT_TRUE(gives(IF_Selective_ZoomIn(handle, 700, 200, 300, 400, 2), 340, 180, 320, 240));
    EXPECT_TRUE(gives(IF_Selective_ZoomNavigate(handle, 10, -20), 350, 160, 320, 240));
    EXPECT_TRUE(gives(IF_Selective_ZoomNavigate(handle, INT32_MAX, INT32_MIN), 960, 0, 320, 240));

    // Takes two opposite corners in any order and clips them to the picture. If nothing is left,
    // as between 2000 and 3000 on a width of 1280, the answer is 10.
    EXPECT_TRUE(gives(IF_Selective_Zoom_Navigate(handle, 500, 400, 100, 50), 100, 50, 400, 350));
    EXPECT_TRUE(gives(IF_Selective_Zoom_Navigate(handle, 9000, 9000, -7, 900), 0, 900, 1280, 60));
    EXPECT_EQ(IF_Selective_Zoom_Navigate(handle, 2000, 0, 3000, 960), 10);
    EXPECT_TRUE(gives(IF_Selective_ZoomNavigate(handle, 0, 0), 960, 0, 320, 240)) << "a direct window is not stored";

    // Returns from 4 to 2. The loop below goes on past 1, where the whole picture stays in view.
    EXPECT_TRUE(gives(IF_Selective_ZoomOut(handle, 1200, 900, 1200, 900, 2), 640, 480, 640, 480));
    for (const float step : {1.5F, 0.5F, 1.0F}) {
        EXPECT_TRUE(gives(IF_Selective_ZoomOut(handle, 1200, 900, 1200, 900, step), 0, 0, 1280, 960));
    }
    // At this magnification 960 rows shrink to less than one, so the window is empty.
    EXPECT_EQ(IF_Selective_ZoomIn(handle, 0, 0, 0, 0, 1000), 10);
}

TEST(ZoomSession, OpensRgbButCannotRenderIt) {
    for (const auto format : {kRgb565, kRgb888}) {
        const Session session = open(Picture(format, 8, 8), 8, 8);
        ASSERT_TRUE(session);
        EXPECT_NE(displayOf(session).imgPtr, nullptr);
        EXPECT_EQ(IF_Selective_ZoomIn(session.get(), 0, 0, 0, 0, 1), 7);
        // The failed rendering leaves the display without pixels, so the pointer has to be checked
        // again after an error.
        EXPECT_EQ(displayOf(session).imgPtr, nullptr);
        EXPECT_EQ(IF_Selective_ZoomNavigate(session.get(), 1, 1), 7);
    }
}

TEST(ZoomSession, RefusesBadArgumentsAndSurvivesLackOfMemory) {
    const Picture picture(kNv12, 8, 8);
    EXPECT_FALSE(open(Picture(kPlanar, 8, 8), 8, 8));
    // A picture without width still gets one byte of pixels, so the refusal cannot come from a
    // null pointer.
    EXPECT_FALSE(open(Picture(kNv12, 0, 8, Bytes(1)), 8, 8));
    EXPECT_FALSE(open(Picture(kNv12, 8192, 2), 8, 8));
    EXPECT_FALSE(open(picture, 8, 0));
    EXPECT_FALSE(open(picture, UINT32_MAX, UINT32_MAX));
    EXPECT_EQ(IF_InitZoomHandle(&picture, kNv12, 8, 8, nullptr, 1), nullptr);

    ZHandle* noSession = nullptr;
    // A zeroed handle takes the place of a session that has ended. With the null pointer and the
    // pointer to null, it gives the three forms that each call must refuse.
    ZHandle ended{};
    ZHandle* endedSession = &ended;
    for (ZHandle** handle : {static_cast<ZHandle**>(nullptr), &noSession, &endedSession}) {
        ICImageDef display{};
        EXPECT_EQ(IF_Selective_ZoomOut(handle, 0, 0, 0, 0, 1), 1);
        EXPECT_EQ(IF_Selective_ZoomNavigate(handle, 0, 0), 1);
        EXPECT_EQ(IF_Selective_Zoom_Navigate(handle, 0, 0, 1, 1), 1);
        EXPECT_EQ(IF_get_Selective_zoom_display_buffer(handle, &display), 1);
        EXPECT_EQ(IF_ZoomEndSession(handle), 1);
    }
    uint32_t side = 0;
    // This query answers 1 for success, so its refusal is 0.
    EXPECT_EQ(IF_zoom_get_actual_image_dimensions(nullptr, &side, &side), 0);

    failEachAllocation([&](const AllocationWatch& watch) {
        const Session session = open(picture, 8, 8);
        EXPECT_EQ(session == nullptr, watch.failed());
    });
}

}  // namespace
}  // namespace nuvorel::test
