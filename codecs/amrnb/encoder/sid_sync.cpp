/*
 * Picks the transmit type of each frame from a countdown and whether the previous frame was
 * speech, both kept in the caller's state.
 */
#include "common/memory.h"
#include "nuvorel/amrnb_encoder.h"

namespace {

constexpr int kUpdateInterval = 8;
constexpr int kFirstUpdateDelay = 3;

}  // namespace

struct sid_syncState {
    int framesToUpdate = kFirstUpdateDelay;
    int handoverDebt = 0;
    // Starts true so that a stream opening with a pause still gets SID_FIRST.
    bool inSpeech = true;
};

int32_t TOLV_AMRNBEncsid_sync_init(sid_syncState** state) {
    if (state == nullptr) return kAmrNbEncFailed;
    *state = nuvorel::amrnb::createRecord<sid_syncState>();
    return *state != nullptr ? kAmrNbEncOk : kAmrNbEncFailed;
}

int32_t TOLV_AMRNBEncsid_sync_reset(sid_syncState* state) {
    *state = {};
    return kAmrNbEncOk;
}

void TOLV_AMRNBEncsid_sync_exit(sid_syncState** state) {
    nuvorel::amrnb::destroyRecord(state);
}

void TOLV_AMRNBEncsid_sync_set_handover_debt(sid_syncState* state, int16_t frames) {
    state->handoverDebt = frames;
}

void TOLV_AMRNBEncsid_sync(sid_syncState* state, AMRNBMode usedMode, AMRNBTxFrameType* type) {
    // Counted before the tests: the 3 loaded at SID_FIRST reads 2, 1, 0 on the next calls.
    --state->framesToUpdate;
    if (usedMode != MRDTX) {
        *type = TX_SPEECH_GOOD;
        state->framesToUpdate = kUpdateInterval;
    } else if (state->inSpeech) {
        *type = TX_SID_FIRST;
        state->framesToUpdate = kFirstUpdateDelay;
    } else if (state->handoverDebt > 0 && state->framesToUpdate > 2) {
        *type = TX_SID_UPDATE;
        // The countdown is not reloaded, so the regular update stays on time. Extras fit only at
        // counts 7 to 3; unpaid debt outlasts speech.
        --state->handoverDebt;
    } else if (state->framesToUpdate == 0) {
        *type = TX_SID_UPDATE;
        state->framesToUpdate = kUpdateInterval;
    } else {
        *type = TX_NO_DATA;
    }
    // Stored last, since the branches above need the previous frame's value.
    state->inSpeech = usedMode != MRDTX;
}
