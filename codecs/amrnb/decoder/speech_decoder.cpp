/*
 * Turns one frame of parameters into PCM by way of the decoder, the post filter and the high-pass.
 * These three carry memory from frame to frame, so a stream needs its own state and its frames in
 * order. A reset starts afresh in the same state.
 */
#include "common/memory.h"
#include "decoder/frame_decoder.h"
#include "decoder/post_filter.h"
#include "nuvorel/amrnb_decoder.h"

using namespace nuvorel::amrnb;

struct Speech_Decode_FrameState {
    FrameDecoder decoder;
    PostFilter postFilter;
    Biquad highPass;
};

Speech_Decode_FrameState* Speech_Decode_Frame_init() {
    return createRecord<Speech_Decode_FrameState>();
}

uint32_t Speech_Decode_Frame_reset(Speech_Decode_FrameState* state) {
    if (state == nullptr) return kAmrNbDecFailed;
    *state = {};
    return kAmrNbDecOk;
}

uint32_t Speech_Decode_Frame_exit(Speech_Decode_FrameState* state) {
    if (state == nullptr) return kAmrNbDecFailed;
    destroyRecord(&state);
    return kAmrNbDecOk;
}

void Speech_Decode_Frame(Speech_Decode_FrameState* state, AMRNBMode mode, const int16_t* parameters,
                         AMRNBRxFrameType type, int16_t* pcm) {
    // The filters travel with the samples because the post filter is derived from them.
    const Synthesis synthesis = state->decoder.Decoder_amr(mode, parameters, type);
    Post_Process(state->highPass, state->postFilter.Post_Filter(mode, synthesis), pcm);
}
