/*
 * Writes the sequence, visual object and layer headers of an MPEG-4 Visual stream from a
 * VolStruct, and fills such records for MPEG-4, H.263 and H.264. CreateMp4VolStruct() prepares a
 * record that WriteMp4VOL() can write, passing one FieldWriter through the three header functions.
 * The order of the calls is the order of the fields in the stream, so moving one changes the
 * format.
 */
#include "nuvorel/write_mp4header.h"

#include "container/parsemp4/levels.h"
#include "container/parsemp4/vol_syntax.h"
#include "container/video_samples.h"

using namespace nuvorel::container;

namespace {

/// The writing Coder.
class FieldWriter {
public:
    explicit FieldWriter(BitStreamInfo& stream) : stream_(stream) {}

    // Answers the value as a reader would get it, cut to its width: 9 in 3 bits gives 1. A width
    // of 32 is kept apart because shifting a 32-bit one that far is undefined.
    uint32_t field(uint32_t value, uint32_t bits) {
        PutBitsWY(&stream_, value, bits);
        return bits < 32 ? value & ((1U << bits) - 1) : value;
    }
    bool marker() { return field(1, 1); }
    void stuff() { DoByteAlign(&stream_); }

private:
    // Not owned; the stream must outlive the writer.
    BitStreamInfo& stream_;
};

bool writeSequence(FieldWriter& out, VolStruct& vol) {
    out.field(kSequenceCode, 32);
    // The level indexes kLevelIndications below, so it is checked first. The start code is already
    // out by now, and a failure leaves it in the stream.
    if (!require(vol.u8Profile == kSimpleProfile, "Profile must be Simple \n") ||
        !require(vol.u32Mpeg4Level < kMpeg4Levels, "Mpeg4Vid: Unknown profile/level \n")) {
        return false;
    }
    vol.profile_and_level_indication = kLevelIndications[vol.u32Mpeg4Level];
    out.field(vol.profile_and_level_indication, 8);
    return true;
}

void writeVisualObject(FieldWriter& out, VolStruct& vol) {
    out.field(kVisualObjectCode, 32);
    codeIdentifier(out, vol.is_visual_object_identifier, vol.visual_object_verid, vol.visual_object_priority);
    out.field(kVideoObjectType, 4);
    codeVideoSignal(out, vol);
    // Fills up the last byte, so that the start codes of writeLayer() begin on a byte boundary.
    out.stuff();
}

bool writeLayer(FieldWriter& out, VolStruct& vol) {
    out.field(vol.u32VideoObjectStartCode, 32);
    out.field(vol.u32VolStartCode, 32);
    if (!codeObjectType(out, vol)) return false;
    codeIdentifier(out, vol.is_object_layer_identifier, vol.video_object_layer_verid, vol.video_object_layer_priority);
    codeAspectRatio(out, vol);
    if (!codeControlParameters(out, vol) || !codeShapeAndClock(out, vol) || !codePicture(out, vol)) return false;

    // The literal fields from here on are written whatever the record holds; setPlainLayer()
    // stores the same values for those that it sets.
    out.field(0, 1);  // not_8_bit
    if (!codeQuantisation(out, vol)) return false;
    // A layer of the first version has no such field, and an extra bit would shift all that
    // follow.
    if (!isFirstVersion(vol)) out.field(0, 1);  // quarter_sample
    out.field(1, 1);                            // complexity_estimation_disable
    out.field(1, 1);                            // resync_marker_disable
    codePartitioning(out, vol);
    if (!isFirstVersion(vol)) out.field(0, 2);  // newpred_enable, reduced_resolution_vop_enable
    out.field(0, 1);                            // scalability
    out.stuff();
    return true;
}

// The record keeps 16 bits of each, so both must be below 65536.
void setPictureSize(VolStruct& vol, uint32_t width, uint32_t height) {
    vol.video_object_layer_width = static_cast<uint16_t>(width);
    vol.video_object_layer_height = static_cast<uint16_t>(height);
}

void setPlainLayer(VolStruct& vol) {
    vol.u32VoStartCode = kVisualObjectCode;
    vol.u32VideoObjectStartCode = kFirstVideoObjectCode;
    vol.u32VolStartCode = kFirstLayerCode;
    vol.visual_object_verid = vol.video_object_layer_verid = kFirstVersion;
    vol.visual_object_type = kVideoObjectType;
    vol.video_object_type_indication = kSimpleObjectType;
    vol.aspect_ratio_info = kSquarePixels;
    vol.video_object_layer_shape = kRectangularShape;
    vol.random_accessible_vol = 1;
    vol.fixed_vop_rate = 1;
    // Each picture lasts one tick: a resolution of 15 means 15 pictures a second.
    vol.fixed_vop_time_increment = 1;
    vol.obmc_disable = vol.complexity_estimation_disable = vol.resync_marker_disable = 1;

    // CreateMp4VolStruct() does not clear the record, so the features that stay off are reset one
    // by one.
    vol.is_visual_object_identifier = vol.video_signal_type = 0;
    vol.is_object_layer_identifier = vol.vol_control_parameters = 0;
    vol.interlaced = vol.sprite_enable = vol.not_8_bit = vol.quant_type = 0;
    vol.data_partitioned = vol.reversible_vlc = vol.scalability = 0;
}

}  // namespace

