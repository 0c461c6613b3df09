// The summarizer: picks the chunks of a list of clips that make a summary of a given length. It opens no file; it
// pulls pictures and sound through callbacks.
//
//     getInstanceSummarizer, init, { signalStartOfAudStream | signalStartOfVidStream }, startVideoSummarizer,
//     getVideoSummaryInfo, deInit, freeVideoSummaryInfo, DeleteSummarizerInstance
//
// One thread makes these calls; any thread may call stopVideoSummarizer meanwhile. Times are in milliseconds.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/result_codes.h"

/// A nuvorel::Result, or whatever a pull callback failed with.
using VSError = uint32_t;

/// What the weights must add up to.
inline constexpr uint32_t SUMMARY_THEME_PARAM_MAX_VAL = 100;

/// The first three may not all be 0. This summarizer has no face engine, so their ratio changes nothing.
struct VsThemeWeights {
    uint32_t face;
    uint32_t sceneChange;
    uint32_t emotion;
    uint32_t others[2];  ///< Only counted in the sum.
};

/// One video or still.
struct VsSumVideoMediaInfo {
    uint32_t ElementType;  ///< 1 video, 2 still; anything else is analysed as a video and goes into the summary whole.
    uint32_t width;        ///< In pixels; 0 for a still.
    uint32_t height;
    uint32_t Start_time;  ///< The part of the file to choose from.
    uint32_t End_time;
    uint32_t reserved;
    const char* pcInpFileName;  ///< At most 1023 characters.
    uint32_t transgroupID;      ///< Comes back in every chunk of this input.
};

/// One piece of the music that the summary is cut to.
struct VsSumAudioMediaInfo {
    uint32_t channelCount;
    uint32_t samplingFreq;  ///< No beats are found below 28672 Hz.
    uint32_t Start_time;
    uint32_t End_time;
    uint32_t pcmFormat;  ///< 1 for signed 16-bit samples, else signed 8-bit.
    const char* pcInpFileName;
    uint32_t transgroupID;
};

/// One chunk of the summary.
struct VsVideoSummaryList {
    uint32_t ElementType;
    uint32_t Start_time;
    uint32_t End_time;
    char* pcInpFileName;  ///< Null for a still and for a clip that goes in whole.
    uint32_t transgroupID;
    uint32_t score;            ///< Of the scene change at which the chunk was cut; else 0.
    VsVideoSummaryList* next;  ///< In the order of the inputs, and of time within one.
};

struct VsVideoSummaryInfo {
    uint32_t totalSummaryDuration;  ///< Leaves out videos that gave no frame, which go in whole.
    VsVideoSummaryList* first;
};

/// Lends the frame at `*time` of the video being registered, as NV12 of exactly `width` x `height`, and stores its
/// size in bytes and its real time. @return 1; 48 at the end of the stream; anything else fails the registration.
using VsPullVideoFrame = VSError (*)(char** frame, uint32_t* size, uint32_t* time, uint32_t height, uint32_t width,
                                     void* application);

/// The same for the next block of interleaved PCM of the music being registered; the first begins at `*time`. Called
/// on a thread of the summarizer's while the registering thread waits.
using VsPullAudioFrame = VSError (*)(char** block, uint32_t* size, uint32_t* time, void* application);

/// Takes back what a successful pull has lent, on the same thread.
using VsReleaseFrame = VSError (*)(char* frame);

class NUVOREL_API iVsVideoSummary {
public:
    /// @return a summarizer that is the caller's until DeleteSummarizerInstance; null when memory is exhausted.
    static iVsVideoSummary* getInstanceSummarizer();
    /// Does not free the result. @return 1; 3 for null.
    static VSError DeleteSummarizerInstance(iVsVideoSummary* summarizer);

    virtual ~iVsVideoSummary() = default;

    /// Begins a summary of `duration`. `application` is handed to the pulls. An earlier result must have been freed.
    /// @return 1; 17; 47 a duration of 0, a null callback or weights that do not add up.
    virtual VSError init(uint32_t duration, VsThemeWeights weights, VsPullVideoFrame pullVideo,
                         VsReleaseFrame releaseVideo, VsPullAudioFrame pullAudio, VsReleaseFrame releaseAudio,
                         void* application) = 0;

    /// Frees everything but the result. @return 1.
    virtual VSError deInit() = 0;

    /// Each registers an input, and analyses it before it returns: a video for scene changes, music for beats. The
    /// record is copied. An input whose analysis failed stays registered, with nothing found in it.
    /// @return 1; 3 null; 17; 28 stopped; 47 before init, while busy, or for a bad path, size or weights; a pull's
    /// code.
    virtual VSError signalStartOfVidStream(const VsSumVideoMediaInfo* info) = 0;
    virtual VSError signalStartOfAudStream(const VsSumAudioMediaInfo* info) = 0;

    /// Shares the duration out and chooses the chunks. If the music has beats, the cuts within a video fall on them.
    /// @return 1; 17; 28 stopped, which frees the result; 47 before init, while busy, without a video or still, without
    /// a result to fill, or when a chunk cannot be allocated.
    virtual VSError startVideoSummarizer() = 0;

    /// Has the running analysis or startVideoSummarizer, or else the next one, answer 28. Does not wait for that.
    /// @return 1; 3 when init could not make the event queue; 47 before init.
    virtual VSError stopVideoSummarizer() = 0;

    /// @return where the summarizer keeps its result, for as long as it exists; null before init and after deInit.
    virtual VsVideoSummaryInfo** getVideoSummaryInfo() = 0;

    /// Frees `*info` and clears it. Either pointer may be null. @return 1.
    virtual VSError freeVideoSummaryInfo(VsVideoSummaryInfo** info);
};
