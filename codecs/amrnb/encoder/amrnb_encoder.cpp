/*
 * Runs a PCM frame through the encoder, lets the SID synchronisation derive the frame type from
 * the mode that was used, and writes the result as a storage or a serial frame. The context owns
 * both states. TOLV_AMRNBEncCreate gives a context that cannot encode until TOLV_AMRNBEncInit has
 * succeeded. The Speech_Encode functions work on the same context, but leave the frame type and
 * the output layout to their caller.
 */
#include "nuvorel/amrnb_encoder.h"

#include <algorithm>
#include <cstring>

#include "common/bitstream.h"
#include "common/memory.h"
#include "encoder/frame_encoder.h"

using namespace nuvorel::amrnb;

struct TOLV_AMRNBEncContext {
    FrameEncoder* encoder;
    sid_syncState* sidSync;
    TOLV_AMRNBEncParams params;
};

namespace {

constexpr int32_t kNotCreated = -1;
constexpr uint16_t kNoMode = 0xFFFF;

bool encoder_homing_frame_test(const int16_t* pcm) {
    return std::all_of(pcm, pcm + kFrameLength, [](int16_t sample) { return sample == kHomingSample; });
}

struct CodedFrame {
    AMRNBMode requestedMode;
    AMRNBMode usedMode;
    AMRNBTxFrameType type;
    std::array<int16_t, kMaxFrameBits> bits;
};

uint32_t writeStorageFrame(const CodedFrame& frame, uint8_t* out) {
    return PackBits(frame.usedMode, frame.requestedMode, frame.type, frame.bits.data(),
                    std::span<uint8_t, kMaxStorageBytes>(out, kMaxStorageBytes));
}

uint32_t writeSerialFrame(const CodedFrame& frame, uint8_t* out) {
    // The buffer may lie at an odd address.
    const auto put = [out](int word, const void* words, int count) { std::memcpy(out + 2 * word, words, 2 * count); };
    const uint16_t type = frame.type;
    // The word carries the requested mode even when the frame was coded in another.
    const uint16_t mode = frame.type == TX_NO_DATA ? kNoMode : static_cast<uint16_t>(frame.requestedMode);
    put(kSerialTypeWord, &type, 1);
    put(kSerialFirstBitWord, frame.bits.data(), bitCountOf(frame.usedMode));
    put(kSerialModeWord, &mode, 1);
    // The count is in 16-bit words, not bytes, and does not depend on the mode.
    return kSerialWords;
}

// Initialisation also comes here with a new context, before either state has been made, so both
// calls have to accept a state that is absent.
void destroyStates(TOLV_AMRNBEncContext& handle) {
    TOLV_AMRNBEncsid_sync_exit(&handle.sidSync);
    destroyRecord(&handle.encoder);
}

}  // namespace

TOLV_AMRNBEncContext* TOLV_AMRNBEncCreate() {
    return createRecord<TOLV_AMRNBEncContext>();
}

uint32_t TOLV_AMRNBEncInit(TOLV_AMRNBEncContext* handle, const TOLV_AMRNBEncParams* params) {
    // The parameters are checked before anything is destroyed, so a refusal leaves a running
    // encoder as it was.
    if (const uint32_t result = TOLV_AMRNBEncSetParam(handle, params); result != kAmrNbEncOk) return result;
    destroyStates(*handle);
    handle->encoder = createRecord<FrameEncoder>(params->dtx != 0);
    if (handle->encoder == nullptr) return kAmrNbEncFailed;
    return TOLV_AMRNBEncsid_sync_init(&handle->sidSync);
}

