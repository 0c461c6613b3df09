// A media file whose streams and decoder do what the test says, for all that no real file brings about.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "nuvorel/host/media.h"
#include "support/files.h"

namespace nuvorel::test {

using Format = android::sp<android::MetaData>;

Format makeFormat(const char* mime, std::initializer_list<std::pair<uint32_t, int32_t>> values = {},
                  int64_t milliseconds = 0);

/// The answer to one read.
struct Step {
    android::status_t status = android::OK;
    int64_t milliseconds = -1;  ///< Negative for no buffer.
    Bytes bytes{};
    Format format{};  ///< Holds from this read on.

    /// A frame filled with the low byte of its time.
    static Step frame(int64_t milliseconds, size_t size = 6) {
        return {android::OK, milliseconds, Bytes(size, static_cast<uint8_t>(milliseconds))};
    }
    static Step change(Format format) { return {android::INFO_FORMAT_CHANGED, -1, {}, std::move(format)}; }
};

/// While it lives, every file holds these streams.
struct ScriptedFile {
    explicit ScriptedFile(std::vector<Format> formats, std::deque<Step> script = {});

    std::string path;
    std::vector<Format> streams;
    Format decodedFormat;    ///< At first that of the first stream.
    std::deque<Step> steps;  ///< The stream ends behind them.
    bool isProtected = false;
    bool hasDecoder = true;
    std::vector<std::pair<int64_t, int>> seeks;  ///< The microseconds and mode of each read that sought.

private:
    host::ScopedMediaSubstitutes substitutes_;
};

}  // namespace nuvorel::test
