/*
 * Translates between the codec's enumerations and their names. The three functions that give a
 * name share one bounds-checked lookup, and str2mode searches the mode table the other way. Beware
 * of the results: the lookups return 1 for success, but str2mode returns 0.
 */
#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "nuvorel/amrnb_frames.h"

namespace {

// Each in the order of its enumeration.
constexpr std::array kModeNames{"MR475", "MR515", "MR59", "MR67", "MR74", "MR795", "MR102", "MR122", "MRDTX"};
constexpr std::array kTxNames{"TX_SPEECH_GOOD",     "TX_SID_FIRST",  "TX_SID_UPDATE", "TX_NO_DATA",
                              "TX_SPEECH_DEGRADED", "TX_SPEECH_BAD", "TX_SID_BAD",    "TX_ONSET"};
constexpr std::array kRxNames{"RX_SPEECH_GOOD", "RX_SPEECH_DEGRADED", "RX_ONSET",   "RX_SPEECH_BAD",
                              "RX_SID_FIRST",   "RX_SID_UPDATE",      "RX_SID_BAD", "RX_NO_DATA"};

int32_t nameOf(std::span<const char* const> names, int32_t value, const char** name) {
    // As unsigned, a negative value becomes larger than any table, so one comparison covers both
    // ends.
    const auto index = static_cast<uint32_t>(value);
    *name = index < names.size() ? names[index] : nullptr;
    return *name != nullptr ? 1 : 0;
}

}  // namespace

int32_t mode2str(int32_t value, const char** name) {
    return nameOf(kModeNames, value, name);
}

int32_t txframe2str(int32_t value, const char** name) {
    return nameOf(kTxNames, value, name);
}

int32_t rxframe2str(int32_t value, const char** name) {
    return nameOf(kRxNames, value, name);
}

int32_t str2mode(const char* name, AMRNBMode* value) {
    if (name == nullptr) return 1;
    // The whole name must match, case included. When none does, `value` is left as it was.
    const auto* found = std::find(kModeNames.begin(), kModeNames.end(), std::string_view(name));
    if (found == kModeNames.end()) return 1;
    *value = static_cast<AMRNBMode>(found - kModeNames.begin());
    return 0;
}
