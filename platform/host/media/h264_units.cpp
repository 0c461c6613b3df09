/*
 * Cuts an H.264 byte stream into its NAL units and puts chosen ones back together. The units are
 * views into the caller's bytes, which must outlive them; only appendUnit() copies.
 */
#include "media/h264_units.h"

#include <cstring>

namespace nuvorel::host::h264 {
namespace {

constexpr uint8_t kLongStartCode[] = {0, 0, 0, 1};
constexpr ByteView kStartCode = ByteView(kLongStartCode).subspan(1);

/// @return the size of `bytes` when there is none.
size_t findStartCode(ByteView bytes) {
    const void* found =
        bytes.empty() ? nullptr : memmem(bytes.data(), bytes.size(), kStartCode.data(), kStartCode.size());
    return found != nullptr ? static_cast<const uint8_t*>(found) - bytes.data() : bytes.size();
}

}  // namespace

std::vector<ByteView> splitAtStartCodes(ByteView bytes) {
    std::vector<ByteView> units;
    // Drops what lies before the first start code; without one, nothing is left and the result is
    // empty.
    bytes = bytes.subspan(findStartCode(bytes));
    while (!bytes.empty()) {
        bytes = bytes.subspan(kStartCode.size());
        // In 0 0 1 67 0 0 0 1 68 the search stops at the last two zeros before the 1, so the unit
        // is 67 0 until the zero is trimmed.
        ByteView unit = bytes.first(findStartCode(bytes));
        bytes = bytes.subspan(unit.size());
        while (!unit.empty() && unit.back() == 0) unit = unit.first(unit.size() - 1);  // no unit ends in a zero
        // Two start codes in a row leave an empty unit, on which typeOf() would read out of
        // bounds.
        if (!unit.empty()) units.push_back(unit);
    }
    return units;
}

void appendUnit(std::vector<uint8_t>& stream, ByteView unit) {
    stream.insert(stream.end(), std::begin(kLongStartCode), std::end(kLongStartCode));
    stream.insert(stream.end(), unit.begin(), unit.end());
}

std::vector<uint8_t> keepUnits(ByteView bytes, bool (*wanted)(ByteView)) {
    std::vector<uint8_t> stream;
    for (const ByteView unit : splitAtStartCodes(bytes)) {
        if (wanted(unit)) appendUnit(stream, unit);
    }
    return stream;
}

}  // namespace nuvorel::host::h264
