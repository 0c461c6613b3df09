/*
 * Parses what precedes the raw data blocks: ADTS frame headers, the ADIF header and the
 * AudioSpecificConfig of MPEG-4. Everything runs over one aac_bit_reader, so fields have to be
 * read or skipped in stream order, even when nothing uses their value. program_config_element
 * serves both ADIF and a configuration that gives 0 channels, and can_decode_objType judges the
 * object type for both.
 */
#include "decoder/headers.h"

#include "common/bands.h"

namespace nuvorel::aac {
namespace {

constexpr int kSyncBits = 12;
constexpr uint32_t kSyncSearchEnd = 43 * kSyncBits;
constexpr uint32_t kHighestMappedRate = 16428319;

void adts_fixed_header(adts_header& header, aac_bit_reader& in) {
    const bool isMpeg2 = in.flag();
    in.skip(2);  // layer
    // The stream's flag says that the check is absent, hence the negation.
    header.hasCrc = !in.flag();
    // LC arrives as 1 in either case and leaves as 1 for MPEG-2, as 2 for MPEG-4.
    header.profile = in.read(2) + (isMpeg2 ? 0 : 1);
    header.rateIndex = in.read(4);
    in.skip(1);  // private_bit
    header.channelConfiguration = in.read(3);
    in.skip(2);  // original_copy, home
}

void adts_variable_header(adts_header& header, aac_bit_reader& in) {
    in.skip(2 + 13 + 11);  // the copyright bits, aac_frame_length, adts_buffer_fullness
    header.blockCount = in.read(2) + 1;
}

/// Steps over the position of each block but the first, and over crc_check.
void adts_error_check(const adts_header& header, aac_bit_reader& in) {
    if (header.hasCrc) in.skip(kAdtsCheckWordBits * header.blockCount);
}

Status GASpecificConfig(AudioConfig& config, aac_bit_reader& in) {
    config.frameLength960 = in.flag();
    if (in.flag()) in.skip(14);  // coreCoderDelay
    const bool extended = in.flag();
    // A channel configuration of 0 means that a program description follows in place, and the
    // channel count comes from there.
    if (config.channels == 0) {
        program_config program;
        program_config_element(program, in);
        config.channels = program.channels;
        if (program.couplingElements > 0) return TOLV_AACDEC_COUPLING_IN_CONFIG;
    }
    if (extended && config.objectType >= kErAacLc) {
        config.usesResilienceTools = in.read(3) != 0;
        in.skip(1);  // extensionFlag3
    }
    return TOLV_AACDEC_OK;
}

}  // namespace

Status can_decode_objType(uint32_t objectType) {
    const bool decodable = objectType == kAacMain || objectType == kAacLc || objectType == kErAacLc;
    return decodable ? TOLV_AACDEC_OK : TOLV_AACDEC_BAD_OBJECT_TYPE;
}

int get_sr_index(uint32_t sampleRate) {
    return sampleRate > kHighestMappedRate ? kRateCount - 1 : aacenc_GetSRIndex(sampleRate);
}

bool find_sync_word_once(aac_bit_reader& in) {
    return in.read(kSyncBits) == kAdtsSyncWord;
}

bool find_sync_word(aac_bit_reader& in) {
    if (find_sync_word_once(in)) return true;
    // With a reader that starts at 0, this tests at bits 12, 24 and so on, and gives up at bit
    // 516. The result is false even where it stops at a sync word, so the caller has to call again
    // to consume that one.
    while (in.processedBits() < kSyncSearchEnd && in.has(kSyncBits) && in.peek(kSyncBits) != kAdtsSyncWord) {
        in.skip(kSyncBits);
    }
    return false;
}

adts_header adts_frame(aac_bit_reader& in) {
    adts_header header;
    adts_fixed_header(header, in);
    adts_variable_header(header, in);
    // Needs hasCrc and blockCount, so it comes after both header parts.
    adts_error_check(header, in);
    return header;
}

Status program_config_element(program_config& config, aac_bit_reader& in) {
    in.skip(kTagBits);
    config.profile = in.read(2);
    config.rateIndex = static_cast<int>(in.read(4));
    uint32_t speakerElements = 0;
    for (int place = 0; place < 3; ++place) speakerElements += in.read(4);  // front, side, back
    const uint32_t lfeElements = in.read(2);
    const uint32_t dataElements = in.read(3);
    config.couplingElements = in.read(4);
    for (const int bits : {4, 4, 3}) {  // mono, stereo and matrix mixdown
        if (in.flag()) in.skip(bits);
    }

    // A coupling element counts as two channels, an LFE as one. With one LFE, no coupling, and two
    // speaker elements, one a pair and one single, the sum is 1 + 2 + 1 = 4.
    config.channels = lfeElements + 2 * config.couplingElements;
    for (uint32_t i = 0; i < speakerElements; ++i) {
        config.channels += in.flag() ? 2 : 1;
        in.skip(kTagBits);
    }
    in.skip((lfeElements + dataElements) * kTagBits + config.couplingElements * (1 + kTagBits));
    in.alignToByte();
    in.skip(8 * in.read(8));  // the comment
    // The profile is one less than the object type. The test comes last, so a refused element has
    // still been read to its end.
    return can_decode_objType(config.profile + 1);
}

Status get_adif_header(program_config& config, aac_bit_reader& in) {
    in.skip(32);                 // adif_id
    if (in.flag()) in.skip(72);  // copyright_id
    in.skip(2);                  // original_copy, home
    const bool variableRate = in.flag();
    in.skip(23);  // bitrate
    Status status = TOLV_AACDEC_OK;
    // The field holds the number of programs less one. The first refused program ends the loop.
    for (uint32_t programs = in.read(4) + 1; programs > 0 && status == TOLV_AACDEC_OK; --programs) {
        if (!variableRate) in.skip(20);  // adif_buffer_fullness
        status = program_config_element(config, in);
    }
    return status;
}

Status AudioSpecificConfig(AudioConfig& config, aac_bit_reader& in) {
    config = {};
    config.objectType = in.read(5);
    config.sampleRate = sampleRateOf(static_cast<int>(in.read(4)));
    config.channels = in.read(4);
    if (const Status status = can_decode_objType(config.objectType)) return status;
    if (config.sampleRate == 0) return TOLV_AACDEC_BAD_RATE_INDEX;
    if (config.channels > kMaxChannels) return TOLV_AACDEC_BAD_CHANNEL_COUNT;
    if (const Status status = GASpecificConfig(config, in)) return status;
    // Only the error resilient types carry these two bits; reading them for LC would eat into what
    // follows.
    if (config.objectType >= kErAacLc && in.read(2) != 0) return TOLV_AACDEC_ERROR_PROTECTION;
    in.alignToByte();
    return TOLV_AACDEC_OK;
}

}  // namespace nuvorel::aac
