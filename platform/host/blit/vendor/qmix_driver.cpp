// Stands in for the driver of /dev/video2, the Zelmar4 chips' QMIX scaler.
#include <cerrno>
#include <optional>

#include "blit/core/blitter.h"
#include "blit/machine/calls.h"
#include "blit/machine/devices.h"
#include "blit/machine/memory.h"
#include "nuvorel/platform/video_device.h"

namespace nuvorel::blit {
namespace {

constexpr int32_t kVersion = 0x51;
constexpr Limits kLimits{64, 16};
constexpr uint32_t kRowAlignment = 16;

std::optional<Format> formatOf(uint32_t fourcc) {
    switch (fourcc) {
        case V4L2_PIX_FMT_NV12: return Format::kNv12;
        case V4L2_PIX_FMT_YUV420: return Format::kI420;
        case V4L2_PIX_FMT_RGB565: return Format::kRgb565;
        default: return std::nullopt;
    }
}

/// @return an empty frame for a picture that the block cannot address.
Frame frameOf(uint32_t fourcc, uint32_t width, uint32_t height, const QmixAddresses& planes) {
    const std::optional<Format> format = formatOf(fourcc);
    if (!format || width % kRowAlignment != 0) return {};
    return Frame::gapless(*format, static_cast<int>(width), static_cast<int>(height),
                          {memoryAt(planes.y).data(), memoryAt(planes.cb).data(), memoryAt(planes.cr).data()});
}

Rect rectOf(const v4l2_rect& rect) {
    return {rect.left, rect.top, static_cast<int>(rect.width), static_cast<int>(rect.height)};
}

bool isSourceQueue(uint32_t type, uint32_t memory = V4L2_MEMORY_USERPTR) {
    return type == V4L2_BUF_TYPE_VIDEO_OUTPUT && memory == V4L2_MEMORY_USERPTR;
}

class QmixDriver final : public Driver {
public:
    int control(uint32_t request, void* argument) override {
        switch (request) {
            case VIDIOC_QUERYCAP: return handle("VIDIOC_QUERYCAP", &QmixDriver::describe, argument);
            case VIDIOC_G_FMT: return handle("VIDIOC_G_FMT", &QmixDriver::getFormat, argument);
            case VIDIOC_S_FMT: return handle("VIDIOC_S_FMT", &QmixDriver::setFormat, argument);
            case VIDIOC_S_CROP: return handle("VIDIOC_S_CROP", &QmixDriver::setCrop, argument);
            case VIDIOC_G_CTRL: return handle("VIDIOC_G_CTRL", &QmixDriver::getControl, argument);
            case VIDIOC_S_CTRL: return handle("VIDIOC_S_CTRL", &QmixDriver::setControl, argument);
            case VIDIOC_G_FBUF: return handle("VIDIOC_G_FBUF", &QmixDriver::getFrameBuffer, argument);
            case VIDIOC_S_FBUF: return handle("VIDIOC_S_FBUF", &QmixDriver::setFrameBuffer, argument);
            case VIDIOC_REQBUFS: return handle("VIDIOC_REQBUFS", &QmixDriver::requestBuffers, argument);
            case VIDIOC_STREAMON: return handle("VIDIOC_STREAMON", &QmixDriver::streamOn, argument);
            case VIDIOC_QBUF: return handle("VIDIOC_QBUF", &QmixDriver::queue, argument);
            case VIDIOC_DQBUF: return handle("VIDIOC_DQBUF", &QmixDriver::dequeue, argument);
            case VIDIOC_STREAMOFF: return handle("VIDIOC_STREAMOFF", &QmixDriver::streamOff, argument);
            default: return ENOTTY;
        }
    }

private:
    /// In this order each state includes those before it.
    enum class State { kNoBuffers, kHasBuffers, kStreaming, kQueued };

    template <class Record>
    int handle(const char* name, bool (QmixDriver::*handler)(Record&), void* argument) {
        if (!admitCall(name)) return EIO;
        return (this->*handler)(*static_cast<Record*>(argument)) ? 0 : EINVAL;
    }

    bool describe(v4l2_capability& capability) {
        capability = {};
        capability.capabilities = V4L2_CAP_VIDEO_OVERLAY;
        if (admitCall("V4L2_CAP_STREAMING")) capability.capabilities |= V4L2_CAP_STREAMING;
        if (admitCall("V4L2_CAP_VIDEO_OUTPUT")) capability.capabilities |= V4L2_CAP_VIDEO_OUTPUT;
        return true;
    }

