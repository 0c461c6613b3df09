// The face finder's second opinion against OpenCV's own detector of cascades, run on the same trained cascade.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "faces/face_cascade.h"
#include "support/command.h"
#include "support/photos.h"

namespace nuvorel::test {
namespace {

using host::FaceCascade;
using host::GreyImage;
using host::Window;

constexpr int kSide = 96;  // of the squares, as the face finder asks about them

/// What the face finder asked of OpenCV's detector before it ran the cascade itself: a search of each size of window
/// alone, the largest first, counting the windows wanted until there are enough.
bool judgeFinds(cv::CascadeClassifier& judge, const GreyImage& square, int smallest, int windows,
                const std::function<bool(const Window&)>& wanted) {
    const cv::Mat image(square.height, square.width, CV_8UC1, const_cast<uint8_t*>(square.pixels.data()));
    const cv::Size own = judge.getOriginalWindowSize();
    std::vector<cv::Size> sizes;
    for (double factor = 1;; factor *= 1.1) {
        const cv::Size size(cvRound(own.width * factor), cvRound(own.height * factor));
        if (size.width > square.width || size.height > square.height) break;
        if (size.width >= smallest) sizes.push_back(size);
    }
    int passed = 0;
    std::vector<cv::Rect> found;
    for (auto size = sizes.rbegin(); size != sizes.rend(); ++size) {
        judge.detectMultiScale(image, found, 1.1, 0, 0, *size, *size);
        for (const cv::Rect& window : found) {
            if (wanted({window.x, window.y, window.width}) && ++passed >= windows) return true;
        }
    }
    return false;
}

GreyImage squareOf(const cv::Mat& picture, cv::Rect area) {
    GreyImage square{kSide, kSide, std::vector<uint8_t>(kSide * kSide)};
    cv::Mat out(kSide, kSide, CV_8UC1, square.pixels.data());
    cv::resize(picture(area & cv::Rect(0, 0, picture.cols, picture.rows)), out, out.size(), 0, 0, cv::INTER_AREA);
    return square;
}

/// Squares around the faces that OpenCV's detector finds in the photographs, a little off and of several sizes, as
/// a face in doubt gives them; and squares of photographs without a face.
std::vector<GreyImage> squares(cv::CascadeClassifier& judge) {
    const auto grey = [](const std::string& path, int width, int height) {
        std::string pixels =
            ffmpeg(format("-i '%s' -vf scale=%d:%d,format=gray -f rawvideo -", path.c_str(), width, height));
        pixels.resize(static_cast<size_t>(width) * height);
        return cv::Mat(height, width, CV_8UC1, pixels.data()).clone();
    };
    const std::string group = unpackedPath(
        "visp-images-data", "usr/share/visp-images-data/ViSP-images/faces/1280px-Solvay_conference_1927.png");
    std::vector<GreyImage> out;
    for (const cv::Mat& picture :
         {grey(group, 1280, 926), grey(group, 640, 463), grey(photoPath("astronaut.png"), 256, 256)}) {
        std::vector<cv::Rect> faces;
        judge.detectMultiScale(picture, faces, 1.1, 3, 0, cv::Size(24, 24));
        for (const cv::Rect& face : faces) {
            for (const double width : {1.1, 1.4, 1.7}) {
                for (const int off : {-3, 0, 4}) {
                    const int side = static_cast<int>(face.width * width);
                    const int x = face.x + face.width / 2 - side / 2 + off;
                    const int y = face.y + face.height / 2 - side / 2 - off / 2;
                    out.push_back(squareOf(picture, cv::Rect(x, y, side, side)));
                }
            }
        }
    }
    for (const char* name : {"chelsea.png", "coffee.png", "horse.png", "rocket.jpg", "motorcycle_left.png"}) {
        const cv::Mat picture = grey(photoPath(name), 320, 240);
        for (int side = 48; side <= 192; side *= 2) {
            for (int y = 0; y + side <= picture.rows; y += side / 2) {
                for (int x = 0; x + side <= picture.cols; x += side / 2) {
                    out.push_back(squareOf(picture, cv::Rect(x, y, side, side)));
                }
            }
        }
    }
    return out;
}

/// Every window that OpenCV's detector reports, of every size at least `smallest` pixels wide.
std::vector<Window> judgeWindows(cv::CascadeClassifier& judge, const GreyImage& square, int smallest) {
    std::vector<Window> all;
    judgeFinds(judge, square, smallest, INT32_MAX, [&](const Window& window) {
        all.push_back(window);
        return true;
    });
    return all;
}

/// A window whose middle lies within `across` and `down` pixels of the square's.
std::function<bool(const Window&)> near(double across, double down) {
    return [across, down](const Window& window) {
        return std::abs(window.left + window.side / 2.0 - kSide / 2.0) <= across &&
               std::abs(window.top + window.side / 2.0 - kSide / 2.0) <= down;
    };
}

TEST(FaceCascade, AnswersAsOpenCVsDetectorDoes) {
    std::optional<FaceCascade> cascade = FaceCascade::load(NUVOREL_TEST_FACE_CASCADE, NUVOREL_TEST_FACE_CASCADE_SHA256);
    ASSERT_TRUE(cascade.has_value());
    cv::setNumThreads(1);  // as the face finder runs OpenCV
    cv::CascadeClassifier judge(NUVOREL_TEST_FACE_CASCADE);
    ASSERT_FALSE(judge.empty());

    const struct Question {
        const char* what;
        int smallest;
        int windows;
        std::function<bool(const Window&)> wanted;
    } questions[] = {
        {"the face finder's: three near the eyes", 43, 3, near(7.2, 12)},
        {"any window of any size", 0, 1, [](const Window&) { return true; }},
        {"five on the left half", 30, 5, [](const Window& w) { return w.left + w.side / 2.0 < kSide / 2.0; }},
        {"two whose middles lie low, cut at the edge", 60, 2, [](const Window& w) { return w.top + w.side > 80; }},
    };
    const std::vector<GreyImage> all = squares(judge);
    ASSERT_GT(all.size(), 1000U);

    // Every window, where a scale's rows, the windows passed over and the rounding of each would show.
    size_t found = 0;
    size_t squaresThatDiffer = 0;
    const auto sorted = [](std::vector<Window> windows) {
        std::sort(windows.begin(), windows.end(), [](const Window& a, const Window& b) {
            return std::tie(a.side, a.top, a.left) < std::tie(b.side, b.top, b.left);
        });
        return windows;
    };
    for (const GreyImage& square : all) {
        const std::vector<Window> expected = sorted(judgeWindows(judge, square, 0));
        const std::vector<Window> windows = sorted(cascade->windows(square, 0));
        found += expected.size();
        squaresThatDiffer +=
            windows.size() != expected.size() ||
            !std::equal(windows.begin(), windows.end(), expected.begin(), [](const Window& a, const Window& b) {
                return a.left == b.left && a.top == b.top && a.side == b.side;
            });
    }
    EXPECT_EQ(squaresThatDiffer, 0U) << "of " << all.size() << " squares";
    EXPECT_GT(found, 3000U);

    // The questions, where only the windows wanted are put to the whole cascade, until there are enough.
    for (const Question& question : questions) {
        int yes = 0;
        int differ = 0;
        for (const GreyImage& square : all) {
            const bool expected = judgeFinds(judge, square, question.smallest, question.windows, question.wanted);
            differ += cascade->findsAtLeast(square, question.smallest, question.windows, question.wanted) != expected;
            yes += expected;
        }
        EXPECT_EQ(differ, 0) << question.what << ": of " << all.size() << " squares";
        // Both answers are common enough to be compared.
        EXPECT_GT(yes, 100) << question.what;
        EXPECT_LT(yes, static_cast<int>(all.size()) - 100) << question.what;
    }
}

}  // namespace
}  // namespace nuvorel::test
