#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grey_image.h"

namespace nuvorel::host {

/// A square in which the cascade finds a face, in the pixels of the picture that it looked at.
struct Window {
    int left;
    int top;
    int side;
};

/// OpenCV's trained cascade of Haar features for frontal faces: boosted on other photographs, by other means and on
/// other evidence (sums of rectangles of grey) than the network. A second opinion, independent of the network's.
class FaceCascade {
public:
    /// Reads the cascade from `path`, when the file's SHA-256 is `digest` (in hexadecimal).
    static std::optional<FaceCascade> load(const std::string& path, std::string_view digest);

    FaceCascade(FaceCascade&&) noexcept;
    FaceCascade& operator=(FaceCascade&&) noexcept;
    ~FaceCascade();

    /// @return whether the whole cascade passes in at least `windows` windows at least `smallest` pixels wide, of any
    /// scales that fit the picture, for which `wanted` holds. It answers as a search of every window would, at the cost
    /// of the scales down to the one where the last of those windows is found: the largest first, where there are
    /// fewest windows to look at.
    bool findsAtLeast(const GreyImage& picture, int smallest, int windows,
                      const std::function<bool(const Window&)>& wanted);

private:
    struct Classifier;  // keeps OpenCV's headers to one file

    explicit FaceCascade(std::unique_ptr<Classifier> classifier);

    std::unique_ptr<Classifier> classifier_;
};

}  // namespace nuvorel::host
