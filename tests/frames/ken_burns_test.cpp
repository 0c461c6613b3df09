/*
 * Checks which part of a picture a Ken Burns move shows in each frame, and that playing, seeking
 * and rendering single frames agree. Pan holds the arguments of a move and either opens a session
 * or renders one frame; `next` draws frames from a session, and `take` copies the pixels out and
 * frees them. A session answers 7 while more frames follow, 8 for the last and 1 on failure. Frame
 * numbers start at 1. The later tests cover refused arguments, failed rendering and lack of
 * memory, some of them counting the blocks left allocated.
 */
#include <gmock/gmock.h>

#include <memory>

#include "nuvorel/KenBurnsEffect.h"
#include "pictures.h"
#include "services/heap.h"
#include "support/allocation_watch.h"

namespace nuvorel::test {
namespace {

using Session = std::unique_ptr<KBInitData, decltype(&DeInitKenBurnsEffect)>;

// Set before a call, so that a test can tell an error code that was written from one that was left
// alone.
constexpr int32_t kUntouched = -1;

struct Frame {
    int32_t result;
    uint32_t width = 0;
    uint32_t height = 0;
    Bytes bytes = {};
};

// Takes over the pixel block, not the record itself: the block is freed on return, after its bytes
// are copied. Without a record or pixels, the frame keeps just the result, with zero sizes and no
// bytes.
Frame take(int32_t result, const ICImageDef* record) {
    if (record == nullptr || record->imgPtr == nullptr) return {result};
    const HeapPtr<uint8_t> pixels(record->imgPtr);
    EXPECT_EQ(record->eFormat, kNv12);
    EXPECT_EQ(record->uvPtr, nullptr);
    return {result, record->uWidth, record->uHeight,
            Bytes(pixels.get(), pixels.get() + displaySize(record->uWidth, record->uHeight))};
}

Frame next(const Session& session) {
    ICImageDef* record = nullptr;
    // A statement of its own, because the call sets `record`, and the order in which a call's
    // arguments are evaluated is not fixed.
    const int32_t result = ApplyKenBurnsEffect(session.get(), 0, &record);
    // The temporary HeapPtr frees the record at the end of the full expression, once `take` has
    // finished reading it.
    return take(result, HeapPtr<ICImageDef>(record).get());
}

// The rectangles are left, top, right, bottom. `start` and `end` place the whole picture, and
// `reference` is the opening it is seen through. By default the picture first fills the opening,
// then grows to 640x480 around the same centre, which leaves its central half in view.
struct Pan {
    const Picture* picture;
    uint32_t frames = 5;
    uint32_t interactivity = KB_AUTOMATIC;
    uint32_t width = 32;
    uint32_t height = 24;
    KBFrameRect reference{0, 0, 320, 240};
    KBFrameRect start{0, 0, 320, 240};
    KBFrameRect end{-160, -120, 480, 360};
    int32_t reserved = 0;
    int32_t error = kUntouched;

