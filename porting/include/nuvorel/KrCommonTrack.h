// The process's one connection to the platform's codec service, shared by count. Any thread may call these.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/platform/media/OMXClient.h"

class NUVOREL_API KrCommonTrack {
public:
    /// Counts one more user; the first connects. @return 1, also when connecting failed.
    static uint32_t connectOMXClient();

    /// Counts one user less; the last disconnects. Without users it does nothing. @return 1.
    static uint32_t disconnectOMXClient();

    /// @return what OMXCodec::Create needs, to be dropped after it; null without users or when connecting failed.
    static android::sp<android::IOMX> getOMXInterface();

    virtual ~KrCommonTrack() = default;
};
