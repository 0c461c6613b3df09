/*
 * Tells ADTS, ADIF and bare configuration headers apart and fills the caller's parameters from
 * them. TOLV_MPEG4DecParseHeader tries the sync word, then the ADIF letters, and takes the rest
 * for a configuration only when params->headerType is set on entry. The version goes in first, so
 * it is there even without data. The ADTS path does not write headerBytes, so a null pointer is
 * refused only after it.
 */
#include <string_view>

#include "common/bands.h"
#include "decoder/headers.h"
#include "nuvorel/mmc_os_al_wy.h"

using namespace nuvorel::aac;

namespace {

constexpr char kVersion[] = "Nuvorel MPEG-4 AAC-LC decoder 1.0";
constexpr std::string_view kAdifId = "ADIF";
constexpr std::string_view kConfigPrefix = "HEAAC";
constexpr uint32_t kHighestCountedConfiguration = 6;
/// The audio object types up to this one are reported as their MPEG-2 profile, which is one less.
constexpr uint32_t kLastProfileObjectType = 4;

/// Stops at the first byte that differs: a configuration may be shorter than `text`.
bool startsWith(const uint8_t* data, std::string_view text) {
    return std::all_of(text.begin(), text.end(), [&](uint8_t letter) { return *data++ == letter; });
}

aac_bit_reader readerAt(const uint8_t* data) {
    return {data, aac_bit_reader::kLargestSize};
}

// MPEG-2 headers give LC as profile 1, MPEG-4 ones as object type 2.
bool isLcInEitherConvention(uint32_t objectType) {
    return objectType == kAacLc - 1 || objectType == kAacLc;
}

Status parseAdts(aac_bit_reader& in, TOLV_MPEG4AACDecParams& params) {
    const adts_header header = adts_frame(in);
    params.headerType = TOLV_AACDEC_HEADER_ADTS;
    params.objectType = header.profile;
    params.sampleRate = sampleRateOf(header.rateIndex);
    // The field has three bits, so only 7 turns into 2; a 0 is passed on.
    params.channels = header.channelConfiguration > kHighestCountedConfiguration ? 2 : header.channelConfiguration;
    return isLcInEitherConvention(params.objectType) ? TOLV_AACDEC_OK : TOLV_AACDEC_BAD_OBJECT_TYPE;
}

Status parseAdif(const uint8_t* data, uint32_t& headerBytes, TOLV_MPEG4AACDecParams& params) {
    aac_bit_reader in = readerAt(data);
    program_config program{};
    const Status status = get_adif_header(program, in);
    params.headerType = TOLV_AACDEC_HEADER_RAW;
    params.objectType = program.profile;
    params.sampleRate = sampleRateOf(program.rateIndex);
    params.channels = program.channels;
    // A type that fails here leaves headerBytes untouched, unlike a refusal through `status`.
    if (!isLcInEitherConvention(params.objectType)) return TOLV_AACDEC_BAD_OBJECT_TYPE;
    // A refused program leaves its status in the byte count, where callers may look for it.
    headerBytes = status == TOLV_AACDEC_OK ? in.processedBits() / 8 : static_cast<uint32_t>(status);
    return status;
}

Status parseConfig(const uint8_t* data, uint32_t& headerBytes, TOLV_MPEG4AACDecParams& params) {
    const bool prefixed = startsWith(data, kConfigPrefix);
    // Behind the five letters comes one more byte, and only then the configuration.
    aac_bit_reader in = readerAt(prefixed ? data + kConfigPrefix.size() + 1 : data);
    AudioConfig config;
    const Status status = AudioSpecificConfig(config, in);
    params.objectType = config.objectType;
    params.sampleRate = config.sampleRate;
    params.channels = config.channels;
    if (status != TOLV_AACDEC_OK) return status;
    if (config.usesResilienceTools) return TOLV_AACDEC_RESILIENCE_TOOLS;
    if (config.frameLength960) return TOLV_AACDEC_FRAME_LENGTH_960;

    // Main goes from 1 to 0 and LC from 2 to 1, while error resilient LC, 17, stays. A refused
    // configuration has returned above with its type unchanged.
    if (params.objectType <= kLastProfileObjectType) --params.objectType;
    params.headerType = TOLV_AACDEC_HEADER_RAW;
    // With the prefix, a byte of 3 behind the letters gives 5 + 3 = 8. Without it the reader's
    // position counts; AudioSpecificConfig has aligned it, so the division leaves no rest.
    headerBytes = prefixed ? kConfigPrefix.size() + data[kConfigPrefix.size()] : in.processedBits() / 8;
    return TOLV_AACDEC_OK;
}

}  // namespace

int32_t TOLV_MPEG4DecParseHeader(const uint8_t* data, uint32_t* headerBytes, TOLV_MPEG4AACDecParams* params) {
    if (params == nullptr) return TOLV_AACDEC_BAD_HANDLE;
    tolv_mmc_os_al_strcpy(params->version, kVersion);
    if (data == nullptr) return TOLV_AACDEC_OK;

    // Testing this first loses nothing: a configuration that begins with twelve ones would have
    // object type 31, which can_decode_objType refuses.
    if (aac_bit_reader in = readerAt(data); find_sync_word_once(in)) return parseAdts(in, *params);
    const bool isAdif = startsWith(data, kAdifId);
    if (!isAdif && params->headerType == TOLV_AACDEC_HEADER_NONE) return TOLV_AACDEC_OK;
    if (headerBytes == nullptr) return TOLV_AACDEC_BAD_HANDLE;
    return isAdif ? parseAdif(data, *headerBytes, *params) : parseConfig(data, *headerBytes, *params);
}
