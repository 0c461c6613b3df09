#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "drawing.h"
#include "nuvorel/result_codes.h"
#include "nuvorel/vsEmotionDetectAbstraction.h"
#include "services/scope_exit.h"
#include "summary/face_detection.h"
#include "summary/face_workers.h"
#include "summary/scene_scorer.h"
#include "support/allocation_watch.h"
#include "support/command.h"
#include "support/log_capture.h"
#include "support/photos.h"

namespace nuvorel::test {
namespace {

using ::testing::IsEmpty;

constexpr const char* kModel = "/usr/share/bmd/RFFstd_501.bmd";

/// A face finder as the summarizer's workers make it, for grey pictures of one size.
class Finder {
public:
    Finder(int width, int height) : pixels_(static_cast<size_t>(width) * height) {
        EXPECT_EQ(tolv_vs_fd_initialize(width, height, kFaceLimit, &handle_), kSuccess);
    }
    Finder(const Finder&) = delete;
    Finder& operator=(const Finder&) = delete;
    ~Finder() { tolv_vs_fd_destroy(&handle_); }

    /// @return the scores that the picture adds to a list: none or one.
    std::vector<uint32_t> scores(std::span<const uint8_t> picture) {
        EXPECT_EQ(picture.size(), pixels_);
        FrameParams faces;
        EXPECT_TRUE(handle_ != nullptr && picture.size() == pixels_ &&
                    vs_vid_cal_face_detect_params(faces, picture.data(), 0, *handle_));
        std::vector<uint32_t> scores;
        for (const VsFrameParam& face : faces) scores.push_back(face.param);
        return scores;
    }

private:
    size_t pixels_;
    VsFaceFinderHandle* handle_ = nullptr;
};

std::vector<uint32_t> scoresOf(const Drawing& picture) {
    return Finder(picture.width, picture.height).scores(picture.pixels);
}

TEST(FaceDetection, ScoresTheWidestEyeDistance) {
    const struct {
        Drawing picture;
        double eyeDistance;
    } cases[] = {
        {Drawing(320, 192).face(160, 80, 40), 40},
        {Drawing(320, 192, 200).face(40, 50, 20), 20},
        {Drawing(192, 320, 30).face(96, 130, 64), 64},
        {Drawing(320, 192).face(50, 60, 22).face(220, 80, 48), 48},
    };
    for (const auto& [picture, eyeDistance] : cases) {
        const std::vector<uint32_t> scores = scoresOf(picture);
        ASSERT_EQ(scores.size(), 1U) << eyeDistance;
        const double expected = eyeDistance / picture.width * 10000;
        EXPECT_NEAR(scores[0], expected, 0.15 * expected);
    }
}

TEST(FaceDetection, CountsAFaceThatOnlyAHandfulOfWindowsShow) {
    // At the picture's edge, most windows that would show it do not fit.
    EXPECT_EQ(scoresOf(Drawing(320, 192).face(28, 80, 30)).size(), 1U);
}

TEST(FaceDetection, FindsNothingWhereThereIsNoFaceOfTheSizesAskedFor) {
    EXPECT_THAT(scoresOf(Drawing(320, 192)), IsEmpty());
    EXPECT_THAT(scoresOf(Drawing(16, 16)), IsEmpty());
    EXPECT_THAT(scoresOf(Drawing(320, 192).face(160, 80, 10)), IsEmpty());

    Drawing picture(320, 192);
    for (const char* source : {"mandelbrot=", "testsrc2=", "life=seed=1:mold=10:", "sierpinski=seed=1:"}) {
        const std::string grey =
            ffmpeg(format("-f lavfi -i %ss=320x192 -frames:v 1 -pix_fmt gray -f rawvideo -", source));
        picture.pixels.assign(grey.begin(), grey.end());
        EXPECT_THAT(scoresOf(picture), IsEmpty()) << source;
    }
}

TEST(FaceDetection, FindsNineInTenRealFacesAndNothingElse) {
    const std::vector<Bytes> portraits = portraitSet();
    ASSERT_EQ(portraits.size(), 200U);
    Bytes all;
    for (const Bytes& portrait : portraits) all.insert(all.end(), portrait.begin(), portrait.end());
    const std::string path = scratchFile("portraits", all);

    // Analysis frames of 16:9, 4:3 and QCIF clips, each with the pictures grown to a side from small to large.
    const struct {
        int width;
        int height;
        int side;
    } shows[] = {{320, 192, 48}, {320, 192, 96}, {320, 240, 64}, {176, 144, 128}};
    for (const auto& [width, height, side] : shows) {
        const std::string frames =
            ffmpeg(format("-f rawvideo -pix_fmt gray -s %dx%d -i %s -vf scale=%d:%d,pad=%d:%d:-1:-1:color=gray "
                          "-f rawvideo -",
                          kPortraitSide, kPortraitSide, path.c_str(), side, side, width, height));
        const auto frameBytes = static_cast<size_t>(width) * height;
        ASSERT_EQ(frames.size(), portraits.size() * frameBytes);
        Finder finder(width, height);
        int faces = 0;
        int others = 0;
        for (size_t i = 0; i < portraits.size(); ++i) {
            const auto* frame = reinterpret_cast<const uint8_t*>(frames.data()) + i * frameBytes;
            if (!finder.scores({frame, frameBytes}).empty()) ++(i < portraits.size() / 2 ? faces : others);
        }
        EXPECT_GE(faces, 90) << width << "x" << height << ", " << side;
        EXPECT_EQ(others, 0) << width << "x" << height << ", " << side;
    }
}

/// @return the analysis frames of a still at the sizes of 16:9, 4:3 and QCIF clips, and of a clip of its own shape.
std::vector<Drawing> analysisFramesOf(const std::string& name) {
    const std::vector<std::string> size = split(probe(photoPath(name), "v", "stream=width,height").at(0), ',');
    const AnalysisSize own = AnalysisSize::of(std::stoi(size.at(0)), std::stoi(size.at(1)));
    std::vector<Drawing> frames;
    std::string outputs;
    for (const auto [width, height] : {AnalysisSize{320, 192}, AnalysisSize{320, 240}, AnalysisSize{176, 144}, own}) {
        frames.emplace_back(width, height);
        outputs += format(" -vf scale=%u:%u,format=gray -f rawvideo %s", width, height,
                          scratchPath(format("%zu", frames.size())).c_str());
    }
    ffmpeg("-i " + photoPath(name) + outputs);
    for (size_t i = 0; i < frames.size(); ++i) frames[i].pixels = readFile(scratchPath(format("%zu", i + 1)));
    return frames;
}

TEST(FaceDetection, FindsNoFaceInPhotographsWithoutOne) {
    for (const char* name : kFacelessPhotographs) {
        for (const Drawing& frame : analysisFramesOf(name)) {
            EXPECT_THAT(scoresOf(frame), IsEmpty()) << name << " at " << frame.width << "x" << frame.height;
        }
    }
}

TEST(FaceDetection, FindsTheAstronaut) {
    // At her own shape, and fitted into a 720p clip, whose frames are analysed at 320 x 192.
    Drawing own(320, 320);
    own.pixels = greyPhoto("astronaut.png", 320, 320);
    Drawing fitted(320, 192);
    const std::string grey = ffmpeg(format("-i %s -vf %s,scale=320:192,format=gray -f rawvideo -",
                                           photoPath("astronaut.png").c_str(), kFitInto720p));
    fitted.pixels.assign(grey.begin(), grey.end());

    const std::vector<uint32_t> large = scoresOf(own);
    const std::vector<uint32_t> small = scoresOf(fitted);
    ASSERT_EQ(large.size(), 1U);
    ASSERT_EQ(small.size(), 1U);
    EXPECT_NEAR(large[0], 800, 200) << "her eyes are about a twelfth of the picture apart";
    // There they are nearer than the 16 pixels that the finder looks for, which it takes for 16.
    EXPECT_NEAR(small[0], 500, 50);
}

TEST(FaceDetection, RefusesAMissingOrDamagedModel) {
    const std::string root = std::getenv("ANDROID_ROOT");
    const ScopeExit restore([&root, before = std::filesystem::current_path()] {
        setenv("ANDROID_ROOT", root.c_str(), 1);
        std::filesystem::current_path(before);
    });
    const Bytes model = readFile(root + kModel);
    const std::string text(model.begin(), model.end());
    const auto replaced = [&](const std::string& from, const std::string& to) {
        return std::string(text).replace(text.find(from), from.size(), to);
    };
    const std::filesystem::path folder = scratchPath("usr/share/bmd");
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder / "../../..");
    const auto initialize = [] {
        VsFaceFinderHandle* finder = nullptr;
        const uint32_t result = tolv_vs_fd_initialize(320, 192, kFaceLimit, &finder);
        tolv_vs_fd_destroy(&finder);
        return result;
    };
    const auto initializeWith = [&](const std::string& contents) {
        writeFile(folder / "RFFstd_501.bmd", Bytes(contents.begin(), contents.end()));
        return initialize();
    };

