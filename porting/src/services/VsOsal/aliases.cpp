// The summarizer's names for the helpers that write nothing to the log.
#include "nuvorel/VsOsal.h"

// clang-format off
void* vs_malloc(int32_t size, const char*, int32_t) { return wy_malloc(size); }
// The trailing text and number are unnamed because nothing here reads them: they keep the
// signature the callers use and go no further than this call.
void* vs_calloc(int32_t count, int32_t size, const char*, int32_t) { return wy_calloc(count, size); }
void* vs_realloc(void* block, int32_t size) { return wy_realloc(block, size); }
// Blocks from vs_malloc, vs_calloc and vs_realloc come from the wy_ allocator, so they have to
// come back through here or wy_free, not through free or delete.
void vs_free(void* block, const char*, int32_t) { wy_free(block); }
void* vs_memcpy(void* destination, const void* source, int32_t length, const char*, int32_t) {
    return wy_memcpy(destination, source, length);
}
void* vs_memset(void* destination, int32_t value, int32_t length, const char*, int32_t) {
    return wy_memset(destination, value, length);
}
void* vs_memmove(void* destination, const void* source, int32_t length) {
    return wy_memmove(destination, source, length);
}
int32_t vs_memcmp(const void* a, const void* b, int32_t length) { return wy_memcmp(a, b, length); }

int32_t vs_strcmp(const char* a, const char* b) { return wy_strcmp(a, b); }
int32_t vs_stricmp(const char* a, const char* b) { return wy_stricmp(a, b); }
char* vs_strcpy(char* destination, const char* source) { return wy_strcpy(destination, source); }
char* vs_strncpy(char* destination, const char* source, int32_t count) {
    return wy_strncpy(destination, source, count);
}
char* vs_strcat(char* destination, const char* source) { return wy_strcat(destination, source); }
const char* vs_strstr(const char* haystack, const char* needle) { return wy_strstr(haystack, needle); }
int32_t vs_strlen(const char* text) { return wy_strlen(text); }
int32_t vs_compare_4_bytes(uint32_t value, const void* bytes) { return compare_4_bytes(value, bytes); }
uint32_t vs_read_4_bytes_buf(const void* bytes) { return read_4_bytes_buf(bytes); }
// No byte swap happens at this level. The order of the bytes in the buffer is the one
// write_4_bytes_buf uses, so a value that was already passed through vs_htonl is written as
// swapped.
void vs_write_4_bytes_buf(void* bytes, uint32_t value) { write_4_bytes_buf(bytes, value); }
// Swaps unconditionally, which is network order on a little-endian processor: 0x01020304 becomes
// 0x04030201. A big-endian build would need the value left alone.
uint32_t vs_htonl(uint32_t value) { return __builtin_bswap32(value); }
// Reversing four bytes twice restores them, so the one swap serves both directions.
uint32_t vs_ntohl(uint32_t value) { return vs_htonl(value); }

double vs_get_time() { return get_time(); }
// Overloads the function above by its parameter: without an argument the time comes back as a
// number, with one it is written into the caller's record.
void vs_get_time(vs_DateTime* now) { get_time(now); }
uint32_t vs_getTickCount() { return wy_getTickCount(); }
void vs_sleep(uint32_t milliseconds) { wy_sleep(milliseconds); }
float vs_normalized_rand() { return wy_normalized_rand(); }
void* VS_getdate(void* value) { return WYS_getdate(value); }

int32_t vs_open_file(const char* path, int32_t mode) { return wy_open_file(path, mode); }
int32_t vs_create_file(const char* path, int32_t mode) { return wy_create_file(path, mode); }
int32_t vs_write(int32_t descriptor, const void* buffer, int32_t length) {
    return wy_write(descriptor, buffer, length);
}
int32_t vs_lseek(int32_t descriptor, int64_t offset, int32_t whence) { return wy_lseek(descriptor, offset, whence); }
int64_t vs_tell(int32_t descriptor) { return wy_tell(descriptor); }
int32_t vs_get_file_properties(const char* path, uint32_t* size) { return wy_get_file_properties(path, size); }
uint32_t VS_GetFileStat(const char* path) { return WYS_GetFileStat(path); }
// clang-format on
