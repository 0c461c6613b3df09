// Frames for transitions, which get by on about 15 a second.
#include <utility>

#include "tracks/KrVideoTrack/KrVideoTrack.h"

namespace nuvorel {
namespace {

struct ThinningRule {
    uint32_t lowestRate;
    uint32_t highestRate;
    uint32_t skip;
    uint32_t period;
};

/// At any other rate every frame is served.
constexpr ThinningRule kThinningRules[] = {{20, 27, 1, 3}, {28, 39, 1, 2}, {40, 69, 3, 4}, {70, 109, 7, 8}};

ThinningRule thinningRuleFor(uint32_t frameRate) {
    for (const ThinningRule& rule : kThinningRules) {
        if (frameRate >= rule.lowestRate && frameRate <= rule.highestRate) return rule;
    }
    return {};
}

}  // namespace

uint32_t KrVideoTrack::generateAFrameForTransition(void** frame, uint32_t* time, uint32_t* size) {
    const Operation operation(*this, "generateAFrameForTransition");
    if (!operation.findsOpen()) return kWrongState;

    // Only the first call moves the decoder; a seek armed later is reached by decoding on.
    ReadOptions options;
    if (!thinning_.chosen) {
        const ThinningRule rule = thinningRuleFor(info_.frameRate);
        thinning_ = {.chosen = true, .skip = rule.skip, .period = rule.period, .counter = 0};
        if (seekPending_) options = seekTo(mSeekTime, ReadOptions::SEEK_PREVIOUS_SYNC);
    }
    takeBackLentBuffer();
    const bool seeking = std::exchange(seekPending_, false);
    if (seeking) next_.reset();
    Sample sample = seeking ? readForward(options) : readOn();
    while (sample && ++thinning_.counter <= thinning_.skip) {
        sample.buffer.reset();
        sample = readOn();
    }
    if (thinning_.counter >= thinning_.period) thinning_.counter = 0;
    if (sample) {
        lend(std::move(sample), frame, time, size);
        return kSuccess;
    }

    *size = 0;
    const uint32_t result = explainMissingBuffer("generateAFrameForTransition", sample.status);
    if (result == kFormatChanged) {
        thinning_.chosen = false;
        setVideoInfo("KrVideoTrack::generateAFrameForTransition() setVideoInfo");
    }
    return result;
}

}  // namespace nuvorel
