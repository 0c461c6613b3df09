/*
 * Does no detection of its own: it notes the current frame and lets results be appended to the
 * caller's list. emotionDetect records the time and the addresses of the caller's head and tail
 * pointers, and updateList then adds a node stamped with that time. Those two pointers must
 * therefore still exist when updateList runs.
 */
#include "nuvorel/vsEmotionDetectAbstraction.h"

#include "nuvorel/VsOsal.h"
#include "nuvorel/result_codes.h"
#include "services/heap.h"

vsEmotionDetectAbstraction::~vsEmotionDetectAbstraction() {
    printf_vs("vsEmotionDetectAbstraction : ~vsEmotionDetectAbstraction begin");
    printf_vs("vsEmotionDetectAbstraction : ~vsEmotionDetectAbstraction End");
}

void vsEmotionDetectAbstraction::resetMediaAbstraction() {
    frame_ = nullptr;
    settings_ = {};
    time_ = 0;
    current_ = nullptr;
    tail_ = nullptr;
    head_ = nullptr;
}

int32_t vsEmotionDetectAbstraction::init(int32_t width, int32_t height, int32_t faceLimit, vsFaceEngineInfo**,
                                         VsMaSummaryMode mode) {
    printf_vs("vsEmotionDetectAbstraction :: init");
    settings_ = {width, height, faceLimit};
    mode_ = mode;
    return nuvorel::kSuccess;
}

void vsEmotionDetectAbstraction::deInit(vsFaceEngineInfo**) {
    settings_ = {};
    time_ = 0;
    printf_vs("vsEmotionDetectAbstraction:: deInit");
}

uint32_t vsEmotionDetectAbstraction::faceDetect(vsFaceEngineInfo* info) {
    return info->faceCount;
}

void vsEmotionDetectAbstraction::emotionDetect(ParamList** tail, ParamList** head, unsigned char* frame, uint32_t time,
                                               vsFaceEngineInfo*) {
    frame_ = frame;
    time_ = time;
    tail_ = tail;
    head_ = head;
}

uint32_t vsEmotionDetectAbstraction::updateList(uint32_t value) {
    // Both are null until emotionDetect has supplied a list, and again after
    // resetMediaAbstraction.
    if (head_ == nullptr || tail_ == nullptr) return nuvorel::kMissingResource;
    // Zeroed memory gives the node a null next. The node passes to the caller's list, and nothing
    // in this class frees it.
    ParamList* node = nuvorel::allocateZeroed<ParamList>().release();
    if (node == nullptr) return nuvorel::kOutOfMemory;
    node->frame_time = time_;
    node->param = value;
    (*head_ == nullptr ? *head_ : (*tail_)->next) = node;
    *tail_ = current_ = node;
    return nuvorel::kSuccess;
}
