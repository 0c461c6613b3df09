#pragma once

#include <cstdint>

#include "nuvorel/api.h"

/// One entry of a list of scores. Whoever holds the list's head frees the nodes, with vs_free.
struct ParamList {
    uint32_t reserved;
    uint32_t frame_time;  ///< Milliseconds.
    uint32_t param;
    ParamList* next;
};

enum VsMaSummaryMode : uint32_t {
    VS_MA_MODE_NONE = 0,
    VS_MA_MODE_FACE = 1,
    VS_MA_MODE_EMOTION = 4,
};

struct vsFaceEngineInfo {
    uint32_t reserved[4];
    uint32_t faceCount;
};

/// Where the summarizer class would meet a face and emotion engine. None stands behind it: it remembers what it is
/// given and detects nothing. One thread at a time may use an object.
class NUVOREL_API vsEmotionDetectAbstraction {
public:
    vsEmotionDetectAbstraction() = default;
    vsEmotionDetectAbstraction(const vsEmotionDetectAbstraction&) = delete;
    vsEmotionDetectAbstraction& operator=(const vsEmotionDetectAbstraction&) = delete;
    ~vsEmotionDetectAbstraction();

    /// Forgets everything but the mode.
    void resetMediaAbstraction();

    /// `engine` is not used. @return 1.
    int32_t init(int32_t width, int32_t height, int32_t faceLimit, vsFaceEngineInfo** engine, VsMaSummaryMode mode);
    void deInit(vsFaceEngineInfo** engine);

    /// @return the count that `info` holds.
    uint32_t faceDetect(vsFaceEngineInfo* info);

    /// Remembers the frame, its time and the caller's list for updateList.
    void emotionDetect(ParamList** tail, ParamList** head, unsigned char* frame, uint32_t time, vsFaceEngineInfo* info);

    /// Appends `value` at that time to that list. @return 1; 3 before emotionDetect; 17 memory is exhausted.
    uint32_t updateList(uint32_t value);

private:
    struct Settings {
        int32_t width = 0;
        int32_t height = 0;
        int32_t faceLimit = 0;
    };

    unsigned char* frame_ = nullptr;
    Settings settings_;
    uint32_t time_ = 0;
    VsMaSummaryMode mode_ = VS_MA_MODE_NONE;
    ParamList* current_ = nullptr;
    ParamList** tail_ = nullptr;
    ParamList** head_ = nullptr;
};
