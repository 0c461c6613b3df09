/*
 * Takes one picture through a V4L2 output device, with source and destination given as physical
 * addresses. A conversion sets the source, then the destination, and then runs the one-shot call,
 * which queues the single buffer requested along with the source. Nothing is kept here between the
 * calls: the settings live in the driver, behind the descriptor. The buffers have to be released
 * before the next conversion, because a V4L2 driver may refuse a new format while it still holds
 * some.
 */
#include "postproc/wy_qmix/device.h"

#include "nuvorel/wys_util.h"
#include "postproc/log.h"

namespace nuvorel::postproc {
namespace {

/// The only version that can crop anywhere but at the top-left corner.
constexpr uint32_t kVersionWithCropOffset = 80;

/// `failure` is the log's format; it may take the request's result.
bool request(int fd, uint32_t code, void* argument, const char* failure) {
    const int result = platform::controlDevice(fd, code, argument);
    if (result < 0) printf_wy(failure, result);
    return result >= 0;
}

v4l2_rect v4l2RectOf(const Rect& rect) {
    return {rect.x, rect.y, static_cast<uint32_t>(rect.width), static_cast<uint32_t>(rect.height)};
}

// In V4L2 a count of 0 frees the buffers, so this one request serves both for setting up and for
// clearing.
bool requestBuffers(int fd, uint32_t count, const char* failure) {
    v4l2_requestbuffers buffers{};
    buffers.count = count;
    buffers.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
    buffers.memory = V4L2_MEMORY_USERPTR;
    return request(fd, VIDIOC_REQBUFS, &buffers, failure);
}

// The zeroed index names buffer 0, the only one that is ever requested.
v4l2_buffer sourceBuffer() {
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
    buffer.memory = V4L2_MEMORY_USERPTR;
    return buffer;
}

int qmix_v4l2_stream_on(int fd, uint32_t type) {
    return request(fd, VIDIOC_STREAMON, &type, "Error in VIDIOC_STREAMON\n") ? 0 : -1;
}

int qmix_v4l2_queue(int fd, const QmixAddresses& source) {
    v4l2_buffer buffer = sourceBuffer();
    // The pointer leads to the record of plane addresses, not to pixels. The record must therefore
    // stay alive until the buffer has been dequeued.
    buffer.m.userptr = reinterpret_cast<uintptr_t>(&source);
    return request(fd, VIDIOC_QBUF, &buffer, "Error in VIDIOC_QBUF : (%d) \n") ? 0 : -1;
}

/// @return the buffer's index, or -1.
int qmix_v4l2_dequeue(int fd) {
    v4l2_buffer buffer = sourceBuffer();
    // Getting the buffer back is the sign that the device has finished with the picture.
    if (!request(fd, VIDIOC_DQBUF, &buffer, "Error in VIDIOC_DQBUF\n")) return -1;
    const auto index = static_cast<int>(buffer.index);
    printf_wy("Error in buf.index %d\n", index);  // no error, whatever it says
    return index;
}

int qmix_v4l2_stream_off(int fd) {
    uint32_t type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
    return request(fd, VIDIOC_STREAMOFF, &type, "Error in VIDIOC_STREAMOFF\n") ? 0 : -1;
}

}  // namespace

int qmix_v4l2_set_src(int fd, uint32_t hw_ver, const QmixPicture& source) {
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
    format.fmt.pix.width = source.fullSize.width;
    format.fmt.pix.height = source.fullSize.height;
    format.fmt.pix.pixelformat = source.fourcc;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    if (!request(fd, VIDIOC_S_FMT, &format, "VIDIOC_S_FMT failed : ret=%d\n")) return -1;

    // Other versions get the size of the crop but not its position: a crop of 640x480 at (100, 50)
    // is read as 640x480 from the corner.
    v4l2_crop crop{V4L2_BUF_TYPE_VIDEO_OUTPUT,
                   v4l2RectOf(hw_ver == kVersionWithCropOffset ? source.rect : Rect::covering(source.rect.size()))};
    if (!request(fd, VIDIOC_S_CROP, &crop, "Error in video VIDIOC_S_CROP (%d)\n")) return -1;
    return requestBuffers(fd, 1, "Error in VIDIOC_REQBUFS (%d)\n") ? 0 : -1;
}

int qmix_v4l2_set_dst(int fd, const QmixPicture& destination, uint32_t rotation, uint32_t physicalAddress) {
    v4l2_control control{V4L2_CID_QMIX_ROTATION, static_cast<int32_t>(rotation)};
    if (!request(fd, VIDIOC_S_CTRL, &control, "Error in video VIDIOC_S_CTRL - rotation (%d)\n")) return -1;

    v4l2_framebuffer frameBuffer{};
    // Read first and then changed in three fields, so that the rest of the record goes back as the
    // driver gave it.
    if (!request(fd, VIDIOC_G_FBUF, &frameBuffer, "Error in video VIDIOC_G_FBUF (%d)\n")) return -1;
    frameBuffer.fmt.width = destination.fullSize.width;
    frameBuffer.fmt.height = destination.fullSize.height;
    frameBuffer.fmt.pixelformat = destination.fourcc;
    if (!request(fd, VIDIOC_S_FBUF, &frameBuffer, "Error in video VIDIOC_S_FBUF (%d)\n")) return -1;

    v4l2_format format{};
    // The overlay window is the part of the frame buffer that the picture fills; the frame's own
    // size was set just above.
    format.type = V4L2_BUF_TYPE_VIDEO_OVERLAY;
    format.fmt.win.w = v4l2RectOf(destination.rect);
    if (!request(fd, VIDIOC_S_FMT, &format, "Error in video VIDIOC_S_FMT (%d)\n")) return -1;

    // The chroma starts right after the luma of the whole padded frame, 921600 bytes on for
    // 1280x720. Both chroma entries are the same, since NV12 keeps Cb and Cr together in one
    // plane.
    const uint32_t chroma = physicalAddress + destination.fullSize.area();
    const QmixAddresses planes{physicalAddress, chroma, chroma};
    control = {V4L2_CID_QMIX_DESTINATION, platform::controlValueOf(&planes)};
    if (const int result = platform::controlDevice(fd, VIDIOC_S_CTRL, &control); result < 0) {
        LOG_QMIX("Error in video VIDIOC_S_CTRL - dst info (%d)\n", result);
        return -1;
    }
    return 0;
}

int qmix_handle_oneshot(int fd, const QmixAddresses& source) {
    // Each step needs the one before it, and the first failure skips the rest. The stream has to
    // be off before the buffers are released below.
    if (qmix_v4l2_stream_on(fd, V4L2_BUF_TYPE_VIDEO_OUTPUT) < 0 || qmix_v4l2_queue(fd, source) < 0 ||
        qmix_v4l2_dequeue(fd) < 0 || qmix_v4l2_stream_off(fd) < 0) {
        return -1;
    }
    return qmix_v4l2_clr_buf(fd);
}

int qmix_v4l2_clr_buf(int fd) {
    // The result is dropped on purpose of the 0 below: by this time the picture is either done or
    // already reported as failed.
    requestBuffers(fd, 0, "Error in VIDIOC_REQBUFS");
    return 0;
}

}  // namespace nuvorel::postproc
