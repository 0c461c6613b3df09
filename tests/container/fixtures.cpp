#include "fixtures.h"

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "nuvorel/wys_util.h"
#include "services/text.h"

namespace nuvorel::test {

std::ostream& operator<<(std::ostream& out, const Packet& packet) {
    return out << packet.data.size() << " bytes of sum " << std::accumulate(packet.data.begin(), packet.data.end(), 0U)
               << " lasting " << packet.duration;
}

Packets probePackets(const std::string& path, const std::string& stream) {
    const Bytes file = readFile(path);
    const std::string listing = ffprobe("-v fatal -fflags +noparse -ignore_editlist 1 -select_streams " + stream +
                                        " -show_entries packet=duration,size,pos,flags -of csv=p=0 " + path);
    Packets packets;
    for (const std::string& line : split(listing)) {
        const auto fields = split(line, ',');
        if (fields.size() < 4) continue;
        const auto first = file.begin() + std::stol(fields[2]);
        packets.push_back({Bytes(first, first + std::stol(fields[1])), static_cast<uint32_t>(std::stoul(fields[0])),
                           fields[3][0] == 'K'});
    }
    return packets;
}

Packets slice(const Packets& packets, size_t first, size_t end) {
    return {packets.begin() + first, packets.begin() + std::min(end, packets.size())};
}

std::vector<bool> keyFlags(const Packets& packets) {
    std::vector<bool> flags;
    for (const Packet& packet : packets) flags.push_back(packet.key);
    return flags;
}

Bytes hex(std::string_view text) {
    Bytes bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'') {
            while (text[++i] != '\'') bytes.push_back(text[i]);
        } else if (text[i] != ' ') {
            bytes.push_back(std::stoul(std::string(text.substr(i++, 2)), nullptr, 16));
        }
    }
    return bytes;
}

Bytes operator+(Bytes front, const Bytes& back) {
    std::copy(back.begin(), back.end(), std::back_inserter(front));
    return front;
}

Packets fakeVops(size_t count, size_t keyInterval, uint32_t duration) {
    Packets packets;
    for (size_t i = 0; i < count; ++i) {
        const bool key = i % keyInterval == 0;
        packets.push_back({hex(key ? "000001B6 10" : "000001B6 50") + randomBytes(3 + i % 11, i + 1), duration, key});
    }
    return packets;
}

Bytes amrFrame(uint32_t frameType, uint32_t seed) {
    constexpr size_t kPayloadBytes[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5};
    return Bytes{static_cast<uint8_t>(frameType * 8 + 4)} + randomBytes(kPayloadBytes[frameType], seed + 1);
}

Packets amrFrames(size_t count) {
    Packets frames;
    for (uint32_t i = 0; i < count; ++i) frames.push_back({amrFrame(i % 8, i), 160});
    return frames;
}

namespace {

/// @return where the box's type lies; the size of the file when there is no such box.
size_t findType(const Bytes& bytes, std::string_view type, int nth) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t at = type == "ftyp" || type == "mdat" ? 0 : text.find("moov") - 1;
    do at = text.find(type, at + 1);
    while (at != text.npos && nth-- > 0);
    return std::min(at, bytes.size());
}

}  // namespace

bool Mp4::has(std::string_view type, int nth) const {
    return findType(bytes, type, nth) < bytes.size();
}

size_t Mp4::find(std::string_view type, int nth) const {
    EXPECT_TRUE(has(type, nth)) << "no box " << type;
    return has(type, nth) ? findType(bytes, type, nth) - 4 : 0;
}

Bytes Mp4::box(std::string_view type, int nth) const {
    const size_t start = find(type, nth);
    return {bytes.begin() + start, bytes.begin() + std::min<size_t>(start + word(type, 0, nth), bytes.size())};
}

uint32_t Mp4::word(std::string_view type, size_t offset, int nth) const {
    return read_4_bytes_buf(&bytes.at(find(type, nth) + offset));
}

void Mp4::setWord(std::string_view type, size_t offset, uint32_t value, int nth) {
    write_4_bytes_buf(&bytes.at(find(type, nth) + offset), value);
}

void Mp4::set(std::string_view type, size_t offset, const Bytes& content, int nth) {
    std::copy(content.begin(), content.end(), bytes.begin() + find(type, nth) + offset);
}

void Mp4::replace(std::string_view type, const Bytes& content) {
    const int track = has("trak", 1) ? 1 : 0;
    const size_t start = find(type, track);
    const uint32_t size = word(type, 0, track);
    setWord("moov", 0, word("moov", 0) + content.size() - size);
    for (const char* parent : {"trak", "mdia", "minf", "stbl"}) {
        setWord(parent, 0, word(parent, 0, track) + content.size() - size, track);
    }
    bytes = Bytes(bytes.begin(), bytes.begin() + start) + content + Bytes(bytes.begin() + start + size, bytes.end());
}

