#pragma once

#include <new>
#include <type_traits>

#include "nuvorel/mmc_os_al_wy.h"

namespace nuvorel::amrnb {

/// @return a record in its initial state, for destroyRecord; null when memory is exhausted.
template <class Record, class... Arguments>
Record* createRecord(Arguments... arguments) {
    static_assert(std::is_trivially_destructible_v<Record>);
    void* block = tolv_mmc_os_al_malloc(sizeof(Record));
    return block != nullptr ? new (block) Record{arguments...} : nullptr;
}

/// Frees the record and clears the pointer. Null is ignored.
template <class Record>
void destroyRecord(Record** record) {
    if (record == nullptr) return;
    tolv_mmc_os_al_free(*record);
    *record = nullptr;
}

}  // namespace nuvorel::amrnb
