// Each item gives its window's length times the output's rate in frames, whatever its clip's rate, and each frame
// shows the source frame that is due then, as ffmpeg decodes both.
#include <algorithm>
#include <set>

#include "export_fixture.h"

namespace nuvorel::test {
namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;
constexpr double kClipSeconds = 4;

/// Writes each frame's number along the top of a moving picture, in 16 blocks of 8 by 8 that are white for a set bit.
constexpr char kNumbering[] =
    "geq=lum='if(lt(Y,16),if(mod(floor(N/pow(2,floor(X/8)+8*floor(Y/"
    "8))),2),235,16),lum(X,Y))':cb='cb(X,Y)':cr='cr(X,Y)'";
constexpr uint32_t kBlock = 8;
constexpr uint32_t kBits = 16;
constexpr int kMidGrey = (235 + 16) / 2;

struct Clip {
    const char* name;
    const char* rate;        ///< at which ffmpeg makes and numbers the frames
    double framesPerSecond;  ///< the same
    const char* kept;        ///< the frames that select keeps, for a rate that varies
};

constexpr Clip kClips[] = {
    {"30.mp4", "30", 30, nullptr},
    {"29.97.mp4", "30000/1001", 30000.0 / 1001, nullptr},
    {"24.mp4", "24", 24, nullptr},
    {"25.mp4", "25", 25, nullptr},
    {"60.mp4", "60", 60, nullptr},
    // Steps of 17 to 67 ms, about 29 frames a second, as a phone's clip has.
    {"varying.mp4", "60", 60, "lt(mod(n,7),2)+eq(mod(n,11),5)+eq(mod(n,5),2)"},
};

std::string makeNumberedClip(const Clip& clip) {
    std::string pictures =
        format("testsrc2=s=%ux%u:r=%s:d=%f,format=yuv420p,%s", kWidth, kHeight, clip.rate, kClipSeconds, kNumbering);
    if (clip.kept != nullptr) pictures += format(",select='%s'", clip.kept);
    return makeMedia(clip.name, "-f lavfi -i \"" + pictures + "\" -f lavfi -i sine=d=4 -fps_mode vfr -g 10 -crf 10");
}

/// @return the numbers that the frames of the file show, in their order.
std::vector<uint32_t> numbersOf(const std::string& path) {
    const Bytes luma = decodeVideo(path, "gray");
    std::vector<uint32_t> numbers;
    for (size_t frame = 0; frame + kWidth * kHeight <= luma.size(); frame += kWidth * kHeight) {
        uint32_t number = 0;
        for (uint32_t bit = 0; bit < kBits; ++bit) {
            // The middle of the block, away from the blur at its edges.
            int sum = 0;
            for (uint32_t y = 2; y < kBlock - 2; ++y) {
                for (uint32_t x = 2; x < kBlock - 2; ++x) {
                    sum += luma[frame + (bit / 8 * kBlock + y) * kWidth + bit % 8 * kBlock + x];
                }
            }
            if (sum > kMidGrey * 16) number |= 1U << bit;
        }
        numbers.push_back(number);
    }
    return numbers;
}

/// The stamps are whole milliseconds, cut from the frames' own times.
constexpr double kStampRounding = 0.0011;

class OutputRate : public ExportOfClips<kClips, makeNumberedClip>, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(OutputRate, GivesEachItemItsLengthTimesTheRateInFramesEachShowingTheFrameDueThen) {
    const uint32_t framesPerSecond = GetParam();
    request_.framerate = framesPerSecond;
    setSize(kWidth, kHeight);
    for (size_t i = 0; i < std::size(kClips); ++i) {
        const Clip& clip = kClips[i];
        const std::vector<uint32_t> numbers = numbersOf(clips_[i]);
        const bool slower = clip.kept == nullptr && clip.framesPerSecond <= framesPerSecond;

        for (const Item& item : {Item{clips_[i], 0, 4000}, Item{clips_[i], 730, 3370}}) {
            SCOPED_TRACE(format("%s@%u-%u", clip.name, item.start, item.end));
            ASSERT_EQ(edit({item}), kSuccess);
            std::vector<double> times = probeNumbers(output_, "v", "packet=pts_time");
            std::sort(times.begin(), times.end());
            const std::vector<uint32_t> shown = numbersOf(output_);
            ASSERT_EQ(shown.size(), times.size());

            const double window = (item.end - item.start) / 1000.0;
            EXPECT_NEAR(times.size(), window * framesPerSecond, 1);
            EXPECT_NEAR(probeNumbers(output_, "v", "stream=duration").at(0), window, 0.002);
            if (item.start == 0) {
                EXPECT_EQ(probe(output_, "v", "stream=avg_frame_rate").at(0), format("%u/1", framesPerSecond));
            }

            // Where in the item each source frame lies.
            std::vector<double> places;
            for (const uint32_t number : numbers) places.push_back(number / clip.framesPerSecond - item.start / 1000.0);
            for (size_t j = 0; j < shown.size(); ++j) {
                const double place = shown[j] / clip.framesPerSecond - item.start / 1000.0;
                // The item's first frame is shown from the item's place.
                if (shown[j] != shown.front()) {
                    EXPECT_LE(place, times[j] + kStampRounding) << "frame " << j << " is early";
                }
                // Not an older picture than the latest that is due, also when it is the one before again.
                const auto newer = std::find_if(places.begin(), places.end(), [&](double other) {
                    return other > place + kStampRounding && other <= times[j] - kStampRounding;
                });
                EXPECT_EQ(newer, places.end())
                    << "frame " << j << " at " << times[j] << " shows " << place << " though a newer one is due";
            }
            if (slower) {
                const std::set<uint32_t> seen(shown.begin(), shown.end());
                for (size_t k = 0; k < places.size(); ++k) {
                    // The last output frame lasts to the window's end, up to one and a half frames: one that
                    // begins after it is left out.
                    if (places[k] >= 0 && places[k] <= times.back() + kStampRounding) {
                        EXPECT_TRUE(seen.count(numbers[k])) << "source frame at " << places[k] << " left out";
                    }
                }
            }
        }
    }
}

/// Where each item lies on the film's time line, in seconds.
std::vector<double> placesOf(const std::vector<Item>& items) {
    std::vector<double> places{0};
    for (const Item& item : items) places.push_back(places.back() + (item.end - item.start) / 1000.0);
    return places;
}

/// The output frames whose times lie in [from, to), by their indices.
std::vector<size_t> framesBetween(const std::vector<double>& times, double from, double to) {
    std::vector<size_t> frames;
    for (size_t j = 0; j < times.size(); ++j) {
        if (times[j] >= from - kStampRounding && times[j] < to - kStampRounding) frames.push_back(j);
    }
    return frames;
}

/// A numbered clip at 30 fps whose frames after the fifth come an hour later.
std::string makeNumberedClipWithAnHoursGap() {
    return makeMedia(
        "numbered_gap.mp4",
        format("-f lavfi -i \"testsrc2=s=%ux%u:r=30:d=2,format=yuv420p,%s,setpts='PTS+gte(N\\,5)*3600/TB'\" "
               "-fps_mode passthrough -g 10 -crf 10",
               kWidth, kHeight, kNumbering));
}

TEST_F(ExportTest, AWindowBetweenTwoFramesShowsTheFrameOnScreenAtItsStart) {
    setSize(kWidth, kHeight);
    const std::string steady = makeNumberedClip({"steady.mp4", "30", 30, nullptr});
    // As a phone's clip after a pause: frames at 0 and 200 ms.
    const std::string paused = makeNumberedClip({"paused.mp4", "30", 30, "not(between(n,1,5))"});
    const std::string gap = makeNumberedClipWithAnHoursGap();
    // Its picture starts at 300 ms, its sound at 0.
    const std::string late =
        makeMedia("late.mkv", format("-f lavfi -i \"testsrc2=s=%ux%u:r=30:d=2,format=yuv420p,%s,select='gte(n,9)'\" "
                                     "-f lavfi -i sine=d=2 -fps_mode vfr -copyts -g 10 -crf 10",
                                     kWidth, kHeight, kNumbering));
    struct Case {
        const char* name;
        std::vector<Item> items;
        uint32_t shown;  ///< by the second item
    };
    const Case cases[] = {
        {"in the middle", {{steady, 0, 1000}, {paused, 40, 170}, {steady, 0, 1000}}, 0},
        {"at the end", {{steady, 0, 1000}, {paused, 40, 170}}, 0},
        {"inside a gap of the stamps", {{steady, 0, 1000}, {gap, 5000, 6000}, {steady, 0, 1000}}, 4},
        // With no frame on screen at its start, it shows the clip's first.
        {"before the first frame", {{steady, 0, 1000}, {late, 0, 200}, {steady, 0, 1000}}, 9},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_EQ(edit(test.items), kSuccess);
        std::vector<double> times = probeNumbers(output_, "v", "packet=pts_time");
        std::sort(times.begin(), times.end());
        const std::vector<uint32_t> shown = numbersOf(output_);
        ASSERT_EQ(shown.size(), times.size());

        const std::vector<double> places = placesOf(test.items);
        size_t frames = 0;
        for (const Item& item : test.items) frames += std::lround((item.end - item.start) * 30 / 1000.0);
        EXPECT_EQ(times.size(), frames);
        EXPECT_NEAR(probeNumbers(output_, "v", "stream=duration").at(0), places.back(), 0.002);

        const std::vector<size_t> second = framesBetween(times, places[1], places[2]);
        EXPECT_EQ(second.size(), std::lround((test.items[1].end - test.items[1].start) * 30 / 1000.0));
        for (const size_t j : second) EXPECT_EQ(shown[j], test.shown) << "frame " << j << " at " << times[j];
        if (test.items.size() > 2) {
            // The next item begins at its own place, with its own first frame.
            const std::vector<size_t> third = framesBetween(times, places[2], places[3]);
            ASSERT_FALSE(third.empty());
            EXPECT_NEAR(times[third.front()], places[2], kStampRounding);
            EXPECT_EQ(shown[third.front()], 0U);
        }
    }
}

struct Multiple {
    uint32_t source;  ///< frames per second
    uint32_t output;
};

TEST_F(ExportTest, ASourceAtAWholeMultipleOfTheRateShowsTheFramesOnTheOutputsGrid) {
    setSize(kWidth, kHeight);
    for (const Multiple multiple : {Multiple{60, 15}, Multiple{30, 5}, Multiple{120, 30}, Multiple{50, 10}}) {
        SCOPED_TRACE(format("%u to %u fps", multiple.source, multiple.output));
        const std::string rate = format("%u", multiple.source);
        const std::string clip = makeNumberedClip({"multiple.mp4", rate.c_str(), double(multiple.source), nullptr});
        request_.framerate = multiple.output;
        const uint32_t step = multiple.source / multiple.output;
        for (const Item& item : {Item{clip, 0, 4000}, Item{clip, 1000, 3000}}) {
            SCOPED_TRACE(format("@%u-%u", item.start, item.end));
            ASSERT_EQ(edit({item}), kSuccess);
            std::vector<double> times = probeNumbers(output_, "v", "packet=pts_time");
            std::sort(times.begin(), times.end());
            const std::vector<uint32_t> shown = numbersOf(output_);
            ASSERT_EQ(shown.size(), (item.end - item.start) * multiple.output / 1000);
            ASSERT_EQ(times.size(), shown.size());
            const uint32_t first = item.start * multiple.source / 1000;
            for (size_t j = 0; j < shown.size(); ++j) {
                EXPECT_EQ(shown[j], first + j * step) << "frame " << j;
                EXPECT_NEAR(times[j], double(j) / multiple.output, kStampRounding) << "frame " << j;
            }
        }
    }
}

TEST_F(ExportTest, AFrameThatBeginsInAnItemsLastOutputFrameIsShown) {
    setSize(kWidth, kHeight);
    const Clip slower[] = {{"24.mp4", "24", 24, nullptr}, {"25.mp4", "25", 25, nullptr}, {"15.mp4", "15", 15, nullptr}};
    std::vector<std::string> clips;
    std::vector<std::vector<uint32_t>> numbers;
    for (const Clip& clip : slower) {
        clips.push_back(makeNumberedClip(clip));
        numbers.push_back(numbersOf(clips.back()));
    }
    // Short windows, whose last output frame lasts up to one and a half frames of the output.
    std::vector<Item> items;
    std::vector<size_t> sources;
    for (uint32_t i = 0; i < 60; ++i) {
        sources.push_back(i % std::size(slower));
        const uint32_t start = 100 + i * 157 % 2500;
        items.push_back({clips[sources.back()], start, start + 100 + i * 37 % 200});
    }
    ASSERT_EQ(edit(items), kSuccess);
    std::vector<double> times = probeNumbers(output_, "v", "packet=pts_time");
    std::sort(times.begin(), times.end());
    const std::vector<uint32_t> shown = numbersOf(output_);
    ASSERT_EQ(shown.size(), times.size());

    const std::vector<double> places = placesOf(items);
    for (size_t k = 0; k < items.size(); ++k) {
        const Item& item = items[k];
        const double rate = slower[sources[k]].framesPerSecond;
        SCOPED_TRACE(format("%s@%u-%u", slower[sources[k]].name, item.start, item.end));
        const std::vector<size_t> frames = framesBetween(times, places[k], places[k + 1]);
        EXPECT_EQ(frames.size(), std::lround((item.end - item.start) * 30 / 1000.0));
        std::set<uint32_t> seen;
        for (const size_t j : frames) seen.insert(shown[j]);
        // One that begins in the last half of an output frame may be left out for the one before it.
        for (const uint32_t number : numbers[sources[k]]) {
            const double place = number / rate - item.start / 1000.0;
            if (place >= -1e-9 && place < (item.end - item.start) / 1000.0 - 0.5 / 30) {
                EXPECT_TRUE(seen.count(number)) << "source frame at " << place << " left out";
            }
        }
    }
}

TEST_F(ExportTest, AFrameAnHourAwayEndsItsItemAtTheWindowsEnd) {
    ASSERT_EQ(edit({{makeClipWithAnHoursGap("gap.mp4"), 0, 1000}, {makeSmallClip("next.mp4", 1), 0, 1000}}), kSuccess);
    EXPECT_NEAR(probeNumbers(output_, "v", "stream=duration").at(0), 2, 0.002);
    EXPECT_EQ(probe(output_, "v", "packet=pts").size(), 60U);
    EXPECT_NEAR(probeNumbers(output_, "a", "stream=duration").at(0), 2, 0.05);
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, OutputRate, ::testing::Values(30, 25, 24, 15),
                         [](const auto& test) { return format("%ufps", test.param); });

}  // namespace
}  // namespace nuvorel::test
