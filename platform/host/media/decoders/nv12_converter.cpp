/*
 * Copies a decoded frame into the caller's buffer as packed NV12 padded to even dimensions. A
 * limited-range planar 4:2:0 frame of the target size goes straight to pack; any other passes
 * through swscale into scaled_ first. The scaler is kept between frames and rebuilt when the
 * input's size, format or range differs.
 */
#include "media/decoders/nv12_converter.h"

#include <cstring>

namespace nuvorel::host {
namespace {

void interleave(const uint8_t* __restrict cb, const uint8_t* __restrict cr, uint8_t* __restrict pairs,
                ptrdiff_t count) {
    for (ptrdiff_t i = 0; i < count; ++i) {
        pairs[2 * i] = cb[i];
        pairs[2 * i + 1] = cr[i];
    }
}

}  // namespace

bool Nv12Converter::convert(const AVFrame& frame, uint8_t* output) {
    const Input input{frame.width, frame.height, frame.format, frame.color_range == AVCOL_RANGE_JPEG};
    if (input == Input{width_, height_, AV_PIX_FMT_YUV420P, false}) {
        pack(frame, output);
        return true;
    }
    if (input != scalerInput_ && !prepareScaler(input)) return false;
    if (sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, scaled_->data, scaled_->linesize) < 0) {
        return false;
    }
    pack(*scaled_, output);
    return true;
}

bool Nv12Converter::prepareScaler(const Input& input) {
    // Cleared first, so that a failure further down leaves no match for this input and its next
    // frame builds the scaler again.
    scalerInput_ = {};
    scaler_.reset(sws_alloc_context());
    scaled_.reset(av_frame_alloc());
    if (!scaler_ || !scaled_) return false;
    scaled_->width = width_;
    scaled_->height = height_;
    scaled_->format = AV_PIX_FMT_NV12;

    const std::pair<const char*, int> settings[] = {
        {"srcw", input.width}, {"srch", input.height}, {"src_format", input.format},    {"src_range", input.fullRange},
        {"dstw", width_},      {"dsth", height_},      {"dst_format", AV_PIX_FMT_NV12}, {"sws_flags", SWS_BICUBIC},
    };
    for (const auto& [name, value] : settings) {
        if (av_opt_set_int(scaler_.get(), name, value, 0) < 0) return false;
    }
    if (sws_init_context(scaler_.get(), nullptr, nullptr) < 0 || av_frame_get_buffer(scaled_.get(), 0) < 0) {
        return false;
    }
    scalerInput_ = input;
    return true;
}

void Nv12Converter::pack(const AVFrame& frame, uint8_t* output) const {
    const ptrdiff_t stride = paddedWidth();
    const auto row = [&frame](int plane, ptrdiff_t y) { return frame.data[plane] + y * frame.linesize[plane]; };
    for (int y = 0; y < paddedHeight(); ++y, output += stride) {
        // At height 5, paddedHeight() is 6 and row 5 copies row 4 again.
        std::memcpy(output, row(0, std::min(y, height_ - 1)), width_);
        // Width 5 gives stride 6, so byte 5 repeats byte 4; at an even width the byte is copied
        // onto itself.
        output[stride - 1] = output[width_ - 1];
    }
    for (int y = 0; y < paddedHeight() / 2; ++y, output += stride) {
        if (frame.format == AV_PIX_FMT_NV12) {
            // Chroma rounds up: width 5 takes 6 bytes, three pairs, from each row.
            std::memcpy(output, row(1, y), stride);
        } else {
            interleave(row(1, y), row(2, y), output, stride / 2);
        }
    }
}

}  // namespace nuvorel::host
