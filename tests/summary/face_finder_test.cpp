// The host's face finder, through the calls and the set-up that the summarizer uses.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>

#include "drawing.h"
#include "nuvorel/result_codes.h"
#include "services/scope_exit.h"
#include "summary/face_detection.h"
#include "summary/face_workers.h"
#include "summary/scene_scorer.h"
#include "support/allocation_watch.h"
#include "support/command.h"
#include "support/face_finder.h"
#include "support/photos.h"

namespace nuvorel::test {
namespace {

using ::testing::IsEmpty;
using ::testing::Le;
using ::testing::SizeIs;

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
        {Drawing(320, 192).face(160, 80, 40), 40},     {Drawing(320, 192, 200).face(40, 50, 20), 20},
        {Drawing(192, 320, 30).face(96, 130, 64), 64}, {Drawing(320, 192).face(50, 60, 22).face(220, 80, 48), 48},
        {Drawing(320, 192).face(28, 80, 30), 30},  // at the picture's edge
    };
    for (const auto& [picture, eyeDistance] : cases) {
        const std::vector<uint32_t> scores = scoresOf(picture);
        ASSERT_EQ(scores.size(), 1U) << eyeDistance;
        const double expected = eyeDistance / picture.width * 10000;
        EXPECT_NEAR(scores[0], expected, 0.15 * expected);
    }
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

TEST(FaceDetection, FindsTheAstronaut) {
    // At her own shape, and fitted into a 4:3 clip, whose frames are analysed at 320 x 240.
    Drawing own(320, 320);
    own.pixels = greyPhoto("astronaut.png", 320, 320);
    Drawing fitted(320, 240);
    const std::string grey = ffmpeg(format("-i %s -vf scale=-2:240,pad=320:240:-1:-1,format=gray -f rawvideo -",
                                           photoPath("astronaut.png").c_str()));
    fitted.pixels.assign(grey.begin(), grey.end());

    const std::vector<uint32_t> large = scoresOf(own);
    const std::vector<uint32_t> small = scoresOf(fitted);
    ASSERT_EQ(large.size(), 1U);
    ASSERT_EQ(small.size(), 1U);
    EXPECT_NEAR(large[0], 900, 100) << "her eyes are about a eleventh of the picture apart";
    EXPECT_NEAR(small[0], 675, 75);
}

TEST(FaceDetection, OneFinderTakesPicturesOfEverySize) {
    // The astronaut at sizes of her own shape and of others, each shown to one finder twice, in turn with the others,
    // and once to a finder of its own: each size is found as it is alone.
    const AnalysisSize sizes[] = {{320, 320}, {224, 180}, {320, 192}, {180, 224}, {512, 512}, {240, 240}};
    PlatformFinder shared(512, 512);
    std::vector<Bytes> pictures;
    std::vector<std::vector<Eyes>> alone;
    for (const AnalysisSize size : sizes) {
        pictures.push_back(greyPhoto("astronaut.png", size.width, size.height));
        alone.push_back(PlatformFinder(size.width, size.height).faces(pictures.back()));
        EXPECT_EQ(alone.back().size(), 1U) << size.width << "x" << size.height;
    }
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < std::size(sizes); ++i) {
            EXPECT_EQ(shared.faces(pictures[i], sizes[i].width, sizes[i].height), alone[i])
                << sizes[i].width << "x" << sizes[i].height << ", round " << round;
        }
    }
}

TEST(FaceDetection, RefusesAMissingOrDamagedModel) {
    const std::string root = std::getenv("ANDROID_ROOT");
    const ScopeExit restore([&root, before = std::filesystem::current_path()] {
        setenv("ANDROID_ROOT", root.c_str(), 1);
        std::filesystem::current_path(before);
    });
    const Bytes model = readFile(root + kFaceModel);
    const std::string digest(model.begin(), model.end());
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
    EXPECT_EQ(initializeWith(""), kInvalidHandle);
    EXPECT_EQ(initializeWith(digest.substr(0, 40)), kInvalidHandle);
    // The network beside the library is not the one that the model names.
    EXPECT_EQ(initializeWith(std::string(64, 'a')), kInvalidHandle);
    EXPECT_EQ(initializeWith(digest), kSuccess);
    setenv("ANDROID_ROOT", ("." + std::string(170, '/')).c_str(), 1);
    EXPECT_EQ(initialize(), kInvalidHandle) << "a path of 200 characters";
    unsetenv("ANDROID_ROOT");
    EXPECT_EQ(initialize(), kInvalidHandle);
}

