/*
 * Turns PCM into beats by comparing the spectrum of a window of 1024 frames with those just before
 * it. take gathers samples and passes windows to analyseWindow, which stores the band energies as
 * the newest entry of history_ and counts the bands that stand out. No beat is reported until
 * history_ has filled once. Blocks must come in order, since beat times are derived from the count
 * of frames. thinBeats is a separate last step over the collected list.
 */
#include "summary/VsVideoSummary/beat_detector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "nuvorel/VsOsal.h"
#include "services/arithmetic.h"
#include "summary/times.h"

namespace nuvorel {
namespace {

constexpr size_t kWindow = Fourier::kPoints;
constexpr uint64_t kHistoryTime = 500;

/// Bands widen evenly from 1 bin to 15.
constexpr size_t kWidthGain = 14;
constexpr size_t kWidthGainBands = 61;

constexpr double kLeastDeviation = 1.0;
constexpr double kJumpDeviations = 3.5;
constexpr uint32_t kLeastJumpingBands = 2;

uint32_t historyWindows(uint32_t rate) {
    // The 64-bit constant keeps the product from overflowing. 44100 Hz gives 22050000 / 1024000,
    // so 21 windows; below 2048 Hz the result is 0.
    return static_cast<uint32_t>(rate * kHistoryTime / (kWindow * kSecond));
}

/// 16-bit samples are scaled to +-1, 8-bit ones not at all.
double sampleAt(const char* bytes, size_t sampleBytes) {
    if (sampleBytes == 1) return static_cast<int8_t>(*bytes);
    int16_t sample = 0;
    std::memcpy(&sample, bytes, sizeof sample);
    return sample / 32768.0;
}

}  // namespace

bool BeatDetector::supports(const VsSumAudioMediaInfo& music) {
    return music.channelCount != 0 && historyWindows(music.samplingFreq) != 0;
}

std::unique_ptr<BeatDetector> BeatDetector::create(const VsSumAudioMediaInfo& music) {
    std::unique_ptr<BeatDetector> detector(new BeatDetector(music));
    // Two allocations have to succeed, that of the object and that of history_.
    return detector && detector->history_ ? std::move(detector) : nullptr;
}

// frameLimit_ and history_ are computed from rate_, so rate_ must stay declared before them. The
// limit is rounded up: 1001 ms at 44100 Hz allow 44145 frames.
BeatDetector::BeatDetector(const VsSumAudioMediaInfo& music)
    : channels_(music.channelCount),
      rate_(music.samplingFreq),
      sampleBytes_(music.pcmFormat == 1 ? sizeof(int16_t) : sizeof(int8_t)),
      frameLimit_(divideRoundingUp(uint64_t{rangeOf(music).length()} * rate_, kSecond)),
      history_(HeapArray<Energies>::zeroed(historyWindows(rate_))) {
    constexpr double kSlope = static_cast<double>(kWidthGain) / kWidthGainBands;
    printf_vs("VideoSummary: PCMFormat %d, bytes_per_sample %d", music.pcmFormat, static_cast<int>(sampleBytes_));
    printf_vs("VideoSummary: a %f, b %f", kSlope, 1 - kSlope);
    printf_vs("VideoSummary: \tsub_window_cnt %d, main_window_sample_cnt %d", static_cast<int>(history_.size()),
              static_cast<int>(history_.size() * kWindow));
}

// Samples are interleaved, and channels after the second are skipped. The channel count restarts
// at 0 with each call, so a block has to begin with the first channel of a frame.
bool BeatDetector::take(std::span<const char> block, FrameParams& beats) {
    uint32_t channel = 0;
    for (size_t at = 0; at + sampleBytes_ <= block.size() && frames_ < frameLimit_; at += sampleBytes_) {
        if (channel < 2) {
            (channel == 0 ? window_.real : window_.imaginary)[frames_ % kWindow] = sampleAt(&block[at], sampleBytes_);
        }
        if (frames_ / kWindow > windows_ && !analyseWindow(beats)) return false;
        if (++channel == channels_) {
            channel = 0;
            ++frames_;
        }
    }
    return true;
}

bool BeatDetector::analyseWindow(FrameParams& beats) {
    // Shifts the history by one to make room at the back. This needs at least one entry, which
    // supports() ensures.
    std::copy(history_.begin() + 1, history_.end(), history_.begin());
    history_.span().back() = bandEnergies();
    if (++windows_ < history_.size()) return true;

    uint32_t jumping = 0;
    for (size_t band = 0; band < kBands; ++band) jumping += jumps(band) ? 1 : 0;
    // Only the change into a beat is reported, so a run of jumping windows yields one entry, at
    // its first window.
    const bool wasInBeat = std::exchange(inBeat_, jumping >= kLeastJumpingBands);
    if (!inBeat_ || wasInBeat) return true;

    // frames_ - kWindow is the frame at which the analysed window began.
    const auto time = saturate<uint32_t>(static_cast<float>(frames_ - kWindow) / static_cast<float>(rate_) * kSecond);
    printf_vs("VideoSummary: Beat at %d in %d bands", time, jumping);
    return beats.append({time, jumping});
}

BeatDetector::Energies BeatDetector::bandEnergies() {
    fourier_.transform(window_, spectrum_);
    const auto power = [this](size_t bin) {
        return spectrum_.real[bin] * spectrum_.real[bin] + spectrum_.imaginary[bin] * spectrum_.imaginary[bin];
    };
    Energies energies{};
    for (size_t band = 0, bin = 0; band < kBands; ++band) {
        // Integer division gives width 1 for band 0, 2 for band 5 and 15 for band 63. The 64 bands
        // use 496 bins from each end of the spectrum and leave bins 496 to 527 out.
        const size_t width = 1 + kWidthGain * band / kWidthGainBands;
        for (const size_t end = bin + width; bin < end; ++bin) energies[band] += power(bin) + power(kWindow - 1 - bin);
        energies[band] /= static_cast<double>(2 * width);
    }
    return energies;
}

/// The newest window is part of its own history, so it can be at most sqrt(windows - 1) deviations from the mean.
/// Below 28672 Hz that is not enough to jump.
bool BeatDetector::jumps(size_t band) const {
    // At 28672 Hz there are 14 windows, and sqrt(13) is about 3.61, just above the 3.5 required;
    // 13 windows would reach only 3.46.
    const auto windows = static_cast<double>(history_.size());
    double sum = 0;
    for (const Energies& energies : history_) sum += energies[band];
    const double mean = sum / windows;
    double squares = 0;
    for (const Energies& energies : history_) squares += (energies[band] - mean) * (energies[band] - mean);
    const double deviation = std::sqrt(squares / windows);
    return deviation > kLeastDeviation && history_.span().back()[band] > mean + kJumpDeviations * deviation;
}

// With length 10000 and beats at 5000 (4 bands), 6000 (7) and 9000 (3), 6000 is taken first, 5000
// is too close to it, and 9000 is too near the end.
void thinBeats(FrameParams& beats, uint32_t length) {
    orderelements(beats, VsOrderMode::kBestFirst);
    size_t kept = 0;
    // Each beat is copied because the kept ones are written to the front of the same list; `kept`
    // never passes the beat being read.
    for (const VsFrameParam beat : beats) {
        const bool inside = beat.frame_time > kBeatSpacing && addTimes(beat.frame_time, kBeatSpacing) < length;
        if (inside && keepsDistance(beat.frame_time, beats.span().first(kept), kBeatSpacing)) beats[kept++] = beat;
    }
    beats.truncate(kept);
    orderelements(beats, VsOrderMode::kEarliestFirst);
}

}  // namespace nuvorel
