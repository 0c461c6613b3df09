// Reading and writing bits, most significant first. The caller owns the state and its buffer; any thread may use a
// state of its own. `count` is taken modulo 256 and is at most 32. Nothing checks u32Len unless a comment says so.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"

struct BitStreamInfo {
    uint8_t* pu8Buf;
    uint32_t u32Len;     ///< The valid bytes.
    uint32_t u32BitPos;  ///< 0 is the most significant bit of the first byte.
};

/// Both answer the next bits and move past them.
NUVOREL_API uint32_t ReadBits_WY(BitStreamInfo* stream, uint32_t count);
NUVOREL_API uint32_t rw_read_bits(BitStreamInfo* stream, uint32_t count);
NUVOREL_API uint32_t Read4Bytes(BitStreamInfo* stream);
/// @return the next bits, without moving; 0 when fewer remain before u32Len.
NUVOREL_API uint32_t ShowBitsWY(const BitStreamInfo* stream, uint32_t count);
NUVOREL_API void SkipBitsWY(BitStreamInfo* stream, uint32_t count);
NUVOREL_API void rw_skip_bits(BitStreamInfo* stream, uint32_t count);
/// Copies `length` bytes from the one that holds the position on, and moves as far.
/// @return 1; 0, with nothing done, when they do not lie before u32Len.
NUVOREL_API uint32_t rw_read_bytes(BitStreamInfo* stream, void* destination, uint32_t length);
/// Moves past MPEG-4 stuffing: the rest of a begun byte, or a whole byte 0x7F before u32Len. @return 0.
NUVOREL_API uint32_t WYByteAlign(BitStreamInfo* stream);

/// Writes the low bits of `value`. They are ORed into the byte at the position, which must be clear from there on;
/// further bytes are overwritten whole.
NUVOREL_API void PutBitsWY(BitStreamInfo* stream, uint32_t value, uint32_t count);
/// Writes the low bits of `value` over whatever is there, and leaves all other bits alone.
NUVOREL_API void rw_put_bits(BitStreamInfo* stream, uint32_t value, uint32_t count);
/// Moves back to the first bit.
NUVOREL_API void rw_rew_put_bits_loc(BitStreamInfo* stream);
/// Writes MPEG-4 stuffing as PutBitsWY would: a 0, then 1s up to the next byte boundary. @return 0.
NUVOREL_API uint32_t DoByteAlign(BitStreamInfo* stream);

/// @return the number of significant bits of `value`; 0 for 0.
NUVOREL_API uint32_t log2bin(uint32_t value);
