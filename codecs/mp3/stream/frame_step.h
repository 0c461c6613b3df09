// The walk through a frame. It stops wherever the input runs out, and goes on from there in the next call.
#pragma once

#include <cstdint>

#include "common/bit_reader.h"
#include "nuvorel/mp3_decoder_core.h"

namespace nuvorel::mp3 {

/// What the step waits for.
enum class Stage : uint8_t { kHeader, kSideInfo, kMainData, kAncillary };

struct StepState {
    Stage stage = Stage::kHeader;
    bool hasPreviousFrame = false;
    /// At the start and after junk, the next header may be of another stream, or a VBR tag's.
    bool resynchronise = true;
    /// Another stream's header stood where the next frame was due. Until a header is taken, even one of the stream may
    /// be chance: another stream's frames are no junk to search for it.
    bool streamEnded = false;
    /// The bytes behind the current header: all, the side information with its CRC, and the main data.
    int frameLength = 0;
    int sideLength = 0;
    int mainLength = 0;
    /// In free format, the length of the previous frame without padding; else 0.
    int freeFormatLength = 0;
};

/// Runs one step on a window of `input` from `info.consumed` on, and advances that count. Without `output` the step
/// goes no further than a header.
///
/// Leaves in `info` status 0 and the samples of a frame, which may be none; or status 1 when it stopped before a
/// frame's samples; or a negative status, with -1 samples unless the step before it had left status 1.
void tolv_mmc_mp3_mp3Decode(TOLV_MP3DecContext& context, ByteSpan input, int32_t* output, TOLV_MP3FrameInfo& info);

}  // namespace nuvorel::mp3
