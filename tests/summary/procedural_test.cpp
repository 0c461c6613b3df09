#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "clips.h"
#include "drawing.h"
#include "nuvorel/WYVideoSummary.h"
#include "services/scope_exit.h"
#include "summary/WYVideoSummary/clip_analysis.h"
#include "summary/WYVideoSummary/output_pass.h"
#include "support/command.h"
#include "support/fed_frames.h"
#include "support/photos.h"

namespace nuvorel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Procedural : public WithPostProcessing {};

/// Thirty seconds, shown at that size: the wall turns bright at 8 s, and someone is there from 18 s to 23 s.
std::string clipWithFace(int width, int height, const std::string& options = "") {
    const Drawing pictures[] = {Drawing(width, height, 60), Drawing(width, height, 200),
                                Drawing(width, height, 200).face(width / 2.0, height / 2.0, 30)};
    Bytes frames;
    for (int second = 0; second < 30; ++second) {
        const Bytes& pixels = pictures[second < 8 ? 0 : second < 18 || second >= 23 ? 1 : 2].pixels;
        frames.insert(frames.end(), pixels.begin(), pixels.end());
    }
    return makeMedia("face.mp4",
                     format("-f rawvideo -pix_fmt gray -s %dx%d -r 1 -i %s %s -pix_fmt yuv420p -c:v libx264 "
                            "-preset ultrafast -g 1",
                            width, height, scratchFile("frames", frames).c_str(), options.c_str()));
}

TEST_F(Procedural, AnInstanceServesOneRun) {
    Storyboard input;
    input.addEdit(input.add(kImageElement, "still.jpg", 0, 38000), 6, 0, 2);
    input.addEdit(input.add(7, "other", 0, 9000), 6, 0, 2);
    VideoSummarizerInstance* instance = get_instance_summarizer();
    EXPECT_EQ(Get_Video_Summary_Optimal_Time(&input, 0, instance), 25632U);
    EXPECT_EQ(Set_And_Start_Video_Summarizer(nullptr, 2000, 0, instance), 47);
    EXPECT_EQ(Set_And_Start_Video_Summarizer(&input, 2000, 0, nullptr), 47);
    EXPECT_EQ(Set_And_Start_Video_Summarizer(&input, 2000, 0, instance), 1);
    structTranscodeElement* summary = Get_Video_Summary(instance);
    EXPECT_EQ(Set_And_Start_Video_Summarizer(&input, 5000, 0, instance), 47);
    EXPECT_EQ(Delete_Video_Summarizer_Instance(&instance), 1);
    EXPECT_EQ(Delete_Video_Summarizer_Instance(&instance), 47);

    ASSERT_EQ(piecesFrom(summary->pVideoElements), (Pieces{{0, 0, 2000}, {1, 0, 0}}));
    EXPECT_EQ(summary->pVideoElements->next->pcInpFileName, nullptr);
    EXPECT_EQ(Free_Video_Summary_Elements(&summary), 1);
    EXPECT_EQ(Free_Video_Summary_Elements(&summary), 1);

    instance = get_instance_summarizer();
    EXPECT_EQ(Stop_Video_Summarizer(instance), 1);
    EXPECT_EQ(Get_Video_Summary_Optimal_Time(&input, 0, instance), 47U);
    EXPECT_EQ(Set_And_Start_Video_Summarizer(&input, 2000, 0, instance), 47);
    StoryboardPtr(Get_Video_Summary(instance)).reset();
    Delete_Video_Summarizer_Instance(&instance);

    Storyboard empty;
    EXPECT_EQ(summarizeProcedurally(empty, 2000).result, kSuccess);
}

TEST_F(Procedural, AFaceDecidesWhenFacesAreWeightedAndCanBeFound) {
    Storyboard input;
    input.add(kVideoElement, clipWithFace(320, 192), 0, 30000);
    EXPECT_EQ(summarizeProcedurally(input, 4000, 50).pieces(), (Pieces{{0, 18000, 22000}}));
    EXPECT_EQ(summarizeProcedurally(input, 10000, 99).pieces(), (Pieces{{0, 8000, 13000}, {0, 18000, 23000}}));
    EXPECT_EQ(summarizeProcedurally(input, 4000, 100).pieces(), (Pieces{{0, 8000, 12000}}));
    EXPECT_EQ(autoEdit(input, 4000, 99).pieces(), autoEdit(input, 4000, 0).pieces());

    const std::string root = std::getenv("ANDROID_ROOT");
    unsetenv("ANDROID_ROOT");
    EXPECT_EQ(summarizeProcedurally(input, 4000, 50).pieces(), (Pieces{{0, 8000, 12000}}));
    setenv("ANDROID_ROOT", root.c_str(), 1);
}

