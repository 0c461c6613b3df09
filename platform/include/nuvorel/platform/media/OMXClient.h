#pragma once

#include "nuvorel/api.h"
#include "nuvorel/platform/media/MediaDefs.h"
#include "nuvorel/platform/media/RefBase.h"

namespace android {

/// The codec service's interface, which OMXCodec::Create asks for. Codecs outlive the connection that it came from.
class NUVOREL_API IOMX : public RefBase {
protected:
    ~IOMX() override;
};

/// A connection to the codec service. Constructing it does no work. One thread uses it at a time.
class NUVOREL_API OMXClient {
public:
    /// @return OK, or UNKNOWN_ERROR when the service cannot be reached.
    status_t connect();
    void disconnect();

    /// @return null unless connected.
    sp<IOMX> interface() const { return interface_; }

private:
    sp<IOMX> interface_;
};

}  // namespace android
