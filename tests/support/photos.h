// Real photographs and faces: the data of python3-skimage and the pictures of other packages, which
// scripts/install-packages.sh unpacks for the tests.
#pragma once

#include <string>
#include <vector>

#include "support/files.h"

namespace nuvorel::test {

/// @return the path of one of its files, such as "astronaut.png". The test fails when the data is not there.
std::string photoPath(const std::string& name);

/// @return the path of the file at `path` in the unpacked `package`. The test fails when it is not there.
std::string unpackedPath(const std::string& package, const std::string& path);

/// @return the photograph in grey, stretched by ffmpeg to `width` x `height`.
Bytes greyPhoto(const std::string& name, int width, int height);

/// The grey pictures of lfw_subset.npy, 25 x 25 each: 100 faces of a set of portraits, then 100 pieces of other
/// photographs.
std::vector<Bytes> portraitSet();
inline constexpr int kPortraitSide = 25;

/// Photographs without a human face. Not among them: coins.png, whose coins bear heads; camera.png, which shows a man.
inline constexpr const char* kFacelessPhotographs[] = {
    "brick.png", "cell.png",   "chelsea.png",         "coffee.png",
    "grass.png", "gravel.png", "horse.png",           "hubble_deep_field.jpg",
    "ihc.png",   "moon.png",   "motorcycle_left.png", "motorcycle_right.png",
    "page.png",  "retina.jpg", "rocket.jpg"};

/// The ffmpeg filter that fits a picture into a 720p frame, as a clip of photographs shows them.
inline constexpr const char* kFitInto720p =
    "scale=1280:720:force_original_aspect_ratio=decrease,pad=1280:720:-1:-1,setsar=1";

}  // namespace nuvorel::test
