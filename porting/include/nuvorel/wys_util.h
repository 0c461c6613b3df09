// The engine's memory, string, time, log, file and directory helpers. VsOsal.h has the summarizer's names for them.
// Any thread may call them unless a comment says otherwise. `file` and `line` name the caller and are ignored.
#pragma once

#include <dirent.h>

#include <cstddef>
#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/globals.h"

// Memory. Blocks are the caller's until wy_free.

/// @return null when `size` is below 1 or memory is exhausted.
NUVOREL_API void* wy_malloc(int32_t size, const char* file = nullptr, int32_t line = 0);
/// @return zeroed memory; null when either number is below 1, their product passes 31 bits or memory is exhausted.
NUVOREL_API void* wy_calloc(int32_t count, int32_t size, const char* file = nullptr, int32_t line = 0);
/// The C library's realloc; null, with the block kept, for a negative size.
NUVOREL_API void* wy_realloc(void* block, int32_t size);
/// Null is ignored.
NUVOREL_API void wy_free(void* block, const char* file = nullptr, int32_t line = 0);

/// Copy, fill and overlapping copy do nothing for a null pointer or a length below 1. All answer `destination`.
NUVOREL_API void* wy_memcpy(void* destination, const void* source, int32_t length, const char* file = nullptr,
                            int32_t line = 0);
NUVOREL_API void* wy_memset(void* destination, int32_t value, int32_t length, const char* file = nullptr,
                            int32_t line = 0);
NUVOREL_API void* wy_memmove(void* destination, const void* source, int32_t length);
/// @return 1 equal; 0 different, a null pointer or a negative length.
NUVOREL_API int32_t wy_memcmp(const void* a, const void* b, int32_t length);
/// Copies `rows` rows of `rowBytes` between two strided pictures.
/// @return `destination`; null, with nothing copied, when any argument is 0.
NUVOREL_API void* WYS_memcpy_multiple(void* destination, const void* source, int32_t sourceStride,
                                      int32_t destinationStride, int32_t rowBytes, int32_t rows);

// Strings and big-endian words.

/// @return 1 equal, 0 different: not the C library's convention.
NUVOREL_API int32_t wy_strcmp(const char* a, const char* b);
/// The same, ignoring the case of ASCII letters.
NUVOREL_API int32_t wy_stricmp(const char* a, const char* b);
/// These five are the C library's.
NUVOREL_API char* wy_strcpy(char* destination, const char* source);
NUVOREL_API char* wy_strncpy(char* destination, const char* source, int32_t count);
NUVOREL_API char* wy_strcat(char* destination, const char* source);
NUVOREL_API const char* wy_strstr(const char* haystack, const char* needle);
NUVOREL_API int32_t wy_strlen(const char* text);

/// @return 1 when the four bytes hold `value`, most significant first; else 0.
NUVOREL_API int32_t compare_4_bytes(uint32_t value, const void* bytes);
NUVOREL_API uint32_t read_4_bytes_buf(const void* bytes);
NUVOREL_API void write_4_bytes_buf(void* bytes, uint32_t value);

// Time and random numbers.

struct TmDateTime {
    int32_t year;   ///< Counted from 1900.
    int32_t month;  ///< 0 to 11.
    int32_t day;    ///< 1 to 31.
    int32_t hour;
    int32_t minute;
    int32_t second;
};

/// @return seconds since the Unix epoch, to the microsecond.
NUVOREL_API double get_time();
/// Fills `now` from the local time.
NUVOREL_API void get_time(TmDateTime* now);
/// @return the seconds of the current minute times 1000. It is no running clock.
NUVOREL_API uint32_t wy_getTickCount();
/// @return a wrapping count of milliseconds; only the difference of two readings means something.
NUVOREL_API uint32_t vt_get_system_tick();
NUVOREL_API void wy_sleep(uint32_t milliseconds);
/// @return a number in [0, 1) drawn from rand().
NUVOREL_API float wy_normalized_rand();
/// @return its argument.
NUVOREL_API void* WYS_getdate(void* value);

