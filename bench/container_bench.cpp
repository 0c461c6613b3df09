// Writing and reading 200,000 samples, video and audio in turn, beside libavformat.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "nuvorel/host/storage.h"
#include "nuvorel/reader_3gp_RE.h"
#include "nuvorel/writer_3gp_RE.h"
#include "support/comparison.h"

namespace nuvorel::bench {
namespace {

constexpr double kTarget = 1.5;
constexpr int kFramesPerTrack = 100'000;
constexpr int kKeyInterval = 30;
constexpr uint32_t kVideoScale = 90000;
// 3000 ticks of a 90000 Hz clock are 1/30 second, so the 100,000 pictures last about 55 minutes.
constexpr uint32_t kVideoDuration = 3000;
constexpr uint32_t kAudioScale = 32000;
constexpr uint32_t kAudioDuration = 1024;
constexpr int kAudioBytes = 256;

/// The pictures of 30 frames/s at about 100 kbit/s, where the cost of a call counts most, and at 1 Mbit/s.
constexpr int kSmallPicture = 400;
constexpr int kLargePicture = 4000;
// Sizes cycle through 64 values, so that a file cannot store one common size for all samples.
// Small pictures take 400 to 463 bytes, on average 431.5, which is about 104 kbit/s at 30
// frames/s.
constexpr int kSizeSpread = 64;

// Unlike assert, this evaluates its argument in every build. That matters because the calls passed
// to it do the actual work.
void check(bool succeeded) {
    if (!succeeded) std::abort();
}

std::string outputPath() {
    return host::storageRoot() + "/bench.mp4";
}

/// Calls `write(isVideo, index, data, size)` for every sample.
template <class Write>
void forEachSample(int pictureBytes, Write write) {
    // One buffer serves both tracks. The largest picture needs pictureBytes + 63 bytes, and the
    // largest audio sample ends at 4 + 256 + 63 = 323, which fits even with small pictures.
    std::vector<uint8_t> data(pictureBytes + kSizeSpread, 0x55);
    std::memcpy(data.data(), "\0\0\1\xB6", 4);
    for (int i = 0; i < kFramesPerTrack; ++i) {
        // The byte after the start code of an MPEG-4 picture holds the coding type in its top two
        // bits: 0x10 gives 0, an intra picture, and 0x50 gives 1, a predicted one. Pictures 0, 30,
        // 60 and so on are therefore key pictures.
        data[4] = i % kKeyInterval == 0 ? 0x10 : 0x50;
        write(true, i, data.data(), pictureBytes + i % kSizeSpread);
        // Audio starts past the picture's start code, so its samples do not look like MPEG-4
        // video.
        write(false, i, data.data() + 4, kAudioBytes + i % kSizeSpread);
    }
}

void writeWithOurs(int pictureBytes) {
    rw_app_info application{2, {}};
    std::snprintf(application.temporaryDirectory, kRwPathBytes, "%s", host::storageRoot().c_str());
    writer_properties properties{};
    properties.audioPresent = properties.videoPresent = 1;
    properties.audioCodec = RW_CODEC_AAC;
    properties.videoCodec = RW_CODEC_MPEG4;
    properties.audioTimeScale = kAudioScale;
    properties.videoTimeScale = kVideoScale;

    writer_info* writer = get_instance_writer_RE(application, nullptr);
    // The && chain fixes the order: the writer is opened first, then both tracks are described
    // before any sample arrives. The length 5 is passed explicitly because the header bytes
    // contain zeros.
    check(init_writer_RE(outputPath().c_str(), &properties, writer) && set_video_vol_RE("\0\0\1\xB0\3", 5, writer) &&
          set_audio_properties_RE(2, kAudioScale, 2, 0, 0, 0, {}, 0, writer));
    // No key flag is passed along with a picture, so the coding type set in forEachSample is the
    // only sign of a key picture here.
    forEachSample(pictureBytes, [&](bool isVideo, int, const uint8_t* data, int size) {
        check((isVideo ? write_video_frame_RE(data, size, kVideoDuration, writer)
                       : write_audio_frame_RE(data, size, kAudioDuration, writer)) == RW_SUCCESS);
    });
    // Runs in order and stops at the first failure: the file's information is written, the writer
    // is closed, and only then is the instance deleted.
    check(write_info_RE(writer) && dinit_writer_RE(writer) && delete_instance_writer_RE(writer));
}

void addStreams(AVFormatContext* file) {
    AVStream* video = avformat_new_stream(file, nullptr);
    // The stamps that writeWithPeer sets count in these units, and the same scales are given to
    // our writer.
    video->time_base = {1, kVideoScale};
    video->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    video->codecpar->codec_id = AV_CODEC_ID_MPEG4;
    video->codecpar->width = 176;
    video->codecpar->height = 144;

    AVStream* audio = avformat_new_stream(file, nullptr);
    audio->time_base = {1, kAudioScale};
    audio->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    audio->codecpar->codec_id = AV_CODEC_ID_AAC;
    audio->codecpar->sample_rate = kAudioScale;
    audio->codecpar->frame_size = kAudioDuration;
    av_channel_layout_default(&audio->codecpar->ch_layout, 2);
}

void writeWithPeer(int pictureBytes) {
    AVFormatContext* file = nullptr;
    check(avformat_alloc_output_context2(&file, nullptr, "mp4", nullptr) >= 0);
    addStreams(file);
    // The streams must exist and the file must be open before the header is written.
    check(avio_open(&file->pb, outputPath().c_str(), AVIO_FLAG_WRITE) >= 0 &&
          avformat_write_header(file, nullptr) >= 0);
    AVPacket* packet = av_packet_alloc();
    forEachSample(pictureBytes, [&](bool isVideo, int index, uint8_t* data, int size) {
        packet->stream_index = isVideo ? 0 : 1;
        packet->data = data;
        packet->size = size;
        packet->duration = isVideo ? kVideoDuration : kAudioDuration;
        // Without reordered pictures both stamps are equal. Picture 30 gets 30 * 3000 = 90000,
        // which is one second.
        packet->pts = packet->dts = index * packet->duration;
        // libavformat is told about key pictures by this flag, at the same interval that
        // forEachSample writes into the data. Every audio sample counts as a key sample.
        packet->flags = !isVideo || index % kKeyInterval == 0 ? AV_PKT_FLAG_KEY : 0;
        // av_write_frame leaves interleaving to the caller, which suits samples that already
        // alternate. It takes no ownership of the data, so the shared buffer can be reused for the
        // next sample.
        check(av_write_frame(file, packet) >= 0);
    });
    // The trailer goes through the open file, so closing comes second. The result of closing is
    // checked too, as buffered data may fail to be written only then.
    check(av_write_trailer(file) >= 0 && avio_closep(&file->pb) >= 0);
    av_packet_free(&packet);
    avformat_free_context(file);
}

void readWithOurs() {
    reader_info* reader = get_instance_reader();
    reader_properties properties{};
    check(init_reader_RE(outputPath().c_str(), &properties, reader));
    // Sized for the large pictures, whose biggest sample has 4063 bytes, so one reader serves both
    // benchmarks.
    std::vector<uint8_t> buffer(kLargePicture + kSizeSpread);
    RwFrameInfo frame{};
    for (int i = 0; i < kFramesPerTrack; ++i) {
        check(read_video_frame_RE(buffer.data(), &frame, reader) == RW_SUCCESS &&
              read_audio_frame_RE(buffer.data(), &frame, reader) == RW_SUCCESS);
    }
    delete_instance_reader(reader);
}

void readWithPeer() {
    AVFormatContext* file = avformat_alloc_context();
    // The context is allocated by hand so that these flags are set before opening. They turn off
    // parsing and the filling in of missing values, leaving libavformat to deliver the stored
    // samples.
    file->flags |= AVFMT_FLAG_NOPARSE | AVFMT_FLAG_NOFILLIN;
    check(avformat_open_input(&file, outputPath().c_str(), nullptr, nullptr) >= 0);
    AVPacket* packet = av_packet_alloc();
    // One call returns the next sample of either track, hence twice the count of the loop in
    // readWithOurs.
    for (int i = 0; i < 2 * kFramesPerTrack; ++i) {
        check(av_read_frame(file, packet) >= 0);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&file);
}

void compareWriting(benchmark::State& state, int pictureBytes) {
    av_log_set_level(AV_LOG_ERROR);
    compare(
        state, Clock::kCpu, kTarget, [=] { writeWithOurs(pictureBytes); }, [=] { writeWithPeer(pictureBytes); });
}

void compareReading(benchmark::State& state, int pictureBytes) {
    // The file is written once, outside the comparison, and both readers then read this same file.
    writeWithOurs(pictureBytes);
    compare(state, Clock::kCpu, kTarget, readWithOurs, readWithPeer);
}

NUVOREL_COMPARISON(ContainerWriteSmallSamples) {
    compareWriting(state, kSmallPicture);
}

NUVOREL_COMPARISON(ContainerWriteLargeSamples) {
    compareWriting(state, kLargePicture);
}

NUVOREL_COMPARISON(ContainerReadSmallSamples) {
    compareReading(state, kSmallPicture);
}

NUVOREL_COMPARISON(ContainerReadLargeSamples) {
    compareReading(state, kLargePicture);
}

}  // namespace
}  // namespace nuvorel::bench
