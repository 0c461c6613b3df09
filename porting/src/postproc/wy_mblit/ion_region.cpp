/*
 * Takes one ION buffer through client, allocation and mapping, and undoes these steps in reverse
 * order. loadIonSymbols must have succeeded before allocate is called. The fields record how far
 * allocate came, so release undoes just that much and does nothing when called again.
 */
#include "postproc/wy_mblit/ion_region.h"

#include <sys/mman.h>

#include "nuvorel/wys_util.h"
#include "postproc/symbols.h"

namespace nuvorel::postproc {
namespace {

constexpr uint32_t kHeapMask = 1;
constexpr uint32_t kFlags = 7;

}  // namespace

bool IonRegion::loadIonSymbols(void* library) {
    return lookUp(library, "ion_client_create", createClient_) &&
           lookUp(library, "ion_client_destroy", destroyClient_) && lookUp(library, "ion_alloc", alloc_) &&
           lookUp(library, "ion_free", free_) && lookUp(library, "ion_map", map_) &&
           lookUp(library, "ion_unmap", unmap_);
}

bool IonRegion::allocate(uint32_t size) {
    client_ = createClient_();
    printf_wy("wy_ion_client = %d", client_);

    printf_wy("createPP : ION memory with \t2|4 flag\n");
    buffer_ = alloc_(client_, size, 0, kHeapMask, kFlags);
    if (buffer_ < 0) {
        printf_wy("createPP : ION memory allocation failed");
        return false;
    }
    void* address = map_(buffer_, size, 0);
    if (address == MAP_FAILED) {
        printf_wy("createPP : ion_map failed");
        return false;
    }
    // Stored after the check because MAP_FAILED is not null: release() would otherwise try to
    // unmap it.
    address_ = static_cast<uint8_t*>(address);
    size_ = size;
    return true;
}

void IonRegion::release() {
    // The mapping goes first, while the buffer and the client behind it still exist.
    const int32_t result = address_ != nullptr ? unmap_(address_, size_) : 0;
    if (buffer_ >= 0) free_(buffer_);
    if (client_ >= 0) {
        destroyClient_(client_);
        printf_wy("destroyPP= WY_ION_CLIENT ion_client_destroy  SUCCESS with ret=%d\n", result);
    }
    client_ = -1;
    buffer_ = -1;
    size_ = 0;
    address_ = nullptr;
}

}  // namespace nuvorel::postproc
