/*
 * Reads and writes bit fields of up to 32 bits, most significant bit first, in a byte buffer with
 * one running bit position. Readers and writers share forEachPiece, which cuts a field at the byte
 * boundaries and moves the position. It does not consult u32Len, so its callers must know that the
 * field fits; ShowBitsWY and rw_read_bytes compare with the length themselves.
 */
#include "nuvorel/bit_stream.h"

#include <algorithm>
#include <bit>

#include "container/RW_porting.h"

namespace {

constexpr uint8_t au8Mask[] = {0, 1, 3, 7, 15, 31, 63, 127, 255};
constexpr uint32_t kStuffingByte = 0x7F;
constexpr uint32_t kWidestField = 32;

// The count is taken modulo 256 before the cap, so 40 gives 32 but 257 gives 1.
uint32_t widthOf(uint32_t count) {
    return std::min<uint32_t>(static_cast<uint8_t>(count), kWidestField);
}

uint32_t bitsLeftInByte(const BitStreamInfo& stream) {
    return 8 - stream.u32BitPos % 8;
}

/// The part of a field that lies in one byte.
struct Piece {
    uint8_t& byte;
    uint8_t mask;  ///< Of as many low bits as the piece has.
    uint32_t shiftInByte;
    uint32_t shiftInField;

    uint8_t placed(uint32_t field) const { return static_cast<uint8_t>((field >> shiftInField & mask) << shiftInByte); }
};

/// Moves over a field, most significant piece first.
template <class Visit>
void forEachPiece(BitStreamInfo& stream, uint32_t count, Visit visit) {
    // Twelve bits from bit position 5 fall into pieces of 3, 8 and 1 bits, with shiftInField 9, 1
    // and 0; the last piece has shiftInByte 7.
    for (uint32_t left = widthOf(count); left > 0;) {
        const uint32_t room = bitsLeftInByte(stream);
        const uint32_t width = std::min(room, left);
        left -= width;
        visit(Piece{stream.pu8Buf[stream.u32BitPos / 8], au8Mask[width], room - width, left});
        stream.u32BitPos += width;
    }
}

}  // namespace

uint32_t ReadBits_WY(BitStreamInfo* stream, uint32_t count) {
    uint32_t field = 0;
    forEachPiece(*stream, count, [&](const Piece& piece) {
        field |= static_cast<uint32_t>(piece.byte >> piece.shiftInByte & piece.mask) << piece.shiftInField;
    });
    return field;
}

uint32_t rw_read_bits(BitStreamInfo* stream, uint32_t count) {
    return ReadBits_WY(stream, count);
}

uint32_t Read4Bytes(BitStreamInfo* stream) {
    return ReadBits_WY(stream, 32);
}

uint32_t ShowBitsWY(const BitStreamInfo* stream, uint32_t count) {
    if (uint64_t{stream->u32BitPos} + widthOf(count) > uint64_t{stream->u32Len} * 8) return 0;
    // Reading from a copy leaves the caller's position alone.
    BitStreamInfo ahead = *stream;
    return ReadBits_WY(&ahead, count);
}

void SkipBitsWY(BitStreamInfo* stream, uint32_t count) {
    stream->u32BitPos += static_cast<uint8_t>(count);
}

void rw_skip_bits(BitStreamInfo* stream, uint32_t count) {
    SkipBitsWY(stream, count);
}

uint32_t rw_read_bytes(BitStreamInfo* stream, void* destination, uint32_t length) {
    const uint32_t first = stream->u32BitPos / 8;
    // The 64-bit sum keeps a large length from wrapping past the check.
    if (uint64_t{first} + length > stream->u32Len) return 0;
    nuvorel::container::rw_wrap_Memcpy(destination, stream->pu8Buf + first, static_cast<int32_t>(length));
    stream->u32BitPos += length * 8;
    return 1;
}

uint32_t WYByteAlign(BitStreamInfo* stream) {
    const uint32_t left = bitsLeftInByte(*stream);
    // Off a boundary this goes to the next one. On a boundary it passes a whole byte, and only if
    // that is 0x7F, the stuffing that DoByteAlign writes there.
    if (left < 8 || ShowBitsWY(stream, 8) == kStuffingByte) SkipBitsWY(stream, left);
    return 0;
}

void PutBitsWY(BitStreamInfo* stream, uint32_t value, uint32_t count) {
    bool first = true;
    forEachPiece(*stream, count, [&](const Piece& piece) {
        // The first byte keeps what it holds, so the field's bits in it must still be 0. Later
        // bytes are replaced whole, which also clears the bits after the field, as suits
        // appending.
        piece.byte = (first ? piece.byte : 0) | piece.placed(value);
        first = false;
    });
}

void rw_put_bits(BitStreamInfo* stream, uint32_t value, uint32_t count) {
    forEachPiece(*stream, count, [&](const Piece& piece) {
        // Changes the field's own bits only, so a value can be replaced amid finished data.
        piece.byte = (piece.byte & ~piece.placed(UINT32_MAX)) | piece.placed(value);
    });
}

void rw_rew_put_bits_loc(BitStreamInfo* stream) {
    stream->u32BitPos = 0;
}

uint32_t DoByteAlign(BitStreamInfo* stream) {
    const uint32_t left = bitsLeftInByte(*stream);
    // Writes a 0 and then ones up to the boundary: 011 with 3 bits left, a full 0x7F on a
    // boundary.
    PutBitsWY(stream, au8Mask[left - 1], left);
    return 0;
}

uint32_t log2bin(uint32_t value) {
    // Gives the number of bits that hold the value, not its logarithm: 8 gives 4 and 0 gives 0.
    return std::bit_width(value);
}
