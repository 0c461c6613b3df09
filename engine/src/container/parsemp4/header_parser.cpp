/*
 * Parses the headers of an MPEG-4 video stream into a VolStruct. ReadVolHeader sets up a bounded
 * reader over the window that the VolStruct describes; readStructures walks it, looks up each
 * start code in kStructures and runs the function listed there. After a success that function
 * leaves the position on a byte boundary, where the walk resumes. InitMp4Parsing must come first,
 * because it marks profile and level as unknown, and the window must be set after it, because it
 * resets the whole structure.
 */
#include <algorithm>

#include "container/bounded_bits.h"
#include "container/parsemp4/levels.h"
#include "container/parsemp4/vol_syntax.h"
#include "container/video_samples.h"
#include "nuvorel/parsemp4.h"
#include "nuvorel/wys_util.h"

using namespace nuvorel::container;

namespace {

/// The reading Coder.
class FieldReader : public BoundedBits {
public:
    using BoundedBits::BoundedBits;

    // Returns the value as stored, after any narrowing to the member's type, so that a caller can
    // test it in the same expression.
    template <class Field>
    uint32_t field(Field& member, uint32_t bits) {
        return member = static_cast<Field>(read(bits));
    }
    bool marker() { return flag(); }
};

bool skipUserDataBlock(FieldReader& in) {
    // The block ends where the 24-bit prefix 00 00 01 of the next start code stands. Without one,
    // peek answers 0 near the end, the loop stops with one byte left, and readStructures passes
    // that byte.
    constexpr uint32_t kStartCodePrefix = 1;
    if (!require(in.read(32) == kUserDataCode, "Header Not found\n")) return false;
    while (in.bytesLeft() >= 2 && in.peek(24) != kStartCodePrefix) in.skip(8);
    return true;
}

bool skipUserData(FieldReader& in) {
    // Each pass uses up at least the four bytes of the code, so the loop comes to an end.
    while (in.peek(32) == kUserDataCode) {
        if (!skipUserDataBlock(in)) return false;
    }
    return true;
}

/// Moves from the last field of a header to the next header that is not user data.
Mp4vParseResult finishHeader(FieldReader& in) {
    // Fields beyond the end read as 0 and can look valid, so this check must come before the
    // header is accepted.
    if (!in.ok()) return eMP4VPARSE_FAILURE;
    in.skipStuffing();
    return skipUserData(in) ? eMP4VPARSE_SUCCESS : eMP4VPARSE_BAD_USER_DATA;
}

Mp4vParseResult readSequence(FieldReader& in, VolStruct& vol) {
    in.field(vol.u32VosStartCode, 32);
    const uint32_t indication = in.field(vol.profile_and_level_indication, 8);
    vol.u8Profile = kSimpleProfile;
    // The position in the table is the level. An unknown indication gives kMpeg4Levels, and
    // readLayer then chooses a level by picture size.
    vol.u32Mpeg4Level = std::find(kLevelIndications, std::end(kLevelIndications), indication) - kLevelIndications;
    if (vol.u32Mpeg4Level == kMpeg4Levels) {
        printf_wy("Unknown Profile level. Setting to Inavlid. Should be change later based upon size\n");
        vol.profile_and_level_indication = vol.u8Profile = kUndetermined;
    }
    // 0 means not given; fillDefaultRates later replaces what the layer header leaves at 0.
    vol.bit_rate = vol.vbv_buffer_size = vol.vbv_occupancy = 0;
    // The header has 32 and 8 bits and so ends on a byte boundary, which is why no stuffing is
    // passed as in finishHeader.
    if (!in.ok()) return eMP4VPARSE_FAILURE;
    return skipUserData(in) ? eMP4VPARSE_SUCCESS : eMP4VPARSE_BAD_USER_DATA;
}

Mp4vParseResult readVisualObject(FieldReader& in, VolStruct& vol) {
    in.field(vol.u32VoStartCode, 32);
    codeIdentifier(in, vol.is_visual_object_identifier, vol.visual_object_verid, vol.visual_object_priority);
    if (!require(in.field(vol.visual_object_type, 4) == kVideoObjectType, "Visual Object must be Video ID type\n")) {
        return eMP4VPARSE_FAILURE;
    }
    codeVideoSignal(in, vol);
    return finishHeader(in);
}

// Moves over the complexity estimation header without keeping it. Each group begins with a disable
// bit, and its flags follow only if that bit is 0. With method 0 and no group disabled this passes
// 2 + 7 + 5 + 1 + 5 + 7 + 1 = 28 bits; a wrong count would shift every field after it.
void skipComplexityEstimation(FieldReader& in) {
    const auto skipUnlessDisabled = [&](uint32_t flags) {
        if (!in.flag()) in.skip(flags);
    };
    const uint32_t method = in.read(2);
    if (method <= 1) {
        skipUnlessDisabled(6);  // shape
        skipUnlessDisabled(4);  // texture, first set
    }
    // A marker bit, like the one after motion compensation.
    in.skip(1);
    skipUnlessDisabled(4);  // texture, second set
    skipUnlessDisabled(6);  // motion compensation
    in.skip(1);
    if (method == 1) skipUnlessDisabled(2);  // version 2
}

/// From not_8_bit to the end of the layer header.
bool readCodingTools(FieldReader& in, VolStruct& vol) {
    in.field(vol.not_8_bit, 1);
    if (!codeQuantisation(in, vol)) return false;
    // The first version has no such bit, so the version test must come first to keep the flag from
    // being read.
    if (!require(isFirstVersion(vol) || !in.flag(), "Quarter sample not supported \n")) return false;
    // The bit disables, so 0 means that the estimation header follows.
    if (!in.field(vol.complexity_estimation_disable, 1)) skipComplexityEstimation(in);
    in.field(vol.resync_marker_disable, 1);
    codePartitioning(in, vol);
    return require(isFirstVersion(vol) || in.read(2) == 0,
                   "===== SP: does not support non-zero values for newpred_enable, "
                   "reduced_resolution_vop_enable ===== \n") &&
           require(in.field(vol.scalability, 1) == 0, "Scalability not supported \n");
}

bool readLayerFields(FieldReader& in, VolStruct& vol) {
    if (!codeObjectType(in, vol)) return false;
    // The visual object's version is the default, so it must be in place before codeIdentifier can
    // replace it.
    vol.video_object_layer_verid = vol.visual_object_verid;
    codeIdentifier(in, vol.is_object_layer_identifier, vol.video_object_layer_verid, vol.video_object_layer_priority);
    if (!isFirstVersion(vol)) {
        printf_wy("======= video_object_layer_verid != 1 (%d) ====== \n", vol.video_object_layer_verid);
    }
    codeAspectRatio(in, vol);

    if (!codeControlParameters(in, vol)) return false;
    if (vol.vol_control_parameters && vol.vbv_parameters) {
        // The header splits each number in two. Halves of 2 and 5 make a bit rate of 2 * 32768 + 5
        // = 65541; the buffer size has 3 low bits instead of 15.
        vol.bit_rate = vol.first_half_bit_rate << 15 | vol.latter_half_bit_rate;
        vol.vbv_buffer_size = vol.first_half_vbv_buffer_size << 3 | vol.latter_half_vbv_buffer_size;
        vol.vbv_occupancy = vol.first_half_vbv_occupancy << 15 | vol.latter_half_vbv_occupancy;
    }

    if (!codeShapeAndClock(in, vol)) return false;
    vol.u16VopTimeIncrementBits = timeIncrementBits(vol.vop_time_increment_resolution);
    return codePicture(in, vol) && readCodingTools(in, vol);
}

bool readLayer(FieldReader& in, VolStruct& vol) {
    in.field(vol.u32VolStartCode, 32);
    if (!readLayerFields(in, vol) || finishHeader(in) != eMP4VPARSE_SUCCESS) return false;
    if (in.peek(32) == kGroupOfVopsCode) {
        // An 18-bit time code and two flags. With the start code that makes 52 bits, so
        // finishHeader has 4 more to pass to the boundary.
        constexpr uint32_t kTimeCodeAndFlagBits = 20;
        in.skip(32);
        in.skip(kTimeCodeAndFlagBits);
        if (finishHeader(in) != eMP4VPARSE_SUCCESS) return false;
    }

    vol.u32CodecType = VOL_CODEC_MPEG4;
    vol.u32ShortHeaderOffset = 0;
    // Covers an unknown indication as well as a stream without a sequence header, where the values
    // from InitMp4Parsing still stand. It must come before fillDefaultRates, which uses the level
    // as a table index.
    if (vol.profile_and_level_indication == kUndetermined || vol.u32Mpeg4Level >= kMpeg4Levels) {
        if (!chooseMpeg4Level(vol, vol.video_object_layer_width, vol.video_object_layer_height)) return false;
        vol.u8Profile = kSimpleProfile;
    }
    fillDefaultRates(vol);
    return true;
}

Mp4vParseResult readVideoObject(FieldReader& in, VolStruct& vol) {
    in.field(vol.u32VideoObjectStartCode, 32);
    // Only looked at, because readLayer reads the layer code as its first field and
    // u32ShortHeaderOffset must point at the picture start itself.
    const uint32_t next = in.peek(32);
    if (isH263PictureStart(next)) {
        vol.u32CodecType = VOL_CODEC_H263;
        vol.u32ShortHeaderOffset = in.bytePosition();
        return eMP4VPARSE_SUCCESS;
    }
    const bool read = next >= kFirstLayerCode && next <= kLastLayerCode && readLayer(in, vol);
    return read ? eMP4VPARSE_SUCCESS : eMP4VPARSE_FAILURE;
}

Mp4vParseResult readUserData(FieldReader& in, VolStruct&) {
    return skipUserDataBlock(in) ? eMP4VPARSE_SUCCESS : eMP4VPARSE_FAILURE;
}

/// What can stand at the top level of a stream.
struct Structure {
    StartCode firstCode;
    StartCode lastCode;
    Mp4vParseResult (*read)(FieldReader&, VolStruct&);
    const char* found;
    const char* failed;
};

// Layer and group codes have no entry of their own, because readVideoObject and readLayer take
// them where they follow a video object code.
constexpr Structure kStructures[] = {
    {kSequenceCode, kSequenceCode, readSequence, "VISO_SEQUENCE_SC\n", "ReadVisualObjectSequence Fail\n"},
    {kUserDataCode, kUserDataCode, readUserData, "USER_DATA_SC\n", "ReadUserdata Fail\n"},
    {kVisualObjectCode, kVisualObjectCode, readVisualObject, "VISO_SC\n", "ReadVisualObject Fail\n"},
    {kFirstVideoObjectCode, kLastVideoObjectCode, readVideoObject, "VIDO_SC_27BITS_MASK \n",
     "ReadVideoObjectLayer FAIL \n"},
};

const Structure* findStructure(uint32_t code) {
    for (const Structure& structure : kStructures) {
        if (code >= structure.firstCode && code <= structure.lastCode) return &structure;
    }
    return nullptr;
}

Mp4vParseResult readStructures(FieldReader& in, VolStruct& vol) {
    // Stands if the window ends before a known structure turns up, so an empty window fails.
    Mp4vParseResult result = eMP4VPARSE_FAILURE;
    while (in.bytesLeft() > 0) {
        const uint32_t code = in.peek(32);
        printf_wy("Inside ReadVolHeader  u32Data %d\n", code);
        if (code == kSequenceEndCode) {
            printf_wy("eMP4VPARSE_SUCCESS return\n");
            return eMP4VPARSE_SUCCESS;
        }
        const Structure* structure = findStructure(code);
        if (structure == nullptr) {
            // Start codes lie on byte boundaries, so other data is passed a byte at a time. Fewer
            // than four bytes at the end go the same way, as peek answers 0 for them.
            in.skip(8);
            printf_wy("SkipBitsWY \n");
            continue;
        }
        printf_wy("%s", structure->found);
        result = structure->read(in, vol);
        // The first failure ends the walk and its own code reaches the caller, so bad user data
        // can be told from a bad header.
        if (result != eMP4VPARSE_SUCCESS) {
            printf_wy("%s", structure->failed);
            break;
        }
    }
    return result;
}

}  // namespace

