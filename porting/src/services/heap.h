// Owners of memory from wy_malloc. Without exceptions the standard containers can only abort when memory runs out, so
// the engine uses these, which report it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>

#include "nuvorel/wys_util.h"

namespace nuvorel {

/// The largest block that wy_malloc can be asked for.
inline constexpr uint64_t kLargestBlock = INT32_MAX;

/// Base of the classes that are made with `new`, which then answers null when memory is exhausted.
class HeapAllocated {
public:
    static void* operator new(size_t size) noexcept { return wy_malloc(static_cast<int32_t>(size)); }
    static void operator delete(void* block) noexcept { wy_free(block); }
};

struct HeapDeleter {
    void operator()(void* block) const { wy_free(block); }
};

/// Owns a plain record or block from wy_malloc.
template <class T>
using HeapPtr = std::unique_ptr<T, HeapDeleter>;

/// @return a plain record with every byte zero, or null.
template <class T>
HeapPtr<T> allocateZeroed() {
    static_assert(std::is_trivially_copyable_v<T>);
    return HeapPtr<T>(static_cast<T*>(wy_calloc(1, sizeof(T))));
}

/// An array of plain values. It tests false while it has no storage: a count of 0 or too large, or no memory.
template <class T>
class HeapArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    HeapArray() = default;
    HeapArray(HeapArray&& other) noexcept : items_(std::move(other.items_)), size_(std::exchange(other.size_, 0)) {}
    HeapArray& operator=(HeapArray&& other) noexcept {
        items_ = std::move(other.items_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }

    static HeapArray uninitialized(uint64_t count) {
        return fits(count) ? HeapArray(wy_malloc(static_cast<int32_t>(count * sizeof(T))), count) : HeapArray();
    }
    static HeapArray zeroed(uint64_t count) {
        return fits(count) ? HeapArray(wy_calloc(static_cast<int32_t>(count), sizeof(T)), count) : HeapArray();
    }

    explicit operator bool() const { return items_ != nullptr; }
    size_t size() const { return size_; }
    T* data() { return items_.get(); }
    const T* data() const { return items_.get(); }
    T* begin() { return data(); }
    const T* begin() const { return data(); }
    T* end() { return data() + size_; }
    const T* end() const { return data() + size_; }
    T& operator[](size_t index) { return span()[index]; }
    const T& operator[](size_t index) const { return span()[index]; }
    std::span<T> span() { return {data(), size_}; }
    std::span<const T> span() const { return {data(), size_}; }

    /// Hands the storage to a caller who frees it with wy_free.
    [[nodiscard]] T* release() {
        size_ = 0;
        return items_.release();
    }

private:
    HeapArray(void* block, uint64_t count)
        : items_(static_cast<T*>(block)), size_(block != nullptr ? static_cast<size_t>(count) : 0) {}

    static bool fits(uint64_t count) { return count <= kLargestBlock / sizeof(T); }

    HeapPtr<T> items_;
    size_t size_ = 0;
};

/// A growing list of plain values.
template <class T>
class HeapVector {
public:
    HeapVector() = default;
    HeapVector(HeapVector&& other) noexcept
        : storage_(std::move(other.storage_)), size_(std::exchange(other.size_, 0)) {}
    HeapVector& operator=(HeapVector&& other) noexcept {
        storage_ = std::move(other.storage_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }

    /// @return false, with the list unchanged, when memory is exhausted.
    [[nodiscard]] bool append(T value) {
        if (size_ == storage_.size() && !reserve(std::max<uint64_t>(kFirstCapacity, uint64_t{2} * size_))) return false;
        storage_[size_++] = value;
        return true;
    }

    /// Makes room for `capacity` values in all. @return false, with the list unchanged, when memory is exhausted.
    [[nodiscard]] bool reserve(uint64_t capacity) {
        if (capacity <= storage_.size()) return true;
        auto larger = HeapArray<T>::uninitialized(capacity);
        if (!larger) return false;
        std::copy(begin(), end(), larger.begin());
        storage_ = std::move(larger);
        return true;
    }

    /// Keeps the first `count` values, and the storage.
    void truncate(size_t count) { size_ = std::min(size_, count); }

    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    T* data() { return storage_.data(); }
    const T* data() const { return storage_.data(); }
    T* begin() { return data(); }
    const T* begin() const { return data(); }
    T* end() { return data() + size_; }
    const T* end() const { return data() + size_; }
    T& operator[](size_t index) { return span()[index]; }
    const T& operator[](size_t index) const { return span()[index]; }
    T& back() { return span().back(); }
    const T& back() const { return span().back(); }
    std::span<T> span() { return {data(), size_}; }
    std::span<const T> span() const { return {data(), size_}; }

private:
    static constexpr uint64_t kFirstCapacity = 16;

    HeapArray<T> storage_;
    size_t size_ = 0;
};

}  // namespace nuvorel
