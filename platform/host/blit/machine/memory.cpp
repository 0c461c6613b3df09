/*
 * Hands out heap blocks under invented 32-bit physical addresses and translates between the two. A
 * map ordered by address is the only record: allocation takes the first gap in it, and lookups
 * walk it by physical address or by host pointer. The mutex is held only during each call, so a
 * span from memoryAt is good just until its block is freed.
 */
#include "memory.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <new>

#include "nuvorel/host/blit.h"

namespace nuvorel {
namespace {

constexpr uint32_t kFirstAddress = 0x40000000;
constexpr uint32_t kEndAddress = 0x7FFF0000;
constexpr uint32_t kPage = 4096;

std::mutex blocksMutex;

/// By physical address. Never destroyed: an application may release its back end from a static destructor.
std::map<uint32_t, std::span<uint8_t>>& blocks() {
    static auto& all = *new std::map<uint32_t, std::span<uint8_t>>;
    return all;
}

}  // namespace

uint32_t blit::allocateBlock(size_t size) {
    const std::lock_guard lock(blocksMutex);
    uint32_t address = kFirstAddress;
    for (const auto& [start, block] : blocks()) {
        // Blocks start on page boundaries, so the gap is a multiple of kPage, and a size below it
        // still fits after the rounding in the next line.
        if (size < start - address) break;
        // At least one byte stays free behind each block: one of 4096 bytes takes up (1 + 1) *
        // 4096 = 8192, so that its end address belongs to no neighbour.
        address = start + (block.size() / kPage + 1) * kPage;
    }
    if (size == 0 || size >= kEndAddress - address) return 0;
    auto* bytes = new (std::nothrow) uint8_t[size];
    if (bytes == nullptr) return 0;
    blocks()[address] = {bytes, size};
    return address;
}

bool blit::freeBlock(uint32_t physicalAddress) {
    const std::lock_guard lock(blocksMutex);
    const auto block = blocks().extract(physicalAddress);
    if (block) delete[] block.mapped().data();
    return !block.empty();
}

std::span<uint8_t> blit::memoryAt(uint32_t physicalAddress) {
    const std::lock_guard lock(blocksMutex);
    for (const auto& [start, block] : blocks()) {
        // An address below the start wraps to a huge offset, so one comparison covers both ends.
        if (const uint32_t offset = physicalAddress - start; offset < block.size()) return block.subspan(offset);
    }
    return {};
}

bool blit::isReachable(const void* address, uint64_t length) {
    const std::lock_guard lock(blocksMutex);
    return std::any_of(blocks().begin(), blocks().end(), [&](const auto& entry) {
        const std::span<uint8_t> block = entry.second;
        const uintptr_t offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(block.data());
        // Comparing with what remains of the block avoids a sum that a huge length could overflow.
        return offset < block.size() && length <= block.size() - offset;
    });
}

std::vector<size_t> host::hardwareBlockSizes() {
    const std::lock_guard lock(blocksMutex);
    std::vector<size_t> sizes;
    for (const auto& entry : blocks()) sizes.push_back(entry.second.size());
    return sizes;
}

}  // namespace nuvorel
