/*
 * Decodes a JPEG to RGB rows with libjpeg. The header is read first, the pixel buffer is then
 * allocated from its size, and the rows are decoded straight into that buffer. An error inside
 * libjpeg is logged and jumps back into the step that was running, which then reports failure.
 */
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "nuvorel/wys_util.h"
#include "tracks/stills/readers.h"

namespace nuvorel {
namespace {

/// libjpeg reports an error by a long jump, so each step that calls it sets its own recovery point and holds nothing
/// that has a destructor.
class Decompressor {
public:
    // The error handler has to be in place before jpeg_create_decompress, which can already fail.
    // `client_data` lets the static callback find this object again.
    Decompressor() {
        info_.err = jpeg_std_error(&errors_);
        info_.client_data = this;
        // libjpeg's own error_exit ends the process, so it is replaced.
        errors_.error_exit = recover;
        errors_.output_message = logMessage;
    }
    // `info_` points to `errors_` and to this object, so a copy would refer to the wrong one.
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    ~Decompressor() { jpeg_destroy_decompress(&info_); }

    bool readHeader(FILE* file) {
        if (setjmp(recovery_) != 0) return false;
        jpeg_create_decompress(&info_);
        jpeg_stdio_src(&info_, file);
        jpeg_read_header(&info_, TRUE);
        // Must follow jpeg_read_header, which sets a default here. With RGB output a grey picture
        // also takes three bytes per pixel.
        info_.out_color_space = JCS_RGB;
        return true;
    }

    PictureSize size() const { return {info_.image_width, info_.image_height}; }

    bool readRows(uint8_t* rgb) {
        if (setjmp(recovery_) != 0) return false;
        jpeg_start_decompress(&info_);
        while (info_.output_scanline < info_.output_height) {
            // Start of the next row: at a width of 100 with 3 components, row 2 begins at byte
            // 600. The size_t factor keeps the product out of 32-bit arithmetic.
            JSAMPROW row = rgb + size_t{info_.output_scanline} * info_.output_width * info_.output_components;
            jpeg_read_scanlines(&info_, &row, 1);
        }
        jpeg_finish_decompress(&info_);
        return true;
    }

private:
    static void logMessage(j_common_ptr info) {
        char message[JMSG_LENGTH_MAX];
        info->err->format_message(info, message);
        printf_wy("%s", message);
    }

    [[noreturn]] static void recover(j_common_ptr info) {
        logMessage(info);
        std::longjmp(static_cast<Decompressor*>(info->client_data)->recovery_, 1);
    }

    jpeg_decompress_struct info_{};
    jpeg_error_mgr errors_{};
    std::jmp_buf recovery_{};
};

}  // namespace

JpegResult readJpeg(FILE* file, Picture& rgb) {
    Decompressor decompressor;
    if (!decompressor.readHeader(file)) return JpegResult::kDamaged;
    rgb.size = decompressor.size();
    // Allocated between the two steps, so no long jump can skip the owner's destructor.
    rgb.pixels = HeapArray<uint8_t>::uninitialized(rgb.size.rgb888Bytes());
    if (!rgb.pixels) return JpegResult::kNoMemory;
    return decompressor.readRows(rgb.pixels.data()) ? JpegResult::kDone : JpegResult::kDamaged;
}

}  // namespace nuvorel
