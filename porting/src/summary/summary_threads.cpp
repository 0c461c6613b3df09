/*
 * Offers thread, mutex and condition operations as free functions, each passing its arguments to a
 * short-lived ThreadCalls built from the log function and the caller's name. `__func__` has to be
 * written in each body, since a shared helper would log its own name instead. The functions return
 * nothing, so a caller cannot learn of a failure from them.
 */
#include "nuvorel/summary_threads.h"

#include "nuvorel/wys_util.h"
#include "services/thread_calls.h"

using nuvorel::ThreadCalls;

void vs_vid_mutexs_init(pthread_mutex_t* mutex) {
    ThreadCalls(printf_wy, __func__).init(mutex);
}

void vs_vid_mutexs_dinit(pthread_mutex_t* mutex) {
    ThreadCalls(printf_wy, __func__).destroy(mutex);
}

void vs_vid_cond_variables_init(pthread_cond_t* condition) {
    ThreadCalls(printf_wy, __func__).init(condition);
}

void vs_vid_cond_variables_dinit(pthread_cond_t* condition) {
    ThreadCalls(printf_wy, __func__).destroy(condition);
}

void vs_timedwait_on_signal(pthread_mutex_t* mutex, pthread_cond_t* condition, const timespec* deadline) {
    ThreadCalls(printf_wy, __func__).wait(mutex, condition, deadline);
}

void vs_send_signal(pthread_mutex_t* mutex, pthread_cond_t* condition) {
    ThreadCalls(printf_wy, __func__).signal(mutex, condition);
}

// The value is handed to store as it is; nothing here adds it to the old count.
void vs_update_opcount(pthread_mutex_t* mutex, int32_t* counter, int32_t value) {
    ThreadCalls(printf_wy, __func__).store(mutex, counter, value);
}

void vs_vid_Attrib_init(pthread_attr_t* attributes) {
    ThreadCalls(printf_wy, __func__).init(attributes);
}

void vs_vid_threadAttribs_destroy(pthread_attr_t* attributes) {
    ThreadCalls(printf_wy, __func__).destroy(attributes);
}

// The argument pointer is passed on as given, so what it points to must stay valid for the thread.
void vs_vid_threads_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*entry)(void*), void* argument) {
    ThreadCalls(printf_wy, __func__).create(thread, attributes, entry, argument);
}

void vs_vid_threads_name(pthread_t thread, const char* name) {
    ThreadCalls(printf_wy, __func__).name(thread, name);
}

void vs_vid_threads_destroy(pthread_t thread) {
    ThreadCalls(printf_wy, __func__).join(thread);
}
