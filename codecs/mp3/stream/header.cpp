/*
 * Tells whether a 32-bit word can start a frame and unpacks it into a FrameHeader, keeping no
 * state. Fields cuts up the word for the checks and the conversion alike. The conversion indexes
 * the rate tables straight with those fields, so a word has to be checked first.
 */
#include "stream/header.h"

#include "nuvorel/mp3_decoder.h"

namespace nuvorel::mp3 {
namespace {

// In the order of the header's two-bit values, which are compared with these unconverted.
enum Version { kMpeg25, kReservedVersion, kMpeg2, kMpeg1 };

constexpr uint32_t kSync = 0xFFE00000;
constexpr int kReservedLayer = 4;
constexpr int kForbiddenBitRate = 15;
constexpr int kReservedRate = 3;

/// MPEG-1 Layer II, by bit-rate index: bit m is set when mode m is forbidden.
constexpr uint8_t kForbiddenModes[16] = {0, 7, 7, 7, 0, 7, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8};

struct Fields {
    uint32_t word;

    int bits(int lowest, int count) const { return static_cast<int>(word >> lowest & ((1U << count) - 1)); }
    int version() const { return bits(19, 2); }
    int layer() const { return 4 - bits(17, 2); }
    bool hasCrc() const { return bits(16, 1) == 0; }
    int bitRateIndex() const { return bits(12, 4); }
    int rateIndex() const { return bits(10, 2); }
    int padding() const { return bits(9, 1); }
    int mode() const { return bits(6, 2); }
    int modeExtension() const { return bits(4, 2); }
};

int frameLengthOf(const FrameHeader& header, int kbps, int padding) {
    if (kbps == 0) return 0;
    const int slotBytes = header.layer == 1 ? 4 : 1;
    // 1152 samples at 128 kbit/s and 44100 Hz give 144 * 1000 * 128 / 44100 = 417 slots, so 413
    // bytes behind the header, or 414 with padding. Only the last division rounds; the first is
    // exact for 384, 576 and 1152 samples.
    const int slots = header.samples() / (8 * slotBytes) * 1000 * kbps / header.sampleRate();
    return (slots + padding) * slotBytes - kHeaderBytes;
}

}  // namespace

bool tolv_mmc_mp3_headCheck(uint32_t word, int layer) {
    const Fields fields{word};
    return (word & kSync) == kSync && fields.layer() != kReservedLayer &&
           (layer == kAnyLayer || layer == fields.layer()) && fields.bitRateIndex() != kForbiddenBitRate &&
           fields.rateIndex() != kReservedRate;
}

bool passesQuickCheck(uint32_t word) {
    const Fields fields{word};
    if (!tolv_mmc_mp3_headCheck(word, kAnyLayer) || fields.version() == kReservedVersion) return false;
    // A table value of 7 sets bits 0 to 2, which leaves only single channel; 8 forbids just that.
    return fields.layer() != 2 || fields.version() != kMpeg1 ||
           (kForbiddenModes[fields.bitRateIndex()] >> fields.mode() & 1) == 0;
}

FrameHeader headerOf(uint32_t word) {
    const Fields fields{word};
    FrameHeader header;
    header.layer = fields.layer();
    // Three rates per version: field value 1 becomes 1, 4 or 7. It must be set before kbps and
    // frameLength, which depend on it through isLowRate() and sampleRate().
    header.rateIndex = fields.rateIndex() + (fields.version() == kMpeg1 ? 0 : fields.version() == kMpeg2 ? 3 : 6);
    header.bitRateIndex = fields.bitRateIndex();
    header.kbps = tolv_mmc_mp3_bitrate_123[header.isLowRate()][header.layer - 1][header.bitRateIndex];
    header.padding = fields.padding();
    header.hasCrc = fields.hasCrc();
    header.mode = static_cast<Mode>(fields.mode());
    header.modeExtension = fields.modeExtension();
    header.channels = header.mode == Mode::kSingleChannel ? 1 : 2;
    header.frameLength = frameLengthOf(header, header.kbps, header.padding);
    return header;
}

int unpaddedFrameLength(const FrameHeader& header, int kbps) {
    return frameLengthOf(header, kbps, 0);
}

int shortestFrameLength(const FrameHeader& header) {
    constexpr int kLowestBitRate = 1;
    return unpaddedFrameLength(header, tolv_mmc_mp3_bitrate_123[header.isLowRate()][header.layer - 1][kLowestBitRate]);
}

int32_t tolv_mmc_mp3_decodeHeader(uint32_t word, FrameHeader& header) {
    const Fields fields{word};
    if (fields.rateIndex() == kReservedRate) return TOLV_MP3DEC_BAD_SAMPLE_RATE;
    if (fields.layer() == kReservedLayer) return TOLV_MP3DEC_BAD_LAYER;
    // Replaces the whole header, including a frame length that was measured for the previous
    // free-format frame.
    header = headerOf(word);
    return TOLV_MP3DEC_OK;
}

}  // namespace nuvorel::mp3
