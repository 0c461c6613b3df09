#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace nuvorel::test {

/// Collects what any thread writes to the system log while it lives. One capture at a time.
class LogCapture {
public:
    struct Line {
        int priority;
        std::string tag;  ///< Empty for an untagged line.
        std::string text;

        bool operator==(const Line&) const = default;
    };

    LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture();

    std::vector<Line> lines() const;
    /// @return how many lines contain `text`.
    size_t count(std::string_view text) const;
    bool contains(std::string_view text) const { return count(text) > 0; }

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace nuvorel::test
