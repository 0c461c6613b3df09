/*
 * Runs the summarizer on made-up clips and checks which pieces it picks, how long they are, and
 * what it answers to misuse, stops and failed allocations. The usual path is to create a
 * ScriptedSummarizer with a duration, add inputs and compare the pieces from summarize(). Adding a
 * video already pulls its frames, so onPull and blankLevel must be set before the add they are
 * meant for. The two Selection tests skip all that and hand score lists straight to the functions
 * that choose positions.
 */
#include <gmock/gmock.h>

#include <random>
#include <thread>

#include "scripted_summarizer.h"
#include "summary/chunks.h"
#include "summary/scene_scorer.h"
#include "support/allocation_watch.h"
#include "support/files.h"
#include "support/log_capture.h"

namespace nuvorel::test {
namespace {

using ::testing::AnyOf;
using ::testing::ElementsAre;

FrameParams listOf(std::initializer_list<VsFrameParam> entries) {
    FrameParams list;
    for (const VsFrameParam& entry : entries) EXPECT_TRUE(list.append(entry));
    return list;
}

std::vector<VsFrameParam> entriesOf(const FrameParams& list) {
    return {list.begin(), list.end()};
}

TEST(Summarizer, RefusesCallsOutOfTurnAndBadArguments) {
    ScriptedSummarizer run;
    EXPECT_EQ(run.init(0), kInvalidHandle);
    EXPECT_EQ(run.init(1000, {50, 49, 0, {}}), kInvalidHandle);
    // In 32 bits, 101 + 4294967295 wraps round to 100, so a plain sum would pass for valid
    // weights.
    EXPECT_EQ(run.init(1000, {101, UINT32_MAX, 0, {}}), kInvalidHandle);
    EXPECT_EQ(run->init(1000, {0, 100, 0, {}}, nullptr, nullptr, nullptr, nullptr, nullptr), kInvalidHandle);
    // The refused calls to init must not have left the summarizer half set up, so it still answers
    // as if init had never been called.
    EXPECT_EQ(run.add(kVideoElement, 0, 1000), kInvalidHandle);
    EXPECT_EQ(run->stopVideoSummarizer(), kInvalidHandle);
    EXPECT_EQ(run->getVideoSummaryInfo(), nullptr);
    EXPECT_EQ(iVsVideoSummary::DeleteSummarizerInstance(nullptr), kMissingResource);

    ASSERT_EQ(run.init(1000), kSuccess);
    EXPECT_EQ(run->signalStartOfVidStream(nullptr), kMissingResource);
    EXPECT_EQ(run->signalStartOfAudStream(nullptr), kMissingResource);
    const std::string longPath(1024, 'x');
    // The cast gives both entries the same type; a bare nullptr next to a const char* would keep
    // the list's type from being deduced.
    for (const char* path : {static_cast<const char*>(nullptr), longPath.c_str()}) {
        const VsSumVideoMediaInfo still{kImageElement, 0, 0, 0, 1000, 0, path, 0};
        const VsSumAudioMediaInfo music{1, 44100, 0, 1000, 1, path, 0};
        EXPECT_EQ(run->signalStartOfVidStream(&still), kInvalidHandle);
        EXPECT_EQ(run->signalStartOfAudStream(&music), kInvalidHandle);
    }
    EXPECT_EQ(run->startVideoSummarizer(), kInvalidHandle) << "nothing is registered";

    // Calls back into the summarizer from within a pull, while add is still running. Both calls
    // must be refused without spoiling the add, which succeeds below.
    run.onPull = [&](uint32_t&) {
        EXPECT_EQ(run->startVideoSummarizer(), kInvalidHandle);
        EXPECT_EQ(run->Get_Video_Summary_Optimal_Time(), kInvalidHandle);
        return kSuccess;
    };
    EXPECT_EQ(run.add(kVideoElement, 0, 1000), kSuccess);
    // These weights also come to 100, so init accepts them, but with no music added the video is
    // refused.
    EXPECT_EQ(ScriptedSummarizer(1000, {0, 0, 0, {60, 40}}).add(kVideoElement, 0, 1000), kInvalidHandle);
}

TEST(Summarizer, ProposesALength) {
    // The pairs sit on both sides of two steps. Below 10000 the whole material is proposed, and
    // from there to 39999 half of it, rounded down: 39999 gives 19999.
    const uint32_t cases[][2] = {{9999, 9999}, {10000, 5000}, {39999, 19999}, {40000, 25632}, {120500, 33266}};
    for (const auto& [total, expected] : cases) {
        ScriptedSummarizer run(1000);
        run.add(kVideoElement, 500, 1500);
        // With the 1000 of the video this makes exactly total. The two inputs after it, one ending
        // before it starts and one of type 7, must add nothing.
        run.add(kImageElement, 1000, total);
        run.add(kImageElement, 1000, 0);
        run.add(7, 0, 2000);
        EXPECT_EQ(run->Get_Video_Summary_Optimal_Time(), expected);
    }
}

TEST(Summarizer, SamplesOnceASecondAtASmallSize) {
    EXPECT_EQ(AnalysisSize::of(176, 144), (AnalysisSize{176, 144}));
    // Sides are rounded up to multiples of 16: 200 by 100 becomes 208 by 112.
    EXPECT_EQ(AnalysisSize::of(200, 100), (AnalysisSize{208, 112}));
    EXPECT_EQ(AnalysisSize::of(1920, 1080), (AnalysisSize{320, 192}));

    ScriptedSummarizer run(1000);
    run.excessBytes = 100'000;
    std::vector<uint32_t> asked;
    run.onPull = [&](uint32_t& time) {
        asked.push_back(time);
        // Answers with a later frame than was asked for. The next request must count from the
        // frame received, 3400 + 1000 = 4400, and not from the 3000 requested.
        if (time == 3000) time = 3400;
        return kSuccess;
    };
    ASSERT_EQ(run.add(kVideoElement, 2000, 5400), kSuccess);
    asked.erase(asked.begin(), asked.begin() + 10);  // the timing profile
    EXPECT_THAT(asked, ElementsAre(2000, 3000, 4400, 5400));
}

TEST(Summarizer, ScoresAChunkByTheRiseInChange) {
    // An amount of 14 is 14/28 of 10000, or 5000. In the fourth case the change at 5000 scores
    // 10000 against 2500 just before it, a rise of 7500. In the last, 5000 follows the 1000 that
    // an unchanging clip has at its start, which leaves 4000.
    const struct {
        SceneChanges changes;
        uint8_t blankLevel;
        uint32_t start;
        uint32_t score;
    } cases[] = {
        {{}, 0, 0, 1000},
        {{}, 16, 0, 10000},
        {{{4000, 14}}, 0, 4000, 5000},
        {{{4000, 7}, {5000, 28}}, 0, 5000, 7500},
        {{{1000, 14}}, 0, 1000, 4000},
    };
    for (const auto& each : cases) {
        ScriptedSummarizer run(2000);
        run.blankLevel = each.blankLevel;
        run.add(kVideoElement, 0, 10000, each.changes);
        ASSERT_EQ(run.summarize(), (Pieces{{0, each.start, each.start + 2000}}));
        EXPECT_EQ(run.result()->first->score, each.score);
        EXPECT_STREQ(run.result()->first->pcInpFileName, "clip0");
    }
}

TEST(Summarizer, CutsAMinuteOfVideo) {
    // In the first case 33000 outscores 50000 but lies inside the chunk 30000-35000, so the second
    // half of the time goes to 50000. A chunk of 5000 from 59000 would pass the end of the clip,
    // so it becomes 55000-60000. With chunks of 7000 the last one is 53000-60000, and 46000-53000
    // just fits in front of it.
    const struct {
        const char* name;
        uint32_t share;
        SceneChanges changes;
        Pieces expected;
    } cases[] = {
        {"keeps a gap", 10000, {{30000, 28}, {33000, 27}, {50000, 20}}, {{0, 30000, 35000}, {0, 50000, 55000}}},
        {"one position takes all", 10000, {{3000, 28}}, {{0, 3000, 13000}}},
        {"spare time follows the room", 15000, {{30000, 28}}, {{0, 0, 7500}, {0, 30000, 37500}}},
        {"too late for the share", 9000, {{55000, 28}}, {{0, 0, 9000}}},
        {"moved back from the end", 10000, {{10000, 20}, {59000, 28}}, {{0, 10000, 15000}, {0, 55000, 60000}}},
        {"pushes an earlier one", 14000, {{46000, 20}, {59000, 28}}, {{0, 46000, 53000}, {0, 53000, 60000}}},
        {"more than there is", 90000, {}, {{0, 0, 60000}}},
    };
    for (const auto& each : cases) {
        ScriptedSummarizer run(each.share);
        run.add(kVideoElement, 0, 60000, each.changes);
        EXPECT_EQ(run.summarize(), each.expected) << each.name;
        EXPECT_EQ(run.result()->totalSummaryDuration, std::min(each.share, 60000U)) << each.name;
    }
}

TEST(Summarizer, SharesTheDurationOut) {
    struct Group {
        uint32_t type;
        uint32_t length;
        std::vector<uint32_t> shares;  ///< One input for each.
    };
    using Shares = std::vector<uint32_t>;
    // A video gets no more than its own length, and the others take up the rest: 30000 - 2000 =
    // 28000. A still may outlast its length, as the 15000 for one of 3000 shows. When the time is
    // too short for everyone, some inputs get nothing and the chosen ones are spread out, here 0,
    // 3 and 6 of ten. Type 7 is kept whole and takes nothing from the duration, so 5000 is still
    // left for the video beside it.
    const struct {
        uint32_t duration;
        std::vector<Group> groups;
    } cases[] = {
        {30000, {{kVideoElement, 60000, {10000, 10000, 10000}}}},
        {30000, {{kVideoElement, 2000, {2000}}, {kVideoElement, 60000, {28000}}}},
        {3000, {{kVideoElement, 20000, {1000, 0, 0, 1000, 0, 0, 1000, 0, 0, 0}}}},
        {2000, {{kVideoElement, 9000, {0}}, {kVideoElement, 700, {666, 666, 666}}}},
        {20000, {{kVideoElement, 60000, {19000}}, {kImageElement, 3000, {1000}}}},
        {20000, {{kVideoElement, 5000, {5000}}, {kImageElement, 3000, {15000}}}},
        {1500, {{kVideoElement, 60000, {1500}}, {kImageElement, 3000, {0}}}},
        {1500, {{kVideoElement, 2000, {0}}, {kImageElement, 9000, {1500}}}},
        {2000, {{kImageElement, 3000, {1000, 0, 1000, 0, 0}}}},
        {40000, {{kVideoElement, 8000, {2500}}, {kImageElement, 3000, Shares(40, 937)}}},
        {5000, {{7, 8000, {8000}}, {kVideoElement, 20000, {5000}}}},
        {70 * 8571, {{kVideoElement, 9000, Shares(70, 8571)}}},
    };
    for (int number = 0; const auto& [duration, groups] : cases) {
        ScriptedSummarizer run(duration);
        Shares expected;
        for (const Group& group : groups) {
            for (const uint32_t share : group.shares) {
                run.add(group.type, 0, group.length);
                expected.push_back(share);
            }
        }
        Shares shares(expected.size());
        // An input without a piece keeps its 0, and several chunks of one input add up.
        for (const Piece& piece : run.summarize()) shares[piece.group] += piece.end - piece.start;
        EXPECT_EQ(shares, expected) << "case " << number++;
    }
}

TEST(Summarizer, KeepsToAboutSixtyFourPieces) {
    SceneChanges changes;
    // 200 strong changes offer far more positions than there may be pieces, so it is the limit
    // that decides the number of chunks.
    for (uint32_t time = 0; time < 400'000; time += 2000) changes[time] = 28;
    // 40 stills leave room for 24 chunks, 64 in all. 70 stills are over that already, yet the
    // video must still get one.
    for (const auto& [stills, chunks] : {std::pair{40U, 24U}, {70U, 1U}}) {
        ScriptedSummarizer run(150'000 + stills * 1000);
        run.add(kVideoElement, 0, 400'000, changes);
        for (uint32_t still = 0; still < stills; ++still) run.add(kImageElement, 0, 3000);
        const Pieces pieces = run.summarize();
        EXPECT_EQ(pieces.size(), stills + chunks);
        // Dividing the share among the chunks may lose less than 1 for each of them.
        EXPECT_NEAR(checkedLength(pieces, 0, 0, 400'000), 150'000, chunks);
    }
}

TEST(Summarizer, CutsEachVideoByItsOwnScores) {
    ScriptedSummarizer run(12000, {100, 0, 0, {}});
    run.add(kVideoElement, 0, 20000, {{5000, 28}});
    // The second video breaks off with an error at 4000. It keeps its id and is expected whole in
    // the summary, as group 1.
    run.onPull = [](uint32_t& time) { return time < 4000 ? kSuccess : kDecodeFailed; };
    EXPECT_EQ(run.add(kVideoElement, 0, 20000, {{2000, 28}}), kDecodeFailed);
    // Running out of frames early is no error: the scores up to 15000 are enough to cut by.
    run.onPull = [](uint32_t& time) { return time < 15000 ? kSuccess : kEndOfStream; };
    EXPECT_EQ(run.add(kVideoElement, 0, 20000, {{9000, 28}}), kSuccess);
    // 12000 over three videos is 4000 each. The failed one counts in that division, but its 20000
    // is not part of the total of 8000.
    EXPECT_EQ(run.summarize(), (Pieces{{0, 5000, 9000}, {1, 0, 20000}, {2, 9000, 13000}}));
    EXPECT_EQ(run.result()->totalSummaryDuration, 8000U);
}

TEST(Summarizer, RandomStoryboardsGiveOrderlyChunksOfTheRightLength) {
    // The fixed seed and the plain remainders give the same storyboards on every run and platform,
    // so a failing round can be repeated by its number.
    std::mt19937 random(11);
    const Pcm music = burstsOfNoise(32000, 1, 9000, {1700, 3900, 7000});
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // Every tenth round has 70 clips, more than the usual number of pieces.
        std::vector<Piece> clips(round % 10 == 0 ? 70 : 1 + random() % 4);
        uint32_t material = 0;
        for (uint32_t group = 0; Piece & clip : clips) {
            const uint32_t start = random() % 5000;
            clip = {group++, start, start + 3000 + static_cast<uint32_t>(random() % (round % 10 == 0 ? 12000 : 70000))};
            material += clip.end - clip.start;
        }
        const uint32_t duration = 1 + random() % material;
        ScriptedSummarizer run(duration);
        if (round % 3 == 0) run.addMusic(32000, 1, 0, music);
        // A decoder that snaps to sync frames, also before the clip's start.
        run.onPull = [](uint32_t& time) {
            // A request for 2000 is answered with 1950. Pieces must still start inside the clip,
            // which checkedLength verifies below.
            time -= time % 150;
            return kSuccess;
        };
        for (const Piece& clip : clips) {
            SceneChanges changes;
            for (uint32_t count = random() % 12; count > 0; --count) changes[random() % clip.end] = 1 + random() % 28;
            ASSERT_EQ(run.add(kVideoElement, clip.start, clip.end, changes), kSuccess);
        }
        const Pieces pieces = run.summarize();
        uint32_t total = 0;
        for (const Piece& clip : clips) total += checkedLength(pieces, clip.group, clip.start, clip.end);
        EXPECT_EQ(run.result()->totalSummaryDuration, total);
        EXPECT_LE(total, duration);
        // The allowance is 4 for each piece and 1 for each 5000 of the duration: 10 pieces of a
        // 100000 summary may fall short by 60 at most.
        EXPECT_GE(total + 4 * pieces.size() + duration / 5000, duration) << "only rounding may be lost";
    }
}

TEST(Summarizer, AStopWaitsForTheNextOperationThatCanAnswerIt) {
    ScriptedSummarizer run(2000);
    // No operation is running, so this stop stays pending. Adding a still does not use it up; the
    // video after it does, and answers kStopped.
    EXPECT_EQ(run->stopVideoSummarizer(), kSuccess);
    EXPECT_EQ(run.add(kImageElement, 0, 3000), kSuccess);
    EXPECT_EQ(run.add(kVideoElement, 0, 5000), kStopped);
    EXPECT_EQ(run->stopVideoSummarizer(), kSuccess);
    EXPECT_EQ(run.addMusic(44100, 1, 0, Pcm(44100)), kStopped);

    run.onPull = [&](uint32_t& time) {
        // The join makes the pull wait until the stop call has returned. If that call waited for
        // add to finish, the two would block each other for good.
        if (time == 5000) std::thread([&] { run->stopVideoSummarizer(); }).join();
        return kSuccess;
    };
    // This clip ends before the 5000 that triggers the stop; the next one reaches it.
    EXPECT_EQ(run.add(kVideoElement, 0, 4000), kSuccess);
    EXPECT_EQ(run.add(kVideoElement, 0, 9000), kStopped);

    EXPECT_EQ(run->stopVideoSummarizer(), kSuccess);
    EXPECT_EQ(run->startVideoSummarizer(), kStopped);
    EXPECT_EQ(run.result(), nullptr);
    // The stopped run is over: it left no summary, and starting again is refused instead of
    // resuming it.
    EXPECT_EQ(run->startVideoSummarizer(), kInvalidHandle);
}

TEST(Summarizer, AStopFromAnotherThreadMayComeAtAnyMoment) {
    const Pcm music = burstsOfNoise(32000, 1, 1000, {});
    std::mt19937 random(5);
    for (int round = 0; round < 40; ++round) {
        // Lives outside the inner scope, so the summarizer and the thread are both gone when the
        // blocks are counted.
        const AllocationWatch watch;
        {
            std::optional<ScriptedSummarizer> run(std::in_place, 8000);
            // Declared after run and therefore destroyed first: its destructor joins the thread
            // while the summarizer it refers to still exists.
            const std::jthread stopper([&run, delay = std::chrono::microseconds(random() % 4000)] {
                std::this_thread::sleep_for(delay);
                (*run)->stopVideoSummarizer();
            });
            // Here run-> reaches the ScriptedSummarizer, while (*run)-> goes through its own arrow
            // to the summarizer inside.
            VSError result = run->addMusic(32000, 1, 0, music);
            if (result == kSuccess) result = run->add(kVideoElement, 0, 60000);
            if (result == kSuccess) result = (*run)->startVideoSummarizer();
            EXPECT_THAT(result, AnyOf(kSuccess, kStopped));
            // Taken down here and not just by the destructor, because the thread may still be
            // sleeping: its stop can then also arrive during or after deInit.
            VsVideoSummaryInfo** summary = (*run)->getVideoSummaryInfo();
            (*run)->deInit();
            (*run)->freeVideoSummaryInfo(summary);
        }
        EXPECT_EQ(watch.liveBlocks(), 0U);
    }
}

TEST(Summarizer, ReportsEveryFailedAllocation) {
    const Pcm music = burstsOfNoise(32000, 1, 4000, {2000});
    for (const bool onBeats : {false, true}) {
        failEachAllocation([&](const AllocationWatch& watch) {
            const LogCapture log;
            // Created without a duration, because the other constructor expects init to succeed,
            // whereas here init may be the call that fails.
            ScriptedSummarizer run;
            // The steps below are skipped after the first failure, so result holds the answer of
            // the call that met it.
            VSError result = run.summarizer ? run.init(12000) : kOutOfMemory;
            if (result == kSuccess && onBeats) result = run.addMusic(32000, 1, 0, music);
            if (result == kSuccess) result = run.add(kImageElement, 0, 3000);
            if (result == kSuccess) result = run.add(kVideoElement, 0, 30000, {{15000, 28}});
            if (result == kSuccess) result = run->startVideoSummarizer();
            // A missing EventHandler is the one failure that the summarizer must get over: it is
            // logged, and the run has to succeed as if nothing had failed.
            if (watch.failed() && !log.contains("EventHandler object could not be created")) {
                EXPECT_THAT(result, AnyOf(kOutOfMemory, kInvalidHandle));
            } else {
                EXPECT_EQ(result, kSuccess);
            }
        });
    }
}

TEST(Selection, FacesTakeTheirQuotaFirst) {
    ClipScores scores{listOf({{0, 1000}, {12000, 9000}, {40000, 500}, {50000, 0}}),
                      listOf({{10000, 900}, {14000, 800}, {30000, 700}, {46000, 600}, {55000, 950}})};
    // Two positions come from each list. The entry at 12000 has the highest score of all, 9000,
    // but gives way to the face at 10000, only 2000 before it; 0 and 40000 fill up the rest.
    const auto picks = selectPositions(kClassDialect, scores, {{0, 60000}, 25000, 5, 6000, false}, 50);
    EXPECT_EQ(entriesOf(*picks), entriesOf(listOf({{0, 1000}, {10000, 900}, {30000, 700}, {40000, 500}})));
}

TEST(Selection, AFaceScoresByHowItDiffersFromOneJustBefore) {
    ClipScores scores{{}, listOf({{2000, 900}, {4000, 700}, {9000, 800}, {14001, 750}})};
    // Differences are absolute and taken from the original scores: 700 after 900 gives 200, and
    // 800 after 700 gives 100. A face 5000 earlier still counts as just before; at 14001 the last
    // one is 5001 away, so 750 stays as it is.
    reduceToChanges(scores);
    EXPECT_EQ(entriesOf(scores.faces), entriesOf(listOf({{2000, 900}, {4000, 200}, {9000, 100}, {14001, 750}})));
}

}  // namespace
}  // namespace nuvorel::test
