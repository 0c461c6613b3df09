/*
 * Decides the codec of a track from its stsd box and, for video, from the first word of its media
 * data as well. The video side reads single words from the file and copies the box only for mp4v
 * and avc1. The audio side copies the box first and parses that copy through BoundedBits, going
 * from the entry type to the codec's own settings. Both fill a format record and answer whether
 * the track can be used; a usable track may still carry a codec value of none or unsupported, so
 * callers have to look at both.
 */
#include "container/reader_3gp_RE/codec_identification.h"

#include "container/application.h"
#include "container/failure.h"
#include "container/reader_3gp_RE/es_descriptor.h"
#include "container/video_samples.h"
#include "nuvorel/rw_application.h"

namespace nuvorel::container {
namespace {

using Stsd = std::span<const uint8_t>;

// Places in an stsd box.
constexpr uint32_t kEntryTypeOffset = 20;
// The first entry starts at 16 and its fixed audio part takes 36 bytes, which puts the codec's own
// box at 52. The descriptor follows 12 bytes of header, version and flags, hence 64; the two
// offsets below also count from 52.
constexpr uint32_t kAudioEsOffset = 64;
constexpr uint32_t kDqcpFramesOffset = 65;
constexpr uint32_t kDamrFramesOffset = 68;

Identification unusable(const char* reason) {
    fail(reason);
    return Identification::kUnusable;
}

// Running out of memory is told apart from a failed read, since only the latter means that the
// track is to be ignored. After a failed read the copy is allocated, but its contents must not be
// used.
Identification copyBox(InputFile& file, Box box, HeapArray<uint8_t>& copy, const char* noMemory) {
    copy = HeapArray<uint8_t>::uninitialized(box.size);
    if (copy) return file.read(box.position, copy.span()) ? Identification::kUsable : Identification::kUnusable;
    fail(noMemory);
    return Identification::kNoMemory;
}

/// Some recorders label H.263 as MPEG-4 Visual, and some the reverse.
rw_codec_type videoCodec(BoxType entryType, uint32_t firstWord) {
    const bool startsAsMpeg4 = firstWord == kSequenceCode || firstWord == kGroupOfVopsCode || firstWord == kVopCode;
    if (entryType == BoxType::kAvc1) return RW_CODEC_H264;
    // The two mislabellings end differently: MPEG-4 data under s263 yields no codec, whereas H.263
    // data under mp4v is taken as H.263.
    if (entryType == BoxType::kS263) return startsAsMpeg4 ? RW_CODEC_NONE : RW_CODEC_H263;
    return isH263PictureStart(firstWord) ? RW_CODEC_H263 : RW_CODEC_MPEG4;
}

bool readFramesPerSample(Stsd stsd, uint32_t offset, AudioFormat& format) {
    BoundedBits in(stsd, offset);
    format.framesPerSample = in.read(8);
    return in.ok();
}

/// Starts at the header's "QLCM".
void readQcpHeader(BoundedBits& in, AudioFormat& format) {
    constexpr uint32_t kBytesBeforeVersion = 30;
    constexpr uint32_t kCodecNameBytes = 80;
    const auto littleU16 = [&] {
        // The low byte needs a statement of its own, because the operands of | may be evaluated in
        // either order. The bytes 0x40 0x1F give 0x1F40, or 8000.
        const uint32_t low = in.read(8);
        return static_cast<uint16_t>(low | in.read(8) << 8);
    };
    in.skipBytes(kBytesBeforeVersion);
    format.qcelp.version = littleU16();
    in.skipBytes(kCodecNameBytes);
    format.qcelp.averageBitRate = littleU16();
    format.qcelp.packetSize = littleU16();
    format.qcelp.blockSize = littleU16();
    format.qcelp.samplingRate = littleU16();
    in.skip(16);  // bits per sample
    format.qcelpRateCount = littleU16();
}

bool readAacConfig(BoundedBits& in, size_t stsdSize, AudioFormat& format) {
    constexpr uint32_t kLowComplexity = 2;
    for (const auto& [member, bits] : kAudioSpecificConfigFields) format.aac.*member = in.read(bits);
    format.codec = RW_CODEC_AAC;
    if (format.aac.audioObjectType != kLowComplexity) {
        WYS_rw_logs("reader_3gp: find_audio_codec_type codec type UNSUPPORTED  \n");
        format.codec = RW_CODEC_UNSUPPORTED_AUDIO;
    }
    // An AAC track's box is handed on whole, so one larger than kRwStsdBytes makes the track
    // unusable. An object type other than low complexity does not; it only changes the codec.
    return stsdSize <= kRwStsdBytes || fail("Reader_3gp : find_audio_codec_type AAC buffer underrun \n");
}

/// @return whether the registered application takes QCELP.
bool acceptQcelp(AudioFormat& format) {
    // The codec is set on refusal too. Callers treat a refusal as a recognised but unsupported
    // track, not as a failure to read the entry.
    const bool accepted = !isVideoEditor(getApplication_ID());
    format.codec = accepted ? RW_CODEC_QCELP : RW_CODEC_UNSUPPORTED_AUDIO;
    return accepted || fail("QCELP not supported for Video Editor \n");
}

// The reader only moves forward, so the object type, the specific info header and the payload have
// to be read in this order. Whether the reads stayed inside the box is asked once, at the end;
// until then the values in format are provisional.
bool readMp4aEntry(Stsd stsd, AudioFormat& format, bool& isAac) {
    BoundedBits in(stsd, kAudioEsOffset);
    const ObjectType type = readObjectType(in);
    isAac = type == ObjectType::kMpeg4Audio;
    if (isAac) {
        readSpecificInfoHeader(in);
        return readAacConfig(in, stsd.size(), format) && in.ok();
    }
    if (type != ObjectType::kQcelp) return false;
    if (acceptQcelp(format)) {
        readSpecificInfoHeader(in);
        readQcpHeader(in, format);
    }
    return in.ok();
}

bool readAudioEntry(Stsd stsd, AudioFormat& format, bool& isAac) {
    constexpr QcelpFormat kSqcpFormat{0, 14000, 35, 160, 8000};
    switch (BoxType{BoundedBits(stsd, kEntryTypeOffset).read(32)}) {
        case BoxType::kSamr:
            format.codec = RW_CODEC_AMR_NB;
            return readFramesPerSample(stsd, kDamrFramesOffset, format);
        case BoxType::kSqcp:
            // Only the frames per sample are read from an sqcp entry; the rest of the format is
            // fixed here.
            format.qcelp = kSqcpFormat;
            return !acceptQcelp(format) || readFramesPerSample(stsd, kDqcpFramesOffset, format);
        case BoxType::kMp4a: return readMp4aEntry(stsd, format, isAac);
        default: return false;
    }
}

}  // namespace

std::optional<uint32_t> firstChunkPosition(InputFile& file, const TrackBoxes& boxes) {
    const Box stco = boxes.tables[kStco];
    // The entry count is the last word of the table's header, just before the first entry. A
    // missing stco has size 0, so its count falls back to 0 and the answer is nothing.
    const uint32_t firstEntry = kTableFormats[kStco].headerBytes;
    return stco.word(file, firstEntry - 4).value_or(0) > 0 ? stco.word(file, firstEntry) : std::nullopt;
}

Identification find_video_codec_type(InputFile& file, const TrackBoxes& boxes, VideoFormat& format) {
    if (!boxes.stsd) return unusable("reader_3gp_RE:video stsd not found\n");
    // A box too short to hold an entry type gives 0 and is turned down by the test below.
    const BoxType type{boxes.stsd.word(file, kEntryTypeOffset).value_or(0)};
    if (type != BoxType::kMp4v && type != BoxType::kS263 && type != BoxType::kAvc1) {
        return unusable("No valid video codec found\n");
    }

    const auto firstChunk = firstChunkPosition(file, boxes);
    format.entryType = type;
    // Without a readable first chunk the word is 0, and the choice rests mainly on the entry type.
    format.codec = videoCodec(type, firstChunk ? file.word(*firstChunk).value_or(0) : 0);
    if (type == BoxType::kS263) return Identification::kUsable;
    const Identification result = copyBox(file, boxes.stsd, format.mp4v_stsd, "g_reader_data->mp4v_stsd NULL  \n");
    if (result != Identification::kUsable) WYS_rw_logs("read_mp4v_stsd failed\n");
    return result;
}

Identification find_audio_codec_type(InputFile& file, const TrackBoxes& boxes, AudioFormat& format) {
    if (!boxes.stsd) return unusable("reader_3gp: g_aud_stsd_offset is 0 \n");
    HeapArray<uint8_t> stsd;
    const Identification copied = copyBox(file, boxes.stsd, stsd, "mp4a_stsd RWMalloc Failed \n");
    if (copied != Identification::kUsable) return copied;

    bool isAac = false;
    if (!readAudioEntry(stsd.span(), format, isAac)) return unusable("No valid audio codec found\n");
    // The box is kept for AAC, whose size has been checked by now, and for QCELP only under the
    // pass-through application. A QCELP box that is too large is left out without making the track
    // unusable.
    const bool passesThrough = format.codec == RW_CODEC_QCELP && getApplication_ID() == kPassThroughApplication;
    if (isAac || (passesThrough && stsd.size() <= kRwStsdBytes)) format.stsd = std::move(stsd);
    return Identification::kUsable;
}

}  // namespace nuvorel::container
