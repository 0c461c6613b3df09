// The summarizer's operating-system layer. It logs through printf_vs.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <ctime>

#include "nuvorel/api.h"
#include "nuvorel/wys_util.h"

// The summarizer's names for the helpers of wys_util.h, which documents them.

using vs_DateTime = TmDateTime;

NUVOREL_API void* vs_malloc(int32_t size, const char* file = nullptr, int32_t line = 0);
NUVOREL_API void* vs_calloc(int32_t count, int32_t size, const char* file = nullptr, int32_t line = 0);
NUVOREL_API void* vs_realloc(void* block, int32_t size);
NUVOREL_API void vs_free(void* block, const char* file = nullptr, int32_t line = 0);
NUVOREL_API void* vs_memcpy(void* destination, const void* source, int32_t length, const char* file = nullptr,
                            int32_t line = 0);
NUVOREL_API void* vs_memset(void* destination, int32_t value, int32_t length, const char* file = nullptr,
                            int32_t line = 0);
NUVOREL_API void* vs_memmove(void* destination, const void* source, int32_t length);
NUVOREL_API int32_t vs_memcmp(const void* a, const void* b, int32_t length);

NUVOREL_API int32_t vs_strcmp(const char* a, const char* b);
NUVOREL_API int32_t vs_stricmp(const char* a, const char* b);
NUVOREL_API char* vs_strcpy(char* destination, const char* source);
NUVOREL_API char* vs_strncpy(char* destination, const char* source, int32_t count);
NUVOREL_API char* vs_strcat(char* destination, const char* source);
NUVOREL_API const char* vs_strstr(const char* haystack, const char* needle);
NUVOREL_API int32_t vs_strlen(const char* text);
NUVOREL_API int32_t vs_compare_4_bytes(uint32_t value, const void* bytes);
NUVOREL_API uint32_t vs_read_4_bytes_buf(const void* bytes);
NUVOREL_API void vs_write_4_bytes_buf(void* bytes, uint32_t value);

NUVOREL_API double vs_get_time();
NUVOREL_API void vs_get_time(vs_DateTime* now);
NUVOREL_API uint32_t vs_getTickCount();
NUVOREL_API void vs_sleep(uint32_t milliseconds);
NUVOREL_API float vs_normalized_rand();
NUVOREL_API void* VS_getdate(void* value);
/// Has a counter and a name buffer of its own.
NUVOREL_API char* VS_get_tempfilename_time(const char* directory, const char* extension);

/// Writes under the tag "vs_ENGINE"; silent while vs_isUserBinary is set.
NUVOREL_API void printf_vs(const char* format, ...) NUVOREL_PRINTF(1);
NUVOREL_API void VS_rw_logs(const char* format, ...) NUVOREL_PRINTF(1);
NUVOREL_API void printf_vs_ver(const char* format, ...) NUVOREL_PRINTF(1);

NUVOREL_API int32_t vs_open_file(const char* path, int32_t mode);
NUVOREL_API int32_t vs_create_file(const char* path, int32_t mode);
NUVOREL_API int32_t vs_read(int32_t descriptor, void* buffer, int32_t length, int32_t* count);
NUVOREL_API int32_t vs_write(int32_t descriptor, const void* buffer, int32_t length);
NUVOREL_API int32_t vs_lseek(int32_t descriptor, int64_t offset, int32_t whence);
NUVOREL_API int64_t vs_tell(int32_t descriptor);
NUVOREL_API int32_t vs_close_file(int32_t descriptor);
NUVOREL_API int32_t vs_get_file_properties(const char* path, uint32_t* size);
NUVOREL_API uint32_t VS_GetFileStat(const char* path);
NUVOREL_API int32_t vs_file_copy(const char* source, const char* destination);
NUVOREL_API int32_t vs_removs_file(const char* path);
NUVOREL_API int32_t vs_rename_file(const char* oldPath, const char* newPath);
NUVOREL_API void vs_getfile_ext(const char* path, char* extension, int32_t size);
NUVOREL_API const char* vs_findFileName(const char* path);

NUVOREL_API int32_t vs_create_dir(const char* path);
NUVOREL_API int32_t VS_RW_CREATE_DIR(const char* path);
NUVOREL_API int32_t vs_Create_MMDir(const char* path);
NUVOREL_API int32_t vs_removs_dir(const char* path);
NUVOREL_API DIR* vs_open_dir(const char* path);
NUVOREL_API int32_t vs_close_dir(DIR* directory);

/// Both reverse the order of the four bytes.
NUVOREL_API uint32_t vs_htonl(uint32_t value);
NUVOREL_API uint32_t vs_ntohl(uint32_t value);

// Threads, mutexes and conditions. The caller owns every object it passes. Failures are logged, not returned; an
// operation whose lock fails is left undone.

NUVOREL_API void vs_osal_vid_mutexs_init(pthread_mutex_t* mutex);
NUVOREL_API void vs_osal_vid_mutexs_dinit(pthread_mutex_t* mutex);
NUVOREL_API void vs_mutex_lock(pthread_mutex_t* mutex);
NUVOREL_API void vs_mutex_unlock(pthread_mutex_t* mutex);

NUVOREL_API void vs_osal_vid_cond_variables_init(pthread_cond_t* condition);
NUVOREL_API void vs_osal_vid_cond_variables_dinit(pthread_cond_t* condition);
/// Takes the mutex and waits until the condition is signalled or the real-time clock reaches `deadline`.
NUVOREL_API void vs_osal_timedwait_on_signal(pthread_mutex_t* mutex, pthread_cond_t* condition,
                                             const timespec* deadline);
/// Wakes one waiter, under the mutex.
NUVOREL_API void vs_osal_send_signal(pthread_mutex_t* mutex, pthread_cond_t* condition);
/// Stores `value` in `counter`, under the mutex.
NUVOREL_API void vs_osal_update_opcount(pthread_mutex_t* mutex, int32_t* counter, int32_t value);

/// Prepares the attributes of a joinable thread.
NUVOREL_API void vs_osal_vid_Attrib_init(pthread_attr_t* attributes);
NUVOREL_API void vs_osal_vid_threadAttribs_destroy(pthread_attr_t* attributes);
/// Starts a thread. `thread` is zero when that failed; naming and joining skip a zero id.
NUVOREL_API void vs_osal_vid_threads_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*entry)(void*),
                                            void* argument);
NUVOREL_API void vs_osal_vid_threads_name(pthread_t thread, const char* name);
/// Joins the thread.
NUVOREL_API void vs_osal_vid_threads_destroy(pthread_t thread);
/// Both end the calling thread without running the destructors of its locals.
[[noreturn]] NUVOREL_API void vs_vid_thread_exit();
[[noreturn]] NUVOREL_API void vs_osal_vid_thread_exit();

/// A named stopwatch that sums its start-stop intervals and logs them. Used by one thread at a time.
class NUVOREL_API vsTimeProfile {
public:
    explicit vsTimeProfile(const char* name);
    ~vsTimeProfile();

    /// Keeps the first 29 characters.
    void setName(const char* name);
    void start();
    void stop();
    /// Clears the total and the count of starts.
    void reset();
    /// @return the total in microseconds; it wraps after 71.6 minutes.
    uint32_t getDurationTillNow() const;
    void printDurationTillNow() const;

private:
    struct Instant {
        int32_t seconds = 0;
        int32_t microseconds = 0;
    };

    static Instant now();

    Instant start_;
    Instant stop_;
    uint32_t lastDuration_ = 0;
    Instant lastDurationParts_;
    uint32_t totalDuration_ = 0;
    int32_t count_ = 0;
    char name_[30] = {};
};
