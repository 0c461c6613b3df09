// What stands in front of the raw data blocks. Fields that have no bearing on decoding are skipped.
#pragma once

#include <cstdint>

#include "decoder/bit_reader.h"
#include "nuvorel/aac_decoder.h"

namespace nuvorel::aac {

using Status = TOLV_MPEG4AACDecStatus;

Status can_decode_objType(uint32_t objectType);
int get_sr_index(uint32_t sampleRate);

inline constexpr int kAdtsCheckWordBits = 16;

struct adts_header {
    uint8_t profile;  ///< Plus one for MPEG-4, which makes it the audio object type.
    uint8_t rateIndex;
    uint8_t channelConfiguration;
    uint8_t blockCount;
    bool hasCrc;
};

/// Reads 12 bits. @return whether they are the sync word.
bool find_sync_word_once(aac_bit_reader& in);
/// The same; when they are not, it moves on in steps of 12 bits, a limited way, and stops in front of a sync word.
bool find_sync_word(aac_bit_reader& in);
/// Reads the header behind the sync word.
adts_header adts_frame(aac_bit_reader& in);

struct program_config {
    uint32_t profile;
    int rateIndex;
    uint32_t channels;
    uint32_t couplingElements;
};

Status program_config_element(program_config& config, aac_bit_reader& in);

/// `config` receives the last program that was read.
Status get_adif_header(program_config& config, aac_bit_reader& in);

struct AudioConfig {
    uint32_t objectType;
    uint32_t sampleRate;
    uint32_t channels;
    bool frameLength960;
    bool usesResilienceTools;
};

/// Object type, rate and channels are filled whatever the status.
Status AudioSpecificConfig(AudioConfig& config, aac_bit_reader& in);

}  // namespace nuvorel::aac
