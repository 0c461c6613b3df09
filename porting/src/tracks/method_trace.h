#pragma once

#include "services/log.h"

namespace nuvorel {

/// Logs a method's begin, and its end when it goes out of scope.
class [[nodiscard]] MethodTrace {
public:
    MethodTrace(const char* className, const char* method) : className_(className), method_(method) {
        LOG_VERBOSE("%s::%s() begin", className_, method_);
    }
    MethodTrace(const MethodTrace&) = delete;
    MethodTrace& operator=(const MethodTrace&) = delete;
    ~MethodTrace() { LOG_VERBOSE("%s::%s() end", className_, method_); }

private:
    const char* className_;
    const char* method_;
};

}  // namespace nuvorel
