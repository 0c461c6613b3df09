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
/// other evidence (sums of rectangles of grey) than the network. A second opinion, independent of the network's. It is
/// run here as OpenCV's own detector runs it, window for window, but only where the answer needs it.
class FaceCascade {
public:
    /// Reads the cascade from `path`, when the file's SHA-256 is `digest` (in hexadecimal).
    static std::optional<FaceCascade> load(const std::string& path, std::string_view digest);

    FaceCascade(FaceCascade&&) noexcept;
    FaceCascade& operator=(FaceCascade&&) noexcept;
    ~FaceCascade();

    /// @return whether the whole cascade passes in at least `windows` windows at least `smallest` pixels wide, of any
    /// scales that fit the picture, for which `wanted` holds, among those that OpenCV's search of every scale looks at.
    /// Only the windows for which `wanted` holds are put to the whole cascade, the largest first, until enough pass.
    bool findsAtLeast(const GreyImage& picture, int smallest, int windows,
                      const std::function<bool(const Window&)>& wanted);

    /// @return every window at least `smallest` pixels wide in which the whole cascade passes, as OpenCV's search of
    /// every scale reports them: the largest first, each size row by row.
    std::vector<Window> windows(const GreyImage& picture, int smallest);

private:
    struct Classifier;  // keeps OpenCV's headers to one file

    /// Looks at the windows for which `wanted` holds, giving each that passes to `passes` until it returns false.
    template <class Wanted, class Passes>
    void search(const GreyImage& picture, int smallest, Wanted wanted, Passes passes);

    explicit FaceCascade(std::unique_ptr<Classifier> classifier);

    std::unique_ptr<Classifier> classifier_;
};

}  // namespace nuvorel::host
