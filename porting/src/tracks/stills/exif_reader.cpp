/*
 * Reads the orientation tag from a JPEG file's Exif data with libexif and turns it into clockwise
 * degrees. A file without usable data counts as upright.
 */
#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include <memory>

#include "nuvorel/platform/storage.h"
#include "nuvorel/wys_util.h"
#include "tracks/stills/readers.h"

namespace nuvorel {
namespace {

enum OrientationTag : uint16_t { kNoTag = 0, kUpsideDown = 3, kTurnRight = 6, kTurnLeft = 8 };

uint16_t readOrientationTag(const char* path) {
    // exif_data_unref drops the only reference on each return path; `entry` points into this data
    // and must not outlive it.
    const std::unique_ptr<ExifData, void (*)(ExifData*)> exif(
        exif_data_new_from_file(platform::systemPath(path).c_str()), exif_data_unref);
    if (!exif) return kNoTag;
    // The other directory with such a tag describes the embedded thumbnail.
    const ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    // The format and size are checked before two bytes are read as a short.
    if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->size < sizeof(ExifShort)) return kNoTag;
    // The file chooses its byte order: the bytes 00 06 mean 6 in big-endian data but 1536 in
    // little-endian data.
    return exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
}

uint32_t degreesOf(uint16_t tag) {
    switch (tag) {
        case kTurnRight: return 90;
        case kUpsideDown: return 180;
        case kTurnLeft: return 270;
        default: return 0;
    }
}

}  // namespace

uint32_t readExifOrientation(const char* path) {
    const uint16_t tag = readOrientationTag(path);
    const uint32_t degrees = degreesOf(tag);
    printf_wy(" ReadJpegFile has to be DONE: Exif Orientation and Angle of Orientation is %d\t %d\n", tag, degrees);
    return degrees;
}

}  // namespace nuvorel
