/*
 * Reads one received frame in serial or storage format, works out what kind it is, and hands its
 * parameters to the speech decoder, which writes the samples. Create, Init and Decode go in that
 * order, because Init makes the speech state that decoding needs; Decoder_Interface_init does the
 * first two for the storage format. The handle carries the last type and mode over to the next
 * frame, as a fallback for one that names no mode of its own.
 */
#include "nuvorel/amrnb_decoder.h"

#include <algorithm>
#include <cstring>

#include "common/bitstream.h"
#include "common/memory.h"
#include "decoder/tables.h"

using namespace nuvorel::amrnb;

struct TOLV_AMRNBDecContext {
    bool home;  ///< The speech decoder has just been reset.
    AMRNBRxFrameType previousType;
    AMRNBMode previousMode;
    Speech_Decode_FrameState* speech;
    uint16_t format;
};

namespace {

constexpr char kVersion[] =
    "Nuvorel AMR-NB decoder 1.0.0: fixed point, all eight modes from 4.75 to 12.2 kbit/s, error concealment, comfort "
    "noise and post filter.";
static_assert(sizeof(kVersion) == 135, "callers count on the length");

/// By mode: the parameters up to the end of the first subframe.
constexpr std::array<size_t, MRDTX> kFirstSubframeParameters{7, 7, 7, 7, 7, 8, 12, 18};

struct ReceivedFrame {
    AMRNBRxFrameType type;
    AMRNBMode mode;
    Parameters parameters;

    bool startsLikeHomingFrame(size_t count) const {
        return std::equal(parameters.begin(), parameters.begin() + count, kHomingParameters[mode]);
    }
};

ReceivedFrame readSerialFrame(const TOLV_AMRNBDecContext& handle, const void* frame) {
    std::array<int16_t, kSerialWords> words;  // the frame may lie at an odd address
    std::memcpy(words.data(), frame, sizeof(words));
    // Through uint16_t a negative word becomes large: -1 reads as 65535 and fails the test below.
    const auto mode = static_cast<AMRNBMode>(static_cast<uint16_t>(words[kSerialModeWord]));
    if (mode <= MR122) {
        switch (words[kSerialTypeWord]) {
            case TX_SPEECH_GOOD: return {RX_SPEECH_GOOD, mode, Bits2prm(mode, &words[kSerialFirstBitWord])};
            case TX_SID_FIRST: return {RX_SID_FIRST, mode, {}};
            // The bits are laid out as for MRDTX, but the frame keeps its speech mode, since
            // kFirstSubframeParameters has no entry for MRDTX.
            case TX_SID_UPDATE: return {RX_SID_UPDATE, mode, Bits2prm(MRDTX, &words[kSerialFirstBitWord])};
            default: break;
        }
    }
    return {RX_NO_DATA, handle.previousMode, {}};
}

ReceivedFrame readStorageFrame(const TOLV_AMRNBDecContext& handle, const void* frame, int32_t badFrame) {
    ReceivedFrame received{RX_NO_DATA, handle.previousMode, {}};
    AMRNBMode sidMode = MR475;
    int16_t quality = 0;
    const uint32_t frameType =
        DecoderMMS(received.parameters.data(), static_cast<const uint8_t*>(frame), &received.type, &sidMode, &quality);
    // A badFrame of 0 leaves the verdict to the frame's quality bit, 1 makes the frame bad, and
    // any other value accepts it whatever the bit says.
    const bool bad = badFrame == 0 ? quality == 0 : badFrame == 1;

    if (frameType <= MR122) {
        received.mode = static_cast<AMRNBMode>(frameType);
        if (bad) received.type = RX_SPEECH_BAD;
    } else if (frameType == MRDTX && !bad) {
        received.mode = sidMode;
    } else if (frameType != kNoDataFrameType && (bad || handle.previousType >= RX_SID_FIRST)) {
        // Reached by a bad SID frame, and by a frame of another non-speech type if it is bad or
        // comes during a pause. The mode stays that of the frame before.
        received.type = RX_SID_BAD;
    }
    return received;
}

}  // namespace

TOLV_AMRNBDecContext* TOLV_AMRNBDecCreate() {
    return createRecord<TOLV_AMRNBDecContext>();
}

