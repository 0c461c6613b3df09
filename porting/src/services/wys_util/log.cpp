/*
 * Sends printf-style messages to the Android log under one of two tags, at error priority
 * throughout. The two ordinary printers read their own flag on each call and stay silent while it
 * is nonzero.
 */
#include "nuvorel/platform/log.h"

#include <cstdarg>

#include "nuvorel/VsOsal.h"
#include "nuvorel/wys_util.h"

namespace {

constexpr const char* kEngineTag = "WY_ENGINE";
constexpr const char* kSummarizerTag = "vs_ENGINE";

}  // namespace

// Only the variadic function itself can collect its arguments.
#define FORWARD_TO_LOG(tag, format)                                  \
    va_list arguments;                                               \
    va_start(arguments, format);                                     \
    __android_log_vprint(ANDROID_LOG_ERROR, tag, format, arguments); \
    va_end(arguments)

void printf_wy(const char* format, ...) {
    if (isUserBinary != 0) return;
    FORWARD_TO_LOG(kEngineTag, format);
}

void printf_vs(const char* format, ...) {
    if (vs_isUserBinary != 0) return;
    FORWARD_TO_LOG(kSummarizerTag, format);
}

// Does not look at either flag, so these messages appear even when printf_wy is silenced.
void printf_error(const char* format, ...) {
    FORWARD_TO_LOG(kEngineTag, format);
}

// These four accept their arguments and discard them, so calls to them log nothing.
void WYS_rw_logs(const char*, ...) {}
void VS_rw_logs(const char*, ...) {}
void printf_wy_ver(const char*, ...) {}
void printf_vs_ver(const char*, ...) {}
