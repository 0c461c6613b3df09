/*
 * Sizes the region that the surfaces share, checks whether a pair of pictures fits into it, and
 * hands out the lowest free slot of a fixed table.
 */
#include "postproc/shared_region.h"

#include <algorithm>

#include "nuvorel/hw_post_processing.h"
#include "services/arithmetic.h"

uint32_t IonMemorySize = 11'985'408;

namespace nuvorel::postproc {

uint32_t regionBytes() {
    return alignUp(IonMemorySize, 8);
}

bool regionHolds(uint32_t size, uint32_t sourceBytes, uint32_t destinationBytes) {
    // The sum is taken in 64 bits, so a huge sourceBytes cannot wrap round to a small total and
    // pass.
    return destinationBytes <= kDestinationBytes && uint64_t{kDestinationBytes} + sourceBytes <= size;
}

std::optional<uint32_t> SlotTable::take() {
    const auto slot = std::find(available_.begin(), available_.end(), true);
    if (slot == available_.end()) return std::nullopt;
    *slot = false;
    return static_cast<uint32_t>(slot - available_.begin());
}

}  // namespace nuvorel::postproc
