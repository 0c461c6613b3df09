/*
 * Extracts decoder configurations: the H.264 parameter sets from the avcC box, and the MPEG-4
 * Visual headers from the esds box or the front of the first sample. readH264Config() and
 * missingPrefixBytes() share readAvcHeader(), which leaves the reader where the parameter sets
 * begin. VolSource looks in both of its places, and what copyFromFirstSample() takes goes before
 * the esds.
 */
#include "container/reader_3gp_RE/video_configuration.h"

#include "container/failure.h"
#include "container/reader_3gp_RE/es_descriptor.h"
#include "container/video_samples.h"

namespace nuvorel::container {
namespace {

// Places in an stsd box: the first box inside a visual sample entry, and the ES_Descriptor when that box is esds.
constexpr uint32_t kEntryBoxesOffset = 102;
// The 16 bytes of stsd header and count and the 86 of the sample entry make 102; the esds box adds
// 8 of header and 4 of version and flags.
constexpr uint32_t kVideoEsOffset = 114;

/// Goes to the payload of the avcC box.
bool findAvcC(BoundedBits& in) {
    in.skipBytes(kEntryBoxesOffset);
    while (in.bytesLeft() > 0) {
        const uint32_t size = in.read(32);
        const BoxType type{in.read(32)};
        // The size includes the 8 header bytes, so a smaller one would wrap the subtraction below.
        if (size < kBoxHeaderBytes) return fail("reader_3gp: read_h264_config_info BAD atom \n");
        if (type == BoxType::kAvcC) return true;
        in.skipBytes(size - kBoxHeaderBytes);
    }
    return fail("reader_3gp: read_h264_config_info wrong STSD data \n");
}

/// From the start of the payload to lengthSizeMinusOne.
bool readAvcHeader(BoundedBits& in, h264_decode_info& info) {
    if (!findAvcC(in)) return false;
    info.configurationVersion = in.read(8);
    info.AVCProfileIndication = in.read(8);
    info.profile_compatibility = in.read(8);
    info.AVCLevelIndication = in.read(8);
    in.skip(6);
    info.lengthSizeMinusOne = in.read(2);
    return in.ok();
}

/// Keeps the first of `count` parameter sets and passes the others.
bool readParameterSets(BoundedBits& in, uint32_t count, uint32_t& length, std::span<uint8_t> kept) {
    // Every set is walked, though one is kept, because the next field lies behind the last of
    // them. With a count of 0, `length` stays as it was.
    for (uint32_t i = 0; i < count; ++i) {
        const auto unit = in.skipBytes(in.read(16));
        if (i > 0) continue;
        if (unit.size() > kept.size()) return false;
        length = std::copy(unit.begin(), unit.end(), kept.begin()) - kept.begin();
    }
    return in.ok();
}

std::span<const uint8_t> findEsdsVol(const VideoFormat& format) {
    if (format.entryType != BoxType::kMp4v) return {};
    BoundedBits in(format.mp4v_stsd.span(), kVideoEsOffset);
    readObjectType(in);
    const auto [tag, length] = readSpecificInfoHeader(in);
    if (tag == DescriptorTag::kDecoderSpecificInfo) return in.skipBytes(length);
    WYS_rw_logs("reader_3gp: Read VOL Failed 2 \n");
    return {};
}

}  // namespace

bool readH264Config(const VideoFormat& format, h264_decode_info& info) {
    BoundedBits in(format.mp4v_stsd.span());
    if (!readAvcHeader(in, info)) return false;
    // Three reserved bits share a byte with the count: 0xE1 means one set.
    in.skip(3);
    info.numOfSequenceParameterSets = in.read(5);
    if (!readParameterSets(in, info.numOfSequenceParameterSets, info.sequenceParameterSetLength,
                           info.sequenceParameterSetNALUnit)) {
        return false;
    }
    info.numOfPictureParameterSets = in.read(8);
    return readParameterSets(in, info.numOfPictureParameterSets, info.pictureParameterSetLength,
                             info.pictureParameterSetNALUnit);
}

uint32_t missingPrefixBytes(const VideoFormat& format) {
    constexpr uint32_t kFourBytes = 3;
    BoundedBits in(format.mp4v_stsd.span());
    h264_decode_info info{};
    // The field holds the prefix length less one: 1 stands for two bytes, so two are missing.
    return format.codec == RW_CODEC_H264 && readAvcHeader(in, info) ? kFourBytes - info.lengthSizeMinusOne : 0;
}

void VolSource::find(InputFile& file, VideoTrack& video) {
    if (!video.format.mp4v_stsd) return;
    inEsds_ = findEsdsVol(video.format);
    // An unusable sample makes isCopyable() false even when the esds box had a configuration.
    sampleUnusable_ = !copyFromFirstSample(file, video.frames.current());
}

/// @return false when the sample is cut, or begins with headers that are too long or that no picture follows.
bool VolSource::copyFromFirstSample(InputFile& file, const Frame* first) {
    // Without a first sample the esds box is simply the only source, which is no failure.
    if (first == nullptr || first->size == 0) return true;

    // The extra four bytes let the VOP code be found right behind headers of the greatest length.
    // A code found in here therefore begins at kRwLongestVol at the latest, so the headers before
    // it fit copy_.
    uint8_t storage[kRwLongestVol + kStartCodeBytes];
    const auto head = std::span(storage).first(std::min<size_t>(first->size, sizeof storage));
    if (!file.holds(first->position, first->size) || !file.read(first->position, head)) return false;
    // Only a sample that begins with the sequence code carries the full headers; otherwise best()
    // stays with the esds box.
    if (findStartCode(head, kSequenceCode) != 0) return true;

    const size_t picture = findStartCode(head, kVopCode);
    if (picture == head.size()) return false;
    copySize_ = std::copy_n(head.begin(), picture, copy_.begin()) - copy_.begin();
    return true;
}

}  // namespace nuvorel::container
