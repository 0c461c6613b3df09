#include "face_cascade.h"

#include <mutex>
#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>
#include <utility>

#include "trusted_file.h"

namespace nuvorel::host {
namespace {

/// Each scale looked at is this much larger than the one before.
constexpr double kScaleStep = 1.1;

}  // namespace

struct FaceCascade::Classifier {
    cv::CascadeClassifier cascade;
    std::vector<cv::Size> sizes;
    std::vector<cv::Rect> found;
};

FaceCascade::FaceCascade(std::unique_ptr<Classifier> classifier) : classifier_(std::move(classifier)) {}
FaceCascade::FaceCascade(FaceCascade&&) noexcept = default;
FaceCascade& FaceCascade::operator=(FaceCascade&&) noexcept = default;
FaceCascade::~FaceCascade() = default;

std::optional<FaceCascade> FaceCascade::load(const std::string& path, std::string_view digest) {
    const std::optional<std::vector<char>> bytes = trustedFileBytes(path, digest);
    if (!bytes) return std::nullopt;
    auto classifier = std::make_unique<Classifier>();
    {
        // As the network's, OpenCV's readers are not known to be safe on several threads at once.
        static std::mutex loading;
        const std::lock_guard lock(loading);
        const cv::FileStorage storage(std::string(bytes->begin(), bytes->end()),
                                      cv::FileStorage::READ | cv::FileStorage::MEMORY);
        if (!storage.isOpened() || !classifier->cascade.read(storage.getFirstTopLevelNode())) return std::nullopt;
    }
    return FaceCascade(std::move(classifier));
}

bool FaceCascade::findsAtLeast(const GreyImage& picture, int smallest, int windows,
                               const std::function<bool(const Window&)>& wanted) {
    // OpenCV reads the pixels in place and writes none.
    const cv::Mat image(picture.height, picture.width, CV_8UC1, const_cast<uint8_t*>(picture.pixels.data()));
    // The sizes of window that a search of every scale looks at, as OpenCV makes them.
    const cv::Size own = classifier_->cascade.getOriginalWindowSize();
    std::vector<cv::Size>& sizes = classifier_->sizes;
    sizes.clear();
    for (double factor = 1;; factor *= kScaleStep) {
        const cv::Size size(cvRound(own.width * factor), cvRound(own.height * factor));
        if (size.width > picture.width || size.height > picture.height) break;
        if (size.width >= smallest) sizes.push_back(size);
    }
    std::vector<cv::Rect>& found = classifier_->found;
    int passed = 0;
    for (auto size = sizes.rbegin(); size != sizes.rend(); ++size) {
        // No neighbours asked for: every window that passes, ungrouped, and no histogram equalisation or other change
        // of the picture.
        classifier_->cascade.detectMultiScale(image, found, kScaleStep, 0, 0, *size, *size);
        for (const cv::Rect& window : found) {
            if (wanted({window.x, window.y, window.width}) && ++passed >= windows) return true;
        }
    }
    return false;
}

}  // namespace nuvorel::host
