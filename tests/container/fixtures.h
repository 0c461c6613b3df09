// Packets as ffprobe sees them, handles that clean up after themselves, and a way into the boxes of a file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "nuvorel/reader_3gp_RE.h"
#include "nuvorel/writer_3gp_RE.h"
#include "support/command.h"
#include "support/files.h"

namespace nuvorel::test {

struct Packet {
    Bytes data;
    uint32_t duration = 0;
    bool key = false;

    /// Leaves the key flag out, which our reader does not tell.
    bool operator==(const Packet& other) const { return data == other.data && duration == other.duration; }
};
using Packets = std::vector<Packet>;

std::ostream& operator<<(std::ostream& out, const Packet& packet);

/// Compares long lists, and names the first difference.
template <class T>
::testing::AssertionResult same(const std::vector<T>& actual, const std::vector<T>& expected) {
    const auto [got, wanted] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (got == actual.end() && wanted == expected.end()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << actual.size() << " items for " << expected.size();
    if (got == actual.end() || wanted == expected.end()) return failure;
    return failure << "; number " << got - actual.begin() << " is " << ::testing::PrintToString(*got) << " for "
                   << ::testing::PrintToString(*wanted);
}

/// @return the packets of stream "v" or "a" as the sample tables alone give them, judged by ffprobe.
Packets probePackets(const std::string& path, const std::string& stream);
Packets slice(const Packets& packets, size_t first, size_t end = SIZE_MAX);
std::vector<bool> keyFlags(const Packets& packets);

/// Pairs of hexadecimal digits, and text between single quotes; spaces elsewhere are ignored.
Bytes hex(std::string_view text);
Bytes operator+(Bytes front, const Bytes& back);

/// MPEG-4 Visual pictures of different sizes, every `keyInterval`th of them intra.
Packets fakeVops(size_t count, size_t keyInterval, uint32_t duration);
/// Frames of 20 ms in all eight modes.
Packets amrFrames(size_t count);
/// A storage-format frame whose header byte names `frameType`.
Bytes amrFrame(uint32_t frameType, uint32_t seed);

/// The bytes of a file, with its boxes found by their type: the first such box behind the moov header, or a later one.
struct Mp4 {
    explicit Mp4(const std::string& path) : bytes(readFile(path)) {}

    size_t find(std::string_view type, int nth = 0) const;
    bool has(std::string_view type, int nth = 0) const;
    Bytes box(std::string_view type, int nth = 0) const;
    uint32_t word(std::string_view type, size_t offset, int nth = 0) const;
    void setWord(std::string_view type, size_t offset, uint32_t value, int nth = 0);
    /// Overwrites bytes from `offset` in the box on.
    void set(std::string_view type, size_t offset, const Bytes& content, int nth = 0);
    /// Makes a box unknown to the reader.
    void hide(std::string_view type, int nth = 0) { set(type, 4, hex("'free'"), nth); }
    /// Puts `content` in the place of a box of the last track, whose parents keep their sizes in step.
    void replace(std::string_view type, const Bytes& content);
    std::string save(const std::string& name = "edited.mp4") const { return scratchFile(name, bytes); }

    Bytes bytes;
};

rw_app_info appInfo(uint32_t id, const std::string& directory);
/// RW_CODEC_NONE leaves a track out.
writer_properties tracks(rw_codec_type video, rw_codec_type audio, uint32_t videoScale = 90000,
                         uint32_t audioScale = 8000);
h264_decode_info smallH264Config();
/// Simple profile, 176 x 144 at 15 ticks per second.
Bytes smallVol();

/// A writer with a temporary directory of its own, which it must leave empty.
class TestWriter {
public:
    explicit TestWriter(uint32_t applicationId = 2);
    /// Also opens `path`.
    explicit TestWriter(const writer_properties& properties, uint32_t applicationId = 2);
    TestWriter(const TestWriter&) = delete;
    TestWriter& operator=(const TestWriter&) = delete;
    ~TestWriter();

    operator writer_info*() const { return handle_; }
    writer_info* operator->() const { return handle_; }

    /// Gives an MPEG-4 Visual track smallVol(), since ffprobe opens none without.
    uint32_t init(const writer_properties& properties);
    uint32_t video(const Packet& packet);
    uint32_t audio(const Packet& packet);
    /// Writes `run` packets of each track in turn.
    void write(const Packets& videoPackets, const Packets& audioPackets, size_t run = 1);
    /// Completes and closes the file. @return its path.
    const std::string& finish();
    std::vector<std::string> temporaryFiles() const;

    std::string directory;
    std::string path;

private:
    writer_info* handle_;
};

/// Writes MPEG-4 Visual at 1000 units a second and AMR-NB at 8000, in runs of `run`. An empty list leaves its track
/// out.
Mp4 writtenFile(const Packets& video, const Packets& audio, size_t run = 1);

class TestReader {
public:
    using Read = uint32_t (*)(void*, RwFrameInfo*, reader_info*);

    /// Tries to open the file; `opened` tells.
    explicit TestReader(const std::string& path);
    explicit TestReader(const Mp4& file) : TestReader(file.save()) {}
    TestReader(const TestReader&) = delete;
    TestReader& operator=(const TestReader&) = delete;
    ~TestReader() { delete_instance_reader(handle_); }

    operator reader_info*() const { return handle_; }
    reader_info* operator->() const { return handle_; }

    /// Reads until a call answers something else than a frame, which must be `ending`.
    Packets readAll(Read read, uint32_t ending = RW_NO_MORE_FRAMES);
    Packets video(uint32_t ending = RW_NO_MORE_FRAMES) { return readAll(read_video_frame_RE, ending); }
    Packets audio(uint32_t ending = RW_NO_MORE_FRAMES) { return readAll(read_audio_frame_RE_wrap, ending); }
    /// @return the time reached; -1 on failure.
    int64_t seek(uint32_t time, bool previousSync);

    reader_properties properties{};
    bool opened = false;

private:
    reader_info* handle_ = get_instance_reader();
};

}  // namespace nuvorel::test