/// The host library, copied into a folder of its own, where it looks for the network and the cascade beside itself: a
/// second instance of it in the process, whose files a test may replace.
class LibraryCopy {
public:
    LibraryCopy() {
        Dl_info library{};
        EXPECT_NE(dladdr(reinterpret_cast<void*>(&btk_FaceFinder_create), &library), 0);
        const std::filesystem::path own = std::filesystem::canonical(library.dli_fname);
        const std::filesystem::path folder = scratchPath("library copy");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "nuvorel/faces");
        copy_ = folder / own.filename();
        std::filesystem::copy_file(own, copy_);
        for (const char* name : {kNetwork, kCascade})
            std::filesystem::copy_file(own.parent_path() / "nuvorel/faces" / name, folder / "nuvorel/faces" / name);
        faces_ = folder / "nuvorel/faces";
        handle_ = dlopen(copy_.c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(handle_, nullptr) << dlerror();
    }
    LibraryCopy(const LibraryCopy&) = delete;
    LibraryCopy& operator=(const LibraryCopy&) = delete;
    ~LibraryCopy() {
        if (handle_ != nullptr) dlclose(handle_);
    }

    static constexpr const char* kNetwork = "face_detection_back_256x256.onnx";
    static constexpr const char* kCascade = "haarcascade_frontalface_default.xml";

    /// @return where the copy looks for the file of that name.
    std::filesystem::path file(const char* name) const { return faces_ / name; }

    /// @return what the copy's btk_FaceFinder_create answers for the model that names the network.
    btk_Result createFinder(const Bytes& model) const {
        const auto call = [this](const char* name) { return dlsym(handle_, name); };
        if (handle_ == nullptr) return BTK_BAD_ARGUMENT;
        const auto sdkDefaults = reinterpret_cast<decltype(&btk_SDK_defaultParam)>(call("btk_SDK_defaultParam"));
        const auto sdkCreate = reinterpret_cast<decltype(&btk_SDK_create)>(call("btk_SDK_create"));
        const auto sdkClose = reinterpret_cast<decltype(&btk_SDK_close)>(call("btk_SDK_close"));
        const auto finderDefaults =
            reinterpret_cast<decltype(&btk_FaceFinder_defaultParam)>(call("btk_FaceFinder_defaultParam"));
        const auto finderCreate = reinterpret_cast<decltype(&btk_FaceFinder_create)>(call("btk_FaceFinder_create"));
        const auto finderClose = reinterpret_cast<decltype(&btk_FaceFinder_close)>(call("btk_FaceFinder_close"));
        btk_SDKSettings settings;
        sdkDefaults(&settings);
        settings.allocate = std::malloc;
        settings.release = std::free;
        settings.largestWidth = settings.largestHeight = 320;
        btk_SDK* sdk = nullptr;
        EXPECT_EQ(sdkCreate(&settings, &sdk), BTK_DONE);
        btk_FinderSettings finderSettings;
        finderDefaults(&finderSettings);
        finderSettings.model = model.data();
        finderSettings.modelBytes = static_cast<uint32_t>(model.size());
        btk_FaceFinder* finder = nullptr;
        const btk_Result result = finderCreate(sdk, &finderSettings, &finder);
        finderClose(finder);
        sdkClose(sdk);
        return result;
    }

private:
    std::filesystem::path copy_;
    std::filesystem::path faces_;
    void* handle_ = nullptr;
};

TEST(FaceDetection, RefusesANetworkOrCascadeThatIsMissingOrUnreadable) {
    const Bytes model = readFile(std::getenv("ANDROID_ROOT") + std::string(kFaceModel));
    const LibraryCopy library;
    ASSERT_EQ(library.createFinder(model), BTK_DONE) << "the copy finds its own network and cascade";
    for (const char* name : {LibraryCopy::kNetwork, LibraryCopy::kCascade}) {
        const std::filesystem::path path = library.file(name);
        const Bytes own = readFile(path);
        const struct {
            const char* what;
            std::function<void()> make;
        } cases[] = {
            {"a folder", [&path] { std::filesystem::create_directory(path); }},
            // Opening it fails whoever asks, root too.
            {"a link to itself", [&path] { std::filesystem::create_symlink(path.filename(), path); }},
            {"a named pipe without a writer", [&path] { EXPECT_EQ(mkfifo(path.c_str(), 0600), 0); }},
            {"missing", [] {}},
            {"empty", [&path] { writeFile(path, {}); }},
            {"cut short", [&] { writeFile(path, Bytes(own.begin(), own.begin() + own.size() / 2)); }},
            {"with a byte changed",
             [&] {
                 Bytes changed = own;
                 changed[changed.size() / 2] ^= 1;
                 writeFile(path, changed);
             }},
        };
        for (const auto& [what, make] : cases) {
            std::filesystem::remove_all(path);
            make();
            EXPECT_EQ(library.createFinder(model), BTK_BAD_MODEL) << name << ": " << what;
        }
        std::filesystem::remove_all(path);
        writeFile(path, own);
        EXPECT_EQ(library.createFinder(model), BTK_DONE) << name;
    }
}

