/*
 * Keeps typed values under 32-bit keys in a singly linked list with one item for each key. The
 * setters go through setData, which copies the bytes and tags them with a type. The getters for
 * numbers and rectangles go through findValue, which insists on the same type and size. A lookup
 * walks the list from its front.
 */
#include "nuvorel/platform/media/MetaData.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace android {
namespace {

enum : uint32_t {
    kTypeInt32 = fourCharacterCode("in32"),
    kTypeInt64 = fourCharacterCode("in64"),
    kTypeString = fourCharacterCode("cstr"),
    kTypeRect = fourCharacterCode("rect"),
};

using Rect = std::array<int32_t, 4>;

}  // namespace

struct MetaData::Item : FallibleNew {
    uint32_t key = 0;
    uint32_t type = 0;
    size_t size = 0;
    std::unique_ptr<uint8_t[]> bytes;
    Item* next = nullptr;
};

MetaData::~MetaData() {
    clear();
}

void MetaData::clear() {
    while (first_ != nullptr) delete std::exchange(first_, first_->next);
}

bool MetaData::copyFrom(const MetaData& other) {
    // Without this check clear() would empty the source as well.
    if (&other == this) return true;
    clear();
    for (const Item* item = other.first_; item != nullptr; item = item->next) {
        if (!setData(item->key, item->type, item->bytes.get(), item->size)) {
            // A failed copy leaves the object empty rather than half filled.
            clear();
            return false;
        }
    }
    return true;
}

// Both allocations come before any change to an item, so a failed call leaves the key's earlier
// value as it was. The old bytes live until the new ones are copied, so `data` may point into
// them.
bool MetaData::setData(uint32_t key, uint32_t type, const void* data, size_t size) {
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]);
    if (!bytes) return false;
    // With a size of 0, `data` may be null, which memcpy does not permit.
    if (size > 0) std::memcpy(bytes.get(), data, size);

    // `slot` is the address of a link, so the loop ends either at the link to the key's item or at
    // the null link where a new item is appended.
    Item** slot = &first_;
    while (*slot != nullptr && (*slot)->key != key) slot = &(*slot)->next;
    if (*slot == nullptr) *slot = new Item;
    Item* item = *slot;
    if (item == nullptr) return false;
    item->key = key;
    item->type = type;
    item->size = size;
    item->bytes = std::move(bytes);
    return true;
}

bool MetaData::setInt32(uint32_t key, int32_t value) {
    return setData(key, kTypeInt32, &value, sizeof value);
}

bool MetaData::setInt64(uint32_t key, int64_t value) {
    return setData(key, kTypeInt64, &value, sizeof value);
}

bool MetaData::setCString(uint32_t key, const char* value) {
    // The terminator is stored as well: "abc" takes 4 bytes, and findCString can hand them out
    // without a copy.
    return setData(key, kTypeString, value, std::strlen(value) + 1);
}

bool MetaData::setRect(uint32_t key, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const Rect rect{left, top, right, bottom};
    return setData(key, kTypeRect, rect.data(), sizeof rect);
}

const MetaData::Item* MetaData::find(uint32_t key) const {
    const Item* item = first_;
    while (item != nullptr && item->key != key) item = item->next;
    return item;
}

// The pointer leads into the item, so it is good only until the key is set again or the items are
// cleared.
bool MetaData::findData(uint32_t key, uint32_t* type, const void** data, size_t* size) const {
    const Item* item = find(key);
    if (item == nullptr) return false;
    *type = item->type;
    *data = item->bytes.get();
    *size = item->size;
    return true;
}

bool MetaData::findValue(uint32_t key, uint32_t type, void* value, size_t size) const {
    const Item* item = find(key);
    if (item == nullptr || item->type != type || item->size != size) return false;
    std::memcpy(value, item->bytes.get(), size);
    return true;
}

bool MetaData::findInt32(uint32_t key, int32_t* value) const {
    return findValue(key, kTypeInt32, value, sizeof *value);
}

bool MetaData::findInt64(uint32_t key, int64_t* value) const {
    return findValue(key, kTypeInt64, value, sizeof *value);
}

bool MetaData::findCString(uint32_t key, const char** value) const {
    const Item* item = find(key);
    if (item == nullptr || item->type != kTypeString) return false;
    *value = reinterpret_cast<const char*>(item->bytes.get());
    return true;
}

bool MetaData::findRect(uint32_t key, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const {
    Rect rect;
    if (!findValue(key, kTypeRect, rect.data(), sizeof rect)) return false;
    *left = rect[0];
    *top = rect[1];
    *right = rect[2];
    *bottom = rect[3];
    return true;
}

}  // namespace android
