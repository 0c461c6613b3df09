/*
 * Puts a CountedSource between each decoder and its source, all adding to one atomic counter;
 * encoders keep their source as it is.
 */
#include "support/fed_frames.h"

namespace nuvorel::test {

android::status_t CountedSource::read(android::MediaBuffer** buffer, const ReadOptions* options) {
    const android::status_t status = real_->read(buffer, options);
    // Reads that end in any other status are not counted.
    if (status == android::OK) ++count_;
    return status;
}

FedFrames::FedFrames()
    : substitutes_({.codec = [this](const host::CodecRequest& request) {
          host::CodecRequest counted = request;
          if (!request.encoder) counted.source = new CountedSource(request.source, count_);
          return host::makeCodec(counted);
      }}) {}

}  // namespace nuvorel::test
