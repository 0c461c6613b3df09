// JPEG files at a requested size, and transition masks at their own.
#include "nuvorel/Trans_ImageCodecAbstraction.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "nuvorel/color_conversion.h"
#include "nuvorel/vt_transform.h"
#include "services/file.h"
#include "tracks/stills/readers.h"

using namespace nuvorel;

namespace {

using Bytes = HeapArray<uint8_t>;

// ImgDecodeFromBuffer passes its bytes through this file, because readJpeg takes an open FILE and
// not a block of memory.
constexpr char kTemporaryJpeg[] = "/data/data/com.zet.android.app.wy/files/transition_1.jpg";

const char* maskName(uint32_t transition) {
    // Indexed by the transition's number; the spellings are those of the application's files.
    constexpr const char* kNames[] = {"disolve",   "fade",       "disolve",       "bars",          "checkboard",
                                      "wheel",     "revealdown", "revealright",   "wipedown",      "wiperight",
                                      "rectangle", "circle",     "heart",         "downleft",      "downright",
                                      "upleft",    "upright",    "splitvertical", "splithorizonal"};
    constexpr uint32_t kSecondDownRight = 35;
    constexpr uint32_t kTravel = 36;
    if (transition == kSecondDownRight) return "downright";
    if (transition == kTravel) return "travel";
    // The table covers 0 to 18. Numbers 35 and 36 are answered above, and what is left, such as
    // 19, falls back to entry 0, "disolve".
    return kNames[transition < std::size(kNames) ? transition : 0];
}

/// Truncates each component; the words are little-endian.
void packRgb565(const Picture& rgb, uint8_t* out) {
    // Three bytes go in and two come out per pixel, so the output needs rgb565Bytes() for the
    // picture's size.
    for (const uint8_t* in = rgb.pixels.begin(); in != rgb.pixels.end(); in += 3, out += 2) {
        // Keeps the top 5, 6 and 5 bits. For 255, 128, 64 the parts are 0xF800, 0x0400 and 0x0008,
        // the word is 0xFC08, and the bytes written are 08 then FC.
        const unsigned word = (in[0] & 0xF8U) << 8 | (in[1] & 0xFCU) << 3 | in[2] >> 3;
        out[0] = static_cast<uint8_t>(word);
        out[1] = static_cast<uint8_t>(word >> 8);
    }
}

bool readStill(FILE* file, Picture& rgb) {
    const JpegResult result = readJpeg(file, rgb);
    if (result == JpegResult::kNoMemory) printf_wy("The outputbuf is null %x", 0);
    return result == JpegResult::kDone;
}

void logNoWorkingBuffer(uint64_t bytes) {
    printf_wy("Buffer is null allocating for %d\n", static_cast<int>(bytes));
}

// The caller prepares `out` with the wanted size and a pixel buffer. Each failure is logged here,
// so callers need only the bool.
bool fitStill(Picture& rgb, ICImageDef& out) {
    switch (fitAsNv12(rgb, IC_Convert_rgb888_ycbcr420lp, out)) {
        case FitResult::kDone: return true;
        case FitResult::kNoMemory: logNoWorkingBuffer(rgb.size.nv12Bytes()); break;
        case FitResult::kNotConverted:
            printf_wy("==== after ImgDecodeFromFile :IC_Convert_rgb888_ycbcr420lp FAIL\n");
            break;
        case FitResult::kNotFitted: printf_wy("ImgDecodeFromFile:WY_resize_AspectRatio_Roate failed "); break;
    }
    return false;
}

// Replaces the pixels behind nv12.imgPtr, although the descriptor itself is const. That buffer
// must have room for RGB565, which takes 2 bytes a pixel where NV12 takes 1.5.
bool turnIntoRgb565(const ICImageDef& nv12) {
    const PictureSize size{nv12.uWidth, nv12.uHeight};
    // The conversion goes to a second buffer because it still reads the NV12 planes while it
    // writes. The picture's own pixels change only after it has succeeded.
    Bytes pixels = Bytes::zeroed(size.rgb565Bytes());
    if (!pixels) {
        logNoWorkingBuffer(size.rgb565Bytes());
        return false;
    }
    ICImageDef rgb565 = describePicture(size, IC_FORMAT_RGB565, pixels.data());
    if (IC_convert_ycbcr420lp_to_rgb565(&nv12, &rgb565) != 1) {
        printf_wy("==== after ImgDecodeFromFile :IC_convert_ycbcr420lp_to_rgb565 FAIL\n");
        return false;
    }
    std::copy(pixels.begin(), pixels.end(), nv12.imgPtr);
    return true;
}

/// @return RGB565 pixels of that size; none on failure.
Bytes stretchAsRgb565(const Picture& rgb, PictureSize size) {
    constexpr uint16_t kBlack = 0;
    Bytes packed = Bytes::uninitialized(rgb.size.rgb565Bytes());
    if (!packed) {
        printf_wy("Buffer is null\n");
        return {};
    }
    // Packing comes before scaling, so that VT_resizeFrame has the same pixel format on both sides
    // and works on two bytes a pixel instead of three.
    packRgb565(rgb, packed.data());
    Bytes stretched = Bytes::zeroed(size.rgb565Bytes());
    if (!stretched) {
        printf_wy("output_resize->imgPtr is null\n");
        return {};
    }
    const ICImageDef in = describePicture(rgb.size, IC_FORMAT_RGB565, packed.data());
    ICImageDef out = describePicture(size, IC_FORMAT_RGB565, stretched.data());
    if (VT_resizeFrame(&in, &out, nullptr, kBlack) == 1) return stretched;
    printf_wy("ImgDecodeFromFile:VT_resizeFrame fucntion returned error");
    return {};
}

/// @return NV12 pixels in a buffer of the RGB565 picture's length; none on failure.
Bytes convertToNv12(Bytes rgb565, PictureSize size) {
    // The RGB565 length is more than NV12 fills: at 640x480 it is 614,400 bytes against 460,800.
    // The rest stays zero.
    Bytes nv12 = Bytes::zeroed(rgb565.size());
    if (!nv12) {
        printf_wy("ImgDecodeFromFile:output->imgPtr is null\n");
        return {};
    }
    const ICImageDef in = describePicture(size, IC_FORMAT_RGB565, rgb565.data());
    ICImageDef out = describePicture(size, IC_FORMAT_YCbCr420_LP, nv12.data());
    const bool converted = IC_Convert_rgb565_to_ycbcr420lp(&in, &out) == 1;
    printf_wy("IC_Convert_rgb565_to_ycbcr420lp  EXIT");
    return converted ? std::move(nv12) : Bytes();
}

// The mask keeps its own size, so out.pixels must hold two bytes for each of its pixels. After a
// failed read `out` is unchanged.
JpegResult readMask(FILE* file, ImgRgb565Out& out) {
    Picture rgb;
    const JpegResult result = readJpeg(file, rgb);
    if (result != JpegResult::kDone) return result;
    out.height = static_cast<uint16_t>(rgb.size.height);  // A JPEG's sides are 16-bit numbers too.
    out.width = static_cast<uint16_t>(rgb.size.width);
    packRgb565(rgb, out.pixels);
    return result;
}

Stream openTemporaryJpeg(const char* mode) {
    Stream file = openStream(kTemporaryJpeg, mode);
    if (!file) {
        std::fprintf(stderr, "can't open %s\n", kTemporaryJpeg);
        printf_wy("line %d can't open %s\n", __LINE__, kTemporaryJpeg);
    }
    return file;
}

bool writeTemporaryJpeg(const uint8_t* data, size_t size) {
    Stream file = openTemporaryJpeg("wb");
    // fclose is part of the test because buffered bytes may reach the disk, and fail to, only
    // then. release() hands over the handle first, so that the Stream does not close it a second
    // time. After a short write the Stream still closes it.
    return file && std::fwrite(data, 1, size, file.get()) == size && std::fclose(file.release()) == 0;
}

}  // namespace

