// Any bytes as an MP4/3GP file: open, query, read, seek and estimate.
#include <algorithm>
#include <vector>

#include "input_file.h"
#include "nuvorel/reader_3gp_RE.h"
#include "nuvorel/rw_application.h"

namespace {

// Copying touches each byte that the reader claims to lend, so that a length beyond the lent block
// shows under a sanitizer. The length starts at zero, for a call that leaves it unset.
void copyLent(const uint8_t* (*lend)(reader_info*, uint32_t*), reader_info* reader, std::vector<uint8_t>& buffer) {
    uint32_t length = 0;
    const uint8_t* bytes = lend(reader, &length);
    std::copy_n(bytes, length, buffer.begin());
}

// Reads on from wherever the reader stands, first video and then audio, each until a read fails or
// the limit is reached. The seeks in exercise() therefore decide what is covered.
void readFrames(reader_info* reader, std::vector<uint8_t>& buffer) {
    // Enough to refill every window, and few enough for chunks that all point at one large sample.
    constexpr int kMostFrames = 350;
    for (const auto read : {read_video_frame_RE, read_audio_frame_RE_wrap}) {
        RwFrameInfo frame{};
        for (int count = 0; count < kMostFrames && read(buffer.data(), &frame, reader) == RW_SUCCESS; ++count) {
            if (frame.size > buffer.size()) std::abort();
        }
    }
}

// Needs a reader that opened its file. The buffer is sized by the file, so that a frame claiming
// more than the file could hold aborts in readFrames().
void exercise(reader_info* reader, size_t fileSize, uint32_t time) {
    std::vector<uint8_t> buffer(fileSize + 3);
    std::vector<uint8_t> vol(nuvorel::kRwLongestVol);
    h264_decode_info config;
    uint32_t value = 0;
    get_h264_config_info_RE(&config, reader);
    read_video_vol_RE(vol.data(), &value, reader);
    copyLent(get_stsd_RE, reader, buffer);
    copyLent(get_vol_buf_RE, reader, buffer);

    readFrames(reader, buffer);
    // The first round seeks to `time`, the second to the largest time there is with the flag set.
    for (const uint32_t previousSync : {0, 1}) {
        get_frame_nums_for_time_RE(previousSync ? UINT32_MAX : time, &value, previousSync, reader);
        readFrames(reader, buffer);
    }
    reset_video_frame_index_RE(reader);
    get_audio_frame_nums_for_time_RE(time, reader);
    readFrames(reader, buffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = inputFile("input.mp4", {data, size});
    // The reader ignores the brands of ftyp, so the fuzzer may as well steer with them.
    const bool steered = size >= 16;
    // The mode runs from 0 to 5 and the time from 0 to 5100 in steps of 20.
    const rw_app_info application{steered ? data[12] % 6U : 0, {}};
    const uint32_t time = steered ? data[13] * 20U : 0;

    Init_RW_Application(application);
    reader_info* reader = get_instance_reader();
    reader_properties properties{};
    // The instance is deleted whether or not it opened the file.
    if (init_reader_RE(path.c_str(), &properties, reader)) exercise(reader, size, time);
    delete_instance_reader(reader);

    uint32_t value = 0;
    // The estimates take the path and not a reader. Their results all go to one variable, as only
    // the calls matter.
    get_file_time_estimate(path.c_str(), time, INT32_MAX, 1, &value, &value);
    get_file_size_estimate(path.c_str(), time, INT32_MAX, 0, &value, &value, &value);
    Dinit_RW_Application(application);
    return 0;
}