TEST(FaceDetection, SetUpSurvivesEveryFailedAllocation) {
    failEachAllocation([](const AllocationWatch& watch) {
        VsFaceFinderHandle* finder = nullptr;
        const uint32_t result = tolv_vs_fd_initialize(64, 64, kFaceLimit, &finder);
        EXPECT_EQ(result, watch.failed() ? kInvalidHandle : kSuccess);
        tolv_vs_fd_destroy(&finder);
    });
}

// The evaluation: real faces, alone, in close-up and in a group, and pictures without a person, each shown in the
// frames that the summarizer analyses. Every picture belongs to one of two halves, by its place in its set: the
// finder's constants were set on the tuning half, and the check half judges them.

enum Half { kTuning, kCheck };
constexpr const char* kHalfNames[] = {"tuning", "check"};

Half halfOf(size_t index) {
    return index % 2 == 0 ? kTuning : kCheck;
}

/// The analysis sizes of 4:3, 16:9 and QCIF clips.
constexpr AnalysisSize kFrameSizes[] = {{320, 240}, {320, 192}, {176, 144}};

struct Box {
    double left;
    double top;
    double side;

    bool holds(double x, double y) const { return x >= left && x < left + side && y >= top && y < top + side; }
};

struct Tally {
    int counted = 0;
    int shown = 0;

    void add(bool counts) {
        counted += counts ? 1 : 0;
        ++shown;
    }
    double share() const { return shown > 0 ? static_cast<double>(counted) / shown : 1; }
};

/// What the finder made of one half.
struct Findings {
    Tally faces;
    Tally closeUps;
    Tally groupFaces;
    Tally clipFrames;                        ///< frames of clips of one face in which it counted
    Tally faceless;                          ///< pictures in which a face counted
    Tally facelessFrames;                    ///< frames of clips without a person in which a face counted
    Tally twice;                             ///< pictures of one face in which more than one counted
    std::vector<std::string> takenForFaces;  ///< the names of the pictures without a person in which a face counted
};

/// @return whether one of the faces has its eyes inside the box.
bool found(const std::vector<Eyes>& faces, const Box& box) {
    return std::any_of(faces.begin(), faces.end(),
                       [&box](const Eyes& eyes) { return box.holds(eyes.middleX(), eyes.middleY()); });
}

/// @return the grey frames of `size` that ffmpeg makes of `input` through `filters`.
std::vector<Bytes> greyFrames(const std::string& input, const std::string& filters, AnalysisSize size) {
    const std::string frames = ffmpeg(format("%s -vf %s,format=gray -f rawvideo -", input.c_str(), filters.c_str()));
    const size_t frameBytes = size.pixels();
    std::vector<Bytes> split;
    for (size_t start = 0; start + frameBytes <= frames.size(); start += frameBytes)
        split.emplace_back(frames.begin() + start, frames.begin() + start + frameBytes);
    return split;
}

/// @return the square pictures of ffmpeg's `input`, scaled to `side` and put in the middle of grey frames of `size`.
std::vector<Bytes> portraitFrames(const std::string& input, int side, AnalysisSize size) {
    return greyFrames(input, format("scale=%d:%d,pad=%u:%u:-1:-1:color=gray", side, side, size.width, size.height),
                      size);
}

/// The sides at which portraits are shown in a frame of `size`: faces with eyes about 20 and 33 pixels apart, then as
/// high as half and four fifths of the frame.
std::vector<int> portraitSides(AnalysisSize size) {
    const int height = static_cast<int>(size.height);
    return {60, 100, height / 2, height * 4 / 5};
}

/// The 25 x 25 pictures of lfw_subset.npy. The face of each of the set's first 100 fills the square from the forehead
/// to the chin, about four fifths of the head.
void evaluatePortraits(Findings (&halves)[2]) {
    const std::vector<Bytes> portraits = portraitSet();
    ASSERT_EQ(portraits.size(), 200U);
    Bytes all;
    for (const Bytes& portrait : portraits) all.insert(all.end(), portrait.begin(), portrait.end());
    const std::string input = format("-f rawvideo -pix_fmt gray -s %dx%d -i %s", kPortraitSide, kPortraitSide,
                                     scratchFile("portraits", all).c_str());
    for (const AnalysisSize size : kFrameSizes) {
        PlatformFinder finder(size.width, size.height);
        for (const int side : portraitSides(size)) {
            const std::vector<Bytes> frames = portraitFrames(input, side, size);
            ASSERT_EQ(frames.size(), portraits.size());
            const Box box{(size.width - side) / 2.0, (size.height - side) / 2.0, static_cast<double>(side)};
            for (size_t i = 0; i < frames.size(); ++i) {
                const std::vector<Eyes> faces = finder.faces(frames[i]);
                Findings& half = halves[halfOf(i)];
                if (i >= portraits.size() / 2) {
                    half.faceless.add(!faces.empty());
                } else {
                    half.faces.add(found(faces, box));
                    half.twice.add(faces.size() > 1);
                }
            }
        }
    }
}