    setenv("ANDROID_ROOT", ".", 1);
    EXPECT_EQ(initialize(), kInvalidHandle);
    EXPECT_EQ(initializeWith(text.substr(0, text.size() / 2)), kInvalidHandle);
    EXPECT_EQ(initializeWith(replaced("0 -1 46 ", "0 -1 999 ")), kInvalidHandle) << "a feature that is not there";
    EXPECT_EQ(initializeWith(replaced("18 0 2 2<", "19 0 2 2<")), kInvalidHandle) << "a feature outside the window";
    EXPECT_EQ(initializeWith(text), kSuccess);
    setenv("ANDROID_ROOT", ("." + std::string(170, '/')).c_str(), 1);
    EXPECT_EQ(initialize(), kInvalidHandle) << "a path of 200 characters";
    unsetenv("ANDROID_ROOT");
    EXPECT_EQ(initialize(), kInvalidHandle);
}

TEST(FaceDetection, SetUpSurvivesEveryFailedAllocation) {
    failEachAllocation([](const AllocationWatch& watch) {
        VsFaceFinderHandle* finder = nullptr;
        const uint32_t result = tolv_vs_fd_initialize(64, 64, kFaceLimit, &finder);
        EXPECT_EQ(result, watch.failed() ? kInvalidHandle : kSuccess);
        tolv_vs_fd_destroy(&finder);
    });
}

void* recordFrames(void* argument) {
    auto& slot = *static_cast<VsWorkerSlot*>(argument);
    for (; slot.awaitFrame(); slot.acknowledge()) {
        std::this_thread::yield();
        slot.outOfMemory = !slot.faces.append({slot.frameTime, slot.frame[0]});
    }
    return nullptr;
}

/// Posts 200 frames. @return the times of those that the workers saw, unspoilt.
std::vector<uint32_t> passFrames(const Dialect& dialect) {
    FaceWorkers workers(dialect);
    EXPECT_TRUE(workers.vs_vid_allocate_analysis_buffers({16, 16}));
    workers.start(recordFrames, nullptr);
    for (uint8_t time = 0; time < 200; ++time) {
        VsWorkerSlot& slot = workers.idleSlot({});
        slot.frameTime = slot.frame[0] = time;
        workers.post(slot);
    }
    workers.stop();
    FrameParams seen;
    EXPECT_TRUE(workers.collect(seen));
    std::vector<uint32_t> times;
    for (const VsFrameParam& entry : seen) {
        if (entry.param == entry.frame_time) times.push_back(entry.frame_time);
    }
    return times;
}

TEST(FaceWorkers, SeeEveryPostedFrameOnce) {
    const std::vector<uint32_t> times = passFrames(kProceduralDialect);
    ASSERT_EQ(times.size(), 200U);
    for (uint32_t time = 0; time < 200; ++time) EXPECT_EQ(times[time], time);
}

TEST(FaceWorkers, DoNotWaitForThreadsThatFailedToStart) {
    Dialect dialect = kClassDialect;
    dialect.createThread = [](pthread_t* thread, const pthread_attr_t*, ThreadEntry, void*) { *thread = {}; };
    EXPECT_THAT(passFrames(dialect), IsEmpty());
}

TEST(SummaryThreads, LogUnderTheirOwnNamesAndTag) {
    const LogCapture log;
    pthread_mutex_t mutex;
    vs_vid_mutexs_init(&mutex);
    int32_t word = 0;
    vs_update_opcount(&mutex, &word, 7);
    vs_update_opcount(&mutex, nullptr, 8);
    vs_vid_mutexs_dinit(&mutex);
    EXPECT_EQ(word, 7);
    EXPECT_THAT(log.lines(), ::testing::ElementsAre(LogCapture::Line{ANDROID_LOG_ERROR, "WY_ENGINE",
                                                                     "vs_update_opcount pointer to opcount is NULL"}));
}

TEST(EmotionAbstraction, AppendsToTheListItWasLastShown) {
    vsEmotionDetectAbstraction engine;
    EXPECT_EQ(engine.updateList(1), kMissingResource);
    ParamList* head = nullptr;
    ParamList* tail = nullptr;
    engine.emotionDetect(&tail, &head, nullptr, 1000, nullptr);
    EXPECT_EQ(head, nullptr);
    ASSERT_EQ(engine.updateList(5), kSuccess);
    EXPECT_EQ(head, tail);
    engine.emotionDetect(&tail, &head, nullptr, 2000, nullptr);
    ASSERT_EQ(engine.updateList(6), kSuccess);
    EXPECT_THAT(*head, ::testing::FieldsAre(0, 1000, 5, tail));
    EXPECT_THAT(*tail, ::testing::FieldsAre(0, 2000, 6, nullptr));
    vs_free(head);
    vs_free(tail);
}

}  // namespace
}  // namespace nuvorel::test
