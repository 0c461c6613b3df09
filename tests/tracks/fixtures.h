// Clips, stills and checks for the tests of the tracks and of what is built on them.
#pragma once

#include <gmock/gmock.h>

#include <cstdint>
#include <span>
#include <string>

#include "support/command.h"
#include "support/files.h"
#include "support/signal.h"
#include "tracks/track_owner.h"

namespace nuvorel::test {

/// Provides post-processing, and checks that the test gives back every connection and surface.
class TrackTest : public testing::Test {
protected:
    TrackTest();
    ~TrackTest() override;

private:
    uint32_t backEnd_;
};

/// Each fails the test when the track does not open.
TrackPtr openVideo(const std::string& path);
TrackPtr openAudio(const std::string& path);
TrackPtr openStill(const std::string& path, uint32_t width, uint32_t height);

inline Bytes copyOf(std::span<const uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

/// A 64 x 48 H.264 clip with B-frames and a sync frame every two seconds, whose luma tells each frame's number.
std::string makeNumberedClip(int rate, double seconds);

/// @return the number of the frame that has this luma.
int frameNumberOf(uint8_t luma);

/// A picture without sharp edges, in which no two places have the same colour. The extension chooses the format.
std::string makeStill(const std::string& name, int width, int height, const std::string& options = "");

/// @return a copy of a JPEG file with that Exif orientation.
std::string withOrientation(const std::string& jpeg, uint8_t tag, bool bigEndian = false);

/// @return the picture as ffmpeg shows it in NV12, after `filters`.
Bytes filteredStill(const std::string& path, const std::string& filters);

/// @return `width` columns of an NV12 picture, from `left` on.
Bytes columnsOf(std::span<const uint8_t> nv12, size_t stride, size_t left, size_t width);

/// @return a copy of the file under a path of 300 characters.
std::string underLongPath(const std::string& path);

/// @return a copy of the first `bytes` of the file.
std::string cutShort(const std::string& path, size_t bytes);

}  // namespace nuvorel::test