void InitMp4Parsing(VolStruct* vol, uint32_t width, uint32_t height) {
    if (vol == nullptr) return;
    *vol = {};
    // ConfigureH263Structure may choose a level from this size. It is cut to 16 bits, so 65536
    // would become 0.
    vol->video_object_layer_width = static_cast<uint16_t>(width);
    vol->video_object_layer_height = static_cast<uint16_t>(height);
    vol->u32CodecType = VOL_CODEC_NOT_PARSED;
    // One past the last valid index, which marks the level as unknown, as kH263Levels does below.
    vol->u32Mpeg4Level = kMpeg4Levels;
    vol->u32H263Level = kH263Levels;
    vol->profile_and_level_indication = vol->u8Profile = kUndetermined;
    vol->visual_object_verid = vol->video_object_layer_verid = kFirstVersion;
    vol->visual_object_type = kVideoObjectType;
    vol->video_object_type_indication = kSimpleObjectType;
    vol->low_delay = 1;
}

uint32_t ReadVolHeader(VolStruct* vol, const void* buffer, uint32_t bufferLength) {
    if (vol == nullptr || buffer == nullptr) return eMP4VPARSE_FAILURE;
    // A window so large that this wraps ends before its start, and so holds nothing.
    const uint32_t end = vol->u32StartOffset + vol->u32DataLen;
    printf_wy("Inside ReadVolHeader\n ");
    printf_wy("Inside ReadVolHeader  u32ActualBuflen %d\n", bufferLength);
    printf_wy("Inside ReadVolHeader  u32Buflen %x\n", end);
    // The span begins at the buffer's first byte and the reader skips to the window, so
    // u32ShortHeaderOffset counts from the start of the buffer.
    FieldReader in({static_cast<const uint8_t*>(buffer), end}, vol->u32StartOffset);
    return readStructures(in, *vol);
}
