/*
 * Forwards file, memory, string and clock calls to the wy functions. Most functions pass their
 * arguments straight on; a few reorder them, turn a result round or answer without doing any work.
 */
#include <utility>

#include "container/RW_porting.h"
#include "nuvorel/wys_util.h"

namespace nuvorel::container {

// A mode other than plain read or plain write opens the file for both, so an unknown value is not
// refused here.
int32_t rw_wrap_OpenFile(const char* path, int32_t mode) {
    WYS_rw_logs("File to be openend is %s\n", path);
    return wy_open_file(path, mode == WY_FILE_READ || mode == WY_FILE_WRITE ? mode : WY_FILE_READ_WRITE);
}

// Takes whence before offset, while wy_lseek wants them the other way round; both are integers, so
// a mix-up would still compile.
uint32_t rw_wrap_SeekFile(int32_t descriptor, int32_t whence, int64_t offset) {
    if (wy_lseek(descriptor, offset, whence)) return 1;
    WYS_rw_logs("reader_3gp: fseek failed\n");
    return 0;
}

// Turns a 16-bit field between big-endian and little-endian in place: the bytes 12 34 become 34
// 12. The field must have two bytes, and a second call restores it.
uint32_t reverse_2_bytes(void* field) {
    auto* bytes = static_cast<uint8_t*>(field);
    std::swap(bytes[0], bytes[1]);
    return 1;
}

// clang-format off
int32_t rw_wrap_CreateFile(const char* path, int32_t) { return wy_create_file(path, WY_FILE_READ_WRITE); }
uint32_t rw_wrap_ReadFile(int32_t descriptor, void* buffer, int32_t length, int32_t* count) {
    return wy_read(descriptor, buffer, length, count);
}
uint32_t rw_wrap_WriteFile(int32_t descriptor, const void* buffer, int32_t length) {
    return wy_write(descriptor, buffer, length);
}
int64_t rw_wrap_TellFile(int32_t descriptor) { return wy_tell(descriptor); }
uint32_t rw_wrap_CloseFile(int32_t descriptor) { return wy_close_file(descriptor); }
uint32_t rw_wrap_RemoveFile(const char* path) { return wy_remove_file(path); }
uint32_t rw_create_dir(const char* path) { return RW_CREATE_DIR(path); }
uint32_t rw_remove_dir(const char* path) { return wy_remove_dir(path); }

// These three answer 1 without looking at the path, so the directory steps in Init_RW_Application
// and Dinit_RW_Application succeed without touching the disk.
uint32_t RW_create_RWDIR(const char*) { return 1; }
uint32_t RW_remove_RWDIR(const char*) { return 1; }
uint32_t isMemAvailable(const char*) { return 1; }

void* rw_wrap_Malloc(int32_t size) { return wy_malloc(size); }
void rw_wrap_Free(void* block) { wy_free(block); }
void* rw_wrap_Memset(void* destination, int32_t value, int32_t length) { return wy_memset(destination, value, length); }
void* rw_wrap_Memcpy(void* destination, const void* source, int32_t length) {
    return wy_memcpy(destination, source, length);
}
char* rw_wrap_Strcpy(char* destination, const char* source) { return wy_strcpy(destination, source); }
char* rw_wrap_Strncpy(char* destination, const char* source, int32_t count) {
    return wy_strncpy(destination, source, count);
}
int32_t rw_wrap_Strlen(const char* text) { return wy_strlen(text); }
const char* rw_wrap_Strstr(const char* haystack, const char* needle) { return wy_strstr(haystack, needle); }
// Answers 1 where wy_strcmp gives 0, and 0 otherwise, so the result cannot order two strings.
int32_t rw_wrap_Strcmp(const char* a, const char* b) { return !wy_strcmp(a, b); }
void rw_wrap_Sleep(uint32_t milliseconds) { wy_sleep(milliseconds); }
uint32_t rw_wrap_gettickcount() { return wy_getTickCount(); }
void swap(int32_t& a, int32_t& b) { std::swap(a, b); }
// clang-format on

}  // namespace nuvorel::container
