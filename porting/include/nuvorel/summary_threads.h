// The procedural summarizer's names for the vs_osal_ wrappers of VsOsal.h, which documents them. These log through
// printf_wy.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <ctime>

#include "nuvorel/api.h"

NUVOREL_API void vs_vid_mutexs_init(pthread_mutex_t* mutex);
NUVOREL_API void vs_vid_mutexs_dinit(pthread_mutex_t* mutex);

NUVOREL_API void vs_vid_cond_variables_init(pthread_cond_t* condition);
NUVOREL_API void vs_vid_cond_variables_dinit(pthread_cond_t* condition);
// A pthread timed wait ends at an absolute time, so two seconds from now is the clock's current
// reading plus 2, not 2. Nothing is returned to tell a signal from a timeout: test the awaited
// state again afterwards.
NUVOREL_API void vs_timedwait_on_signal(pthread_mutex_t* mutex, pthread_cond_t* condition, const timespec* deadline);
NUVOREL_API void vs_send_signal(pthread_mutex_t* mutex, pthread_cond_t* condition);
NUVOREL_API void vs_update_opcount(pthread_mutex_t* mutex, int32_t* counter, int32_t value);

NUVOREL_API void vs_vid_Attrib_init(pthread_attr_t* attributes);
NUVOREL_API void vs_vid_threadAttribs_destroy(pthread_attr_t* attributes);
// `argument` is a bare pointer, so what it points to must live as long as the thread uses it.
NUVOREL_API void vs_vid_threads_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*entry)(void*),
                                       void* argument);
NUVOREL_API void vs_vid_threads_name(pthread_t thread, const char* name);
NUVOREL_API void vs_vid_threads_destroy(pthread_t thread);