constexpr const char* kExamples = "usr/share/doc/libdlib19.1/examples";

/// The 55 close crops of libdlib19.1's examples, 11 photographs each of five men, shown as the portraits are. A face
/// fills its crop, with the eyes about a third of the side apart; it counts as found where the middle of a pair of
/// eyes lies in the middle half of the crop.
void evaluateCrops(Findings (&halves)[2]) {
    const std::string input =
        format("-pattern_type glob -i '%s/johns/*/*.jpg'", unpackedPath("libdlib19.1", kExamples).c_str());
    for (const AnalysisSize size : kFrameSizes) {
        PlatformFinder finder(size.width, size.height);
        for (const int side : portraitSides(size)) {
            const std::vector<Bytes> frames = portraitFrames(input, side, size);
            ASSERT_EQ(frames.size(), 55U);
            const Box middle{size.width / 2.0 - side / 4.0, size.height / 2.0 - side / 4.0, side / 2.0};
            for (size_t i = 0; i < frames.size(); ++i) {
                const std::vector<Eyes> faces = finder.faces(frames[i]);
                halves[halfOf(i)].faces.add(found(faces, middle));
                halves[halfOf(i)].twice.add(faces.size() > 1);
            }
        }
    }
}

constexpr const char* kGroupFolder = "usr/share/visp-images-data/ViSP-images/faces";

/// @return the faces of the group photograph, as the package marks them. Its first mark is on a stone of the wall.
std::vector<Box> groupFaces() {
    const Bytes text =
        readFile(unpackedPath("visp-images-data", std::string(kGroupFolder) + "/ground_truth_detection.txt"));
    std::istringstream marks(std::string(text.begin(), text.end()));
    std::vector<Box> faces;
    std::string name;
    // Each mark names its four corners, as a row and then a column.
    for (double rows[4], columns[4]; marks >> name >> rows[0] >> columns[0] >> rows[1] >> columns[1] >> rows[2] >>
                                     columns[2] >> rows[3] >> columns[3];) {
        const double top = *std::min_element(rows, rows + 4);
        const double left = *std::min_element(columns, columns + 4);
        faces.push_back({left, top, *std::max_element(columns, columns + 4) - left});
    }
    EXPECT_EQ(faces.size(), 30U);
    if (!faces.empty()) faces.erase(faces.begin());
    return faces;
}

/// A photograph of people with some of its faces marked.
struct Group {
    std::string path;
    std::vector<Box> faces;
    double eyeDistance;  ///< between the eyes of a face, as a share of its mark's side
};

/// The groups of libdlib19.1's examples, from two sets of photographs whose faces the package marks: 43 faces in nine
/// photographs, the marks mostly 37 to 52 pixels wide. The marks are squares from the brows to the chin, with the
/// eyes about two fifths of their side apart.
std::vector<Group> examplesGroups() {
    const std::string folder = unpackedPath("libdlib19.1", std::string(kExamples) + "/faces");
    std::vector<Group> groups;
    for (const char* set : {"training.xml", "testing.xml"}) {
        const Bytes bytes = readFile(folder + "/" + set);
        const std::string text(bytes.begin(), bytes.end());
        // A number given as name='value' after `from`.
        const auto value = [&text](const char* name, size_t from) {
            const size_t at = text.find(std::string(" ") + name + "='", from);
            return at == std::string::npos ? 0.0 : std::stod(text.substr(at + std::strlen(name) + 3));
        };
        for (size_t image = text.find("<image "); image != std::string::npos; image = text.find("<image ", image + 1)) {
            const size_t name = text.find("file='", image) + 6;
            Group group{folder + "/" + text.substr(name, text.find('\'', name) - name), {}, 0.4};
            const size_t end = text.find("</image>", image);
            for (size_t box = text.find("<box ", image); box < end; box = text.find("<box ", box + 1))
                group.faces.push_back({value("left", box), value("top", box), value("width", box)});
            groups.push_back(group);
        }
    }
    return groups;
}

