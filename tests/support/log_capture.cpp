/*
 * Registers a listener with the host's log and stores a copy of each line. The mutex lets threads
 * log while a test reads.
 */
#include "support/log_capture.h"

#include <algorithm>

#include "nuvorel/host/log.h"

namespace nuvorel::test {

LogCapture::LogCapture() {
    host::setLogListener([this](int priority, const char* tag, const char* text) {
        const std::lock_guard lock(mutex_);
        lines_.push_back({priority, tag, text});
    });
}

LogCapture::~LogCapture() {
    // The listener holds `this`, so it is taken out before the members are destroyed.
    host::setLogListener(nullptr);
}

std::vector<LogCapture::Line> LogCapture::lines() const {
    const std::lock_guard lock(mutex_);
    return lines_;
}

size_t LogCapture::count(std::string_view text) const {
    const std::lock_guard lock(mutex_);
    return std::count_if(lines_.begin(), lines_.end(),
                         [text](const Line& line) { return line.text.find(text) != std::string::npos; });
}

}  // namespace nuvorel::test