rw_app_info appInfo(uint32_t id, const std::string& directory) {
    rw_app_info info{id, {}};
    copyText(info.temporaryDirectory, directory);
    return info;
}

writer_properties tracks(rw_codec_type video, rw_codec_type audio, uint32_t videoScale, uint32_t audioScale) {
    writer_properties properties{};
    properties.videoPresent = video != RW_CODEC_NONE;
    properties.audioPresent = audio != RW_CODEC_NONE;
    properties.videoCodec = video;
    properties.audioCodec = audio;
    properties.videoTimeScale = videoScale;
    properties.audioTimeScale = audioScale;
    return properties;
}

h264_decode_info smallH264Config() {
    return {7, 66, 0xC0, 30, 3, 1, 10, {0x67, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 4, {0x68, 1, 2, 3}};
}

Bytes smallVol() {
    return hex("000001B0 03 000001B5 09 00000100 00000120 80 84 40 03 F1 82 C2 09 0A 31");
}

TestWriter::TestWriter(uint32_t applicationId) {
    static int count = 0;
    directory = scratchPath("tables" + std::to_string(++count));
    path = directory + ".mp4";
    std::filesystem::create_directory(directory);
    handle_ = get_instance_writer_RE(appInfo(applicationId, directory), nullptr);
}

TestWriter::TestWriter(const writer_properties& properties, uint32_t applicationId) : TestWriter(applicationId) {
    EXPECT_EQ(init(properties), 1U);
}

TestWriter::~TestWriter() {
    dinit_writer_RE(handle_);
    EXPECT_EQ(temporaryFiles().size(), 0U);
    delete_instance_writer_RE(handle_);
}

uint32_t TestWriter::init(const writer_properties& properties) {
    const Bytes vol = smallVol();
    return init_writer_RE(path.c_str(), &properties, handle_) &&
           (properties.videoCodec != RW_CODEC_MPEG4 || set_video_vol_RE(vol.data(), vol.size(), handle_));
}

uint32_t TestWriter::video(const Packet& packet) {
    return write_video_frame_RE(packet.data.data(), packet.data.size(), packet.duration, handle_);
}

uint32_t TestWriter::audio(const Packet& packet) {
    return write_audio_frame_RE(packet.data.data(), packet.data.size(), packet.duration, handle_);
}

void TestWriter::write(const Packets& videoPackets, const Packets& audioPackets, size_t run) {
    for (size_t first = 0; first < std::max(videoPackets.size(), audioPackets.size()); first += run) {
        for (size_t i = first; i < std::min(first + run, videoPackets.size()); ++i) {
            ASSERT_EQ(video(videoPackets[i]), 1U);
        }
        for (size_t i = first; i < std::min(first + run, audioPackets.size()); ++i) {
            ASSERT_EQ(audio(audioPackets[i]), 1U);
        }
    }
}

const std::string& TestWriter::finish() {
    EXPECT_EQ(write_info_RE(handle_), 1U);
    EXPECT_EQ(dinit_writer_RE(handle_), 1U);
    return path;
}

std::vector<std::string> TestWriter::temporaryFiles() const {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) paths.push_back(entry.path());
    return paths;
}

Mp4 writtenFile(const Packets& video, const Packets& audio, size_t run) {
    TestWriter writer(tracks(RW_CODEC_MPEG4, RW_CODEC_AMR_NB, 1000));
    writer.write(video, audio, run);
    return Mp4(writer.finish());
}

TestReader::TestReader(const std::string& path) {
    opened = init_reader_RE(path.c_str(), &properties, handle_) == 1;
}

Packets TestReader::readAll(Read read, uint32_t ending) {
    Bytes buffer(1 << 16, 0xEE);
    Packets packets;
    RwFrameInfo frame{};
    uint32_t result = 0;
    while ((result = read(buffer.data(), &frame, handle_)) == RW_SUCCESS) {
        packets.push_back({Bytes(buffer.begin(), buffer.begin() + frame.size), frame.duration});
    }
    EXPECT_EQ(result, ending) << "after " << packets.size() << " frames";
    EXPECT_EQ(read(buffer.data(), &frame, handle_), ending) << "when asked again";
    return packets;
}

int64_t TestReader::seek(uint32_t time, bool previousSync) {
    uint32_t reached = 0;
    return get_frame_nums_for_time_RE(time, &reached, previousSync, handle_) == 1 ? int64_t{reached} : -1;
}

}  // namespace nuvorel::test
