/*
 * Gathers what differs between the two summarizers in a table of a logger, labels and thread
 * functions, so that shared steps need no branches for it. FaceWorkers keeps a reference to its
 * dialect, which must therefore outlive it, as the two constants do.
 */
#pragma once

#include "nuvorel/VsOsal.h"
#include "nuvorel/summary_threads.h"
#include "services/log.h"

namespace nuvorel {

/// The two summarizers share their steps, but each has its own log and thread wrappers.
struct Dialect {
    Logger log;
    const char* instanceName;
    // Heads the table of faces that FaceWorkers::collect logs.
    const char* faceColumn;
    void (*initAttributes)(pthread_attr_t*);
    void (*destroyAttributes)(pthread_attr_t*);
    void (*createThread)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    void (*nameThread)(pthread_t, const char*);
    void (*joinThread)(pthread_t);
};

// Designated initializers must follow the order of the fields, so reordering Dialect means
// reordering both tables.
inline constexpr Dialect kClassDialect = {
    .log = printf_vs,
    .instanceName = "mSInstance",
    .faceColumn = "faceParam",
    .initAttributes = vs_osal_vid_Attrib_init,
    .destroyAttributes = vs_osal_vid_threadAttribs_destroy,
    .createThread = vs_osal_vid_threads_create,
    .nameThread = vs_osal_vid_threads_name,
    .joinThread = vs_osal_vid_threads_destroy,
};

inline constexpr Dialect kProceduralDialect = {
    .log = printf_wy,
    .instanceName = "gSInstance",
    .faceColumn = "faceparam",
    .initAttributes = vs_vid_Attrib_init,
    .destroyAttributes = vs_vid_threadAttribs_destroy,
    .createThread = vs_vid_threads_create,
    .nameThread = vs_vid_threads_name,
    .joinThread = vs_vid_threads_destroy,
};

}  // namespace nuvorel
