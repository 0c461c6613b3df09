#include <chrono>
#include <functional>
#include <future>
#include <numeric>
#include <random>
#include <string_view>
#include <thread>

#include "export_fixture.h"
#include "nuvorel/host/log.h"
#include "nuvorel/wys_util.h"
#include "support/allocation_watch.h"

namespace nuvorel::test {
namespace {

using ::testing::AnyOf;

constexpr std::string_view kVideoFrame = "cumulative_TimeStamp";
constexpr std::string_view kAudioFrame = "AudioDurDone";

/// Calls `action(n)` in the middle of the export's work, at the n-th log line (from 1) that begins with `text`.
class AtLogLine {
public:
    AtLogLine(std::string_view text, std::function<void(int)> action) {
        host::setLogListener([text, action = std::move(action), count = 0](int, const char*, const char* line) mutable {
            if (std::string_view(line).starts_with(text)) action(++count);
        });
    }
    ~AtLogLine() { host::setLogListener(nullptr); }
};

void post(MM_EVENT event) {
    eventHdler.load()->postEvent(event, nullptr, MM_PRIORITY_NORMAL);
}

class Control : public ExportTest {
protected:
    /// Pauses an export at the tenth such line, and runs `whilePaused` on this thread.
    uint32_t editWithPause(std::string_view line, const std::function<void()>& whilePaused) {
        return editWithPause(line, whilePaused, {{clip_, 0, 1000}, {clip_, 0, 1000}});
    }

    uint32_t editWithPause(std::string_view line, const std::function<void()>& whilePaused, std::vector<Item> items) {
        const AtLogLine pause(line, [](int count) {
            if (count == 10) post(MM_EXPORT_PAUSE);
        });
        auto result = std::async(std::launch::async, [&] { return edit(items); });
        while (GetExportState() != WY_EXPORT_PAUSED) {
            if (result.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready) return 0;
        }
        whilePaused();
        return result.get();
    }

