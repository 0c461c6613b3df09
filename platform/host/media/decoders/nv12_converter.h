#pragma once

#include "media/libav.h"

namespace nuvorel::host {

/// Turns decoded frames of any size, layout and range into packed, limited-range NV12 of one size.
class Nv12Converter {
public:
    Nv12Converter(int width, int height) : width_(width), height_(height) {}

    /// An odd size is padded to even with a copy of the last column or row.
    int paddedWidth() const { return width_ + width_ % 2; }
    int paddedHeight() const { return height_ + height_ % 2; }
    size_t frameSize() const { return static_cast<size_t>(paddedWidth()) * paddedHeight() * 3 / 2; }

    /// Fills frameSize() bytes. @return false when the frame's layout cannot be converted.
    bool convert(const AVFrame& frame, uint8_t* output);

private:
    struct Input {
        int width = 0;
        int height = 0;
        int format = AV_PIX_FMT_NONE;
        bool fullRange = false;

        bool operator==(const Input&) const = default;
    };

    bool prepareScaler(const Input& input);
    void pack(const AVFrame& frame, uint8_t* output) const;

    int width_;
    int height_;
    std::unique_ptr<SwsContext, FreeWith<sws_freeContext>> scaler_;
    Input scalerInput_;
    Frame scaled_;  ///< The scaler writes beyond the ends of rows, so it cannot work in the packed output.
};

}  // namespace nuvorel::host
