// The engine's whole use of libjpeg, libpng and libexif.
#pragma once

#include <cstdint>
#include <cstdio>

#include "tracks/Picture.h"

namespace nuvorel {

enum class JpegResult { kDone, kDamaged, kNoMemory };

/// Decodes a colour or grey JPEG to the bytes R, G, B. What a file that is cut short lacks comes out grey.
JpegResult readJpeg(FILE* file, Picture& rgb);

/// The colour types of the PNG standard that the engine tells apart.
enum PngColorType : uint8_t { kPngGrey = 0, kPngRgb = 2, kPngRgba = 6 };

struct PngPicture {
    Picture rows;  ///< As the file has them, but with 16-bit samples reduced to 8.
    PngColorType colorType = kPngGrey;
};

/// @return kSuccess; kDecodeFailed; kOutOfMemory, also when the rows take more than `byteLimit`.
uint32_t readPng(FILE* file, uint64_t byteLimit, PngPicture& png);

/// @return the clockwise degrees that a JPEG file's Exif data ask for; 0 without any, and for a mirrored picture.
uint32_t readExifOrientation(const char* path);

}  // namespace nuvorel
