/*
 * Formats each log line once and passes it to standard error, if the environment asks for that,
 * and to the listener, if one is set. The atomic flag lets a line that nobody wants return before
 * any formatting or locking.
 */
#include "nuvorel/platform/log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "nuvorel/host/log.h"

namespace {

constexpr size_t kLongestLine = 1024;

std::mutex listenerMutex;
nuvorel::host::LogListener currentListener;
std::atomic<bool> hasListener = false;

bool printsToStandardError() {
    // The environment is read on the first call only; later changes to it have no effect.
    static const bool enabled = [] {
        const char* setting = std::getenv("NUVOREL_LOG");
        return setting != nullptr && setting[0] != '\0' && std::strcmp(setting, "0") != 0;
    }();
    return enabled;
}

char letterOf(int priority) {
    // ANDROID_LOG_INFO is 4, so index 2 gives 'I'; 7 is out of range and gives '?'.
    return priority >= ANDROID_LOG_VERBOSE && priority <= ANDROID_LOG_ERROR ? "VDIWE"[priority - ANDROID_LOG_VERBOSE]
                                                                            : '?';
}

}  // namespace

void nuvorel::host::setLogListener(LogListener listener) {
    const std::lock_guard lock(listenerMutex);
    currentListener = std::move(listener);
    hasListener = static_cast<bool>(currentListener);
}

int __android_log_vprint(int priority, const char* tag, const char* format, va_list arguments) {
    if (!hasListener && !printsToStandardError()) return 0;

    char text[kLongestLine];
    // Text beyond 1023 characters is cut off.
    std::vsnprintf(text, sizeof text, format, arguments);
    if (tag == nullptr) tag = "";

    // Held while the listener runs, so a listener must neither log nor set a listener: the mutex
    // is not recursive.
    const std::lock_guard lock(listenerMutex);
    if (printsToStandardError()) std::fprintf(stderr, "%c/%s: %s\n", letterOf(priority), tag, text);
    // Checked again under the lock, as the listener may have been removed since the first test.
    if (currentListener) currentListener(priority, tag, text);
    return 1;
}

int __android_log_print(int priority, const char* tag, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int written = __android_log_vprint(priority, tag, format, arguments);
    va_end(arguments);
    return written;
}