// Decodes to RGB, fits the picture into NV12 of the requested size and, for IMG_DECODE_RGB565,
// converts that in place. With a null out->imgPtr it allocates the pixels, and the caller owns
// them after a success. On failure the descriptor in `out` keeps its old values, though a buffer
// the caller supplied may already have been written to.
uint32_t ImgDecodeFromFile(const char* path, ICImageDef* out, uint32_t width, uint32_t height, uint32_t mode, uint32_t,
                           uint32_t* orientation) {
    if (out == nullptr) return 0;
    const Stream file = openStream(path, "rb");
    if (!file) {
        printf_wy("can't openE\n");
        return 0;
    }
    // Done before decoding, so the orientation is set even when the picture then cannot be
    // decoded.
    if (orientation != nullptr) *orientation = readExifOrientation(path);
    Picture rgb;
    if (!readStill(file.get(), rgb)) return 0;

    const PictureSize size{width, height};
    Bytes allocated;
    if (out->imgPtr == nullptr) {
        // The RGB565 length serves both modes, since turnIntoRgb565 writes its larger result over
        // the NV12 pixels.
        allocated = Bytes::zeroed(size.rgb565Bytes());
        if (!allocated) {
            logNoWorkingBuffer(size.rgb565Bytes());
            return 0;
        }
    }
    ICImageDef picture = describePicture(size, IC_FORMAT_YCbCr420_LP, allocated ? allocated.data() : out->imgPtr);
    if (!fitStill(rgb, picture) || (mode == IMG_DECODE_RGB565 && !turnIntoRgb565(picture))) return 0;
    // Ownership leaves `allocated` only now; the earlier returns let it free the pixels.
    if (allocated) picture.imgPtr = allocated.release();
    *out = picture;
    return 1;
}

