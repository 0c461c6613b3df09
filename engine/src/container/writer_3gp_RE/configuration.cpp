// The video calls take the writer mutex: an encoder delivers its configuration while audio is already being written.
#include <algorithm>

#include "container/failure.h"
#include "container/video_samples.h"
#include "container/writer_3gp_RE/writer.h"

using namespace nuvorel;
using namespace nuvorel::container;

namespace {

/// What the 28-bit length of the descriptors around it can hold, with room to spare.
constexpr uint32_t kLongestConfiguration = 1U << 27;

/// The index of the nearest standard rate, which is the one that the AAC encoder codes with.
uint32_t samplingFrequencyIndex(uint32_t rate) {
    // Gives the index of the first bound that the rate exceeds. 44100 is not above 46008 but is
    // above 37565, which makes 4. A rate above no bound, such as 8000, ends at std::end and makes
    // 11. A rate equal to a bound goes to the next index.
    constexpr uint32_t kBounds[] = {92016, 75131, 55425, 46008, 37565, 27712, 23003, 18782, 13855, 11501, 9390};
    return std::find_if(kBounds, std::end(kBounds), [&](uint32_t bound) { return rate > bound; }) - kBounds;
}

// Names the member that receives a copy and the texts for its failures, so that the VOL and the
// stsd box can share keepCopy.
struct CopyTarget {
    HeapArray<uint8_t> StreamConfiguration::*member;
    const char* caller;
    const char* noMemory;
};

// The old bytes stay in place until the new copy is complete, so a call that fails leaves the
// earlier configuration as it was. A later call that succeeds replaces it.
bool keepCopy(const CopyTarget& target, const void* bytes, uint32_t length, writer_info* handle) {
    if (handle == nullptr) return fail("%s invalid handle \n", target.caller);
    if (bytes == nullptr || length == 0 || length > kLongestConfiguration) {
        return fail("%s invalid size \n", target.caller);
    }
    Writer& writer = Writer::of(handle);
    // Taken before initDone and video are read, and held until the copy has reached streams.
    const WriterLock lock(writer);
    if (!lock || !writer.initDone) return fail("%s Init Writer not done Properly\n", target.caller);
    if (!writer.video) return fail("%s No Video Frames Writing as video is disabled\n", target.caller);

    auto copy = HeapArray<uint8_t>::uninitialized(length);
    if (!copy) return fail(target.noMemory);
    // The cast cannot overflow, as the length is at most 2^27 here.
    rw_wrap_Memcpy(copy.data(), bytes, static_cast<int32_t>(length));
    writer.streams.*target.member = std::move(copy);
    return true;
}

bool checkParameterSets(const h264_decode_info& info) {
    // With a count of 0 the length is not looked at and may hold anything.
    const auto fits = [](uint32_t count, uint32_t length) {
        return count == 0 || (length > 0 && length <= kH264ParameterSetBytes);
    };
    if (info.numOfSequenceParameterSets > 1) return fail("set_h264_config_info : only 1 SPS supported \n");
    if (!fits(info.numOfSequenceParameterSets, info.sequenceParameterSetLength)) {
        return fail("set_h264_config_info :  invaid len 1 \n");
    }
    if (info.numOfPictureParameterSets > 1) return fail("set_h264_config_info : only 1 PPS supported \n");
    return fits(info.numOfPictureParameterSets, info.pictureParameterSetLength) ||
           fail("set_h264_config_info : invaid len 2\n");
}

}  // namespace

// Does not ask for initDone. The clean-up that init_writer_RE starts with resets streams but
// neither aac nor qcelp, so values set before the initialisation survive it.
uint32_t set_audio_properties_RE(uint32_t audioObjectType, uint32_t samplingRate, uint32_t channelConfiguration,
                                 uint32_t frameLengthFlag, uint32_t dependsOnCoreCoder, uint32_t extensionFlag,
                                 QcelpFormat qcelp, uint32_t, writer_info* handle) {
    if (handle == nullptr) return 0;
    Writer& writer = Writer::of(handle);
    writer.aac = {audioObjectType,      samplingFrequencyIndex(samplingRate),
                  channelConfiguration, frameLengthFlag,
                  dependsOnCoreCoder,   extensionFlag};
    writer.qcelp = qcelp;
    return 1;
}

uint32_t set_video_vol_RE(const void* bytes, uint32_t length, writer_info* handle) {
    constexpr CopyTarget kVol{&StreamConfiguration::vol, "set_video_vol_RE", "g_reader_data->mp4v_stsd NULL  \n"};
    return keepCopy(kVol, bytes, length, handle);
}

uint32_t set_vid_stsd_RE(writer_info* handle, const void* bytes, uint32_t length) {
    constexpr CopyTarget kStsd{&StreamConfiguration::mp4v_stsd, "set_vid_stsd_RE",
                               "set_vid_stsd_RE g_writer_info->mp4v_stsd NULL  \n"};
    return keepCopy(kStsd, bytes, length, handle);
}

uint32_t set_h264_config_info_RE(writer_info* handle, h264_decode_info info) {
    if (handle == nullptr) return 0;
    Writer& writer = Writer::of(handle);
    const WriterLock lock(writer);
    if (!lock || !writer.initDone) return fail("Init Writer not done Properly\n");
    // Everything is checked before anything is stored. The avcC box later relies on counts of 0 or
    // 1 and on lengths within kH264ParameterSetBytes.
    if (!checkParameterSets(info)) return 0;
    writer.streams.h264 = info;
    return 1;
}

// Overwrites the start of the VOL inside the stored stsd box. The length stays the same, so the
// sizes of the boxes and descriptors around it remain right.
uint32_t modify_vid_stsd_vol_RE(const void* vol28, writer_info* handle) {
    constexpr uint32_t kVolBytes = 28;
    if (vol28 == nullptr || handle == nullptr) return 0;
    Writer& writer = Writer::of(handle);
    const WriterLock lock(writer);
    if (!lock) return 0;

    const auto stsd = writer.streams.mp4v_stsd.span();
    const auto vol = stsd.subspan(findStartCode(stsd, kSequenceCode));
    // This is also where a call ends when no stsd box has been stored, as the span is then empty.
    if (vol.size() < kVolBytes) return fail("writer_3gp: Find VOL Failed\n");
    rw_wrap_Memcpy(vol.data(), vol28, kVolBytes);
    return 1;
}
