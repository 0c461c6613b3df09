#pragma once

#include <cstdint>

#include "common/frame.h"
#include "layer3/frame.h"
#include "nuvorel/mp3_decoder_core.h"
#include "stream/frame_step.h"
#include "stream/held_bytes.h"
#include "stream/reservoir.h"

struct TOLV_MP3DecContext {
    nuvorel::mp3::StepState step;
    nuvorel::mp3::HeldBytes held;
    nuvorel::mp3::FrameHeader header;
    /// The header that the caller was last told of. It can lie several calls behind `header`.
    nuvorel::mp3::FrameHeader reportedHeader;
    nuvorel::mp3::ChannelSelection selection = nuvorel::mp3::ChannelSelection::kBoth;
    nuvorel::mp3::Reservoir reservoir;
    nuvorel::mp3::Layer3State layer3;
    nuvorel::mp3::SynthesisState synthesis;
    uint32_t outputBits = 16;
    /// Set by the lower interface's init: the first step ends behind the first header, and so does the call.
    bool firstStepEndsAtHeader = false;

    /// TOLV_MP3DecInit allocates both and TOLV_MP3DecDenit frees them. With the lower interface the work area is the
    /// caller's and there is no record.
    nuvorel::mp3::WorkArea* work = nullptr;
    TOLV_MP3FrameInfo* frameInfo = nullptr;
};

namespace nuvorel::mp3 {

/// Gives the handle its initial state.
void initialise(TOLV_MP3DecContext& context, void* workArea);

/// Tells the caller the channels and the sample rate of the current header.
void describeHeader(const TOLV_MP3DecContext& context, TOLV_MP3FrameInfo& info);

/// Runs frame steps until one gives samples or fails, or more than a window of input has given none. @return the
/// status.
int32_t decodeFrame(TOLV_MP3DecContext& context, ByteSpan input, void* output, TOLV_MP3FrameInfo& info);

}  // namespace nuvorel::mp3
