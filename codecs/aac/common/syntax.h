// Numbers that the bitstream of ISO/IEC 14496-3 fixes.
#pragma once

#include <array>
#include <cstdint>

namespace nuvorel::aac {

inline constexpr int kMaxChannels = 2;
inline constexpr int kFrameLength = 1024;
inline constexpr int kShortLength = 128;
inline constexpr int kShortWindows = kFrameLength / kShortLength;
/// The samples of a frame that lie before its first short window, and those that lie behind the last.
inline constexpr int kShortMargin = (kFrameLength - kShortLength) / 2;

inline constexpr int kMaxMagnitude = 8191;
/// The scalefactor of a step of 1.
inline constexpr int kUnitScalefactor = 100;
inline constexpr int kMaxScalefactor = 255;
/// The symbol of a scalefactor difference of 0.
inline constexpr int kScalefactorBias = 60;
inline constexpr uint32_t kAdtsSyncWord = 0xFFF;

using Spectrum = std::array<int32_t, kFrameLength>;
using QuantisedSpectrum = std::array<int16_t, kFrameLength>;

enum class WindowSequence : uint8_t {
    ONLY_LONG_SEQUENCE,
    LONG_START_SEQUENCE,
    EIGHT_SHORT_SEQUENCE,
    LONG_STOP_SEQUENCE
};
using enum WindowSequence;

constexpr bool isShort(WindowSequence sequence) {
    return sequence == EIGHT_SHORT_SEQUENCE;
}

enum ElementId : uint8_t { ID_SCE, ID_CPE, ID_CCE, ID_LFE, ID_DSE, ID_PCE, ID_FIL, ID_END };
inline constexpr int kElementIdBits = 3;
/// The size of an element_instance_tag.
inline constexpr int kTagBits = 4;

enum Codebook : uint8_t {
    ZERO_HCB = 0,
    ESC_HCB = 11,
    RESERVED_HCB = 12,
    NOISE_HCB = 13,
    INTENSITY_HCB2 = 14,
    INTENSITY_HCB = 15,
};

constexpr bool isIntensity(int book) {
    return book == INTENSITY_HCB2 || book == INTENSITY_HCB;
}

/// The values of ms_mask_present.
enum MsMask : uint8_t { kMsOff, kMsPerBand, kMsAllBands };

enum AudioObjectType : uint8_t { kAacMain = 1, kAacLc = 2, kErAacLc = 17, kErAacLd = 23 };

/// A fill element's count of this value is followed by eight more bits.
inline constexpr int kFillEscapeCount = 15;

/// The fields whose size in bits depends on the kind of window.
struct FieldWidths {
    int maxSfb;
    int sectionLength;
    int tnsFilterCount;
    int tnsLength;
    int tnsOrder;
};

constexpr FieldWidths fieldWidths(WindowSequence sequence) {
    return isShort(sequence) ? FieldWidths{4, 3, 1, 4, 3} : FieldWidths{6, 5, 2, 6, 5};
}

}  // namespace nuvorel::aac
