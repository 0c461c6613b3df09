/*
 * Derives a file's type from its extension and keeps paths in a fixed buffer. The lookup walks one
 * table whose entries carry a bit mask of the users that accept them, so the same path can be
 * known to one caller and unknown to another.
 */
#include "tracks/file_types.h"

#include <cstring>

#include "nuvorel/result_codes.h"
#include "nuvorel/wys_util.h"
#include "services/text.h"

namespace nuvorel {
namespace {

struct Extension {
    const char* text;
    krFileType type;
    // ExtensionSet bits. "jpeg" carries only kImageTrackExtensions, so a lookup for thumbnails
    // answers KR_FILE_UNKNOWN for it, while "jpg" is found.
    uint8_t knownTo;
};

constexpr uint8_t kClip = kVideoTrackExtensions | kAudioTrackExtensions | kThumbnailExtensions;
constexpr uint8_t kStill = kImageTrackExtensions | kThumbnailExtensions;

constexpr Extension kExtensions[] = {
    {"3ga", KR_FILE_3GP, kClip},
    {"m4a", KR_FILE_3GP, kClip},
    {"3gp", KR_FILE_3GP, kClip},
    {"mp4", KR_FILE_3GP, kClip},
    {"3gpp", KR_FILE_3GP, kClip},
    {"3g2", KR_FILE_3GP, kClip},
    {"avi", KR_FILE_AVI, kClip},
    {"wmv", KR_FILE_WMV, kClip},
    {"flv", KR_FILE_FLV, kClip},
    {"asf", KR_FILE_ASF, kClip},
    {"divx", KR_FILE_DIVX, kClip},
    {"ogg", KR_FILE_OGG, kClip},
    {"mkv", KR_FILE_MKV, kClip},
    {"webm", KR_FILE_WEBM, kClip},
    {"m4v", KR_FILE_M4V, kVideoTrackExtensions | kThumbnailExtensions},
    {"mp3", KR_FILE_MP3, kClip},
    {"aac", KR_FILE_AAC, kClip},
    {"wav", KR_FILE_WAV, kClip},
    {"jpg", KR_FILE_JPG, kStill},
    {"jpeg", KR_FILE_JPG, kImageTrackExtensions},
    {"png", KR_FILE_PNG, kStill},
    {"bmp", KR_FILE_BMP, kThumbnailExtensions},
};

}  // namespace

uint32_t getFileType(const char* path, ExtensionSet known, krFileType* type) {
    if (path == nullptr || type == nullptr) return kMissingResource;
    // Zeroed, so that it is a valid empty string if no extension is written; the longest one in
    // the table has four characters.
    char text[12] = {};
    wy_getfile_ext(path, text, sizeof text);
    for (const Extension& extension : kExtensions) {
        // wy_stricmp is used as a truth value here: nonzero means that the texts match, unlike
        // strcmp.
        if ((extension.knownTo & known) != 0 && wy_stricmp(text, extension.text)) {
            *type = extension.type;
            return kSuccess;
        }
    }
    *type = KR_FILE_UNKNOWN;
    return kNoUsableStream;
}

bool StoredPath::assign(const char* path) {
    // The length is checked first: 255 characters fit with their terminator, 256 are refused
    // before the old path is touched.
    return path != nullptr && std::strlen(path) < text_.size() && copyText(text_, path);
}

}  // namespace nuvorel
