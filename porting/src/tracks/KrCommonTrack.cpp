/*
 * Shares one OMX client among all users in the process by counting them: the first connects it and
 * the last disconnects it. The client and the count are touched only under clientLock, so calls
 * may come from several threads.
 */
#include "nuvorel/KrCommonTrack.h"

#include <mutex>

#include "nuvorel/result_codes.h"
#include "services/log.h"

namespace {

android::OMXClient client;
std::mutex clientLock;
uint16_t useCount = 0;

}  // namespace

uint32_t KrCommonTrack::connectOMXClient() {
    const std::lock_guard lock(clientLock);
    LOG_VERBOSE("KrCommonTrack::connectOMXClient begin and count is %d", useCount);
    if (useCount == 0) {
        LOG_VERBOSE("KrCommonTrack::connectOMXClient connect now");
        client.connect();  // A failure shows as a null interface, from which no codec is made.
    }
    // Counted whether or not the connection worked, so every connect call needs its own
    // disconnect.
    ++useCount;
    LOG_VERBOSE("KrCommonTrack::connectOMXClient end and count is %d", useCount);
    return nuvorel::kSuccess;
}

uint32_t KrCommonTrack::disconnectOMXClient() {
    LOG_VERBOSE("KrCommonTrack::disconnectOMXClient before the lock");
    const std::lock_guard lock(clientLock);
    LOG_VERBOSE("KrCommonTrack::disconnectOMXClient begin and count is %d", useCount);
    // The test for zero keeps a surplus call from wrapping the 16-bit count to 65535.
    if (useCount != 0 && --useCount == 0) client.disconnect();
    LOG_VERBOSE("KrCommonTrack::disconnectOMXClient end and count is %d", useCount);
    return nuvorel::kSuccess;
}

android::sp<android::IOMX> KrCommonTrack::getOMXInterface() {
    const std::lock_guard lock(clientLock);
    LOG_VERBOSE("KrCommonTrack::getOMXInterface begin and count is %d", useCount);
    if (useCount == 0) return nullptr;
    LOG_VERBOSE("KrCommonTrack::getOMXInterface returning OMX interface");
    return client.interface();
}