    bool getFormat(v4l2_format& format) {
        if (!isSourceQueue(format.type)) return false;
        format.fmt.pix = source_;
        return true;
    }

    bool setFormat(const v4l2_format& format) {
        if (state_ >= State::kStreaming) return false;
        if (format.type == V4L2_BUF_TYPE_VIDEO_OVERLAY) {
            window_ = rectOf(format.fmt.win.w);
            return true;
        }
        if (!isSourceQueue(format.type) || !formatOf(format.fmt.pix.pixelformat)) return false;
        source_ = format.fmt.pix;
        return true;
    }

    bool setCrop(const v4l2_crop& crop) {
        if (!isSourceQueue(crop.type) || state_ >= State::kStreaming) return false;
        crop_ = rectOf(crop.c);
        return true;
    }

    bool getControl(v4l2_control& control) {
        if (control.id != V4L2_CID_QMIX_VERSION) return false;
        control.value = kVersion;
        return true;
    }

    bool setControl(const v4l2_control& control) {
        switch (control.id) {
            case V4L2_CID_QMIX_OVERLAY_MODE: return control.value == QMIX_OVLY_NONE_MULTI_BUF;
            case V4L2_CID_QMIX_ROTATION: degrees_ = control.value; return true;
            case V4L2_CID_QMIX_DESTINATION: {
                const auto* planes = static_cast<const QmixAddresses*>(recordAt(control.value));
                if (planes != nullptr) targetPlanes_ = *planes;
                return planes != nullptr;
            }
            default: return false;
        }
    }

    bool getFrameBuffer(v4l2_framebuffer& frameBuffer) {
        frameBuffer = target_;
        return true;
    }

    bool setFrameBuffer(const v4l2_framebuffer& frameBuffer) {
        if (frameBuffer.fmt.pixelformat != V4L2_PIX_FMT_NV12 && frameBuffer.fmt.pixelformat != V4L2_PIX_FMT_RGB565) {
            return false;
        }
        target_ = frameBuffer;
        return true;
    }

    /// Asking for none also ends the stream.
    bool requestBuffers(v4l2_requestbuffers& request) {
        if (!isSourceQueue(request.type, request.memory)) return false;
        if (request.count == 0) {
            state_ = State::kNoBuffers;
            return true;
        }
        request.count = 1;
        return advance(state_ < State::kStreaming, State::kHasBuffers);
    }

    bool streamOn(const uint32_t& type) {
        return advance(isSourceQueue(type) && state_ == State::kHasBuffers, State::kStreaming);
    }

    bool streamOff(const uint32_t& type) {
        return advance(isSourceQueue(type) && state_ >= State::kStreaming, State::kHasBuffers);
    }

    bool queue(const v4l2_buffer& buffer) {
        const auto* planes = reinterpret_cast<const QmixAddresses*>(buffer.m.userptr);
        if (!isSourceQueue(buffer.type, buffer.memory) || buffer.index != 0 || planes == nullptr) return false;
        if (state_ != State::kStreaming) return false;

        auto target = target_.fmt;
        if (isSideways(degrees_)) std::swap(target.width, target.height);
        job_ = {frameOf(source_.pixelformat, source_.width, source_.height, *planes), crop_,
                frameOf(target.pixelformat, target.width, target.height, targetPlanes_),
                isSideways(degrees_) ? window_.transposed() : window_, degrees_};
        return advance(isFeasible(job_, kLimits), State::kQueued);
    }

    bool dequeue(v4l2_buffer& buffer) {
        if (!advance(isSourceQueue(buffer.type, buffer.memory) && state_ == State::kQueued, State::kStreaming)) {
            return false;
        }
        blitter_.run(job_);
        buffer.index = 0;
        return true;
    }

    bool advance(bool allowed, State next) {
        if (allowed) state_ = next;
        return allowed;
    }

    State state_ = State::kNoBuffers;
    v4l2_pix_format source_{};
    Rect crop_;
    v4l2_framebuffer target_{};
    QmixAddresses targetPlanes_{};
    Rect window_;
    int degrees_ = 0;
    Job job_;
    Blitter blitter_;
};

}  // namespace
}  // namespace nuvorel::blit

nuvorel::blit::Driver* createDriver() {
    return new nuvorel::blit::QmixDriver;
}
