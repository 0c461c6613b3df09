// What the two halves of the thumbnail utility share.
#pragma once

#include <cstdint>

#include "nuvorel/KrMediaInfo.h"
#include "nuvorel/result_codes.h"
#include "nuvorel/wys_util.h"

namespace nuvorel {

inline constexpr uint32_t kThumbnailWidth = 320;
inline constexpr uint32_t kThumbnailHeight = 240;

inline bool isStill(krFileType type) {
    return type == KR_FILE_JPG || type == KR_FILE_PNG || type == KR_FILE_BMP;
}

/// Logs `message` when a step has failed. @return the step's result.
inline uint32_t logged(uint32_t result, const char* message) {
    if (result != kSuccess) printf_wy("%s", message);
    return result;
}

/// The same, with the result behind the message.
inline uint32_t loggedWithCode(uint32_t result, const char* message) {
    if (result != kSuccess) printf_wy("%s 0x%x", message, result);
    return result;
}

}  // namespace nuvorel
