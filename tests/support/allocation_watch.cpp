/*
 * Wraps the C allocation functions and keeps one ledger of the blocks they hand out. While a watch
 * has the ledger switched on, account() counts each wrapped allocation, may refuse it and records
 * its size, and frees take the block out again. The watch object has no state of its own: its
 * constructor resets the shared ledger, and its getters read it under the mutex.
 */
#include "support/allocation_watch.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "nuvorel/api.h"

namespace {

struct Ledger {
    size_t failing = 0;
    size_t count = 0;
    size_t liveBytes = 0;
    size_t peakBytes = 0;
    // The map allocates its nodes while ledgerMutex is held, so those allocations must not come
    // back through the wrappers: they would lock the same mutex again.
    std::unordered_map<void*, size_t> blocks;

    void forget(void* block) {
        // Null and blocks from before the watch have no entry and leave liveBytes alone.
        if (const auto entry = blocks.extract(block)) liveBytes -= entry.mapped();
    }
};

// Relaxed, so that an idle watch does not order the threads that ThreadSanitizer is checking.
std::atomic<bool> watching = false;
std::mutex ledgerMutex;
Ledger ledger;

template <class Allocate>
void* account(size_t size, void* replaced, Allocate allocate) {
    if (!watching.load(std::memory_order_relaxed)) return allocate();
    const std::lock_guard lock(ledgerMutex);
    // The count is at least 1 here, so a `failing` of 0 never matches. Refusing before allocate()
    // leaves a block under realloc valid and still recorded.
    if (++ledger.count == ledger.failing) return nullptr;
    void* block = allocate();
    if (block == nullptr) return nullptr;
    // Comes before the new entry because realloc may return the same address. Growing 100 bytes to
    // 150 takes liveBytes from 100 to 0 to 150.
    ledger.forget(replaced);
    ledger.blocks[block] = size;
    ledger.liveBytes += size;
    ledger.peakBytes = std::max(ledger.peakBytes, ledger.liveBytes);
    return block;
}

}  // namespace

extern "C" {

void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void __real_free(void* block);

// Under a sanitizer the linker takes a shared library's calls to mean these, and refuses that if they are hidden. At
// run time those calls still go to the real functions.
NUVOREL_API void* __wrap_malloc(size_t size) {
    return account(size, nullptr, [=] { return __real_malloc(size); });
}

NUVOREL_API void* __wrap_calloc(size_t count, size_t size) {
    // The product may wrap, but then the real calloc returns null and no size is recorded.
    return account(count * size, nullptr, [=] { return __real_calloc(count, size); });
}

NUVOREL_API void* __wrap_realloc(void* block, size_t size) {
    return account(size, block, [=] { return __real_realloc(block, size); });
}

NUVOREL_API void __wrap_free(void* block) {
    if (watching.load(std::memory_order_relaxed)) {
        const std::lock_guard lock(ledgerMutex);
        // Must precede the real free: after that another thread may be given the same address, and
        // its new entry would be erased.
        ledger.forget(block);
    }
    __real_free(block);
}
}

namespace nuvorel::test {

AllocationWatch::AllocationWatch(size_t failing) {
    const std::lock_guard lock(ledgerMutex);
    ledger = {};
    ledger.failing = failing;
    watching = true;
}

AllocationWatch::~AllocationWatch() {
    watching = false;
}

size_t AllocationWatch::count() const {
    const std::lock_guard lock(ledgerMutex);
    return ledger.count;
}

bool AllocationWatch::failed() const {
    const std::lock_guard lock(ledgerMutex);
    return ledger.failing != 0 && ledger.count >= ledger.failing;
}

size_t AllocationWatch::liveBlocks() const {
    const std::lock_guard lock(ledgerMutex);
    return ledger.blocks.size();
}

size_t AllocationWatch::peakBytes() const {
    const std::lock_guard lock(ledgerMutex);
    return ledger.peakBytes;
}

}  // namespace nuvorel::test
