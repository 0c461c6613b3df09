// The device's face finder, libFFTEm.
//
// A library instance makes data carriers and finders, and is closed after them. A carrier brings a picture in and
// takes one face at a time out. One thread at a time may use an instance and what it made; instances are independent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nuvorel/api.h"

struct btk_SDK;
struct btk_DCR;
struct btk_FaceFinder;

enum btk_Result : int32_t {
    BTK_DONE = 0,
    BTK_BAD_ARGUMENT = -1,
    BTK_NO_MEMORY = -2,
    BTK_BAD_MODEL = -3,
};

struct btk_SDKSettings {
    void* (*allocate)(size_t bytes);  ///< Both are required.
    void (*release)(void* block);
    uint32_t largestWidth;  ///< Larger pictures are refused.
    uint32_t largestHeight;
};

struct btk_DCRSettings {
    uint32_t reserved;
};

struct btk_FinderSettings {
    const void* model;  ///< The contents of the model file. The finder keeps no reference to them.
    uint32_t modelBytes;
    uint32_t faceLimit;  ///< The most faces to report for one picture.
};

/// A point of a face: pixels in 16.16 fixed point.
struct btk_FacePoint {
    int32_t x;
    int32_t y;
};

// Each create call stores an object that is the caller's until the matching close, which ignores null.
extern "C" {

NUVOREL_API void btk_SDK_defaultParam(btk_SDKSettings* settings);
NUVOREL_API btk_Result btk_SDK_create(const btk_SDKSettings* settings, btk_SDK** sdk);
NUVOREL_API void btk_SDK_close(btk_SDK* sdk);

NUVOREL_API btk_DCRSettings btk_DCR_defaultParam();
NUVOREL_API btk_Result btk_DCR_create(btk_SDK* sdk, const btk_DCRSettings* settings, btk_DCR** carrier);
NUVOREL_API void btk_DCR_close(btk_DCR* carrier);
/// Refers to `width` x `height` bytes, which stay the caller's and must live until btk_FaceFinder_putDCR returns.
NUVOREL_API btk_Result btk_DCR_assignGrayByteImage(btk_DCR* carrier, const void* grey, uint32_t width, uint32_t height);
/// Stores the face's eye that is on the left of the picture (`index` 0) or on the right (1).
NUVOREL_API btk_Result btk_DCR_getNode(const btk_DCR* carrier, uint32_t index, btk_FacePoint* node);
/// @return how sure the finder is of the face: 0 to 1 in 8.24 fixed point.
NUVOREL_API int32_t btk_DCR_confidence(const btk_DCR* carrier);

NUVOREL_API void btk_FaceFinder_defaultParam(btk_FinderSettings* settings);
/// @return BTK_BAD_MODEL when the model cannot be read, or what it names is missing or damaged.
NUVOREL_API btk_Result btk_FaceFinder_create(btk_SDK* sdk, const btk_FinderSettings* settings, btk_FaceFinder** finder);
NUVOREL_API void btk_FaceFinder_close(btk_FaceFinder* finder);
/// The distances between the eyes, in pixels, to look for.
NUVOREL_API btk_Result btk_FaceFinder_setRange(btk_FaceFinder* finder, uint32_t smallest, uint32_t largest);
/// Searches the carrier's picture for upright faces seen from the front.
NUVOREL_API btk_Result btk_FaceFinder_putDCR(btk_FaceFinder* finder, const btk_DCR* carrier);
/// @return how many faces the last search found.
NUVOREL_API uint32_t btk_FaceFinder_faces(const btk_FaceFinder* finder);
/// Has the carrier describe the next of them, the surest first. Refused when none is left.
NUVOREL_API btk_Result btk_FaceFinder_getDCR(btk_FaceFinder* finder, btk_DCR* carrier);
}
