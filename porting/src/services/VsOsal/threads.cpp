/*
 * Gives the summarizer its thread, mutex and condition calls by building a short-lived ThreadCalls
 * for each one, with printf_vs as the log and a name to put in failure lines. The ThreadCalls
 * wrappers return nothing, so a failed system call shows up in the log and not at the caller.
 * Mutexes and conditions belong to the caller, who initializes them before use and destroys them
 * afterwards.
 */
#include "nuvorel/VsOsal.h"
#include "services/thread_calls.h"

using nuvorel::ThreadCalls;

void vs_osal_vid_mutexs_init(pthread_mutex_t* mutex) {
    ThreadCalls(printf_vs, __func__).init(mutex);
}

void vs_osal_vid_mutexs_dinit(pthread_mutex_t* mutex) {
    ThreadCalls(printf_vs, __func__).destroy(mutex);
}

// Failures here and in vs_mutex_unlock are logged as vs_osal_update_opcount, so a log line with
// that name can come from any of the three.
void vs_mutex_lock(pthread_mutex_t* mutex) {
    ThreadCalls(printf_vs, "vs_osal_update_opcount").lock(mutex);
}

void vs_mutex_unlock(pthread_mutex_t* mutex) {
    ThreadCalls(printf_vs, "vs_osal_update_opcount").unlock(mutex);
}

void vs_osal_vid_cond_variables_init(pthread_cond_t* condition) {
    ThreadCalls(printf_vs, __func__).init(condition);
}

void vs_osal_vid_cond_variables_dinit(pthread_cond_t* condition) {
    ThreadCalls(printf_vs, __func__).destroy(condition);
}

// The deadline is a point in time, not a length. The caller can't tell a signal from a timeout and
// has to look at its own state afterwards.
void vs_osal_timedwait_on_signal(pthread_mutex_t* mutex, pthread_cond_t* condition, const timespec* deadline) {
    ThreadCalls(printf_vs, __func__).wait(mutex, condition, deadline);
}

// Takes the mutex itself, so a caller that already holds this default, non-recursive mutex would
// block on it.
void vs_osal_send_signal(pthread_mutex_t* mutex, pthread_cond_t* condition) {
    ThreadCalls(printf_vs, __func__).signal(mutex, condition);
}

// Replaces the counter with the value; it does not add to it.
void vs_osal_update_opcount(pthread_mutex_t* mutex, int32_t* counter, int32_t value) {
    ThreadCalls(printf_vs, __func__).store(mutex, counter, value);
}

void vs_osal_vid_Attrib_init(pthread_attr_t* attributes) {
    ThreadCalls(printf_vs, __func__).init(attributes);
}

void vs_osal_vid_threadAttribs_destroy(pthread_attr_t* attributes) {
    ThreadCalls(printf_vs, __func__).destroy(attributes);
}

void vs_osal_vid_threads_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*entry)(void*),
                                void* argument) {
    ThreadCalls(printf_vs, __func__).create(thread, attributes, entry, argument);
}

void vs_osal_vid_threads_name(pthread_t thread, const char* name) {
    ThreadCalls(printf_vs, __func__).name(thread, name);
}

// Waits for the thread to finish by itself; nothing here asks it to stop.
void vs_osal_vid_threads_destroy(pthread_t thread) {
    ThreadCalls(printf_vs, __func__).join(thread);
}

void vs_vid_thread_exit() {
    pthread_exit(nullptr);
}

void vs_osal_vid_thread_exit() {
    vs_vid_thread_exit();
}
