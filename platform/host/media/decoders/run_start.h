#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace nuvorel::host {

/// Places the frames of a run that the decoder gives without a break, by what the stamps of all of them say.
///
/// A stamp can be off where the sample count is not: Ogg stamps the first short Vorbis block after a long one late,
/// by 448 samples with the usual block sizes, though the packet after it is right again; Matroska rounds every stamp
/// to the millisecond. So the run starts where most of its stamps put it, and a stamp that disagrees by more than
/// jitter starts a new run: there the track has a gap or jumps back.
class RunStart {
public:
    /// Forgets the run; the next frame starts one.
    void restart() { count_ = 0; }

    /// @param stamp where the frame's own stamp puts it, in samples at `sampleRate`.
    /// @param jitter in the same samples.
    /// @return where the run puts the frame, in those samples.
    int64_t place(int64_t stamp, int64_t samples, int sampleRate, int64_t jitter);

private:
    /// @return where the stamps so far put the run's first sample.
    int64_t median() const;

    /// Of the latest frames: enough to outvote the stamps that are off, few enough to follow a drifting clock.
    static constexpr size_t kStamps = 31;

    std::array<int64_t, kStamps> offsets_{};  ///< Stamp less count, of the latest frames, as a ring.
    size_t count_ = 0;                        ///< Frames placed in the run.
    int64_t counted_ = 0;                     ///< Samples of the run before the next frame.
    int sampleRate_ = 0;
};

}  // namespace nuvorel::host
