/*
 * Finds the unpacked photographs and turns them into grey pictures of one byte per pixel. Ordinary
 * images are decoded and scaled by ffmpeg, while the portraits come from a NumPy array that
 * readArray() parses and checks itself. A missing file or an unexpected format fails the test, and
 * the portrait functions then return an empty result.
 */
#include "support/photos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "support/command.h"

namespace nuvorel::test {
namespace {

constexpr int kPortraits = 200;

/// @return the array of 64-bit floats that a NumPy file holds, when its shape is `shape`.
std::vector<double> readArray(const Bytes& file, const std::string& shape) {
    // A magic string, two bytes of version, the length of the header in two bytes (version 1) or four (later),
    // and the header: a Python dictionary in text.
    constexpr std::string_view kMagic = "\x93NUMPY";
    // Twelve bytes hold the magic string, the version and the longer length field, so the reads of
    // file[6] to file[11] below stay in bounds.
    const std::string start(file.begin(), file.begin() + std::min<size_t>(file.size(), 12));
    if (start.size() < 12 || !start.starts_with(kMagic)) {
        ADD_FAILURE() << "not a NumPy file";
        return {};
    }
    const int lengthBytes = file[6] == 1 ? 2 : 4;
    size_t headerLength = 0;
    // The length is little-endian, so it is built from its last byte down. Bytes 0x76 0x00 give
    // 118, which in version 1 puts the data at 8 + 2 + 118 = 128.
    for (int i = lengthBytes - 1; i >= 0; --i) headerLength = headerLength << 8 | file[8 + i];
    const size_t dataStart = 8 + lengthBytes + headerLength;
    const std::string header(file.begin() + 8 + lengthBytes, file.begin() + std::min(dataStart, file.size()));
    const bool fits = header.find("'descr': '<f8'") != std::string::npos &&
                      header.find("'fortran_order': False") != std::string::npos &&
                      header.find("'shape': " + shape) != std::string::npos;
    if (!fits) {
        ADD_FAILURE() << "unexpected NumPy header: " << header;
        return {};
    }
    // Zero when the file ends within the header; an incomplete last number is dropped.
    std::vector<double> values((file.size() - std::min(dataStart, file.size())) / sizeof(double));
    // Copied because the data may start at an offset that is not aligned for a double.
    std::memcpy(values.data(), file.data() + dataStart, values.size() * sizeof(double));
    static_assert(std::endian::native == std::endian::little, "the file's numbers are little-endian");
    return values;
}

}  // namespace

std::string photoPath(const std::string& name) {
    const std::string path = std::string(NUVOREL_PHOTOS) + "/" + name;
    EXPECT_TRUE(std::filesystem::exists(path)) << path << " is missing: scripts/install-packages.sh test unpacks it";
    return path;
}

std::string unpackedPath(const std::string& package, const std::string& path) {
    const std::string full = std::string(NUVOREL_UNPACKED) + "/" + package + "/" + path;
    EXPECT_TRUE(std::filesystem::exists(full)) << full << " is missing: scripts/install-packages.sh test unpacks it";
    return full;
}

Bytes greyPhoto(const std::string& name, int width, int height) {
    const std::string grey =
        ffmpeg(format("-i %s -vf scale=%d:%d,format=gray -f rawvideo -", photoPath(name).c_str(), width, height));
    return Bytes(grey.begin(), grey.end());
}

std::vector<Bytes> portraitSet() {
    // The shape is compared as text, so the spacing in "(200, 25, 25)" must be the way NumPy
    // writes it.
    const std::vector<double> values = readArray(readFile(photoPath("lfw_subset.npy")),
                                                 format("(%d, %d, %d)", kPortraits, kPortraitSide, kPortraitSide));
    constexpr size_t kPixels = kPortraitSide * kPortraitSide;
    // A file cut short still has a matching header; only the count, 200 * 625 = 125000, reveals
    // it.
    if (values.size() != kPortraits * kPixels) {
        ADD_FAILURE() << "lfw_subset.npy holds " << values.size() << " numbers";
        return {};
    }
    std::vector<Bytes> pictures(kPortraits, Bytes(kPixels));
    for (size_t i = 0; i < values.size(); ++i) {
        // Value 1300 is pixel 50 of picture 2, as 2 * 625 = 1250. The clamp keeps the result
        // within a byte: 0.5 becomes 128 and 1.2 becomes 255.
        pictures[i / kPixels][i % kPixels] = static_cast<uint8_t>(std::lround(std::clamp(values[i], 0.0, 1.0) * 255));
    }
    return pictures;
}

}  // namespace nuvorel::test
