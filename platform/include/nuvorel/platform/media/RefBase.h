// Reference counting, which holds every object of the media framework but its buffers.
#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "nuvorel/api.h"

namespace android {

/// An object made with `new` that deletes itself when its last sp goes. Any thread may add and drop references.
class NUVOREL_API RefBase {
public:
    RefBase(const RefBase&) = delete;
    RefBase& operator=(const RefBase&) = delete;

    void incStrong() const;
    void decStrong() const;

protected:
    RefBase() = default;
    virtual ~RefBase();

private:
    mutable std::atomic<int32_t> references_{0};
};

/// A strong reference, or null. One sp is used by one thread at a time.
template <class T>
class sp {
public:
    sp() = default;
    sp(T* object) : object_(object) {
        if (object_ != nullptr) object_->incStrong();
    }
    sp(const sp& other) : sp(other.object_) {}
    sp(sp&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <std::derived_from<T> Derived>
    sp(const sp<Derived>& other) : sp(other.get()) {}
    sp& operator=(sp other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~sp() {
        if (object_ != nullptr) object_->decStrong();
    }

    void clear() { *this = nullptr; }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const sp&) const = default;
    bool operator==(std::nullptr_t) const { return object_ == nullptr; }

private:
    T* object_ = nullptr;
};

/// Base of the framework's own classes that the engine makes with `new`, which then answers null without memory.
class NUVOREL_API FallibleNew {
public:
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;
};

}  // namespace android
