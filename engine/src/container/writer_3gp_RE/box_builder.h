#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "container/RW_porting.h"
#include "container/file_format.h"
#include "nuvorel/bit_stream.h"
#include "nuvorel/wys_util.h"
#include "services/scope_exit.h"

namespace nuvorel::container {

/// Lays out boxes, big-endian, in memory that the caller has made large enough.
class BoxBuilder {
public:
    /// The bytes of a descriptor's length field, each of which holds seven bits.
    enum LengthForm : uint32_t { kShortLength = 1, kLongLength = 4 };

    explicit BoxBuilder(std::span<uint8_t> storage) : stream_{storage.data(), 0, 0}, storage_(storage) {}

    uint32_t size() const { return stream_.u32BitPos / 8; }
    std::span<const uint8_t> built() const { return storage_.first(size()); }

    BoxBuilder& bits(uint32_t value, uint32_t count) {
        rw_put_bits(&stream_, value, count);
        return *this;
    }
    BoxBuilder& u8(uint32_t value) { return bits(value, 8); }
    BoxBuilder& u16(uint32_t value) { return bits(value, 16); }
    BoxBuilder& u32(uint32_t value) { return bits(value, 32); }
    BoxBuilder& littleU16(uint32_t value) {
        u16(value);
        reverse_2_bytes(&storage_[size() - 2]);
        return *this;
    }
    BoxBuilder& littleU32(uint32_t value) { return littleU16(value).littleU16(value >> 16); }

    BoxBuilder& bytes(std::span<const uint8_t> data) {
        std::copy(data.begin(), data.end(), claim(data.size()).begin());
        return *this;
    }
    BoxBuilder& zeros(size_t count) { return text("", count); }
    /// Fills a field of `width` bytes up with zeros.
    BoxBuilder& text(std::string_view letters, size_t width) {
        const auto field = claim(width);
        std::fill(std::copy(letters.begin(), letters.end(), field.begin()), field.end(), 0);
        return *this;
    }

    /// For a box whose contents are not built here.
    BoxBuilder& header(BoxType type, uint32_t boxSize) { return u32(boxSize).u32(static_cast<uint32_t>(type)); }

    /// These three begin a box or descriptor, whose size is stored when the result goes out of scope.
    auto open(BoxType type) {
        const uint32_t start = size();
        header(type, 0);
        return sizePatch(start);
    }
    auto openFull(BoxType type, uint32_t flags = 0) {
        const uint32_t start = size();
        header(type, 0).u32(flags);
        return sizePatch(start);
    }
    auto openDescriptor(DescriptorTag tag, LengthForm form) {
        const auto field = u8(static_cast<uint32_t>(tag)).claim(form);
        return ScopeExit([this, field, start = size()] { storeLength(field, size() - start); });
    }

private:
    struct SizePatch {
        BoxBuilder& builder;
        uint32_t start;

        void operator()() const { write_4_bytes_buf(&builder.storage_[start], builder.size() - start); }
    };

    ScopeExit<SizePatch> sizePatch(uint32_t start) { return ScopeExit(SizePatch{*this, start}); }

    std::span<uint8_t> claim(size_t count) {
        const auto field = storage_.subspan(size(), count);
        stream_.u32BitPos += count * 8;
        return field;
    }

    static void storeLength(std::span<uint8_t> field, uint32_t length) {
        constexpr uint8_t kMoreFollows = 0x80;
        for (auto byte = field.rbegin(); byte != field.rend(); ++byte, length >>= 7) {
            *byte = (length & 0x7F) | (byte == field.rbegin() ? 0 : kMoreFollows);
        }
    }

    BitStreamInfo stream_;
    std::span<uint8_t> storage_;
};

}  // namespace nuvorel::container