TEST_F(Procedural, FindsAFaceInAClipThatWasShotUpright) {
    const std::string sideways = clipWithFace(192, 320, "-vf transpose=clock");
    Storyboard input;
    input.add(kVideoElement, makeMedia("upright.mp4", "-i " + sideways + " -c copy -metadata:s:v rotate=90"), 0, 30000);
    EXPECT_EQ(summarizeProcedurally(input, 4000, 50).pieces(), (Pieces{{0, 18000, 22000}}));
    EXPECT_EQ(summarizeProcedurally(input, 4000, 100).pieces(), (Pieces{{0, 8000, 12000}}));
}

/// A portrait whose eyes are about 24 pixels apart in the analysis of a 16:9 clip that it is fitted into.
std::string portraitPath() {
    return unpackedPath("python-matplotlib-data", "usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg");
}

/// @return the times of the samples of a ten-second clip of the photograph in which the analysis counts a face.
std::vector<uint32_t> facesInAClipOf(const std::string& path, const std::string& shape) {
    std::string clip = makeMedia("photograph.mp4", format("-loop 1 -framerate 2 -t 10 -i %s -vf '%s,format=yuv420p' "
                                                          "-c:v libx264 -preset ultrafast -g 2",
                                                          path.c_str(), shape.c_str()));
    const std::atomic state{SummarizerState::kRunning};
    sElement item{};
    item.ElementType = kVideoElement;
    item.pcInpFileName = clip.data();
    item.End_time = 10000;
    ClipScores scores;
    EXPECT_EQ(vs_vid_get_video_param({state, 100}, item, 4000, 10000, scores), kSuccess);
    std::vector<uint32_t> times;
    for (const VsFrameParam& face : scores.faces) times.push_back(face.frame_time);
    return times;
}

struct CodedFrame {
    uint32_t time;
    bool sync;
};

/// @return the frames of the file's video in the order in which they are shown, as ffprobe tells them.
std::vector<CodedFrame> codedFrames(const std::string& path) {
    std::vector<CodedFrame> frames;
    for (const std::string& line : probe(path, "v", "packet=pts_time,flags")) {
        const size_t comma = line.find(',');
        frames.push_back({static_cast<uint32_t>(std::lround(std::stod(line.substr(0, comma)) * 1000)),
                          line.compare(comma + 1, 1, "K") == 0});
    }
    std::sort(frames.begin(), frames.end(), [](CodedFrame a, CodedFrame b) { return a.time < b.time; });
    return frames;
}

/// The times at which a clip that starts at 0 is to be sampled: its first frame, and then, a second after each sample,
/// the sync frame at or before that target when it lies at least 700 ms after the sample, else the first frame at or
/// after the target.
std::vector<uint32_t> samplingTimes(const std::vector<CodedFrame>& frames, uint32_t end) {
    std::vector<uint32_t> times{frames.front().time};
    while (true) {
        const uint32_t last = times.back();
        const uint32_t target = last + 1000;
        uint32_t sync = 0;
        for (const CodedFrame& frame : frames) {
            if (frame.sync && frame.time <= target) sync = frame.time;
        }
        const auto after = std::find_if(frames.begin(), frames.end(), [&](CodedFrame f) { return f.time >= target; });
        if (sync < last + 700 && after == frames.end()) return times;
        const uint32_t next = sync >= last + 700 ? sync : after->time;
        if (next > end) return times;
        times.push_back(next);
    }
}

TEST_F(Procedural, DecodesEachFrameAboutOnceWhereverTheSyncFramesLie) {
    constexpr uint32_t kLength = 30'000;
    // A seek that finds the decoder on frame threads has it decode up to 16 frames ahead in vain; four such are
    // allowed.
    constexpr size_t kDecodedAhead = 4 * 16;
    const std::string scenes =
        "-filter_complex 'testsrc2=s=160x96:r=25:d=12.4[a];smptebars=s=160x96:r=25:d=10,noise=alls=20:allf=t[b];"
        "rgbtestsrc=s=160x96:r=25:d=7.6[c];[a][b][c]concat=n=3,format=yuv420p' -c:v libx264 -preset veryfast ";
    struct Case {
        const char* options;
        size_t mostFramesPerSample;  ///< 25 is all the frames of a second.
    };
    // Sync frames as the encoder places them, 10 s apart and at the cuts, with and without reordered frames; a little
    // more than a second apart, so that a sample is decoded up to from one that lies just after the last sample; and
    // one every second, where only the reordering makes a sample cost more than its own frame.
    for (const auto& [options, mostFramesPerSample] :
         {Case{"-g 250", 25}, Case{"-g 250 -bf 0", 25}, Case{"-g 30 -bf 0", 25}, Case{"-g 25 -sc_threshold 0", 4},
          Case{"-g 25 -bf 0 -sc_threshold 0", 1}}) {
        SCOPED_TRACE(options);
        std::string clip = makeMedia("sampled.mp4", scenes + options);
        const std::atomic state{SummarizerState::kRunning};
        sElement item{};
        item.ElementType = kVideoElement;
        item.pcInpFileName = clip.data();
        item.End_time = kLength;
        ClipScores scores;
        const FedFrames fed;
        ASSERT_EQ(vs_vid_get_video_param({state, 0}, item, 5000, kLength, scores), kSuccess);

        std::vector<uint32_t> times;
        for (const VsFrameParam& scene : scores.scenes) times.push_back(scene.frame_time);
        EXPECT_EQ(times, samplingTimes(codedFrames(clip), kLength));
        EXPECT_LE(static_cast<size_t>(fed.count()), mostFramesPerSample * times.size() + kDecodedAhead);
    }
}