/// Frames cut from group photographs grown by `scales`, overlapping by half their size. A face counts in each frame
/// that holds its mark whole, where its eyes are 16 or more pixels apart.
void evaluateGroups(const std::vector<Group>& groups, std::initializer_list<double> scales, Findings (&halves)[2]) {
    size_t first = 0;  // the place of the group's first face in the set
    for (const Group& group : groups) {
        const std::vector<std::string> own = split(probe(group.path, "v", "stream=width,height").at(0), ',');
        for (const double scale : scales) {
            const int width = static_cast<int>(std::stoi(own.at(0)) * scale);
            const int height = static_cast<int>(std::stoi(own.at(1)) * scale);
            const std::string grey =
                ffmpeg(format("-i %s -vf scale=%d:%d,format=gray -f rawvideo -", group.path.c_str(), width, height));
            ASSERT_EQ(grey.size(), static_cast<size_t>(width) * height);
            for (const AnalysisSize size : kFrameSizes) {
                PlatformFinder finder(size.width, size.height);
                const int across = static_cast<int>(size.width);
                const int down = static_cast<int>(size.height);
                for (int top = 0; top + down <= height; top += down / 2) {
                    for (int left = 0; left + across <= width; left += across / 2) {
                        std::vector<size_t> inside;
                        for (size_t i = 0; i < group.faces.size(); ++i) {
                            const Box& face = group.faces[i];
                            const double x = face.left * scale - left;
                            const double y = face.top * scale - top;
                            const double side = face.side * scale;
                            if (x >= 0 && y >= 0 && x + side <= across && y + side <= down &&
                                side * group.eyeDistance >= 16)
                                inside.push_back(i);
                        }
                        if (inside.empty()) continue;
                        Bytes frame;
                        for (int row = top; row < top + down; ++row) {
                            const auto start = grey.begin() + static_cast<ptrdiff_t>(row) * width + left;
                            frame.insert(frame.end(), start, start + across);
                        }
                        const std::vector<Eyes> found = finder.faces(frame);
                        for (const size_t i : inside) {
                            const Box& face = group.faces[i];
                            const Box box{face.left * scale - left, face.top * scale - top, face.side * scale};
                            halves[halfOf(first + i)].groupFaces.add(test::found(found, box));
                        }
                    }
                }
            }
        }
        first += group.faces.size();
    }
}

/// Close-ups of each face of the group photograph: frames cut around its head, which fills 3/5, 4/5 and all of their
/// height, and grown to the analysis sizes. A mark spans the face from the brows to the chin; the head is taken to be
/// 1.4 times as high, its middle a tenth of the mark above the mark's.
void evaluateCloseUps(Findings (&halves)[2]) {
    const std::vector<Box> faces = groupFaces();
    const std::string photograph =
        unpackedPath("visp-images-data", std::string(kGroupFolder) + "/1280px-Solvay_conference_1927.png");
    constexpr double kHead = 1.4;
    for (const AnalysisSize size : kFrameSizes) {
        PlatformFinder finder(size.width, size.height);
        for (const double share : {0.6, 0.8, 1.0}) {
            std::string filters;
            std::vector<Box> boxes;
            for (const Box& face : faces) {
                const double height = face.side * kHead / share;
                const double width = height * size.width / size.height;
                const double top = face.top + face.side * 0.4 - height / 2;
                const double left = face.left + face.side / 2 - width / 2;
                const double scale = size.height / height;
                filters += format("[0]crop=%.0f:%.0f:%.0f:%.0f:exact=1,scale=%u:%u,format=gray[c%zu];", width, height,
                                  left, top, size.width, size.height, boxes.size());
                boxes.push_back({(face.left - left) * scale, (face.top - top) * scale, face.side * scale});
            }
            std::string outputs;
            for (size_t i = 0; i < boxes.size(); ++i) {
                outputs +=
                    format(" -map '[c%zu]' -frames:v 1 -f rawvideo %s", i, scratchPath(format("close%zu", i)).c_str());
            }
            filters.pop_back();
            ffmpeg(format("-i %s -filter_complex '%s'", photograph.c_str(), filters.c_str()) + outputs);
            for (size_t i = 0; i < boxes.size(); ++i) {
                const std::vector<Eyes> found = finder.faces(readFile(scratchPath(format("close%zu", i))));
                halves[halfOf(i)].closeUps.add(test::found(found, boxes[i]));
            }
        }
    }
}

/// The pixel formats, by their names' beginnings, that may have transparent parts.
constexpr const char* kWithAlpha[] = {"rgba", "bgra", "argb", "abgr", "ya", "yuva", "gbrap", "pal8"};

