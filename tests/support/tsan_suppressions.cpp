// FFmpeg's libraries are not instrumented: ThreadSanitizer sees them allocate, copy and free, but not the atomic
// reference counts that order those steps between a codec's threads. Only what they call directly is passed over.
#include "nuvorel/api.h"

extern "C" NUVOREL_API const char* __tsan_default_suppressions() {
    return "called_from_lib:libavcodec.so\n"
           "called_from_lib:libavutil.so\n";
}
