/*
 * Holds one scaling job and leads it through a fixed cycle: config checks and stores it, run hands
 * out fences, wait does the pixel work and stop ends the round. Each step after config proceeds
 * only from the state that the step before it left. A new round needs a new config, even for the
 * same images.
 */
#include "blit/vendor/exclusive_scaler.h"

#include <sys/eventfd.h>

#include <optional>

namespace nuvorel::blit {
namespace {

constexpr int kRowAlignment = 16;
constexpr Limits kLimits{kZelmarLargestShrink, kZelmarLargestGrowth};

std::optional<Format> formatOf(int32_t format) {
    switch (format) {
        case ZELMAR_FORMAT_RGBA: return Format::kRgba;
        case ZELMAR_FORMAT_RGB565: return Format::kRgb565;
        case ZELMAR_FORMAT_YU12: return Format::kI420;
        case ZELMAR_FORMAT_NV12: return Format::kNv12;
        default: return std::nullopt;
    }
}

/// @return -1, which no job may have, for a transform that the scalers lack.
int degreesOf(uint32_t transform) {
    switch (transform) {
        case ZELMAR_ROTATE_0: return 0;
        case ZELMAR_ROTATE_90: return 90;
        case ZELMAR_ROTATE_180: return 180;
        case ZELMAR_ROTATE_270: return 270;
        default: return -1;
    }
}

/// @return an empty frame for an image that the scalers cannot address.
Frame frameOf(const ZelmarImage& image) {
    const std::optional<Format> format = formatOf(image.format);
    // The full width must be a multiple of 16: 1088 passes, 1080 does not.
    if (!format || image.fw % kRowAlignment != 0 || image.memoryType != kZelmarMappedMemory) return {};
    return Frame::gapless(*format, image.fw, image.fh, {image.yAddress, image.uAddress, image.vAddress});
}

Rect rectOf(const ZelmarImage& image) {
    return {image.x, image.y, image.w, image.h};
}

}  // namespace

// On a mismatch the state stays as it is, so a step out of turn does not disturb the round.
bool ExclusiveScaler::advance(State from, State to) {
    if (state_ != from) return false;
    state_ = to;
    return true;
}

int32_t ExclusiveScaler::config(const ZelmarImage& source, const ZelmarImage& destination) {
    // Only the destination's rotation counts.
    job_ = {frameOf(source), rectOf(source), frameOf(destination), rectOf(destination),
            degreesOf(destination.rotation)};
    // Narrower than isWritable, which admits kRgb565 too. An empty frame also has the format
    // kNv12, but isFeasible refuses it for its size.
    const bool accepted = job_.target.format == Format::kNv12 && isFeasible(job_, kLimits);
    // A refused config also drops the job configured before it.
    state_ = accepted ? State::kConfigured : State::kIdle;
    return accepted ? 0 : -1;
}

int32_t ExclusiveScaler::run(ZelmarImage& source, ZelmarImage& destination) {
    if (!advance(State::kConfigured, State::kRunning)) return -1;
    // No copy of either descriptor is kept, so closing them falls to the caller.
    source.releaseFence = eventfd(0, EFD_CLOEXEC);
    destination.releaseFence = eventfd(0, EFD_CLOEXEC);
    return 0;
}

int32_t ExclusiveScaler::wait() {
    if (!advance(State::kRunning, State::kDone)) return -1;
    // The job holds pointers into the images, so their memory must last from config until here.
    blitter_.run(job_);
    return 0;
}

int32_t ExclusiveScaler::stop() {
    return advance(State::kDone, State::kIdle) ? 0 : -1;
}

}  // namespace nuvorel::blit