/// @return the photograph in grey at the analysis sizes of 4:3, 16:9 and QCIF clips, and of a clip of its own shape. A
/// picture with transparent parts is laid on white first, as a drawing on paper.
std::vector<std::pair<AnalysisSize, Bytes>> analysisFramesOf(const std::string& path) {
    const std::vector<std::string> stream = split(probe(path, "v", "stream=width,height,pix_fmt").at(0), ',');
    const int width = std::stoi(stream.at(0));
    const int height = std::stoi(stream.at(1));
    std::vector<AnalysisSize> sizes(std::begin(kFrameSizes), std::end(kFrameSizes));
    sizes.push_back(AnalysisSize::of(width, height));
    const std::string& pixels = stream.at(2);
    const bool transparent = std::any_of(std::begin(kWithAlpha), std::end(kWithAlpha),
                                         [&pixels](const char* prefix) { return pixels.rfind(prefix, 0) == 0; });
    std::string filters =
        transparent ? format("color=white:s=%dx%d[paper];[paper][0]overlay=shortest=1:format=rgb,", width, height)
                    : "[0]";
    filters += format("split=%zu", sizes.size());
    std::string outputs;
    for (size_t i = 0; i < sizes.size(); ++i) {
        filters += format("[s%zu]", i);
        outputs += format(" -map '[f%zu]' -frames:v 1 -f rawvideo %s", i, scratchPath(format("frame%zu", i)).c_str());
    }
    for (size_t i = 0; i < sizes.size(); ++i)
        filters += format(";[s%zu]scale=%u:%u,format=gray[f%zu]", i, sizes[i].width, sizes[i].height, i);
    ffmpeg("-i '" + path + "' -filter_complex '" + filters + "'" + outputs);
    std::vector<std::pair<AnalysisSize, Bytes>> frames;
    for (size_t i = 0; i < sizes.size(); ++i)
        frames.emplace_back(sizes[i], readFile(scratchPath(format("frame%zu", i))));
    return frames;
}

/// @return the regular files below `folder` of the unpacked `package` whose extension is one of `extensions`, sorted.
std::vector<std::string> picturesIn(const std::string& package, const std::string& folder,
                                    std::initializer_list<std::string_view> extensions) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(unpackedPath(package, folder))) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && std::find(extensions.begin(), extensions.end(), extension) != extensions.end())
            found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

/// The photographs of opencv-doc's examples without a person: animals that face the camera (a baboon, a dog), a
/// squirrel, fruit and a butterfly; and pictures made by hand: a cartoon fish, a rendered monkey's head, a painting.
constexpr const char* kExampleData = "usr/share/doc/opencv-doc/examples/data";
constexpr const char* kExamplePictures[] = {
    "baboon.jpg",    "chicky_512.png", "squirrel_cls.jpg", "fruits.jpg",           "apple.jpg",           "orange.jpg",
    "butterfly.jpg", "HappyFish.jpg",  "starry_night.jpg", "Blender_Suzanne1.jpg", "Blender_Suzanne2.jpg"};

/// @return photographs and pictures without a person: those of python3-skimage, the backgrounds of three desktops, a
/// cat and a tiger, and the photographs that gnome-control-center-data offers for user accounts; then animals that
/// face the camera, cartoons and drawings: photographs of opencv-doc's examples, the cartoons of animals, food, fruit
/// and landscapes of pysiogame, the animals cut out of photographs and drawings of tuxpaint-stamps-default, and the
/// puzzle photographs of palapeli-data.
std::vector<std::string> facelessPictures() {
    std::vector<std::string> pictures;
    for (const char* name : kFacelessPhotographs) pictures.push_back(photoPath(name));
    const std::pair<const char*, const char*> folders[] = {
        {"mate-backgrounds", "usr/share/backgrounds/mate"},   {"ukui-wallpapers", "usr/share/backgrounds"},
        {"gnome-backgrounds", "usr/share/backgrounds/gnome"}, {"lomiri-wallpapers", "usr/share/backgrounds"},
        {"puzzle-jigsaw", "usr/share/puzzle-jigsaw/samples"},
    };
    for (const auto& [package, folder] : folders) {
        for (const std::string& path : picturesIn(package, folder, {".jpg", ".jpeg", ".png", ".webp"})) {
            // One picture comes in three sizes.
            if (path.find("_3840x2160") == std::string::npos && path.find("_5640x3172") == std::string::npos)
                pictures.push_back(path);
        }
    }
    // Not its drawings (.png), the copies in legacy/, nor the astronaut, the surfer and the beach at sunset, where a
    // man may stand.
    std::vector<std::string> accounts;
    for (const auto& entry :
         std::filesystem::directory_iterator(unpackedPath("gnome-control-center-data", "usr/share/pixmaps/faces"))) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".jpg" && name != "astronaut.jpg" && name != "surfer.jpg" &&
            name != "sunset.jpg")
            accounts.push_back(entry.path().string());
    }
    std::sort(accounts.begin(), accounts.end());
    pictures.insert(pictures.end(), accounts.begin(), accounts.end());

    for (const char* name : kExamplePictures)
        pictures.push_back(unpackedPath("opencv-doc", std::string(kExampleData) + "/" + name));
    // Not pysiogame's drawings of people, their bodies, clothes, jobs, games and vehicles, where people may be.
    constexpr const char* kImages = "usr/share/games/pysiogame/res/images";
    for (const char* folder :
         {"match_animals", "art4apps/animals", "art4apps/food", "art4apps/fruit_n_veg", "art4apps/nature"}) {
        const std::vector<std::string> found =
            picturesIn("pysiogame", std::string(kImages) + "/" + folder, {".jpg", ".png"});
        pictures.insert(pictures.end(), found.begin(), found.end());
    }
    // Each stamp also comes as its shadow.
    for (const std::string& path :
         picturesIn("tuxpaint-stamps-default", "usr/share/tuxpaint/stamps/animals", {".png"})) {
        if (path.find("shadow") == std::string::npos && path.find("thumb") == std::string::npos)
            pictures.push_back(path);
    }
    const std::vector<std::string> puzzles = picturesIn("palapeli-data", "usr/share/palapeli/collection", {".jpg"});
    pictures.insert(pictures.end(), puzzles.begin(), puzzles.end());
    // Four photographs of dogs that look at the camera, in one picture: it, and each on its own.
    const std::string dogs = unpackedPath("libdlib19.1", std::string(kExamples) + "/faces/dogs.jpg");
    pictures.push_back(dogs);
    for (int quarter = 0; quarter < 4; ++quarter) {
        pictures.push_back(scratchPath(format("dog%d.png", quarter)));
        ffmpeg(format("-i %s -vf crop=iw/2:ih/2:%d*iw/2:%d*ih/2 %s", dogs.c_str(), quarter % 2, quarter / 2,
                      pictures.back().c_str()));
    }
    return pictures;
}

