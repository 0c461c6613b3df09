#pragma once

#include <algorithm>
#include <cstring>

#include "media/framework.h"
#include "nuvorel/KrMediaInfo.h"
#include "nuvorel/globals.h"
#include "nuvorel/host/media.h"

namespace nuvorel::test {

/// The device is this chip while it lives.
class Chip {
public:
    Chip(uint32_t type, const char* name) {
        chipType = type;
        std::strcpy(curr_target, name);
    }
    ~Chip() {
        chipType = 0;
        curr_target[0] = '\0';
    }
};

inline KrVideoMediaInfo videoInfo(uint32_t codec, uint32_t width, uint32_t height) {
    KrVideoMediaInfo info{};
    info.codecType = codec;
    info.inputWidth = width;
    info.inputHeight = height;
    info.frameRate = 10;
    info.bitrate = 1024;
    info.iFrameInterval = 1;
    return info;
}

inline KrAudioMediaInfo audioInfo(uint32_t codec) {
    const bool aac = codec == KR_AUDIO_CODEC_AAC;
    KrAudioMediaInfo info{};
    info.codecType = codec;
    info.channelCount = aac ? 2 : 1;
    info.samplingFreq = aac ? 44100 : 8000;
    info.bitrate = aac ? 128 : 12;
    return info;
}

/// Moving NV12 pictures, one after another.
struct Clip {
    Clip(size_t width, size_t height, size_t frames)
        : frameBytes(width * height * 3 / 2),
          bytes(reinterpret<uint8_t>(ffmpeg(format(
              "-f lavfi -i testsrc2=s=%zux%zu:r=10 -frames %zu -pix_fmt nv12 -f rawvideo -", width, height, frames)))) {
    }

    uint8_t* frame(size_t index) { return &bytes[index * frameBytes]; }

    size_t frameBytes;
    Bytes bytes;
};

/// A codec whose reads give what a test has lined up, and then the end of the stream.
struct ScriptedCodec : MediaSource {
    status_t start(MetaData*) override { return OK; }
    status_t stop() override { return OK; }
    sp<MetaData> getFormat() override { return nullptr; }

    status_t read(MediaBuffer** buffer, const ReadOptions*) override {
        *buffer = nullptr;
        if (next == reads.size()) return ERROR_END_OF_STREAM;
        const Read& scripted = reads[next++];
        if (scripted.time < 0) return scripted.status;
        *buffer = new MediaBuffer(scripted.bytes.size() + 3);
        (*buffer)->set_range(3, scripted.bytes.size());
        (*buffer)->meta_data()->setInt64(kKeyTime, scripted.time);
        std::copy(scripted.bytes.begin(), scripted.bytes.end(), (*buffer)->range().begin());
        return scripted.status;
    }

    std::vector<Read> reads;  ///< One with a negative time has no buffer.
    size_t next = 0;
};

/// @return the positions of the file's sync samples.
inline std::vector<size_t> syncSamplesOf(const std::string& path) {
    std::vector<size_t> positions;
    const std::vector<std::string> flags = probe(path, "v", "packet=flags");
    for (size_t i = 0; i < flags.size(); ++i) {
        if (flags[i].starts_with('K')) positions.push_back(i);
    }
    return positions;
}

}  // namespace nuvorel::test