TEST_F(Procedural, CountsNoFaceInClipsOfPhotographsWithoutOne) {
    // Fitted into 720p, and at their own size, made even for the encoder.
    const std::string shapes[] = {kFitInto720p, "scale=trunc(iw/2)*2:trunc(ih/2)*2"};
    for (const char* name : kFacelessPhotographs) {
        for (const std::string& shape : shapes)
            EXPECT_THAT(facesInAClipOf(photoPath(name), shape), IsEmpty()) << name << ", " << shape;
    }
    // Every second sample goes to the face finder.
    EXPECT_THAT(facesInAClipOf(portraitPath(), kFitInto720p), ElementsAre(0, 2000, 4000, 6000, 8000));
}

/// @return a clip of ten seconds of each photograph, fitted into `width` x `height`, with sound.
std::string clipOfPhotographs(const std::vector<std::string>& paths, int width, int height) {
    std::string inputs;
    std::string fitted;
    std::string streams;
    for (size_t index = 0; index < paths.size(); ++index) {
        inputs += format("-loop 1 -framerate 25 -t 10 -i %s ", paths[index].c_str());
        fitted += format("[%zu]scale=%d:%d:force_original_aspect_ratio=decrease,pad=%d:%d:-1:-1,setsar=1[v%zu];", index,
                         width, height, width, height, index);
        streams += format("[v%zu]", index);
    }
    return makeMedia("photographs.mp4",
                     inputs + format("-f lavfi -i sine=d=%zu -filter_complex '", 10 * paths.size()) + fitted + streams +
                         format("concat=n=%zu,format=yuv420p' -c:v libx264 -preset ultrafast -g 25 -c:a aac -shortest",
                                paths.size()));
}

/// Ten seconds each of coffee, a motorcycle, a woman and a cat, fitted into `width` x `height`, with sound.
std::string fourPhotographs(int width, int height) {
    return clipOfPhotographs(
        {photoPath("coffee.png"), photoPath("motorcycle_left.png"), portraitPath(), photoPath("chelsea.png")}, width,
        height);
}

TEST_F(Procedural, KeepsTheSecondsOfTheOneFaceInAClipOfPhotographs) {
    for (const auto& [width, height] : {std::pair{1920, 1080}, {1280, 720}, {640, 480}}) {
        Storyboard input;
        input.add(kVideoElement, fourPhotographs(width, height), 0, 40000);
        for (const uint32_t mode : {0, 50}) {
            const Pieces pieces = summarizeProcedurally(input, 5000, mode).pieces();
            ASSERT_EQ(pieces.size(), 1U) << width << ", " << mode;
            EXPECT_GE(pieces[0].start, 20000U) << width << ", " << mode;
            EXPECT_LE(pieces[0].end, 30000U) << width << ", " << mode;
        }
        EXPECT_EQ(summarizeProcedurally(input, 5000, 100).pieces(), (Pieces{{0, 0, 5000}})) << width;
    }
}

TEST_F(Procedural, KeepsThePortraitsSecondsAfterADogsPhotograph) {
    // Dogs that look at the camera: a close-up, the lower right of four photographs in one picture, and a white puppy
    // offered as a user account's photograph, which the network alone takes for a face in a 640 x 480 clip.
    const std::string four = unpackedPath("libdlib19.1", "usr/share/doc/libdlib19.1/examples/faces/dogs.jpg");
    const std::string dogs[] = {unpackedPath("opencv-doc", "usr/share/doc/opencv-doc/examples/data/chicky_512.png"),
                                scratchPath("dog.png"),
                                unpackedPath("gnome-control-center-data", "usr/share/pixmaps/faces/puppy.jpg")};
    ffmpeg(format("-i %s -vf crop=iw/2:ih/2:iw/2:ih/2 %s", four.c_str(), dogs[1].c_str()));
    for (const std::string& dog : dogs) {
        for (const auto& [width, height] : {std::pair{1280, 720}, {640, 480}}) {
            Storyboard input;
            input.add(kVideoElement, clipOfPhotographs({dog, portraitPath()}, width, height), 0, 20000);
            for (const uint32_t mode : {0, 50}) {
                const Pieces pieces = summarizeProcedurally(input, 5000, mode).pieces();
                ASSERT_EQ(pieces.size(), 1U) << dog << ", " << width << ", " << mode;
                EXPECT_GE(pieces[0].start, 10000U) << dog << ", " << width << ", " << mode;
                EXPECT_LE(pieces[0].end, 20000U) << dog << ", " << width << ", " << mode;
            }
        }
    }
}

