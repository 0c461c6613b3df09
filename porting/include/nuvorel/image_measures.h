// Two scores for a still picture. For each: InitProc, then Process, as often as wanted, from one thread at a time.
//
// The picture is width x height bytes of intensity, row by row, although the one format accepted is called
// IC_FORMAT_RGB565. The pixels stay the caller's and must live until Process returns.
#pragma once

#include <cstdint>
#include <memory>

#include "nuvorel/ICImageDef.h"
#include "nuvorel/api.h"
#include "nuvorel/wys_util.h"

namespace nuvorel {

/// What the measures' InitProc and steps answer.
enum MeasureResult : int32_t {
    kMeasureDone = 1,
    kMeasureBadSize = 52,
    kMeasureNoPixels = 53,
    kMeasureNoMemory = 54,
    kMeasureBadFormat = 55,
};

struct MeasureTableDeleter {
    void operator()(void* table) const { wy_free(table); }
};

template <class T>
using MeasureTable = std::unique_ptr<T[], MeasureTableDeleter>;

}  // namespace nuvorel

/// How wide the picture's vertical edges are. Only those from bright to dark count as edges.
class NUVOREL_API BlurAnalysisClass {
public:
    /// @return 1; 52 a side below 1 or above 5000; 53 no pixels; 55 another format.
    int32_t InitProc(int32_t width, int32_t height, unsigned char* pixels, enumImageFormat format);

    /// @return the mean width of an edge in hundredths of a pixel, so more for a blurrier picture; -1 without a
    /// successful InitProc or when memory is exhausted.
    int32_t Process();

    // The steps of Process. The maps that they make last until InitProc, the end of Process or that of the object.

    /// Stores the `width` + 1 signs of the steps into, along and out of the row. @return 1.
    int32_t RowExtrema(unsigned char* row, int32_t width, signed char* signs);
    /// Both make a map: of where a row's slope changes, and of the edges. @return 1; 53 no picture; 54.
    int32_t Extrema();
    int32_t Sobel();
    /// @return the distance between the marks on either side of column `x`, which stands in for a missing one.
    int32_t CalculateLocalBlur(unsigned char* extremaRow, int32_t x, int32_t width);
    /// @return the score; 0 unless both maps are there.
    float CalculateGlobalBlur();
    void SetError();

private:
    int32_t status_ = 0;
    bool error_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t score_ = 0;
    unsigned char* pixels_ = nullptr;
    nuvorel::MeasureTable<uint8_t> extrema_;
    nuvorel::MeasureTable<uint8_t> edges_;
};

/// How evenly the picture's grey levels are spread.
class NUVOREL_API PerceptualLumAnalysisClass {
public:
    /// @return 1; 52 a side of 0, both above 5000, or 2^32 pixels or more; 53 no pixels; 55 another format.
    int32_t InitProc(uint32_t width, uint32_t height, unsigned char* pixels, enumImageFormat format);

    /// @return 78 for a black picture, about 20000 when all levels are equally common, and at most INT32_MAX; -1
    /// without a successful InitProc or when memory is exhausted.
    int32_t Process();

    // The steps of Process, in order. Their tables last until InitProc, the end of Process or that of the object.

    /// Each makes a table. @return 1; 53 the step before is missing; 54.
    int32_t ImgHistogram();
    int32_t ImgCumDist();
    int32_t ImgIdealCumDist();
    /// @return the score / 10000; 0 when the step before is missing.
    float ImgPerceptualLum();

private:
    struct Tables {
        nuvorel::MeasureTable<uint32_t> histogram;
        nuvorel::MeasureTable<uint32_t> cumulative;
        nuvorel::MeasureTable<float> ideal;
    };

    uint32_t width_ = 0;
    uint32_t height_ = 0;
    unsigned char* pixels_ = nullptr;
    Tables tables_;
};
