#include <cerrno>

#include "nuvorel/VsOsal.h"

namespace {

bool check(const char* wrapper, const char* call, int result) {
    if (result != 0) printf_vs("%s %s failed ret = %d ", wrapper, call, result);
    return result == 0;
}

template <class Operation>
void whileLocked(const char* wrapper, pthread_mutex_t* mutex, Operation operation) {
    if (!check(wrapper, "pthread_mutex_lock", pthread_mutex_lock(mutex))) return;
    operation(wrapper);
    check(wrapper, "pthread_mutex_unlock", pthread_mutex_unlock(mutex));
}

}  // namespace

void vs_osal_vid_mutexs_init(pthread_mutex_t* mutex) {
    check(__func__, "pthread_mutex_init", pthread_mutex_init(mutex, nullptr));
}

void vs_osal_vid_mutexs_dinit(pthread_mutex_t* mutex) {
    check(__func__, "pthread_mutex_destroy", pthread_mutex_destroy(mutex));
}

void vs_mutex_lock(pthread_mutex_t* mutex) {
    check("vs_osal_update_opcount", "pthread_mutex_lock", pthread_mutex_lock(mutex));
}

void vs_mutex_unlock(pthread_mutex_t* mutex) {
    check("vs_osal_update_opcount", "pthread_mutex_unlock", pthread_mutex_unlock(mutex));
}

void vs_osal_vid_cond_variables_init(pthread_cond_t* condition) {
    check(__func__, "pthread_cond_init", pthread_cond_init(condition, nullptr));
}

void vs_osal_vid_cond_variables_dinit(pthread_cond_t* condition) {
    check(__func__, "pthread_cond_destroy", pthread_cond_destroy(condition));
}

void vs_osal_timedwait_on_signal(pthread_mutex_t* mutex, pthread_cond_t* condition, const timespec* deadline) {
    whileLocked(__func__, mutex, [&](const char* wrapper) {
        const int result = pthread_cond_timedwait(condition, mutex, deadline);
        if (result != ETIMEDOUT) check(wrapper, "pthread_cond_timedwait", result);
    });
}

void vs_osal_send_signal(pthread_mutex_t* mutex, pthread_cond_t* condition) {
    whileLocked(__func__, mutex,
                [&](const char* wrapper) { check(wrapper, "pthread_cond_signal", pthread_cond_signal(condition)); });
}

void vs_osal_update_opcount(pthread_mutex_t* mutex, int32_t* counter, int32_t value) {
    whileLocked(__func__, mutex, [&](const char* wrapper) {
        if (counter == nullptr) {
            printf_vs("%s pointer to opcount is NULL", wrapper);
        } else {
            *counter = value;
        }
    });
}

void vs_osal_vid_Attrib_init(pthread_attr_t* attributes) {
    check(__func__, "pthread_attr_init", pthread_attr_init(attributes));
    check(__func__, "pthread_attr_setdetachstate", pthread_attr_setdetachstate(attributes, PTHREAD_CREATE_JOINABLE));
}

void vs_osal_vid_threadAttribs_destroy(pthread_attr_t* attributes) {
    check(__func__, "pthread_attr_destroy", pthread_attr_destroy(attributes));
}

void vs_osal_vid_threads_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*entry)(void*),
                                void* argument) {
    if (!check(__func__, "pthread_create", pthread_create(thread, attributes, entry, argument))) *thread = {};
}

void vs_osal_vid_threads_name(pthread_t thread, const char* name) {
    if (thread != pthread_t{}) check(__func__, "pthread_setname_np", pthread_setname_np(thread, name));
}

void vs_osal_vid_threads_destroy(pthread_t thread) {
    if (thread != pthread_t{}) check(__func__, "pthread_join", pthread_join(thread, nullptr));
}

void vs_vid_thread_exit() {
    pthread_exit(nullptr);
}

void vs_osal_vid_thread_exit() {
    vs_vid_thread_exit();
}
