#pragma once

#include <memory>
#include <mutex>

#include "nuvorel/VsOsal.h"
#include "nuvorel/iVsVideoSummary.h"

namespace nuvorel {

struct Summarizer_info;

/// Where a summarizer's time goes.
struct SummarizerProfiles {
    vsTimeProfile copy{"ProfileMemcpy"};
    vsTimeProfile pass{"ProfileParamList"};
    vsTimeProfile analysis{"ProfileAnalysis"};
    vsTimeProfile faces{"ProfileFaceDetection"};
    vsTimeProfile pull{"ProfilePullFrame"};
};

}  // namespace nuvorel

/// What iVsVideoSummary::getInstanceSummarizer makes; the interface documents its operations.
class NUVOREL_API VsVideoSummary : public iVsVideoSummary {
public:
    VsVideoSummary();
    ~VsVideoSummary() override;

    VSError init(uint32_t duration, VsThemeWeights weights, VsPullVideoFrame pullVideo, VsReleaseFrame releaseVideo,
                 VsPullAudioFrame pullAudio, VsReleaseFrame releaseAudio, void* application) override;
    VSError deInit() override;
    VSError signalStartOfVidStream(const VsSumVideoMediaInfo* info) override;
    VSError signalStartOfAudStream(const VsSumAudioMediaInfo* info) override;
    VSError startVideoSummarizer() override;
    VSError stopVideoSummarizer() override;
    VsVideoSummaryInfo** getVideoSummaryInfo() override;

    /// @return a length to propose for a summary of the registered videos and stills; 47 before init or while busy.
    virtual uint32_t Get_Video_Summary_Optimal_Time();

private:
    std::unique_ptr<nuvorel::Summarizer_info> run_;
    std::mutex runMutex_;  // keeps run_ from being replaced under stopVideoSummarizer
    VsVideoSummaryInfo* result_ = nullptr;
    nuvorel::SummarizerProfiles profiles_;
};