uint32_t WriteMp4VOL(VolStruct* vol, BitStreamInfo* stream) {
    if (vol == nullptr || stream == nullptr) return eMP4VPARSE_FAILURE;
    // Success does not mean that bits were written: records of the other codecs leave the stream
    // untouched.
    if (vol->u32CodecType != VOL_CODEC_MPEG4) return eMP4VPARSE_SUCCESS;
    FieldWriter out(*stream);
    if (!writeSequence(out, *vol)) return eMP4VPARSE_FAILURE;
    writeVisualObject(out, *vol);
    return writeLayer(out, *vol) ? eMP4VPARSE_SUCCESS : eMP4VPARSE_FAILURE;
}

uint32_t CreateMp4VolStruct(VolStruct* vol, uint32_t width, uint32_t height, uint16_t resolution) {
    if (vol == nullptr) return eMP4VPARSE_FAILURE;
    vol->u32VosStartCode = kSequenceCode;
    vol->u8Profile = kSimpleProfile;
    vol->u32CodecType = VOL_CODEC_MPEG4;
    // The level has to be chosen before the lookup below uses it as an index. On failure the
    // record stays partly filled.
    if (!chooseMpeg4Level(*vol, width, height)) return eMP4VPARSE_FAILURE;
    vol->profile_and_level_indication = kLevelIndications[vol->u32Mpeg4Level];

    vol->bit_rate = vol->vbv_buffer_size = vol->vbv_occupancy = 0;
    fillDefaultRates(*vol);
    vol->vop_time_increment_resolution = resolution;
    // The width of the time increment follows from the resolution, so the two must change
    // together.
    vol->u16VopTimeIncrementBits = timeIncrementBits(resolution);
    setPictureSize(*vol, width, height);
    setPlainLayer(*vol);
    return eMP4VPARSE_SUCCESS;
}

uint32_t CreateH263VolStruct(VolStruct* vol, uint32_t width, uint32_t height) {
    constexpr uint32_t kBitRateUnit = 400;
    if (vol == nullptr) return eMP4VPARSE_FAILURE;
    *vol = {};
    vol->u32CodecType = VOL_CODEC_H263;
    if (!chooseH263Level(*vol, width, height)) return eMP4VPARSE_FAILURE;
    setPictureSize(*vol, width, height);
    // bit_rate counts units of 400 bits per second, so a table entry of 64000 would give 160.
    vol->bit_rate = au32H263MaxBr[vol->u32H263Level] / kBitRateUnit;
    return eMP4VPARSE_SUCCESS;
}

// Sets the codec and the picture size and leaves the other fields as they were; the last argument
// is ignored.
uint32_t CreateH264VolStruct(VolStruct* vol, uint32_t width, uint32_t height, uint32_t) {
    if (vol == nullptr) return eMP4VPARSE_FAILURE;
    vol->u32CodecType = VOL_CODEC_H264;
    setPictureSize(*vol, width, height);
    return eMP4VPARSE_SUCCESS;
}