    const std::string clip_ = makeSmallClip("clip.mp4", 1.2);
};

TEST_F(Control, PausesChangeNoFrame) {
    // Sources slower and faster than the output, an odd start, and a last frame that is held while the sound goes on.
    const std::string held = makeMedia("15.mkv", "-f lavfi -i testsrc2=s=64x48:r=15:d=2.5 -f lavfi -i sine=d=6 -g 10");
    const std::vector<Item> items = {
        {held, 0, 6000}, {makeSmallClip("24.mp4", 4, 24), 510, 3900}, {makeSmallClip("60.mp4", 3, 60), 0, 2500}};
    const auto contents = [this] {
        return std::tuple(probe(output_, "v", "packet=pts"), decodeVideo(output_), decodeAudio(output_));
    };
    // Output rates that leave frames out of the faster sources, and one that does not.
    for (const uint32_t framesPerSecond : {30U, 25U}) {
        request_.framerate = framesPerSecond;
        ASSERT_EQ(edit(items), kSuccess);
        const auto unpaused = contents();

        for (const std::string_view line : {kVideoFrame, kAudioFrame}) {
            const AtLogLine pauses(line, [](int count) {
                if (count % 23 != 1) return;
                for (const MM_EVENT event :
                     {MM_EXPORT_RESUME, MM_EXPORT_PAUSE, MM_EXPORT_PAUSE, MM_AUTOEDIT_STOP, MM_EXPORT_RESUME}) {
                    post(event);
                }
            });
            ASSERT_EQ(edit(items), kSuccess);
            EXPECT_TRUE(contents() == unpaused) << line << " at " << framesPerSecond << " frames a second";
        }
    }
}

TEST_F(Control, APauseLastsUntilAResumeOrAStop) {
    EXPECT_EQ(editWithPause(kVideoFrame, [] { post(MM_EXPORT_RESUME); }), kSuccess);
    EXPECT_EQ(editWithPause(kVideoFrame, VT_end_av_transcoding), kStopped);
    EXPECT_EQ(editWithPause(kAudioFrame, VT_end_av_transcoding), kStoppedInAudioPass);
    EXPECT_EQ(VT_end_flag, 0U);
    EXPECT_FALSE(fileExists(output_));

    const Bytes tiny = readFile(makeMedia("tiny.mp4", "-f lavfi -i color=white:s=32x24:r=30:d=1.2"));
    const auto replaceTheClip = [&] {
        writeFile(clip_, tiny);
        post(MM_EXPORT_RESUME);
    };
    ASSERT_EQ(editWithPause(kVideoFrame, replaceTheClip), kSuccess);
    constexpr size_t kPixels = 64 * 48;
    const Bytes frames = decodeVideo(output_);
    EXPECT_GT(psnrDb(Bytes(kPixels, 235), std::span(frames).subspan(20 * kPixels * 3 / 2, kPixels)), 30);

    const auto loseTheClip = [this] {
        wy_remove_file(clip_.c_str());
        post(MM_EXPORT_RESUME);
    };
    EXPECT_EQ(editWithPause(kVideoFrame, loseTheClip), kClipNotOpened);
}

TEST_F(Control, AClipReplacedDuringAPauseShowsNoPictureLeftUnmade) {
    // At twice the output's rate every other frame gives way to the next before it is shown, and is not converted. The
    // clip that replaces it has fewer frames, so that after the pause the next frame may come an output frame later.
    const auto rising = [](const std::string& name, int rate, const char* luma) {
        return makeMedia(name, format("-f lavfi -i color=s=64x48:r=%d:d=1.2,format=yuv420p,geq=lum=%s:cb=128:cr=128 "
                                      "-f lavfi -i sine=d=1.2 -g 10",
                                      rate, luma));
    };
    const std::string clip = rising("rising.mp4", 60, "16+2*N");
    const Bytes white = readFile(rising("white.mp4", 5, "235"));
    const auto replaceTheClip = [&] {
        writeFile(clip, white);
        post(MM_EXPORT_RESUME);
    };
    ASSERT_EQ(editWithPause(kVideoFrame, replaceTheClip, {{clip, 0, 1000}}), kSuccess);

    // The pictures grow lighter until the white ones: none is an older one again.
    constexpr size_t kPixels = 64 * 48;
    const Bytes luma = decodeVideo(output_, "gray");
    ASSERT_EQ(luma.size(), 30 * kPixels);
    double before = 0;
    for (size_t at = 0; at < luma.size(); at += kPixels) {
        const double mean = std::accumulate(luma.begin() + at, luma.begin() + at + kPixels, 0.0) / kPixels;
        EXPECT_GT(mean, before - 1) << "frame " << at / kPixels;
        before = mean;
    }
    EXPECT_GT(before, 230);
}

TEST_F(Control, AStopAtAnyMomentLeavesAWholeFileOrNone) {
    const std::vector<Item> items = {{clip_, 0, 1000}, {clip_, 0, 1000}};
    VT_end_av_transcoding();  // with nothing to stop it must neither wait nor stop the next export
    int lines = 0;
    {
        const AtLogLine counter("", [&](int count) { lines = count; });
        ASSERT_EQ(edit(items), kSuccess);
    }
    const size_t frames = probe(output_, "v", "packet=size").size();
    const size_t descriptors = openDescriptorCount();

    // Close together in the set-up and the tear-down, where most can go wrong.
    std::vector<int> moments;
    for (int line = 1; line < lines - 10; line += line < 120 || line > lines - 160 ? 8 : 90) moments.push_back(line);
    int stopped = 0;
    for (const int moment : moments) {
        SCOPED_TRACE(moment);
        wy_remove_file(output_.c_str());
        const AllocationWatch watch;
        std::jthread stopper;
        uint32_t result = 0;
        {
            const AtLogLine stop("", [&](int count) {
                if (count == moment) stopper = std::jthread(VT_end_av_transcoding);
            });
            result = edit(items);
        }
        stopper = {};
        if (result == kSuccess) {
            EXPECT_EQ(probe(output_, "v", "packet=size").size(), frames);
        } else {
            EXPECT_THAT(result, AnyOf(kStopped, kStoppedInAudioPass));
            EXPECT_FALSE(fileExists(output_));
            ++stopped;
        }
        EXPECT_EQ(watch.liveBlocks(), 0U);
    }
    EXPECT_GT(stopped, 0);
    EXPECT_EQ(openDescriptorCount(), descriptors);
    EXPECT_EQ(edit(items), kSuccess);
}

TEST_F(Control, AStopLeavesNoTokenAndNoInteractionBehind) {
    const std::vector<Item> items = {{clip_, 0, 1000}, {clip_, 0, 1000}};
    int lines = 0;
    {
        const AtLogLine counter("", [&](int count) { lines = count; });
        ASSERT_EQ(edit(items), kSuccess);
    }
    const uint32_t seed = std::random_device()();
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    int heard = 0;
    for (int round = 0; round < 50; ++round) {
        const int moment = std::uniform_int_distribution(1, lines)(random);
        SCOPED_TRACE(format("round %d, line %d", round, moment));
        std::jthread stopper;
        bool duringTheExport = false;
        uint32_t result = 0;
        host::setLogListener([&, count = 0](int, const char*, const char* line) mutable {
            if (++count == moment) stopper = std::jthread(VT_end_av_transcoding);
            // Logged only while the export takes events.
            if (std::string_view(line).starts_with("Inside VT_end_av_transcoding")) duringTheExport = true;
        });
        result = edit(items);
        host::setLogListener(nullptr);
        stopper = {};
        // A stop that the export reported, or that came while it took events, is the export's to answer.
        if (result == kSuccess && !duringTheExport) continue;
        ++heard;
        EXPECT_EQ(VT_end_flag, 0U);
        EXPECT_EQ(VT_userInteration_flag, WY_EXPORT_NONE);
    }
    EXPECT_GT(heard, 25);
}

TEST_F(Control, AStopWhileAFrameIsHeldIsHeardAtOnce) {
    const std::string clip = makeClipWithAnHoursGap("gap.mp4");
    std::jthread stopper;
    std::chrono::steady_clock::duration waited{};
    uint32_t result = 0;
    {
        // Well into the hold of the fifth frame, which lasts an hour.
        const AtLogLine stop(kVideoFrame, [&](int count) {
            if (count != 100) return;
            stopper = std::jthread([&] {
                const auto called = std::chrono::steady_clock::now();
                VT_end_av_transcoding();
                waited = std::chrono::steady_clock::now() - called;
            });
        });
        result = edit({{clip, 0, 3'602'000}});
    }
    stopper = {};
    EXPECT_EQ(result, kStopped);
    EXPECT_FALSE(fileExists(output_));
    // A stop heard only at the end of the hold would wait for over 100,000 frames.
    EXPECT_LT(waited, std::chrono::seconds(1));
}

TEST_F(Control, AStopWithNoExportReturnsWhateverTheApplicationWroteToTheEndFlag) {
    vt_end_reached = 0;
    auto stopped = std::async(std::launch::async, VT_end_av_transcoding);
    const bool returned = stopped.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready;
    vt_end_reached = 1;
    if (!returned) {
        EXPECT_EQ(edit({{clip_, 0, 1000}}), kSuccess);  // whose end lets the stop call go
        FAIL() << "the stop call waited for an export that did not run";
    }
    stopped.get();
    // The pending stop token is the next export's to forget.
    EXPECT_EQ(edit({{clip_, 0, 1000}}), kSuccess);
}

TEST_F(Control, ASecondExportIsRefusedWithoutDisturbingTheFirst) {
    const std::vector<Item> items = {{clip_, 0, 1000}};
    const auto contents = [](const std::string& path) {
        return std::pair(probe(path, "v", "packet=pts,size"), probe(path, "a", "packet=pts,size"));
    };
    int lines = 0;
    {
        const AtLogLine counter("", [&](int count) { lines = count; });
        ASSERT_EQ(edit(items), kSuccess);
    }
    const auto alone = contents(output_);

    const uint32_t seed = std::random_device()();
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    const std::string outputs[] = {scratchPath("a.mp4"), scratchPath("b.mp4")};
    const Bytes unrelated = randomBytes(100);
    for (int round = 0; round < 8; ++round) {
        // The second call comes while the first export waits at one of its log lines, from its checks to its end.
        const int moment = std::uniform_int_distribution(1, lines - 10)(random);
        const size_t first = random() % 2;
        const std::string& firstOutput = outputs[first];
        const std::string& secondOutput = outputs[1 - first];
        SCOPED_TRACE(format("round %d: %s first, the second at line %d", round, firstOutput.c_str(), moment));
        for (const std::string& output : outputs) wy_remove_file(output.c_str());
        const bool secondPathTaken = round % 2 == 1;
        if (secondPathTaken) writeFile(secondOutput, unrelated);

        std::promise<void> firstWaits;
        std::promise<void> secondDone;
        uint32_t firstResult = 0;
        uint32_t secondResult = 0;
        uint8_t endReachedMeanwhile = 1;
        bool reached = false;
        {
            const AtLogLine gate("", [&](int count) {
                if (count != moment) return;
                reached = true;
                firstWaits.set_value();
                // Bounded, so that a second export that logs, and so waits for this listener, fails instead of hanging.
                secondDone.get_future().wait_for(std::chrono::seconds(20));
            });
            const auto callSecond = [&] {
                firstWaits.get_future().wait();
                VT_file_properties request = smallRequest();
                secondResult = edit(items, secondOutput, request);
                endReachedMeanwhile = vt_end_reached;
                secondDone.set_value();
            };
            const bool secondThreadStartsFirst = random() % 2 == 0;
            std::jthread second;
            if (secondThreadStartsFirst) second = std::jthread(callSecond);
            std::jthread firstThread([&] {
                VT_file_properties request = smallRequest();
                firstResult = edit(items, firstOutput, request);
            });
            if (!secondThreadStartsFirst) second = std::jthread(callSecond);
            firstThread.join();
            if (!reached) firstWaits.set_value();
        }
        ASSERT_TRUE(reached);
        EXPECT_EQ(firstResult, kSuccess);
        EXPECT_EQ(secondResult, kWrongState);
        EXPECT_EQ(endReachedMeanwhile, 0);
        ffmpeg("-i '" + firstOutput + "' -f null -");
        EXPECT_TRUE(contents(firstOutput) == alone);
        if (secondPathTaken) {
            EXPECT_EQ(readFile(secondOutput), unrelated);
        } else {
            EXPECT_FALSE(fileExists(secondOutput));
        }
    }
    EXPECT_EQ(VT_end_flag, 0U);
    ASSERT_EQ(edit(items), kSuccess);
    EXPECT_TRUE(contents(output_) == alone);
}

}  // namespace
}  // namespace nuvorel::test
