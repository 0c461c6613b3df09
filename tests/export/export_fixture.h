#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "nuvorel/host/media.h"
#include "nuvorel/hw_post_processing.h"
#include "nuvorel/transcode_framework.h"
#include "tracks/fixtures.h"

namespace nuvorel::test {

struct Item {
    std::string path;
    uint32_t start;
    uint32_t end;
    uint32_t type = kVideoElement;
};

/// The sound of a clip that a test makes.
struct Sound {
    int rate;
    int channels;
    const char* name;
    const char* codec;  ///< ffmpeg's options
};

/// A moving 64x48 picture with a 440 Hz tone.
inline std::string makeSmallClip(const std::string& name, double seconds, int rate = 30) {
    return makeMedia(
        name, format("-f lavfi -i testsrc2=s=64x48:r=%d:d=%f -f lavfi -i sine=440:d=%f -g 10", rate, seconds, seconds));
}

/// A moving 64x48 picture whose frames after the fifth come an hour later, with two seconds of sound.
inline std::string makeClipWithAnHoursGap(const std::string& name) {
    return makeMedia(name,
                     "-f lavfi -i testsrc2=s=64x48:r=30:d=2 -f lavfi -i sine=d=2 "
                     "-vf \"setpts='PTS+gte(N\\,5)*3600/TB'\" -fps_mode passthrough -g 10");
}

/// The chunk offsets of a clip's sound track as they lie in its bytes, 4 each, that a test may damage; none when the
/// table is not found. The table follows the track's handler.
inline std::span<uint8_t> soundChunkOffsets(Bytes& bytes) {
    const std::string_view handler = "soun";
    const std::string_view chunks = "stco";
    const auto sound = std::search(bytes.begin(), bytes.end(), handler.begin(), handler.end());
    const auto table = std::search(sound, bytes.end(), chunks.begin(), chunks.end());
    EXPECT_NE(table, bytes.end());
    if (bytes.end() - table < 12) return {};
    const size_t count = uint32_t{table[8]} << 24 | uint32_t{table[9]} << 16 | uint32_t{table[10]} << 8 | table[11];
    const auto offsets = static_cast<size_t>(table + 12 - bytes.begin());
    return std::span(bytes).subspan(offsets, std::min(4 * count, bytes.size() - offsets));
}

/// A copy of a 3 s clip of a steady tone whose sound from `from` to `to` seconds is noise, or, with `pastTheEnd`, whose
/// sound chunks of that share of the clip lie past the end of the file by their offsets.
inline std::string damageSound(const std::string& name, double from, double to, bool pastTheEnd) {
    constexpr double kLength = 3;
    const std::string clip = makeSmallClip("whole-" + name, kLength);
    Bytes bytes = readFile(clip);
    if (pastTheEnd) {
        const std::span<uint8_t> offsets = soundChunkOffsets(bytes);
        const size_t count = offsets.size() / 4;
        const auto first = static_cast<size_t>(count * std::min(from, kLength) / kLength);
        const auto last = static_cast<size_t>(count * std::min(to, kLength) / kLength);
        std::ranges::fill(offsets.subspan(4 * first, 4 * (last - first)), 0x7f);
        return scratchFile(name, bytes);
    }
    const Bytes noise = randomBytes(bytes.size());
    for (const std::string& line : probe(clip, "a", "packet=pts_time,size,pos")) {
        double time = 0;
        size_t size = 0;
        size_t position = 0;
        EXPECT_EQ(std::sscanf(line.c_str(), "%lf,%zu,%zu", &time, &size, &position), 3) << line;
        if (time < from || time >= to) continue;
        std::copy_n(noise.begin() + static_cast<ptrdiff_t>(position), size,
                    bytes.begin() + static_cast<ptrdiff_t>(position));
    }
    return scratchFile(name, bytes);
}

/// ffprobe's value of one entry for each packet, frame or stream.
inline std::vector<double> probeNumbers(const std::string& path, const std::string& streams, const std::string& entry) {
    std::vector<double> numbers;
    for (const std::string& line : probe(path, streams, entry)) numbers.push_back(std::stod(line));
    return numbers;
}

class ExportTest : public TrackTest {
protected:
    ~ExportTest() override {
        EXPECT_EQ(vt_end_reached, 1);
        EXPECT_EQ(eventHdler, nullptr);
        EXPECT_EQ(GetExportState(), WY_EXPORT_IDLE);
    }

    /// Exports `items` to output_ as request_ says.
    uint32_t edit(std::vector<Item> items) { return edit(std::move(items), output_, request_); }

    static uint32_t edit(std::vector<Item> items, const std::string& output, VT_file_properties& request) {
        std::vector<sElement> elements(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            elements[i].ElementType = items[i].type;
            elements[i].pcInpFileName = items[i].path.empty() ? nullptr : items[i].path.data();
            elements[i].Start_time = items[i].start;
            elements[i].End_time = items[i].end;
            if (i > 0) elements[i - 1].next = &elements[i];
        }
        structTranscodeElement storyboard{};
        storyboard.pVideoElements = elements.empty() ? nullptr : elements.data();
        return VT_Edit(&storyboard, output.c_str(), &request);
    }

    void setSize(uint32_t width, uint32_t height) {
        request_.outputWidth = width;
        request_.outputHeight = height;
    }

    static VT_file_properties smallRequest() {
        VT_file_properties request{};
        request.vid_bitrate = 1024;
        request.framerate = 30;
        request.vcodec_type = VT_VIDEO_H264;
        request.acodec_type = VT_AUDIO_AAC;
        request.outputWidth = 64;
        request.outputHeight = 48;
        return request;
    }

    VT_file_properties request_ = smallRequest();
    std::string output_ = scratchPath("out.mp4");
};

/// Exports of clips that ffmpeg makes once for the whole suite: `makeClip` of each of `kSources`, in clips_.
template <const auto& kSources, auto makeClip>
class ExportOfClips : public ExportTest {
protected:
    static void SetUpTestSuite() {
        for (const auto& source : kSources) clips_.push_back(makeClip(source));
    }
    static void TearDownTestSuite() { clips_.clear(); }

    static inline std::vector<std::string> clips_;
};

}  // namespace nuvorel::test
