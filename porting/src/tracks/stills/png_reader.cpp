/*
 * Reads a PNG with libpng into rows that keep the file's channels. The steps run in a fixed order:
 * create the structs, read the header and set the conversions, check the size against the caller's
 * limit, allocate, then read the rows. An error inside libpng is logged and jumps back into the
 * step that was running.
 */
#include <png.h>

#include <csetjmp>
#include <utility>

#include "nuvorel/result_codes.h"
#include "nuvorel/wys_util.h"
#include "services/log.h"
#include "tracks/stills/readers.h"

namespace nuvorel {
namespace {

/// libpng reports an error by a long jump, so each step that calls it sets its own recovery point and holds nothing
/// that has a destructor.
class PngReader {
public:
    PngReader() = default;
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    // Also right after a failed create(): libpng accepts null structs here.
    ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }

    bool create() {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, recover, logMessage);
        if (png_ != nullptr) info_ = png_create_info_struct(png_);
        // If the first struct is missing, `info_` is still null, so this one test covers both
        // failures.
        if (info_ != nullptr) return true;
        LOG_VERBOSE("KrImageTrack::decodePNG: Error in png_create_%s_struct", png_ == nullptr ? "read" : "info");
        return false;
    }

    bool readHeader(FILE* file) {
        if (setjmp(png_jmpbuf(png_)) != 0) return false;
        png_init_io(png_, file);
        png_read_info(png_, info_);
        png_set_scale_16(png_);
        passes_ = png_set_interlace_handling(png_);
        // Applies the conversions requested above to `info_`. Without it rowBytes() would still
        // count 16-bit samples and the buffer would not match the rows.
        png_read_update_info(png_, info_);
        return true;
    }

    PictureSize size() const { return {png_get_image_width(png_, info_), png_get_image_height(png_, info_)}; }
    // Other colour types, such as 3 for a palette, pass through as unnamed values of the enum.
    PngColorType colorType() const { return static_cast<PngColorType>(png_get_color_type(png_, info_)); }
    size_t rowBytes() const { return png_get_rowbytes(png_, info_); }

    bool readRows(uint8_t* rows) {
        if (setjmp(png_jmpbuf(png_)) != 0) return false;
        for (int pass = 0; pass < passes_; ++pass) {
            // An interlaced file takes seven passes over the same rows, each adding pixels to
            // those already there, so the buffer must survive from pass to pass.
            for (uint32_t y = 0; y < size().height; ++y) png_read_row(png_, rows + y * rowBytes(), nullptr);
        }
        png_read_end(png_, nullptr);
        return true;
    }

private:
    static void logMessage(png_structp, const char* message) { printf_wy("%s", message); }

    [[noreturn]] static void recover(png_structp png, const char* message) {
        logMessage(png, message);
        LOG_VERBOSE("KrImageTrack::decodePNG: Error in setjmp");
        png_longjmp(png, 1);
    }

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    int passes_ = 1;
};

}  // namespace

uint32_t readPng(FILE* file, uint64_t byteLimit, PngPicture& png) {
    PngReader reader;
    if (!reader.create() || !reader.readHeader(file)) return kDecodeFailed;
    // Computed in 64 bits and checked before allocating: 4000x3000 RGBA pixels of 8 bits take
    // 16000 * 3000 = 48000000 bytes.
    const uint64_t bytes = uint64_t{reader.rowBytes()} * reader.size().height;
    if (bytes > byteLimit) return kOutOfMemory;
    auto rows = HeapArray<uint8_t>::zeroed(bytes);  // libpng leaves the spare bits at a row's end as it finds them
    if (!rows) return kOutOfMemory;
    if (!reader.readRows(rows.data())) return kDecodeFailed;
    // Written only on success; after a failure the caller's picture is unchanged.
    png = {{reader.size(), std::move(rows)}, reader.colorType()};
    return kSuccess;
}

}  // namespace nuvorel
