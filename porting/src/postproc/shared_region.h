// The KELM, Zelmar3 and Zelmar4 back ends each keep one region of ION memory for all their surfaces: the destination
// picture at its start, the source picture behind that.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace nuvorel::postproc {

/// The size of the destination area and so the offset of the source area: 1920 x 1088 at two bytes a pixel.
inline constexpr uint32_t kDestinationBytes = 0x3FC000;

/// @return IonMemorySize as the allocators want it.
uint32_t regionBytes();

/// @return whether a region of `size` bytes has room for both pictures.
bool regionHolds(uint32_t size, uint32_t sourceBytes, uint32_t destinationBytes);

/// Counts a back end's surfaces.
class SlotTable {
public:
    /// @return the lowest free slot, which is then taken.
    std::optional<uint32_t> take();
    void release(uint32_t slot) { available_[slot] = true; }

private:
    std::array<bool, 4> available_ = {true, true, true, true};
};

}  // namespace nuvorel::postproc
