/*
 * Offers C string operations and big-endian access to 32-bit values. The string functions pass
 * their pointers on unchecked, so null is not allowed, and the copying ones rely on the
 * destination being large enough.
 */
#include <algorithm>
#include <cstring>
#include <string_view>

#include "nuvorel/wys_util.h"
#include "services/text.h"

int32_t wy_strcmp(const char* a, const char* b) {
    // Gives 1 for equal strings and 0 otherwise, with no ordering, unlike strcmp.
    return std::strcmp(a, b) == 0;
}

int32_t wy_stricmp(const char* a, const char* b) {
    const std::string_view left = a;
    const std::string_view right = b;
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](char x, char y) { return nuvorel::toLowerAscii(x) == nuvorel::toLowerAscii(y); });
}

char* wy_strcpy(char* destination, const char* source) {
    return std::strcpy(destination, source);
}

char* wy_strncpy(char* destination, const char* source, int32_t count) {
    // Pads with zeros up to count, but writes no terminator when the source has count or more
    // characters.
    return count < 1 ? destination : std::strncpy(destination, source, count);
}

char* wy_strcat(char* destination, const char* source) {
    return std::strcat(destination, source);
}

const char* wy_strstr(const char* haystack, const char* needle) {
    return std::strstr(haystack, needle);
}

int32_t wy_strlen(const char* text) {
    return static_cast<int32_t>(std::strlen(text));
}

int32_t compare_4_bytes(uint32_t value, const void* bytes) {
    return read_4_bytes_buf(bytes) == value;
}

uint32_t read_4_bytes_buf(const void* bytes) {
    const auto* in = static_cast<const uint8_t*>(bytes);
    // The bytes 00 00 01 02 give 258 on any processor, and the address need not be aligned.
    return uint32_t{in[0]} << 24 | uint32_t{in[1]} << 16 | uint32_t{in[2]} << 8 | in[3];
}

void write_4_bytes_buf(void* bytes, uint32_t value) {
    auto* out = static_cast<uint8_t*>(bytes);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}