/// Shows the finder the pictures without a person of one half of the set.
void evaluateFaceless(Half half, Findings& findings) {
    const std::vector<std::string> pictures = facelessPictures();
    EXPECT_GE(pictures.size(), 500U);
    // One finder for each analysis size, as the summarizer has.
    std::map<std::pair<uint32_t, uint32_t>, std::unique_ptr<PlatformFinder>> finders;
    for (size_t i = half == kTuning ? 0 : 1; i < pictures.size(); i += 2) {
        bool counted = false;
        for (const auto& [size, frame] : analysisFramesOf(pictures[i])) {
            std::unique_ptr<PlatformFinder>& finder = finders[{size.width, size.height}];
            if (!finder) finder = std::make_unique<PlatformFinder>(size.width, size.height);
            const std::vector<Eyes> faces = finder->faces(frame);
            for (const Eyes& face : faces) {
                std::cout << pictures[i] << ": a face at " << size.width << "x" << size.height << ", its eyes at ("
                          << face.leftX << ", " << face.leftY << ") and (" << face.rightX << ", " << face.rightY
                          << "), confidence " << face.confidence << "\n";
            }
            counted |= !faces.empty();
        }
        findings.faceless.add(counted);
        if (counted) findings.takenForFaces.push_back(std::filesystem::path(pictures[i]).filename());
    }
}

/// @return the grey frames of `size` of a clip that ffmpeg makes of `input`: three seconds at 25 frames a second that
/// zoom slowly into the middle of the picture, fitted into 640 x 480 and coded at a low rate, as a phone would.
std::vector<Bytes> clipFrames(const std::string& input, AnalysisSize size) {
    const std::string clip = scratchPath("zoom.mp4");
    ffmpeg(
        format("%s -vf 'scale=640:480:force_original_aspect_ratio=decrease,pad=640:480:-1:-1,setsar=1,"
               "zoompan=z=1+0.3*on/75:x=iw/2-iw/zoom/2:y=ih/2-ih/zoom/2:d=75:s=640x480:fps=25,format=yuv420p' "
               "-frames:v 75 -c:v libx264 -preset ultrafast -crf 32 %s",
               input.c_str(), clip.c_str()));
    return greyFrames("-i " + clip, format("scale=%u:%u", size.width, size.height), size);
}

/// Clips of faces and of animals, frame by frame, at the analysis size of 4:3 clips: photographs of one
/// person (the astronaut, Grace Hopper, an actor, and the first of each man of libdlib19.1's crops), in which each
/// frame must count that face and no other; then photographs of dogs and a baboon, and the frames of libdlib19.1's
/// video of a table, in which none may count a face.
void evaluateClips(Findings (&halves)[2]) {
    std::vector<std::string> people = {
        photoPath("astronaut.png"),
        unpackedPath("python-matplotlib-data", "usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg"),
        unpackedPath("libdlib19.1", std::string(kExamples) + "/faces/Tom_Cruise_avp_2014_4.jpg")};
    for (const auto& man :
         std::filesystem::directory_iterator(unpackedPath("libdlib19.1", std::string(kExamples) + "/johns"))) {
        std::vector<std::string> photographs;
        for (const auto& entry : std::filesystem::directory_iterator(man.path())) photographs.push_back(entry.path());
        people.push_back(*std::min_element(photographs.begin(), photographs.end()));
    }
    std::sort(people.begin() + 3, people.end());
    const std::vector<std::string> animals = {unpackedPath("opencv-doc", std::string(kExampleData) + "/chicky_512.png"),
                                              unpackedPath("opencv-doc", std::string(kExampleData) + "/baboon.jpg"),
                                              unpackedPath("libdlib19.1", std::string(kExamples) + "/faces/dogs.jpg")};
    const std::string table = format("-framerate 25 -pattern_type glob -i '%s/*.jpg'",
                                     unpackedPath("libdlib19.1", std::string(kExamples) + "/video_frames").c_str());
    // Their analysis size, where the eyes of the people are about 20 to 110 pixels apart.
    const AnalysisSize size = kFrameSizes[0];
    PlatformFinder finder(size.width, size.height);
    for (size_t i = 0; i < people.size(); ++i) {
        for (const Bytes& frame : clipFrames("-loop 1 -i " + people[i], size)) {
            const size_t faces = finder.faces(frame).size();
            halves[halfOf(i)].clipFrames.add(faces > 0);
            halves[halfOf(i)].twice.add(faces > 1);
        }
    }
    for (size_t i = 0; i <= animals.size(); ++i) {
        const std::vector<Bytes> frames = i < animals.size()
                                              ? clipFrames("-loop 1 -i " + animals[i], size)
                                              : greyFrames(table, format("scale=%u:%u", size.width, size.height), size);
        for (const Bytes& frame : frames) halves[halfOf(i)].facelessFrames.add(!finder.faces(frame).empty());
    }
}