uint32_t TOLV_AMRNBDecInit(TOLV_AMRNBDecContext* handle, TOLV_AMRNBDecParams* params) {
    if (handle == nullptr || params == nullptr) return kAmrNbDecFailed;
    tolv_mmc_os_al_strcpy(params->version, kVersion);
    // Gives up the state of an earlier Init, so that calling Init again does not leak it. If the
    // new state cannot be made, the null pointer makes decoding refuse the handle.
    Speech_Decode_Frame_exit(handle->speech);
    handle->speech = Speech_Decode_Frame_init();
    if (handle->speech == nullptr) return kAmrNbDecFailed;
    handle->format = params->inputFormat;
    return Decoder_Interface_reset(handle);
}

uint32_t TOLV_AMRNBDecode(TOLV_AMRNBDecContext* handle, const void* frame, uint32_t /*unused*/, int16_t* pcm,
                          uint32_t* consumed) {
    // Testing consumed before decoding means that a call refused for it leaves the decoder's state
    // alone. The 0 lets the quality bit decide.
    if (consumed == nullptr || Decoder_Interface_Decode(handle, frame, pcm, 0) != kAmrNbDecOk) return kAmrNbDecFailed;
    *consumed = handle->format == kAmrNbStorageFormat ? storageSizeOf(frameTypeOf(*static_cast<const uint8_t*>(frame)))
                                                      : kAmrNbMaxFrameBytes;
    return kAmrNbDecOk;
}

uint32_t TOLV_AMRNBDecSetParam(TOLV_AMRNBDecContext* handle, const uint16_t* format) {
    if (handle == nullptr || format == nullptr) return kAmrNbDecFailed;
    // Takes effect with the next frame and resets nothing. Any value but the storage format is
    // read as serial.
    handle->format = *format;
    return kAmrNbDecOk;
}

uint32_t TOLV_AMRNBDecGetParam(const TOLV_AMRNBDecContext* handle, uint16_t* format) {
    if (handle == nullptr || format == nullptr) return kAmrNbDecFailed;
    *format = handle->format;
    return kAmrNbDecOk;
}

uint32_t TOLV_AMRNBDecDeinit(TOLV_AMRNBDecContext* handle) {
    if (handle == nullptr || handle->speech == nullptr) return kAmrNbDecFailed;
    Decoder_Interface_exit(handle);
    return kAmrNbDecOk;
}

TOLV_AMRNBDecContext* Decoder_Interface_init() {
    TOLV_AMRNBDecContext* handle = TOLV_AMRNBDecCreate();
    TOLV_AMRNBDecParams params{kAmrNbStorageFormat, {}};
    // Init turns down a null handle, so a failed creation needs no test of its own.
    if (TOLV_AMRNBDecInit(handle, &params) != kAmrNbDecOk) destroyRecord(&handle);
    return handle;
}

// Sets only the fields of the handle, so the speech state must itself be fresh, as it is when Init
// calls this.
uint32_t Decoder_Interface_reset(TOLV_AMRNBDecContext* handle) {
    if (handle == nullptr) return kAmrNbDecFailed;
    handle->home = true;
    handle->previousType = RX_SPEECH_GOOD;
    handle->previousMode = MR475;
    return kAmrNbDecOk;
}

void Decoder_Interface_exit(TOLV_AMRNBDecContext* handle) {
    if (handle != nullptr) Speech_Decode_Frame_exit(handle->speech);
    destroyRecord(&handle);
}

uint32_t Decoder_Interface_Decode(TOLV_AMRNBDecContext* handle, const void* frame, int16_t* pcm, int32_t badFrame) {
    if (handle == nullptr || handle->speech == nullptr || frame == nullptr || pcm == nullptr) return kAmrNbDecFailed;
    const ReceivedFrame received = handle->format == kAmrNbStorageFormat ? readStorageFrame(*handle, frame, badFrame)
                                                                         : readSerialFrame(*handle, frame);

    // A homing frame resets the decoder. If it is at home already, the first subframe is proof enough, and the answer
    // is the encoder's homing frame.
    const bool homing = received.startsLikeHomingFrame(handle->home ? kFirstSubframeParameters[received.mode]
                                                                    : parameterWidthsOf(received.mode).size());
    // Away from home, the first of two homing frames in a row is decoded as usual and then resets
    // the state; the second finds home set and yields only kHomingSample.
    if (homing && handle->home) {
        std::fill_n(pcm, kFrameLength, kHomingSample);
    } else {
        Speech_Decode_Frame(handle->speech, received.mode, received.parameters.data(), received.type, pcm);
    }
    if (homing) Speech_Decode_Frame_reset(handle->speech);

    // Written last, because reading the frame and the homing test need the values left by the
    // frame before.
    handle->home = homing;
    handle->previousType = received.type;
    handle->previousMode = received.mode;
    return kAmrNbDecOk;
}
