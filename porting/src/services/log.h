#pragma once

#include "nuvorel/platform/log.h"

/// Lines that go straight to the system log, without a tag and whatever isUserBinary says.
#define LOG_VERBOSE(...) __android_log_print(ANDROID_LOG_VERBOSE, nullptr, __VA_ARGS__)
#define LOG_ERROR(...) __android_log_print(ANDROID_LOG_ERROR, nullptr, __VA_ARGS__)

namespace nuvorel {

/// printf_wy or printf_vs, for code that serves both the engine and the summarizer.
// NOLINTNEXTLINE(modernize-use-using): an alias declaration cannot carry the attribute
typedef void (*Logger)(const char* format, ...) NUVOREL_PRINTF(1);

}  // namespace nuvorel
