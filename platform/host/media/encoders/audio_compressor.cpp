/*
 * Collects PCM bytes in frame_ and calls encode each time it fills, carrying a partial frame over
 * to the next block. At the end, finish pads a partial frame with silence, then drains the codec
 * with an empty span.
 */
#include "media/encoders/audio_compressor.h"

#include <cstring>

namespace nuvorel::host {

bool AudioCompressor::compress(MediaBufferPtr input, EncoderOutput& output) {
    const MetaData& metaData = *input->meta_data();
    if (!firstTime_) firstTime_ = metaData.int64Or(kKeyTime, 0);
    if (metaData.int32Or(kKeyIsFiller, 0) == 0) realBytes_ += input->range_length();

    const std::span<std::byte> frameBytes = std::as_writable_bytes(std::span(frame_));
    for (ByteView bytes = input->range(); !bytes.empty();) {
        const size_t count = std::min(bytes.size(), frameBytes.size() - filledBytes_);
        std::memcpy(&frameBytes[filledBytes_], bytes.data(), count);
        bytes = bytes.subspan(count);
        // Wraps to 0 exactly when the frame is full.
        filledBytes_ = (filledBytes_ + count) % frameBytes.size();
        if (filledBytes_ == 0 && !encode(frame_, output)) return false;
    }
    return true;
}

bool AudioCompressor::finish(EncoderOutput& output) {
    if (filledBytes_ > 0) {
        std::fill(frame_.begin() + static_cast<ptrdiff_t>(filledBytes_ / sizeof(int16_t)), frame_.end(), 0);
        if (!encode(frame_, output)) return false;
    }
    return encode({}, output);
}

bool AudioCompressor::addUnit(ByteView unit, EncoderOutput& output) {
    const int64_t position = unitCount_++ * framing_.frameSamples;
    const auto realSamples = static_cast<int64_t>(realBytes_ / bytesPerSampleFrame());
    // With a delay of 1024, frames of 1024 and 1500 real samples, the unit at position 2048 still
    // holds sound (1024 < 1500), and the one at 3072 is filler (2048 >= 1500).
    const bool filler = realSamples == 0 || position - framing_.delay >= realSamples;
    const int64_t time = firstTime_.value_or(0) + av_rescale(position, kMicroseconds.den, framing_.sampleRate);
    return filler ? output.add(unit, time, {{kKeyIsFiller, 1}}) : output.add(unit, time);
}

}  // namespace nuvorel::host
