/*
 * Computes the icon's pixels from a formula, so no image files are needed. For each rotation,
 * addSoundSceneIcons has drawIcon test every pixel against the one upright shape, packs the result
 * as a PNG in memory and adds it under the suffix of the same index. The first failure ends the
 * run.
 */
#include "icons.h"

#include <png.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int kSide = 96;
constexpr const char* kSuffixes[] = {"", "_90", "_180", "_270"};

/// (0, 0) is the icon's centre.
bool isOnLoudspeaker(double x, double y) {
    // The box is 18 high up to x = -15, where x + 24 reaches 9; from there the cone widens to 48
    // at the centre.
    if (x < 0) return x > -28 && std::abs(y) < std::max(9.0, x + 24);
    const double distance = std::hypot(x, y);
    return std::abs(y) < x && (std::abs(distance - 14) < 2.5 || std::abs(distance - 26) < 2.5);
}

/// The icon that stands upright after that many clockwise quarter turns: white on a dark, translucent disc.
std::vector<uint8_t> drawIcon(int quarterTurns) {
    std::vector<uint8_t> rgba;
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            double x = column - (kSide - 1) / 2.0;
            double y = row - (kSide - 1) / 2.0;
            // Turns the sampling point clockwise, which turns the picture the other way: after one
            // turn the pixel at (0.5, -26.5) samples (26.5, 0.5), on the outer wave.
            for (int turn = 0; turn < quarterTurns; ++turn) x = -std::exchange(y, x);
            const bool white = isOnLoudspeaker(x, y);
            rgba.insert(rgba.end(), 3, white ? 255 : 0);
            rgba.push_back(white ? 255 : std::hypot(x, y) < kSide / 2.0 ? 150 : 0);
        }
    }
    return rgba;
}

/// @return no bytes on failure.
std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = kSide;
    image.format = PNG_FORMAT_RGBA;
    // Goes in as the buffer's capacity, 73728 bytes, and comes back as the length written.
    png_alloc_size_t size = 2 * rgba.size();
    std::vector<uint8_t> png(size);
    png.resize(png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr) != 0 ? size : 0);
    return png;
}

}  // namespace

bool addSoundSceneIcons(nuvorel::host::AssetPackage& package) {
    for (int quarterTurns = 0; quarterTurns < 4; ++quarterTurns) {
        const std::string suffix = kSuffixes[quarterTurns];
        const std::vector<uint8_t> png = encodePng(drawIcon(quarterTurns));
        if (png.empty() || !package.add("soundscene_share/gallery_detail_ic_sound_scene" + suffix + ".png", png)) {
            return false;
        }
    }
    return true;
}
