// The system log. Any thread may write to it.
#pragma once

#include <cstdarg>

#include "nuvorel/api.h"

enum android_LogPriority : int {
    ANDROID_LOG_VERBOSE = 2,
    ANDROID_LOG_DEBUG = 3,
    ANDROID_LOG_INFO = 4,
    ANDROID_LOG_WARN = 5,
    ANDROID_LOG_ERROR = 6,
};

extern "C" {

/// Writes one line. `tag` may be null.
/// @return 1 when the line went somewhere, else 0.
NUVOREL_API int __android_log_print(int priority, const char* tag, const char* format, ...) NUVOREL_PRINTF(3);

/// The same with the arguments already collected.
NUVOREL_API int __android_log_vprint(int priority, const char* tag, const char* format, va_list arguments)
    __attribute__((format(printf, 3, 0)));
}
