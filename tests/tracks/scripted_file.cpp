/*
 * Replaces the extractor and the codec with ones that follow a script, so that tests can dictate
 * streams, frames and errors. The extractor describes the streams, and its source hands out one
 * step per read until none is left, which means end of stream. Both refer back to the ScriptedFile
 * and see changes to its fields at once, so it must outlive the tracks that use it.
 */
#include "tracks/scripted_file.h"

#include <algorithm>

using namespace android;

namespace nuvorel::test {
namespace {

class ScriptedSource final : public MediaSource {
public:
    explicit ScriptedSource(ScriptedFile& file) : file_(file) {}

    status_t start(MetaData*) override { return OK; }
    status_t stop() override { return OK; }
    sp<MetaData> getFormat() override { return file_.decodedFormat; }

    status_t read(MediaBuffer** buffer, const ReadOptions* options) override {
        int64_t time = 0;
        ReadOptions::SeekMode mode{};
        // A seek is recorded and not carried out: the next step is delivered whatever time was
        // asked for.
        if (options != nullptr && options->getSeekTo(&time, &mode)) file_.seeks.emplace_back(time, mode);
        if (file_.steps.empty()) return ERROR_END_OF_STREAM;
        // The step is taken off before anything can return, so an error is delivered once and the
        // following read moves on.
        const Step step = std::move(file_.steps.front());
        file_.steps.pop_front();
        if (step.format) file_.decodedFormat = step.format;
        // A negative time marks a step without a frame. The caller gets the status, and its buffer
        // pointer is not written.
        if (step.milliseconds < 0) return step.status;

        constexpr size_t kOffset = 3;  // so that a reader who ignores the range is caught
        *buffer = new MediaBuffer(kOffset + step.bytes.size());
        (*buffer)->set_range(kOffset, step.bytes.size());
        std::copy(step.bytes.begin(), step.bytes.end(), (*buffer)->range().begin());
        (*buffer)->meta_data()->setInt64(kKeyTime, step.milliseconds * 1000);
        return step.status;
    }

private:
    ScriptedFile& file_;
};

class ScriptedExtractor final : public MediaExtractor {
public:
    explicit ScriptedExtractor(ScriptedFile& file) : file_(file) {}

    size_t countTracks() override { return file_.streams.size(); }
    sp<MetaData> getTrackMetaData(size_t index, uint32_t) override { return file_.streams.at(index); }
    sp<MediaSource> getTrack(size_t) override { return new ScriptedSource(file_); }
    sp<MetaData> getMetaData() override { return makeFormat("", {{kKeyIsDRM, file_.isProtected}}); }

private:
    ScriptedFile& file_;
};

}  // namespace

Format makeFormat(const char* mime, std::initializer_list<std::pair<uint32_t, int32_t>> values, int64_t milliseconds) {
    Format format = new MetaData;
    format->setCString(kKeyMIMEType, mime);
    for (const auto& [key, value] : values) format->setInt32(key, value);
    // A duration of 0 leaves the key out altogether; other values are stored in microseconds, so
    // 40 becomes 40000.
    if (milliseconds != 0) format->setInt64(kKeyDuration, milliseconds * 1000);
    return format;
}

// The file has one byte because its contents come from the script. The decoded format is read from
// streams, as formats has been moved from by then. The codec hands back the source itself, so the
// steps count as decoded frames.
ScriptedFile::ScriptedFile(std::vector<Format> formats, std::deque<Step> script)
    : path(scratchFile("scripted.mp4", Bytes(1))),
      streams(std::move(formats)),
      decodedFormat(streams.empty() ? nullptr : streams.front()),
      steps(std::move(script)),
      substitutes_(
          {.extractor = [this](const sp<DataSource>&) { return new ScriptedExtractor(*this); },
           .codec = [this](const host::CodecRequest& request) { return hasDecoder ? request.source : nullptr; }}) {}

}  // namespace nuvorel::test