TEST_F(Procedural, KeepsEveryNarratedPart) {
    Storyboard input;
    input.add(kVideoElement, threeScenes(), 0, kScenesLength);
    input.addNarration(10000, 20000);
    EXPECT_THAT(summarizeProcedurally(input, 20000).pieces(),
                ElementsAre(Piece{0, 0, 5000}, Piece{0, 10000, 20000}, startsAfter(kSecondCut)));

    // Too little is left for both clips, so the second gives its narration alone and is not even opened.
    input.add(kVideoElement, "missing.mp4", 0, 60000);
    input.addNarration(45000, 46000);
    EXPECT_EQ(summarizeProcedurally(input, 12000).pieces(), (Pieces{{0, 0, 1000}, {0, 10000, 20000}, {1, 5000, 6000}}));
}

TEST_F(Procedural, NeedsNoSampleOfAClipThatLeavesNoChoice) {
    Storyboard whole;
    whole.add(kVideoElement, "missing.mp4", 1000, 6010);
    EXPECT_EQ(summarizeProcedurally(whole, 5000).pieces(), (Pieces{{0, 1000, 6010}}));

    Storyboard beyond;
    beyond.add(kVideoElement, threeScenes(), 50000, 70000);
    EXPECT_EQ(summarizeProcedurally(beyond, 12000).pieces(), (Pieces{{0, 50000, 62000}}));
}

/// Stop_Video_Summarizer waits for the run, so a stop at a known moment has to be made below it.
TEST_F(Procedural, NoticesAStopAtTheNextSampleOrItem) {
    static std::atomic<SummarizerState> state;
    static int conversions;
    const ScopeExit restore([real = WyHwPostProcess] { WyHwPostProcess = real; });
    WyHwPostProcess = [](auto...) -> mmBool {
        if (++conversions == 3) state = SummarizerState::kStopRequested;
        return 1;
    };
    const auto run = [](uint32_t type, const std::string& path) {
        Storyboard input;
        input.add(type, path, 0, kScenesLength);
        const StoryboardPtr output(allocateZeroed<structTranscodeElement>().release());
        return OutputPass(*DurationPlan::of(input, 5000), {state, 50}, StoryboardBuilder(*output, input)).appendAll();
    };
    state = SummarizerState::kRunning;
    conversions = 0;
    EXPECT_EQ(run(kVideoElement, threeScenes()), kStopped);
    EXPECT_EQ(conversions, 3);
    EXPECT_EQ(run(kImageElement, "still.jpg"), kStopped);
}

TEST_F(Procedural, RandomStoryboardsGiveOrderlyPiecesOfTheRightLength) {
    const std::string scenes = threeScenes(5);
    std::mt19937 random(7);
    const auto below = [&](uint32_t limit) { return static_cast<uint32_t>(random() % limit); };
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        Storyboard input;
        uint32_t material = 0;
        for (uint32_t count = 1 + below(3); count > 0; --count) {
            const sElement& item = input.add(kVideoElement, scenes, below(15000), kScenesLength - below(15000));
            material += item.End_time - item.Start_time;
        }
        uint32_t narrated = 0;
        for (uint32_t time = below(30000); round % 2 == 0 && time + 4000 < material; time += 4000 + below(20000)) {
            const uint32_t length = 1 + below(4000);
            input.addNarration(time, time + length);
            narrated += length;
        }
        const uint32_t duration = narrated + 1 + below(material - narrated);
        const Outcome outcome = summarizeProcedurally(input, duration);
        ASSERT_EQ(outcome.result, kSuccess);
        uint32_t total = 0;
        for (const Piece& clip : piecesFrom(input.pVideoElements)) {
            total += checkedLength(outcome.pieces(), clip.group, clip.start, clip.end);
        }
        EXPECT_EQ(outcome.summary->full_movie_dur, total);
        EXPECT_LE(total, duration + 50);
        // Narration can leave a clip only a position with no room behind it, and the chunk there is not lengthened.
        EXPECT_GE(total + 50, narrated == 0 ? duration : narrated + (duration - narrated) / 2);
    }
}

}  // namespace
}  // namespace nuvorel::test
