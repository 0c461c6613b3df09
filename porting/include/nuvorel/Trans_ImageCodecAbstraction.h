// Decoding of JPEG stills and transition masks, and the cache of stills decoded ahead of time. Results are 1 for
// success and 0 for failure, a null pointer included, unless a comment says otherwise. Pictures are never rotated.
//
// Any thread may decode a file. The cache has no lock: it must not change while another thread reads it, as an export
// and every still-image track do.
#pragma once

#include <cstdint>

#include "nuvorel/ICImageDef.h"
#include "nuvorel/api.h"

/// Values of `mode`. Any other gives NV12 too.
enum ImgDecodeMode : uint32_t {
    IMG_DECODE_RGB565 = 2,
    IMG_DECODE_NV12 = 5,
};

/// Fits the picture into width x height between black bars. It goes to `out->imgPtr`, which holds 1.5 bytes a pixel (2
/// for RGB565); if that is null, a success leaves a new buffer there for the caller's wy_free. `out` is described as
/// semi-planar in either mode. `orientation`, unless null, receives the clockwise degrees that the Exif data ask for.
NUVOREL_API uint32_t ImgDecodeFromFile(const char* path, ICImageDef* out, uint32_t width, uint32_t height,
                                       uint32_t mode, uint32_t unused, uint32_t* orientation);

/// Stretches the picture over width x height, leaving pure black out of the blending. `out->imgPtr` becomes a new
/// buffer for the caller's wy_free, or null on failure. `out` is described as RGB565 in either mode.
NUVOREL_API uint32_t ImgDecodeFromFile_Black_Image(const char* path, ICImageDef* out, uint32_t width, uint32_t height,
                                                   uint32_t mode);

/// A picture at its own size. Note that the height comes first.
struct ImgRgb565Out {
    uint16_t height;
    uint16_t width;
    uint8_t* pixels;  ///< The caller's, who must know how large a picture to expect: 2 bytes a pixel.
};

/// Decodes the mask of a transition from the application's data folder. An unknown number gives the dissolve.
NUVOREL_API uint32_t ImgDecodeFromBuffer_Player(uint32_t transition, ImgRgb565Out* out);

/// Decodes a JPEG held in memory, by way of a file of a fixed name in the application's data folder: one call at a
/// time. The file stays behind after a failure.
NUVOREL_API uint32_t ImgDecodeFromBuffer(uint32_t unused, ImgRgb565Out* out, const uint8_t* data, uint32_t size);

/// @return 1 when the file begins like a JPEG; else -1.
NUVOREL_API int32_t IF_Find_If_JPEG(const char* path);

// The cache. A key is the path exactly as it was given.

struct pp_info_slot {
    uint8_t* buffer;  ///< NV12; null in a free slot.
    char fileName[256];
    uint32_t width;
    uint32_t height;
};

inline constexpr uint32_t PP_INFO_SLOTS = 32;

/// The slots, from the first VT_predecode_thumbnail_init to wy_appexitfromJNI; else null. Callers only read them.
NUVOREL_API extern pp_info_slot* pp_info;

/// One more than the index of the slot filled last; PP_INFO_SLOTS after finding none free.
NUVOREL_API extern uint32_t importindex;

/// Decodes the file at 1280 x 960 into the first free slot, even if another holds it. Fails when none is free and for
/// a path above 255 characters.
NUVOREL_API uint32_t VT_predecode_thumbnail_init(const char* path);

/// Fills `buffer` with a width x height NV12 picture: stretched from the cache, else fitted from the file, which is
/// not added to the cache. Fails while there is no cache.
NUVOREL_API uint32_t wy_getImage(const char* path, uint8_t* buffer, uint32_t width, uint32_t height);

/// The same with or without a cache, and with the orientation as in ImgDecodeFromFile. The size is only read.
NUVOREL_API uint32_t VT_Decode_Image(const char* path, uint8_t* buffer, const uint32_t* width, const uint32_t* height,
                                     uint32_t unused, uint32_t* orientation);

/// Frees the first slot with that key. Fails when there is none.
NUVOREL_API uint32_t wy_deletedfromSb(const char* path);

/// Frees the whole cache. @return 0 done; 1 there was none.
NUVOREL_API uint32_t wy_appexitfromJNI();
