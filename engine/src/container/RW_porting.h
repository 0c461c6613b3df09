// What the container library needs of the system, in terms of the helpers of wys_util.h, whose rules of ownership
// hold here too. Any thread may call these. Results are 1 for success and 0 for failure unless a comment says
// otherwise.
#pragma once

#include <pthread.h>

#include <cstdint>

namespace nuvorel::container {

/// The descriptor of a file that is not open.
inline constexpr int32_t RW_INVALID_FH = -1;

// Files and directories.

/// `mode` is 2 to read or 4 to write; any other number opens for both. Never creates. @return a descriptor, or -1.
int32_t rw_wrap_OpenFile(const char* path, int32_t mode);
/// Opens for reading and writing whatever `mode` says; creates, but never truncates. @return a descriptor, or -1.
int32_t rw_wrap_CreateFile(const char* path, int32_t mode);
/// @return 1 when any bytes were read, with their number in `count`.
uint32_t rw_wrap_ReadFile(int32_t descriptor, void* buffer, int32_t length, int32_t* count);
/// @return 1 when all bytes were written.
uint32_t rw_wrap_WriteFile(int32_t descriptor, const void* buffer, int32_t length);
/// Mind the order: `whence` comes first.
uint32_t rw_wrap_SeekFile(int32_t descriptor, int32_t whence, int64_t offset);
/// @return the file position, or -1.
int64_t rw_wrap_TellFile(int32_t descriptor);
uint32_t rw_wrap_CloseFile(int32_t descriptor);
uint32_t rw_wrap_RemoveFile(const char* path);
/// Wipes a directory that is already there.
uint32_t rw_create_dir(const char* path);
uint32_t rw_remove_dir(const char* path);

/// Hooks for systems that must prepare a directory or watch its free space. Here they do nothing and answer 1.
uint32_t RW_create_RWDIR(const char* path);
uint32_t RW_remove_RWDIR(const char* path);
uint32_t isMemAvailable(const char* path);

// Memory, strings and time: each answers what its wy_ namesake does, but for rw_wrap_Strcmp.

void* rw_wrap_Malloc(int32_t size);
void rw_wrap_Free(void* block);
void* rw_wrap_Memset(void* destination, int32_t value, int32_t length);
void* rw_wrap_Memcpy(void* destination, const void* source, int32_t length);
char* rw_wrap_Strcpy(char* destination, const char* source);
char* rw_wrap_Strncpy(char* destination, const char* source, int32_t count);
int32_t rw_wrap_Strlen(const char* text);
const char* rw_wrap_Strstr(const char* haystack, const char* needle);
/// @return 0 equal, 1 different: the reverse of wy_strcmp.
int32_t rw_wrap_Strcmp(const char* a, const char* b);
void rw_wrap_Sleep(uint32_t milliseconds);
uint32_t rw_wrap_gettickcount();
void swap(int32_t& a, int32_t& b);
/// Exchanges the two bytes of a 16-bit field in place. @return 1.
uint32_t reverse_2_bytes(void* field);

// The one mutex that all writers share. It lives from its first user's wy_create_mutex to its last user's
// wy_destroy_mutex.

/// @return the shared mutex, with one user more; null when it cannot be initialised.
pthread_mutex_t* wy_create_mutex();
uint32_t wy_acquire_mutex(pthread_mutex_t* mutex);
uint32_t wy_release_mutex(pthread_mutex_t* mutex);
/// @return 0 for null too.
uint32_t wy_destroy_mutex(pthread_mutex_t* mutex);

/// Fills an empty slot with the shared mutex, and leaves a filled one alone.
void rw_wrap_InitRWWriterMutex_RE(pthread_mutex_t** slot);
/// For an empty slot both do nothing and answer 1.
uint32_t rw_wrap_AcquireRWWriterMutex_RE(pthread_mutex_t** slot);
uint32_t rw_wrap_ReleaseRWWriterMutex_RE(pthread_mutex_t** slot);
/// Gives up a filled slot's mutex and empties the slot.
void rw_wrap_DinitRWWriterMutex_RE(pthread_mutex_t** slot);

/// The same for callers that hold the mutex itself. @return `mutex`; for null, the result of wy_create_mutex.
pthread_mutex_t* rw_wrap_InitRWReaderMutex_RE(pthread_mutex_t* mutex);
/// For null both do nothing and answer 1.
uint32_t rw_wrap_AcquireRWReaderMutex_RE(pthread_mutex_t* mutex);
uint32_t rw_wrap_ReleaseRWReaderMutex_RE(pthread_mutex_t* mutex);
/// @return as wy_destroy_mutex.
uint32_t rw_wrap_DinitRWReaderMutex_RE(pthread_mutex_t* mutex);

}  // namespace nuvorel::container