/// Prints what the finder made of each half.
void print(const Findings (&halves)[2]) {
    for (const Half half : {kTuning, kCheck}) {
        const Findings& findings = halves[half];
        std::cout << kHalfNames[half] << " half: faces " << findings.faces.counted << " of " << findings.faces.shown
                  << ", close-ups " << findings.closeUps.counted << " of " << findings.closeUps.shown
                  << ", faces in a group " << findings.groupFaces.counted << " of " << findings.groupFaces.shown
                  << ", frames of clips of a face " << findings.clipFrames.counted << " of "
                  << findings.clipFrames.shown << "; pictures without a person in which a face counts "
                  << findings.faceless.counted << " of " << findings.faceless.shown
                  << ", frames of clips without a person " << findings.facelessFrames.counted << " of "
                  << findings.facelessFrames.shown << ", portraits in which two count " << findings.twice.counted
                  << "\n";
    }
}

TEST(FaceDetection, FindsFacesAloneAndInCloseUp) {
    Findings halves[2];
    evaluatePortraits(halves);
    evaluateCrops(halves);
    evaluateCloseUps(halves);
    print(halves);
    const Findings& check = halves[kCheck];
    EXPECT_GE(check.faces.share(), 0.95);
    EXPECT_GE(check.closeUps.share(), 0.95);
    EXPECT_EQ(check.twice.counted, 0);
    EXPECT_EQ(check.faceless.counted, 0) << "pieces of photographs among the portraits";
}

TEST(FaceDetection, FindsFacesInGroups) {
    Findings halves[2];
    // The group photograph of visp-images-data, grown by half and to twice its size: its marks are about three eye
    // distances wide, so that the eyes are 20 to 37 pixels apart there.
    const std::string solvay =
        unpackedPath("visp-images-data", std::string(kGroupFolder) + "/1280px-Solvay_conference_1927.png");
    evaluateGroups({{solvay, groupFaces(), 1.0 / 3}}, {1.5, 2.0}, halves);
    const std::vector<Group> examples = examplesGroups();
    EXPECT_EQ(examples.size(), 9U);
    evaluateGroups(examples, {1.0, 1.5, 2.0}, halves);
    print(halves);
    EXPECT_GE(halves[kCheck].groupFaces.share(), 0.95);
}

TEST(FaceDetection, FollowsFacesInClipsFrameByFrameAndFindsNoneInClipsOfAnimals) {
    Findings halves[2];
    evaluateClips(halves);
    print(halves);
    const Findings& check = halves[kCheck];
    EXPECT_GE(check.clipFrames.share(), 0.95);
    EXPECT_EQ(check.twice.counted, 0);
    EXPECT_EQ(check.facelessFrames.counted, 0);
}

// Each half of the pictures without a person is a test of its own, for time.

TEST(FaceDetection, FindsNothingInPicturesWithoutAPersonOfTheTuningHalf) {
    Findings halves[2];
    evaluateFaceless(kTuning, halves[kTuning]);
    print(halves);
    EXPECT_THAT(halves[kTuning].takenForFaces, IsEmpty()) << "where the finder was set";
}

// One picture of the check half may count a face: a die, whose pips the network takes for a face beyond doubt, so
// that the cascade is not asked, is the one known.
TEST(FaceDetection, FindsAtMostOneFaceInPicturesWithoutAPersonOfTheCheckHalf) {
    Findings halves[2];
    evaluateFaceless(kCheck, halves[kCheck]);
    print(halves);
    EXPECT_THAT(halves[kCheck].takenForFaces, SizeIs(Le(1U)));
}

}  // namespace
}  // namespace nuvorel::test
