/*
 * Thread body that drives one writer from start() to stop(), polling in between until both streams
 * have delivered their end. It returns null in every case, so failures show only in the log.
 */
#include "nuvorel/iKrMP4Writter.h"
#include "nuvorel/wys_util.h"

namespace {

constexpr uint32_t kPollMilliseconds = 100;

}  // namespace

void* krWritterThread(void* context) {
    printf_wy("krWritterThread is created");
    iKrMP4Writter* writer = context != nullptr ? static_cast<KrWritterThreadContext*>(context)->writter : nullptr;
    if (writer == nullptr) {
        printf_wy("krWritterThread Invalid arguments");
        return nullptr;
    }
    printf_wy("krWritterThread: start the writter now");
    if (writer->start() != nuvorel::kSuccess) {
        printf_wy("krWritterThread: start the writter failed");
        return nullptr;
    }
    // Ends only after the producers have marked the end of both video and audio.
    while (!writer->reachedEOS()) {
        printf_wy("krWritterThread: thread is Sleeping...");
        wy_sleep(kPollMilliseconds);
    }
    printf_wy("krWritterThread: stop the writter now");
    printf_wy("krWritterThread stopped with the error %d", writer->stop());
    return nullptr;
}