/// Makes a name from the local time, a counter and `extension` (which may be null, and brings its own dot). The name
/// does not contain `directory`. Not reentrant: the next call overwrites it.
/// @return null when `directory` is null or the name would pass 1027 characters.
NUVOREL_API char* VT_get_tempfilename_time(const char* directory, const char* extension);

// Logging, at error priority under the tag "WY_ENGINE".

/// Silent while isUserBinary is set.
NUVOREL_API void printf_wy(const char* format, ...) NUVOREL_PRINTF(1);
/// Never silenced.
NUVOREL_API void printf_error(const char* format, ...) NUVOREL_PRINTF(1);
/// The container library's log and the version log: both write nothing.
NUVOREL_API void WYS_rw_logs(const char* format, ...) NUVOREL_PRINTF(1);
NUVOREL_API void printf_wy_ver(const char* format, ...) NUVOREL_PRINTF(1);

// Files. Results are 1 for success and 0 for failure unless a comment says otherwise.

/// No mode truncates. A regular file opened for writing or creation gets the permissions 0664.
enum WyFileMode : int32_t {
    WY_FILE_READ = 2,
    WY_FILE_READ_CREATE = 3,
    WY_FILE_WRITE = 4,
    WY_FILE_WRITE_CREATE = 5,
    WY_FILE_READ_WRITE = 6,
    WY_FILE_READ_WRITE_CREATE = 7,
};

/// @return a descriptor that is the caller's to close; -1 on failure or when `mode` is no WyFileMode.
NUVOREL_API int32_t wy_open_file(const char* path, int32_t mode);
/// The same, but every mode creates a missing file.
NUVOREL_API int32_t wy_create_file(const char* path, int32_t mode);
/// Reads once, up to `length` bytes. @return 1 with their number in `count`; 0 at the end of the file or on an error.
NUVOREL_API int32_t wy_read(int32_t descriptor, void* buffer, int32_t length, int32_t* count);
/// @return 1 only when all `length` bytes were written.
NUVOREL_API int32_t wy_write(int32_t descriptor, const void* buffer, int32_t length);
/// `whence` is SEEK_SET, SEEK_CUR or SEEK_END. A failure is reported on standard output.
NUVOREL_API int32_t wy_lseek(int32_t descriptor, int64_t offset, int32_t whence);
/// @return the file position, or -1.
NUVOREL_API int64_t wy_tell(int32_t descriptor);
NUVOREL_API int32_t wy_close_file(int32_t descriptor);
/// Stores the file's size, when `size` is not null. @return 0 when the file cannot be opened for reading.
NUVOREL_API int32_t wy_get_file_properties(const char* path, uint32_t* size);
/// @return the low 32 bits of the file's size; 0 when it cannot be opened for reading.
NUVOREL_API uint32_t WYS_GetFileStat(const char* path);
/// Replaces the contents of `destination`. Copying a file onto itself fails and touches nothing.
NUVOREL_API int32_t wy_file_copy(const char* source, const char* destination);
NUVOREL_API int32_t wy_remove_file(const char* path);
NUVOREL_API int32_t wy_rename_file(const char* oldPath, const char* newPath);
/// Stores what follows the last dot of `path`, in small letters, cut to fit `size` bytes with its terminator.
NUVOREL_API void wy_getfile_ext(const char* path, char* extension, int32_t size);
/// @return the part of `path` behind the application's data folder; all of it when it lies elsewhere.
NUVOREL_API const char* wy_findFileName(const char* path);

// Directories, with the same results.

/// Fails when the path exists.
NUVOREL_API int32_t wy_create_dir(const char* path);
/// Both make an empty directory, wiping one that is already there as wy_remove_dir does.
NUVOREL_API int32_t RW_CREATE_DIR(const char* path);
NUVOREL_API int32_t wy_Create_MMDir(const char* path);
/// Removes the directory's entries, one level deep, and then the directory.
NUVOREL_API int32_t wy_remove_dir(const char* path);
/// @return a stream that is the caller's to close, or null.
NUVOREL_API DIR* wy_open_dir(const char* path);
NUVOREL_API int32_t wy_close_dir(DIR* directory);
