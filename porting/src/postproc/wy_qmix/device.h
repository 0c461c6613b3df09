// The requests that make up one conversion on the QMIX device. Each logs its failure and answers -1 for it, else 0.
#pragma once

#include <cstdint>

#include "nuvorel/platform/video_device.h"
#include "postproc/geometry.h"

namespace nuvorel::postproc {

struct QmixPicture {
    Size fullSize;
    Rect rect;
    uint32_t fourcc;
};

int qmix_v4l2_set_src(int fd, uint32_t hw_ver, const QmixPicture& source);
int qmix_v4l2_set_dst(int fd, const QmixPicture& destination, uint32_t rotation, uint32_t physicalAddress);
/// Streams the one source picture through the device. Its buffers are released afterwards, unless that failed.
int qmix_handle_oneshot(int fd, const QmixAddresses& source);
/// Releases the device's buffers. @return 0, even on failure.
int qmix_v4l2_clr_buf(int fd);

}  // namespace nuvorel::postproc
