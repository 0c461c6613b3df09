// What the blur and luminance measures share.
#pragma once

#include "nuvorel/VsOsal.h"
#include "nuvorel/image_measures.h"
#include "services/heap.h"

namespace nuvorel {

inline constexpr int32_t kLargestMeasuredSide = 5000;
inline constexpr int32_t kNoScore = -1;

/// The checks of InitProc; a refusal is logged in the name of `measure`.
inline int32_t checkPicture(const char* measure, bool sizeIsValid, const void* pixels, enumImageFormat format) {
    const int32_t result = !sizeIsValid                 ? kMeasureBadSize
                           : pixels == nullptr          ? kMeasureNoPixels
                           : format != IC_FORMAT_RGB565 ? kMeasureBadFormat
                                                        : kMeasureDone;
    if (result != kMeasureDone) printf_vs("%s: Failed in InitProc() with error No. %d", measure, result);
    return result;
}

/// Replaces `table` by `count` zeros; a failure is logged in the name of `measure` and `step`.
template <class T>
int32_t makeTable(MeasureTable<T>& table, size_t count, const char* measure, const char* step) {
    table.reset(HeapArray<T>::zeroed(count).release());
    if (table) return kMeasureDone;
    printf_vs("%s: Failed in %s() with error No. %d", measure, step, kMeasureNoMemory);
    return kMeasureNoMemory;
}

}  // namespace nuvorel
