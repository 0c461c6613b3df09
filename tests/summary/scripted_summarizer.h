// The summarizer class with an application that makes its pictures and sound up.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "nuvorel/VsVideoSummary.h"
#include "storyboard.h"
#include "support/signal.h"

namespace nuvorel::test {

/// When the scene changes, and by how much: 1 to 28 for scores of that many 28ths of 10000.
using SceneChanges = std::map<uint32_t, int>;

/// 16-bit PCM: a quiet hiss, with a loud burst of noise at each of `bursts`.
Pcm burstsOfNoise(uint32_t rate, uint32_t channels, uint32_t length, const std::vector<uint32_t>& bursts);

/// Its inputs get the group ids 0, 1, 2 and so on. At the end of its scope, every frame must have been handed back.
class ScriptedSummarizer {
public:
    ScriptedSummarizer() = default;
    explicit ScriptedSummarizer(uint32_t duration, VsThemeWeights weights = {0, 100, 0, {}});
    ~ScriptedSummarizer();

    VSError init(uint32_t duration, VsThemeWeights weights = {0, 100, 0, {}});
    VSError add(uint32_t type, uint32_t start, uint32_t end, const SceneChanges& changes = {});
    /// `pcm` begins at `start`.
    VSError addMusic(uint32_t rate, uint32_t channels, uint32_t start, const Pcm& pcm);

    /// Fails the test unless startVideoSummarizer succeeds.
    Pieces summarize();
    const VsVideoSummaryInfo* result() { return *summarizer->getVideoSummaryInfo(); }

    VsVideoSummary* operator->() { return summarizer.get(); }

    const std::unique_ptr<VsVideoSummary> summarizer{
        static_cast<VsVideoSummary*>(iVsVideoSummary::getInstanceSummarizer())};
    /// Sees each pull's time first. Anything but 1 is answered in place of a frame.
    std::function<VSError(uint32_t& time)> onPull = [](uint32_t&) { return kSuccess; };
    /// If not 0, pictures are this level all over.
    uint8_t blankLevel = 0;
    /// Bytes beyond the picture that a frame is said to have.
    uint32_t excessBytes = 0;

private:
    static VSError pullVideo(char** frame, uint32_t* size, uint32_t* time, uint32_t height, uint32_t width, void* self);
    static VSError pullAudio(char** block, uint32_t* size, uint32_t* time, void* self);

    uint32_t inputs_ = 0;
    SceneChanges changes_;
    VsSumAudioMediaInfo music_{};
    std::span<const int16_t> pcm_;
    size_t played_ = 0;
};

}  // namespace nuvorel::test
