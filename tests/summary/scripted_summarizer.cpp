/*
 * Plays the application's side of the summarizer: it draws pictures and cuts sound into blocks
 * whenever one of the callbacks handed over by init is called. Adding an input first stores its
 * script in the object and then signals the stream; the callbacks read that script back through
 * the self pointer. Both lend heap buffers, and one count shared by all objects shows at
 * destruction whether any is still out.
 */
#include "scripted_summarizer.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cstring>

namespace nuvorel::test {
namespace {

/// A scene is an even spread over this many grey levels, and a change moves them.
constexpr int kSceneLevels = 32;
constexpr size_t kBlockFrames = 1152;

std::atomic<int> lentFrames = 0;

char* lend(size_t bytes) {
    ++lentFrames;
    return new char[bytes]();
}

VSError takeBack(char* frame) {
    --lentFrames;
    delete[] frame;
    return kSuccess;
}

}  // namespace

Pcm burstsOfNoise(uint32_t rate, uint32_t channels, uint32_t length, const std::vector<uint32_t>& bursts) {
    // Divides before multiplying by channels, so an offset falls on a whole frame: 1 ms of 44100
    // Hz stereo is 44 frames, or 88 samples.
    const auto samples = [=](uint64_t time) { return static_cast<size_t>(time * rate / 1000 * channels); };
    Pcm pcm = noise(samples(length), 100);
    const Pcm burst = noise(samples(60), 20000, 2);
    // A burst is copied at its full 60 ms, so it must start at least that long before the end.
    for (const uint32_t time : bursts) std::copy(burst.begin(), burst.end(), &pcm[samples(time)]);
    return pcm;
}

ScriptedSummarizer::ScriptedSummarizer(uint32_t duration, VsThemeWeights weights) {
    EXPECT_EQ(init(duration, weights), kSuccess);
}

ScriptedSummarizer::~ScriptedSummarizer() {
    EXPECT_EQ(lentFrames, 0);
    if (!summarizer) return;
    VsVideoSummaryInfo** summary = summarizer->getVideoSummaryInfo();
    summarizer->deInit();
    summarizer->freeVideoSummaryInfo(summary);
}

VSError ScriptedSummarizer::init(uint32_t duration, VsThemeWeights weights) {
    return summarizer->init(duration, weights, pullVideo, takeBack, pullAudio, takeBack, this);
}

VSError ScriptedSummarizer::add(uint32_t type, uint32_t start, uint32_t end, const SceneChanges& changes) {
    changes_ = changes;
    const std::string path = "clip" + std::to_string(inputs_);
    // A refused input uses up its id too, so later ids do not depend on the answer.
    const VsSumVideoMediaInfo info{type, 16, 16, start, end, 0, path.c_str(), inputs_++};
    return summarizer->signalStartOfVidStream(&info);
}

VSError ScriptedSummarizer::addMusic(uint32_t rate, uint32_t channels, uint32_t start, const Pcm& pcm) {
    // The max lets music with zero channels get past this division and on to the summarizer.
    const auto length = static_cast<uint32_t>(uint64_t{1000} * pcm.size() / std::max(1U, channels) / rate);
    music_ = {channels, rate, start, start + length, 1, "music", 0};
    // This is a view, not a copy: the caller's samples must outlive the pulls.
    pcm_ = pcm;
    played_ = 0;
    return summarizer->signalStartOfAudStream(&music_);
}

Pieces ScriptedSummarizer::summarize() {
    EXPECT_EQ(summarizer->startVideoSummarizer(), kSuccess);
    return result() != nullptr ? piecesFrom(result()->first) : Pieces();
}

VSError ScriptedSummarizer::pullVideo(char** frame, uint32_t* size, uint32_t* time, uint32_t height, uint32_t width,
                                      void* self) {
    const auto& own = *static_cast<ScriptedSummarizer*>(self);
    if (const VSError result = own.onPull(*time); result != kSuccess) return result;
    // Changes raise the level until it reaches 128 and lower it from there, so amounts of 28 give
    // 28, 56, 84, 112, 140, 112. It stays within 0 to 155 and fits a byte even with the 31 of the
    // spread on top.
    int darkest = 0;
    for (const auto& [when, amount] : own.changes_) {
        if (when <= *time) darkest += darkest < 128 ? amount : -amount;
    }
    *size = width * height * 3 / 2 + own.excessBytes;
    *frame = lend(*size);
    for (uint32_t i = 0; i < width * height; ++i) {
        (*frame)[i] = static_cast<char>(own.blankLevel != 0 ? own.blankLevel : darkest + i % kSceneLevels);
    }
    return kSuccess;
}

VSError ScriptedSummarizer::pullAudio(char** block, uint32_t* size, uint32_t* time, void* self) {
    auto& own = *static_cast<ScriptedSummarizer*>(self);
    const VsSumAudioMediaInfo& music = own.music_;
    *time = music.Start_time +
            static_cast<uint32_t>(uint64_t{1000} * own.played_ / music.channelCount / music.samplingFreq);
    if (const VSError result = own.onPull(*time); result != kSuccess) return result;
    const size_t samples = std::min(kBlockFrames * music.channelCount, own.pcm_.size() - own.played_);
    // Nothing is lent yet here, so the end of the stream leaves no buffer to hand back.
    if (samples == 0) return kEndOfStream;
    *size = samples * sizeof(int16_t);
    *block = lend(*size);
    std::memcpy(*block, &own.pcm_[own.played_], *size);
    own.played_ += samples;
    return kSuccess;
}

}  // namespace nuvorel::test