    Session open(float duration = 2) {
        // Cleared on each opening, so that a code from an earlier call cannot pass for this one's.
        error = kUntouched;
        return {InitKenBurnsEffect(picture, reserved, frames, duration, interactivity, width, height, &reference,
                                   &start, &end, &error),
                DeInitKenBurnsEffect};
    }
    Session seek(uint32_t frame) {
        error = kUntouched;
        return {Seek_KenBurnsEffect_MultipleFrames(picture, reserved, frame, frames, interactivity, 0, width, height,
                                                   &reference, &start, &end, &error),
                DeInitKenBurnsEffect};
    }
    Frame single(uint32_t frame) const {
        // The record is the caller's here, so only its pixels are freed. `take` reads it after the
        // call has filled it, as just its address is passed.
        ICImageDef record{};
        return take(Seek_KenBurnsEffect_SingleFrame(picture, reserved, frame, frames, interactivity, 0, width, height,
                                                    &reference, &start, &end, &record),
                    &record);
    }
};

/// How far apart two positions are of which only the low byte is known.
int distance(int luma, double position) {
    // Narrowing to int8_t takes the difference modulo 256: luma 63 against position 1087 differs
    // by -1024, which becomes 0.
    return std::abs(static_cast<int8_t>(luma - static_cast<int>(position)));
}

TEST(KenBurns, MovesTheWindowInEqualSteps) {
    // The low byte of the column, or of the row: a frame's first and last pixel then tell its window.
    const Picture columns = paint(
        kNv12, 1280, 960, [](int x, int) { return x; }, flat(128), flat(128));
    const Picture rows = paint(
        kNv12, 1280, 960, [](int, int y) { return y; }, flat(128), flat(128));
    // The edges follow from the rectangles below. At the start the picture is 400 wide from -10,
    // so the opening's 10 to 330 shows columns 20 / 400 * 1280 = 64 to 340 / 400 * 1280 = 1088. At
    // the end it is 640 wide from -310, which gives 640 to 1280.
    const struct {
        const Picture* picture;
        double firstFrom, firstTo, lastFrom, lastTo;
    } cases[] = {{&columns, 64, 1088, 640, 1280}, {&rows, 0, 768, 200, 680}};
    for (const auto& each : cases) {
        Pan pan{.picture = each.picture,
                .frames = 30,
                .reference = {10, 20, 330, 260},
                .start = {-10, 20, 390, 320},
                .end = {-310, -80, 330, 400}};
        const Session session = pan.open();
        ASSERT_TRUE(session);
        EXPECT_EQ(pan.error, kUntouched);
        for (int index = 0; index < 30; ++index) {
            SCOPED_TRACE(index);
            const Frame frame = next(session);
            ASSERT_EQ(frame.result, index < 29 ? 7 : 8);
            // Thirty frames make 29 steps, so the first and last frames lie exactly on the two
            // placements.
            const auto between = [&](double first, double last) { return first + (last - first) * index / 29; };
            EXPECT_LE(distance(frame.bytes[0], between(each.firstFrom, each.lastFrom)), 2);
            // The far edge is exclusive, so the last pixel shows the position before it: 1087 for
            // an edge at 1088.
            EXPECT_LE(distance(frame.bytes[32 * 24 - 1], between(each.firstTo, each.lastTo) - 1), 2);
        }
    }
}

TEST(KenBurns, ShowsTheSamePartOfAnEnlargedPicture) {
    const Picture ramp = paint(
        kNv12, 64, 48, [](int x, int) { return 4 * x; }, flat(128), flat(128));
    // The last frame shows columns 16 to 47 of 64, where the ramp rises by 4 a column; the
    // tolerance of 8 is two columns.
    const Frame centralHalf = Pan{&ramp}.single(5);
    EXPECT_NEAR(centralHalf.bytes.at(0), 4 * 16, 8);
    EXPECT_NEAR(centralHalf.bytes.at(31), 4 * 47, 8);
}

TEST(KenBurns, SeeksAgreeWithPlaying) {
    const Picture picture = randomPicture(kNv12, 36, 64);
    Pan pan{&picture};
    const Session played = pan.open();
    std::vector<Bytes> frames;
    for (uint32_t number = 1; number <= 5; ++number) {
        const Frame frame = next(played);
        // The height limit of 24 decides the size: 24 * 36 / 64 = 13.5, cut to 13.
        EXPECT_EQ(frame.width, 13U) << "an odd side, whose chroma takes more than half of the luma";
        // The five frames must differ from one another, or the comparisons below could not tell a
        // wrong frame number.
        EXPECT_THAT(frames, testing::Not(testing::Contains(frame.bytes)));
        frames.push_back(frame.bytes);
        EXPECT_EQ(pan.single(number).result, 8);
        EXPECT_EQ(pan.single(number).bytes, frame.bytes);
    }
    // Past the end, a session repeats its last frame and goes on answering 8.
    const Frame again = next(played);
    EXPECT_EQ(again.result, 8);
    EXPECT_EQ(again.bytes, frames[4]);

    EXPECT_EQ(next(pan.seek(1)).bytes, frames[0]);
    EXPECT_EQ(pan.error, kUntouched);
    // Seeking to frame 5 leaves 7 in `error` and yields frame 4 first, then the last; seeking to
    // frame 1 has no earlier frame to begin with and leaves `error` alone.
    const Session sought = pan.seek(5);
    EXPECT_EQ(pan.error, 7);
    EXPECT_EQ(next(sought).bytes, frames[3]) << "a seek starts one frame early";
    EXPECT_EQ(next(sought).result, 8);

    // With one frame there are no steps to divide the move into; the start placement is shown, and
    // it counts as the last frame.
    pan.frames = 1;
    const Frame only = next(pan.open());
    EXPECT_EQ(only.result, 8);
    EXPECT_EQ(only.bytes, frames[0]);

    pan.start = {5, 5, 300, 200};
    EXPECT_EQ(pan.single(1).bytes, frames[0]) << "a placement inside the reference shows the whole picture";
}

TEST(KenBurns, InteractiveSessionsNeedNoRectanglesAndRenderNothing) {
    const Picture picture(kNv12, 8, 8);
    const AllocationWatch watch;
    // 900 and 899 pin the boundary between the first two steps. The first pair is spelled out
    // because the list's element type is deduced from it, and the F suffix keeps the later
    // comparison exact.
    for (const auto& [frames, step] :
         {std::pair(900, 0.001F), {899, 0.002F}, {399, 0.003F}, {199, 0.004F}, {99, 0.005F}, {49, 0.006F}}) {
        int32_t error = kUntouched;
        const Session session(
            Seek_KenBurnsEffect_MultipleFrames(&picture, 0, 3, frames, 1, 0, 8, 8, nullptr, nullptr, nullptr, &error),
            DeInitKenBurnsEffect);
        ASSERT_TRUE(session);
        EXPECT_EQ(error, kUntouched);
        EXPECT_EQ(session->zoomStep, step);
        const Frame frame = next(session);
        EXPECT_EQ(frame.result, 7);
        EXPECT_TRUE(frame.bytes.empty());
    }
    EXPECT_EQ((Pan{.picture = &picture, .interactivity = 1}.single(1).result), 1);
    // The sessions were closed at the end of each pass, so a block still alive here would be a
    // leak.
    EXPECT_EQ(watch.liveBlocks(), 0U);
}

TEST(KenBurns, RefusesBadArguments) {
    const Picture picture(kNv12, 8, 8);
    const Picture planar(kPlanar, 8, 8);
    const AllocationWatch watch;
    // The rectangles refused here are an empty start, an end without height (top and bottom both
    // 7) and an end 2^29 wide.
    Pan refused[] = {{nullptr},
                     {&planar},
                     {.picture = &picture, .frames = 0},
                     {.picture = &picture, .width = 0},
                     {.picture = &picture, .start = {}},
                     {.picture = &picture, .end = {0, 7, 320, 7}},
                     {.picture = &picture, .end = {0, 0, 1 << 29, 240}},
                     {.picture = &picture, .reserved = -1}};
    for (Pan& pan : refused) {
        SCOPED_TRACE(&pan - refused);
        EXPECT_FALSE(pan.open());
        EXPECT_EQ(pan.error, 1);
        // A refused seek returns no session and leaves `error` as it was, whereas a refused
        // opening sets it to 1.
        EXPECT_FALSE(pan.seek(2));
        EXPECT_EQ(pan.error, kUntouched);
        EXPECT_EQ(pan.single(1).result, 1);
    }
    Pan pan{&picture};
    EXPECT_FALSE(pan.open(0));
    EXPECT_FALSE(pan.seek(0));
    EXPECT_EQ(pan.single(0).result, 1);
    // Interactivity 0 needs all its rectangles; the interactive sessions above are opened with
    // none.
    EXPECT_EQ(InitKenBurnsEffect(&picture, 0, 5, 1, 0, 8, 8, &pan.reference, nullptr, &pan.end, &pan.error), nullptr);
    EXPECT_EQ(next({nullptr, DeInitKenBurnsEffect}).result, 1);
    // Called directly, because a unique_ptr that holds null never runs its deleter.
    EXPECT_EQ(DeInitKenBurnsEffect(nullptr), 0);
    EXPECT_EQ(watch.liveBlocks(), 0U);
}

TEST(KenBurns, HandsOutNoFrameThatItCouldNotRender) {
    const Picture rgb(kRgb565, 8, 8);
    const Picture picture(kNv12, 8, 8);
    // Unlike the arguments refused above, an RGB565 picture or an empty reference still lets a
    // seek return a session, and the failure shows in the rendering. Each Pan is a copy, since the
    // list's elements are const and opening writes `error`.
    for (Pan pan : {Pan{&rgb}, Pan{.picture = &picture, .reference = {}}}) {
        for (const Frame& frame : {next(pan.open()), pan.single(2)}) {
            EXPECT_EQ(frame.result, 1);
            EXPECT_TRUE(frame.bytes.empty());
        }
        EXPECT_TRUE(pan.seek(2));
        EXPECT_EQ(pan.error, 3);
    }
}

TEST(KenBurns, LosesNoFrameToLackOfMemory) {
    const Picture picture = randomPicture(kNv12, 8, 8);
    Pan pan{&picture};
    // Rendered before any allocation is made to fail, as the reference for the frames below.
    const Bytes first = pan.single(1).bytes;
    failEachAllocation([&](const AllocationWatch& watch) {
        // Kept apart from the check, so that failed() is read only after the rendering has run.
        const int32_t result = pan.single(1).result;
        EXPECT_EQ(result, watch.failed() ? 1 : 8);
        const Session session = pan.open();
        if (!session) {
            EXPECT_EQ(pan.error, 1);
            return;
        }
        const Frame frame = next(session);
        // A rendering that fails must not advance the session: the next call still has to give the
        // first frame, not the second.
        EXPECT_EQ((frame.result == 1 ? next(session) : frame).bytes, first);
    });
}

}  // namespace
}  // namespace nuvorel::test
