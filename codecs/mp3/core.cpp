/*
 * Drives the decoder one call at a time and holds the lower interface, whose caller supplies the
 * memory. decodeFrame repeats the frame step until samples come, the input gives out or the first
 * header has been read, then converts the samples and reports how the stream differs from what the
 * caller last heard.
 */
#include <new>

#include "context.h"

namespace nuvorel::mp3 {
namespace {

// The caller allocates by this constant, so a work area that outgrows it must stop the build.
static_assert(sizeof(WorkArea) <= TOLV_MP3DEC_WORK_AREA_BYTES);
static_assert(TOLV_MP3DEC_INPUT_BYTES == 2 * kWindowBytes);

TOLV_MP3DecStatus changeBetween(const FrameHeader& before, const FrameHeader& now) {
    if (now.rateIndex != before.rateIndex) return TOLV_MP3DEC_RATE_CHANGED;
    if (now.layer != before.layer) return TOLV_MP3DEC_LAYER_CHANGED;
    return now.channels != before.channels ? TOLV_MP3DEC_CHANNELS_CHANGED : TOLV_MP3DEC_OK;
}

}  // namespace

// Overwrites the whole context, including `frameInfo` and `outputBits`; whatever must outlive this
// has to be saved by the caller.
void initialise(TOLV_MP3DecContext& context, void* workArea) {
    new (&context) TOLV_MP3DecContext{};
    context.work = new (workArea) WorkArea{};
}

void describeHeader(const TOLV_MP3DecContext& context, TOLV_MP3FrameInfo& info) {
    info.channels = context.header.channels;
    info.sampleRate = context.header.sampleRate();
}

int32_t decodeFrame(TOLV_MP3DecContext& context, ByteSpan input, void* output, TOLV_MP3FrameInfo& info) {
    info = {};
    while (info.samples == 0) {
        const Stage stage = context.step.stage;
        const int32_t consumed = info.consumed;
        const int held = context.held.size();
        // Read before the step, which may clear it; the change marks the call that ends at the
        // first header.
        const bool firstStep = context.firstStepEndsAtHeader;
        tolv_mmc_mp3_mp3Decode(context, input, static_cast<int32_t*>(output), info);
        if (firstStep && !context.firstStepEndsAtHeader) {
            // The caller has now been told of the stream, as the lock tells of it.
            context.reportedHeader = context.header;
            break;
        }
        // A step may consume nothing and still get on by changing the stage or the held bytes.
        // Only when all three stand still would another step repeat itself.
        const bool stuck = info.consumed == consumed && context.step.stage == stage && context.held.size() == held;
        if (info.samples == 0 && (stuck || info.consumed > kWindowBytes)) {
            info.status = TOLV_MP3DEC_NEED_MORE_DATA;
            break;
        }
    }
    if (info.samples > 0) {
        // Compared with the last reported header, not the previous one, so a change met during
        // calls without samples still reaches the caller.
        info.status = changeBetween(context.reportedHeader, context.header);
        context.reportedHeader = context.header;
        tolv_mmc_mp3_mp3DecOutputPCM(output, info.samples, context.outputBits);
    }
    describeHeader(context, info);
    return info.status;
}

}  // namespace nuvorel::mp3

using namespace nuvorel::mp3;

uint32_t tolv_mmc_mp3_MP3DecoderGetMem() {
    return sizeof(TOLV_MP3DecContext);
}

int32_t tolv_mmc_mp3_MP3DecoderInit(TOLV_MP3DecContext* handle, void* workArea) {
    initialise(*handle, workArea);
    // Has to follow initialise, which resets the flag to false.
    handle->firstStepEndsAtHeader = true;
    return TOLV_MP3DEC_OK;
}

void tolv_mmc_mp3_MP3DecoderGetConfig(const TOLV_MP3DecContext* handle, TOLV_MP3DecConfig* config) {
    config->layer = handle->header.layer;
    config->sampleRate = handle->header.sampleRate();
    config->outputBits = handle->outputBits;
    config->channels = handle->header.channels;
}

void tolv_mmc_mp3_MP3DecoderSetConfig(TOLV_MP3DecContext* handle, uint32_t bits) {
    handle->outputBits = bits;
}

int32_t tolv_mmc_mp3_MP3Decode(TOLV_MP3DecContext* handle, const uint8_t* input, void* output,
                               TOLV_MP3FrameInfo* info) {
    // No length is passed in, so `input` must always have TOLV_MP3DEC_INPUT_BYTES readable bytes.
    return decodeFrame(*handle, bytesOf(input, TOLV_MP3DEC_INPUT_BYTES), output, *info);
}