uint32_t TOLV_AMRNBEncode(TOLV_AMRNBEncContext* handle, const int16_t* pcm, uint32_t /*sampleCount*/, void* out,
                          uint32_t* outLen) {
    // sidSync is made last, so its presence shows that the encoder exists too.
    if (handle == nullptr || handle->sidSync == nullptr) return kAmrNbEncMissing;
    if (pcm == nullptr || out == nullptr || outLen == nullptr) return kAmrNbEncMissing;
    const bool homing = encoder_homing_frame_test(pcm);

    CodedFrame frame{};
    frame.requestedMode = static_cast<AMRNBMode>(handle->params.mode);
    Speech_Encode_Frame(handle, frame.requestedMode, pcm, frame.bits.data(), &frame.usedMode);
    TOLV_AMRNBEncsid_sync(handle->sidSync, frame.usedMode, &frame.type);
    // A format other than the storage format gives serial frames.
    const auto write = handle->params.outputFormat == kAmrNbStorageFormat ? writeStorageFrame : writeSerialFrame;
    *outLen = write(frame, static_cast<uint8_t*>(out));

    // The homing frame itself is still coded from the old state. The reset comes afterwards, so
    // that the next frame starts from the initial one.
    if (homing) {
        Speech_Encode_Frame_reset(handle);
        TOLV_AMRNBEncsid_sync_reset(handle->sidSync);
    }
    return kAmrNbEncOk;
}

uint32_t TOLV_AMRNBEncSetParam(TOLV_AMRNBEncContext* handle, const TOLV_AMRNBEncParams* params) {
    if (handle == nullptr || params == nullptr) return kAmrNbEncMissing;
    if (params->mode > MR122) return kAmrNbEncFailed;
    // A new mode or format holds from the next frame. The encoder is told of `dtx` when it is
    // constructed, so a change of that waits for the next initialisation.
    handle->params = *params;
    return kAmrNbEncOk;
}

uint32_t TOLV_AMRNBEncGetParam(const TOLV_AMRNBEncContext* handle, TOLV_AMRNBEncParams* params) {
    if (handle == nullptr || params == nullptr) return kAmrNbEncMissing;
    *params = handle->params;
    return kAmrNbEncOk;
}

uint32_t TOLV_AMRNBEncDeinit(TOLV_AMRNBEncContext* handle) {
    if (handle == nullptr) return kAmrNbEncMissing;
    // The context goes as well as its states. The caller's own pointer is not cleared and must not
    // be used again.
    Speech_Encode_Frame_exit(&handle);
    return kAmrNbEncOk;
}

int32_t Speech_Encode_Frame_init(TOLV_AMRNBEncContext** state, int32_t dtx) {
    if (state == nullptr) return kNotCreated;
    *state = TOLV_AMRNBEncCreate();
    const TOLV_AMRNBEncParams params{MR475, static_cast<int16_t>(dtx != 0), kAmrNbStorageFormat};
    // A failed creation needs no check of its own: the null context is refused here, and the exit
    // below accepts it.
    if (TOLV_AMRNBEncInit(*state, &params) == kAmrNbEncOk) return kAmrNbEncOk;
    Speech_Encode_Frame_exit(state);
    return kNotCreated;
}

// Resets the encoder but not the SID synchronisation, which TOLV_AMRNBEncode resets beside it.
int32_t Speech_Encode_Frame_reset(TOLV_AMRNBEncContext* state) {
    if (state == nullptr || state->encoder == nullptr) return kAmrNbEncFailed;
    state->encoder->reset();
    return kAmrNbEncOk;
}

void Speech_Encode_Frame_exit(TOLV_AMRNBEncContext** state) {
    // The states are reached through the context, so they must go first.
    if (state != nullptr && *state != nullptr) destroyStates(**state);
    destroyRecord(state);
}

int32_t Speech_Encode_Frame_First(TOLV_AMRNBEncContext* state, int16_t* pcm) {
    const std::span<int16_t, FrameEncoder::kLookAhead> samples(pcm, FrameEncoder::kLookAhead);
    // The samples are cut to 13 bits in place, so the caller's buffer changes.
    for (int16_t& sample : samples) sample = truncateTo13Bits(sample);
    state->encoder->cod_amr_first(samples);
    return kAmrNbEncOk;
}

// `serial` takes one bit per element, as many as `usedMode` has. That mode can differ from `mode`,
// so the caller must go by it when reading the bits.
int32_t Speech_Encode_Frame(TOLV_AMRNBEncContext* state, AMRNBMode mode, const int16_t* pcm, int16_t* serial,
                            AMRNBMode* usedMode) {
    Parameters parameters{};
    *usedMode = state->encoder->cod_amr(mode, std::span<const int16_t, kFrameLength>(pcm, kFrameLength), parameters);
    Prm2bits(*usedMode, parameters, serial);
    return kAmrNbEncOk;
}
