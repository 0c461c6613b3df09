#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "nuvorel/iVsVideoSummary.h"
#include "services/heap.h"
#include "summary/VsVideoSummary/fourier.h"
#include "summary/frame_params.h"

namespace nuvorel {

/// Finds the moments at which at least two frequency bands jump far above their level of the last half second.
class BeatDetector : public HeapAllocated {
public:
    /// @return whether the music has a channel, and a rate that fills a window in half a second.
    static bool supports(const VsSumAudioMediaInfo& music);

    /// For music that is supported. @return null when memory is exhausted.
    static std::unique_ptr<BeatDetector> create(const VsSumAudioMediaInfo& music);

    /// Takes the next block of PCM and appends its beats: the time since the first sample, and how many bands jumped.
    /// Samples beyond the music's length are ignored. @return false when memory is exhausted.
    bool take(std::span<const char> block, FrameParams& beats);

private:
    static constexpr size_t kBands = 64;
    using Energies = std::array<double, kBands>;

    explicit BeatDetector(const VsSumAudioMediaInfo& music);

    bool analyseWindow(FrameParams& beats);
    Energies bandEnergies();
    bool jumps(size_t band) const;

    uint32_t channels_;
    uint32_t rate_;
    size_t sampleBytes_;
    uint64_t frameLimit_;

    Fourier fourier_;
    Fourier::Signal window_{};  // the first channel is its real part, the second its imaginary part
    Fourier::Signal spectrum_{};
    HeapArray<Energies> history_;  // the oldest first
    uint64_t frames_ = 0;
    uint64_t windows_ = 0;
    bool inBeat_ = false;
};

/// Keeps the strongest beats that are more than kBeatSpacing from each other and from both ends of music of that
/// `length`, and orders them by time.
void thinBeats(FrameParams& beats, uint32_t length);

inline constexpr uint32_t kBeatSpacing = 1500;

}  // namespace nuvorel
