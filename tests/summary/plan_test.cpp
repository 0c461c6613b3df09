/*
 * Works through how a target duration is divided among the items of a storyboard, and how
 * narration changes that. DurationPlan::of makes the plan, from which sharesOf reads the time
 * given to each item besides its narrated parts, and narratedPartsOf reads those parts in the
 * item's own file time. The Narration tests take the later steps alone: dropping scores too close
 * to narration, and fitting chunks around it. Times are in milliseconds.
 */
#include <gmock/gmock.h>

#include "storyboard.h"
#include "summary/WYVideoSummary/duration_plan.h"

namespace nuvorel::test {
namespace {

using ::testing::ElementsAre;

std::vector<uint32_t> sharesOf(Storyboard& input, uint32_t duration) {
    const auto plan = DurationPlan::of(input, duration);
    std::vector<uint32_t> shares;
    for (const VsElementChunkInfo& element : plan->elements()) shares.push_back(element.share.duration);
    return shares;
}

Pieces narratedPartsOf(Storyboard& input, uint32_t duration) {
    const auto plan = DurationPlan::of(input, duration);
    Pieces parts;
    for (const VsElementChunkInfo& element : plan->elements()) {
        for (const TimeRange part : plan->narratedParts(element)) {
            parts.push_back({element.item->transgroupID, part.start, part.end});
        }
    }
    return parts;
}

TEST(DurationPlan, FindsWhatNarrationsCover) {
    Storyboard input;
    sElement& first = input.add(kVideoElement, "a", 100'000, 120'000);
    first.start_time_in_storyboard = 1000;
    input.addEdit(first, 6, 0, 3);
    const sElement& second = input.add(kVideoElement, "b", 0, 10000);
    input.add(kVideoElement, "c", 5000, 25000);
    input.addNarration(0, 2000);
    input.addNarration(5000, 7000);
    input.addNarration(20000, 36000);
    // Ends before it starts, and so must cover nothing.
    input.addNarration(50000, 48000);

    // The first item runs from 1000 to 21000 in the storyboard, and its edit puts 3 s behind it,
    // so the second runs from 24000 to 34000 and the third starts there. The narration from 20000
    // to 36000 therefore covers the last second of "a", all of "b" and the first 2 s of "c".
    EXPECT_EQ(
        narratedPartsOf(input, 30000),
        (Pieces{{0, 100'000, 101'000}, {0, 104'000, 106'000}, {0, 119'000, 120'000}, {1, 0, 10000}, {2, 5000, 7000}}));
    EXPECT_EQ(second.start_time_in_storyboard, 24000U);
    EXPECT_EQ(second.end_time_in_storyboard, 34000U);
    // 16 s are narrated. They come off a longer summary, and on top of a shorter one.
    EXPECT_THAT(sharesOf(input, 28000), ElementsAre(6000, 0, 6000));
    EXPECT_THAT(sharesOf(input, 15000), ElementsAre(7500, 0, 7500));
}

TEST(DurationPlan, SplitsTheTimeBetweenVideosAndStills) {
    // A still gets 1 s as long as the videos can fill the rest; in the second row the video has
    // just 5 s, so the long still takes the 13 s left over. Below 2000 the video gets nothing, and
    // from there on at least half. An item of type 7 gets no share.
    const struct {
        uint32_t duration;
        std::vector<std::pair<uint32_t, uint32_t>> items;
        std::vector<uint32_t> expected;
    } cases[] = {
        {20000, {{kVideoElement, 60000}, {kImageElement, 3000}, {7, 9000}}, {19000, 1000, 0}},
        {20000, {{kVideoElement, 5000}, {kImageElement, 2000}, {kImageElement, 30000}}, {5000, 2000, 13000}},
        {1950, {{kVideoElement, 9000}, {kImageElement, 9000}}, {0, 1950}},
        {2000, {{kVideoElement, 9000}, {kImageElement, 9000}}, {1000, 1000}},
        // The stills alone would take more than there is.
        {2500,
         {{kVideoElement, 9000}, {kImageElement, 3000}, {kImageElement, 3000}, {kImageElement, 3000}},
         {1250, 1250, 0, 0}},
    };
    for (const auto& each : cases) {
        Storyboard input;
        for (const auto& [type, length] : each.items) input.add(type, "file", 0, length);
        EXPECT_EQ(sharesOf(input, each.duration), each.expected) << each.duration;
    }
}

TEST(DurationPlan, LengthsDoNotWrap) {
    Storyboard input;
    input.add(kVideoElement, "overlapping narrations", 0, 10000);
    input.add(kVideoElement, "ends before it starts", 9000, 1000);
    input.add(kVideoElement, "plain", 0, 60000);
    input.addNarration(0, 8000);
    input.addNarration(1000, 9000);
    // The overlapping narrations add up to 16 s, more than their 10 s clip and more than the 15 s
    // wanted. Unsigned differences would wrap here, as would 1000 - 9000 for the second clip.
    EXPECT_THAT(sharesOf(input, 15000), ElementsAre(0, 0, 15000));
}

TEST(DurationPlan, StretchesTheNarratedPartsOfAStill) {
    Storyboard input;
    input.add(kImageElement, "still", 0, 10000);
    input.addNarration(2000, 3000);
    input.addNarration(5000, 6000);
    // 4 s are left for 8 s of silence: 2 s before the first part, 2 s between them and 4 s behind.
    EXPECT_EQ(narratedPartsOf(input, 6000), (Pieces{{0, 1000, 4000}, {0, 5000, 8000}}));
}

TEST(Narration, DropsTheScoresThatWouldRunIntoIt) {
    const auto keptOf = [](std::initializer_list<uint32_t> times) {
        ClipScores scores;
        for (const uint32_t time : times) EXPECT_TRUE(scores.scenes.append({time, 1}));
        const TimeRange part{20000, 30000};
        dropNarratedScores(scores, {&part, 1}, 6000);
        std::vector<uint32_t> kept;
        for (const VsFrameParam& entry : scores.scenes) kept.push_back(entry.frame_time);
        return kept;
    };
    // A clip of 6000 from 14000 ends just as the narration starts and may stay, but one from 14001
    // would run into it. The end of the narration is exclusive, so 30000 stays too.
    EXPECT_THAT(keptOf({14000, 14001, 29999, 30000}), ElementsAre(14000, 30000));
    // Both times lie in the narration, yet the last is kept, so the list does not become empty.
    EXPECT_THAT(keptOf({21000, 22000}), ElementsAre(22000));
}

TEST(Narration, AChunkThatRunsIntoItGoesOnBehindIt) {
    Chunk chunks[] = {{1000, 2000, 0}, {12000, 9000, 0}, {38000, 4000, 0}};
    const TimeRange parts[] = {{20000, 30000}, {25000, 28000}, {39000, 40000}};
    const auto fitted = fitAroundNarration(chunks, {500, 40000}, parts);
    Pieces pieces;
    for (const TimeRange piece : *fitted) pieces.push_back({0, piece.start, piece.end});
    // The second chunk has 8 s before the narration and gets its ninth behind it, at 30000. The
    // third cannot go on behind the last part, which reaches the clip's end at 40000, so it moves
    // back to 35000 and keeps its 4 s.
    EXPECT_EQ(pieces, (Pieces{{0, 1000, 3000}, {0, 12000, 20000}, {0, 30000, 31000}, {0, 35000, 39000}}));
}

}  // namespace
}  // namespace nuvorel::test
