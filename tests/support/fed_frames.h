// Counting the coded frames that decoders are given, which is what they decode, whether they hand it out or not.
#pragma once

#include <atomic>

#include "nuvorel/host/media.h"
#include "nuvorel/platform/media/MediaSource.h"

namespace nuvorel::test {

/// Passes a source's reads through and counts those that bring a sample.
class CountedSource final : public android::MediaSource {
public:
    CountedSource(android::sp<MediaSource> real, std::atomic<int>& count) : real_(std::move(real)), count_(count) {}

    android::status_t start(android::MetaData* parameters) override { return real_->start(parameters); }
    android::status_t stop() override { return real_->stop(); }
    android::sp<android::MetaData> getFormat() override { return real_->getFormat(); }
    android::status_t read(android::MediaBuffer** buffer, const ReadOptions* options) override;

private:
    android::sp<MediaSource> real_;
    std::atomic<int>& count_;
};

/// While it lives, counts what every decoder that the media framework makes reads from its source.
class FedFrames {
public:
    FedFrames();

    int count() const { return count_; }

private:
    std::atomic<int> count_{0};
    host::ScopedMediaSubstitutes substitutes_;
};

}  // namespace nuvorel::test