// Stretches the picture to exactly the given size. A buffer that the caller put in `out` is not
// used: the descriptor is overwritten first, so a later failure leaves imgPtr null, and a success
// leaves new pixels that the caller owns.
uint32_t ImgDecodeFromFile_Black_Image(const char* path, ICImageDef* out, uint32_t width, uint32_t height,
                                       uint32_t mode) {
    if (path == nullptr || out == nullptr) return 0;
    *out = {width, height, IC_FORMAT_RGB565, nullptr, nullptr};
    const Stream file = openStream(path, "rb");
    if (!file) {
        std::fprintf(stderr, "can't open %s\n", path);
        return 0;
    }
    Picture rgb;
    if (!readStill(file.get(), rgb)) return 0;

    Bytes pixels = stretchAsRgb565(rgb, {width, height});
    // For other modes the RGB565 pixels are moved in and freed when the conversion returns. A
    // failed conversion gives an empty array, which the next line catches.
    if (pixels && mode != IMG_DECODE_RGB565) pixels = convertToNv12(std::move(pixels), {width, height});
    if (!pixels) return 0;
    out->imgPtr = pixels.release();
    printf_wy("returning true from ImgDecodeFromFile_Black_Image");
    return 1;
}

uint32_t ImgDecodeFromBuffer_Player(uint32_t transition, ImgRgb565Out* out) {
    if (out == nullptr || out->pixels == nullptr) return 0;
    char path[128];
    // The longest name, "splithorizonal", gives a path of 83 characters, which fits with its
    // terminator.
    std::snprintf(path, sizeof path, "/data/data/com.zet.android.app.wy/files/videoeditor_transition_%s_q.jpg",
                  maskName(transition));
    const Stream file = openStream(path, "rb");
    return file && readMask(file.get(), *out) == JpegResult::kDone;
}

// Writes the data to the temporary file, closes it and reads it back as a mask. The pixels go to
// the buffer that the caller supplies in `out`.
uint32_t ImgDecodeFromBuffer(uint32_t, ImgRgb565Out* out, const uint8_t* data, uint32_t size) {
    if (out == nullptr || out->pixels == nullptr || data == nullptr || !writeTemporaryJpeg(data, size)) return 0;
    Stream file = openTemporaryJpeg("rb");
    if (!file) return 0;
    const JpegResult result = readMask(file.get(), *out);
    if (result == JpegResult::kDamaged) printf_wy("line %d setjmp_buffer failure", __LINE__);
    if (result == JpegResult::kNoMemory) printf_wy("outbuf_888 is NULL");
    if (result != JpegResult::kDone) return 0;
    // Closes the file before it is removed. A failed decode has returned by now and leaves the
    // file, which the next call truncates by opening it with "wb". Failing to remove it is logged
    // and does not change the result.
    file.reset();
    if (!wy_remove_file(kTemporaryJpeg)) printf_wy("%s", kTemporaryJpeg);
    printf_wy("Image Decode Success");
    return 1;
}

// Answers 1 or -1, never 0, so the result cannot be tested as a bool.
int32_t IF_Find_If_JPEG(const char* path) {
    constexpr int32_t kNoJpeg = -1;
    if (path == nullptr) return kNoJpeg;
    Descriptor file(path, WY_FILE_READ);
    if (!file) {
        printf_wy("open failed\n");
        return kNoJpeg;
    }
    // Starts as zeros, so that a read of fewer than two bytes cannot match the marker below,
    // although `count` is not looked at.
    uint8_t marker[2] = {};
    int32_t count = 0;
    if (!wy_read(file.get(), marker, sizeof marker, &count)) {
        printf_wy("read failed\n");
        return kNoJpeg;
    }
    if (marker[0] == 0xFF && marker[1] == 0xD8) {  // start of image
        printf_wy("JPEG file\n");
        return 1;
    }
    printf_wy("NOT JPEG file\n");
    file.close();
    printf_wy("WYS_close  file done\n");
    return kNoJpeg;
}
