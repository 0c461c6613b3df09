/*
 * Works out the size, duration and position of a track's samples by walking its tables in step:
 * stsz for sizes, stts for durations and, unless estimating, the chunks for positions. moveTo()
 * sets the frame and its place in stts, replays the earlier samples of the chunk and fills the
 * window, which current() refills once it is used up. The walk through stts only goes forward, so
 * frames are described in order and a jump has to go through moveTo().
 */
#include "container/reader_3gp_RE/track_reader.h"

namespace nuvorel::container {

bool TrackReader::open(InputFile& file, const TrackBoxes& boxes, Purpose purpose) {
    return init_stsz_hdr(file, boxes.tables[kStsz]) && stts_.open(file, kStts, boxes.tables[kStts]) &&
           (purpose == Purpose::kEstimating || chunks_.emplace().open(file, boxes)) && find_valid_frames() && rewind();
}

bool TrackReader::init_stsz_hdr(InputFile& file, Box stsz) {
    constexpr uint32_t kSampleSizeOffset = 12;
    constexpr uint32_t kSampleCountOffset = 16;
    const auto size = stsz.word(file, kSampleSizeOffset);
    const auto count = stsz.word(file, kSampleCountOffset);
    if (!size || !count) return false;
    constantSize_ = *size;
    sampleCount_ = *count;
    // Without entries the box does not bound the count, which drives loops; but no sample has less than a byte.
    return hasConstantSize() ? sampleCount_ <= file.size() : stsz_.open(file, kStsz, stsz);
}

bool TrackReader::find_valid_frames() {
    frameCount_ = sampleCount_;
    if (!hasConstantSize()) return true;
    uint64_t samples = 0;
    // Summed in 64 bits, as the runs together may exceed 32.
    for (uint32_t run = 0; const TableWindow::Entry* entry = stts_.at(run); ++run) samples += entry->front();
    frameCount_ = saturate<uint32_t>(samples);
    return !stts_.readFailed();
}

std::optional<uint32_t> TrackReader::sizeOf(uint32_t index) {
    if (hasConstantSize()) return constantSize_;
    const TableWindow::Entry* entry = stsz_.at(index);
    return entry != nullptr ? std::optional(entry->front()) : std::nullopt;
}

std::optional<uint32_t> TrackReader::nextDuration() {
    // A run is left only on the call after its last sample: runs of 2 samples lasting 10 and 1
    // lasting 20 give 10, 10, 20, then nothing. Empty runs are passed over.
    for (; const TableWindow::Entry* entry = stts_.at(run_.run); run_ = {run_.run + 1, 0}) {
        const auto [samples, duration] = *entry;
        if (run_.indexInRun >= samples) continue;
        ++run_.indexInRun;
        return duration;
    }
    return std::nullopt;
}

bool TrackReader::walkChunksTo(uint32_t index) {
    if (!chunks_) return true;
    const auto earlierInChunk = chunks_->restartNear(index);
    if (!earlierInChunk) return false;
    // A position depends on the sizes before it in the chunk: for index 7 with 2 earlier samples,
    // 5 and 6 are placed first.
    for (uint32_t earlier = index - *earlierInChunk; earlier < index; ++earlier) {
        const auto size = sizeOf(earlier);
        if (!size || !chunks_->place(*size)) return false;
    }
    return true;
}

bool TrackReader::describe(uint32_t index, Frame& frame) {
    const auto duration = nextDuration();
    const auto size = sizeOf(index);
    if (!duration || !size) return false;
    const auto position = chunks_ ? chunks_->place(*size) : 0;
    frame = {position.value_or(0), *size, *duration};
    return position.has_value();
}

void TrackReader::fillWindow() {
    // Asking atEnd() first keeps the subtraction from wrapping when moveTo() was given an index
    // beyond the count.
    const uint32_t wanted = atEnd() ? 0 : std::min(kWindowEntries, sampleCount_ - nextFrame_);
    windowIndex_ = windowSize_ = 0;
    while (described_ && windowSize_ < wanted) {
        described_ = describe(nextFrame_ + windowSize_, window_[windowSize_]);
        if (described_) ++windowSize_;
    }
}

bool TrackReader::moveTo(uint32_t index, RunPosition run) {
    nextFrame_ = index;
    run_ = run;
    described_ = !atEnd() && walkChunksTo(index);
    fillWindow();
    // described_ can be false although the window holds frames, so it takes a failed read or a
    // damaged chunk walk to report damage.
    return described_ || atEnd() || !(stts_.readFailed() || stsz_.readFailed() || (chunks_ && chunks_->damaged()));
}

const Frame* TrackReader::current() {
    if (windowIndex_ == windowSize_) fillWindow();
    return windowIndex_ < windowSize_ ? &window_[windowIndex_] : nullptr;
}

}  // namespace nuvorel::container
