/*
 * Turns the spectrum of one channel into time samples. Each block yields twice as many windowed
 * values as a frame holds: the first half is added to the overlap kept in the channel's history
 * and becomes the output, and the second half replaces that overlap. The history also remembers
 * the window shape, so the blocks of a channel must pass through in order and exactly once.
 * out16bit then rounds the result and interleaves it.
 */
#include "decoder/filter_bank.h"

#include "common/fixed_point.h"
#include "common/windows.h"

namespace nuvorel::aac {
namespace {

using Values = std::span<int32_t>;

constexpr int kSampleFractionBits = 9;

/// By window_shape.
constexpr const std::array<int16_t, kFrameLength>* kLongWindows[] = {&AACEnc_sin_long_fixed, &deckbd_long_fixed};
constexpr const std::array<int16_t, kShortLength>* kShortSlopes[] = {&AACEnc_sin_short_fixed, &deckbd_short_fixed};

/// Makes twice as many values of 1024 or 128 `lines`, with one fractional bit more than samples have: every window
/// product halves.
void IMDCT(Values lines, int32_t* out, TransformWork& work) {
    // Scales the lines to the range that the transform can take; the right shift below undoes this
    // together with the division. Its count is shift + 10 - 10 for 1024 lines and shift + 7 - 10
    // for 128.
    const int shift = normalise(lines, transformInputBits(lines.size()));
    if (lines.size() == kFrameLength) {
        negatedDct4(lines, AACEnc_cosine_array_2048.data(), AACEnc_sine_array_2048.data(), work);
    } else {
        negatedDct4(lines, AACEnc_cosine_array_256.data(), AACEnc_sine_array_256.data(), work);
    }
    // The inverse transform's definition divides by the number of lines.
    shiftRight(lines, shift + std::countr_zero(lines.size()) - (kSampleFractionBits + 1));

    const size_t quarter = lines.size() / 2;
    for (size_t j = 0; j < quarter; ++j) {
        // Unfolds the lines by symmetry: the first half of the output is odd about its middle, the
        // second half even. Lines a b c d become -c -d d c b a a b.
        out[j] = wrappingSubtract(0, lines[quarter + j]);
        out[quarter + j] = lines[2 * quarter - 1 - j];
        out[2 * quarter + j] = lines[quarter - 1 - j];
        out[3 * quarter + j] = lines[j];
    }
}

/// Applies a rising window half.
template <size_t kLength>
void dec_vmult1(int32_t* values, const std::array<int16_t, kLength>& window) {
    for (size_t n = 0; n < kLength; ++n) values[n] = mulhi(values[n], window[n]);
}

/// Applies a falling window half.
template <size_t kLength>
void dec_vmult2(int32_t* values, const std::array<int16_t, kLength>& window) {
    for (size_t n = 0; n < kLength; ++n) values[n] = mulhi(values[n], window[kLength - 1 - n]);
}

void dec_vadd(std::span<const int32_t> values, int32_t* sums) {
    for (size_t n = 0; n < values.size(); ++n) sums[n] = wrappingAdd(sums[n], values[n]);
}

void synthesiseLong(const WindowLayout& layout, int previousShape, Spectrum& spectrum, FilterBankWork& work) {
    IMDCT(spectrum, work.time.data(), work.transform);

    const Values rising = std::span(work.time).first(kFrameLength);
    // The rising half must mirror the slope with which the block before ended, or the aliasing
    // would not cancel; hence the previous shape. After short windows that slope is 128 values
    // long, between 448 zeros and 448 values of weight 1. The latter are halved by a shift to
    // match the window products.
    if (layout.sequence == LONG_STOP_SEQUENCE) {
        std::fill_n(rising.begin(), kShortMargin, 0);
        dec_vmult1(&rising[kShortMargin], *kShortSlopes[previousShape]);
        shiftRight(rising.last(kShortMargin), 1);
    } else {
        dec_vmult1(rising.data(), *kLongWindows[previousShape]);
    }

    const Values falling = std::span(work.time).last(kFrameLength);
    // The mirror image: the flat part comes first and the zeros last, ready for the short windows
    // of the next block.
    if (layout.sequence == LONG_START_SEQUENCE) {
        shiftRight(falling.first(kShortMargin), 1);
        dec_vmult2(&falling[kShortMargin], *kShortSlopes[layout.shape]);
        std::fill_n(falling.rbegin(), kShortMargin, 0);
    } else {
        dec_vmult2(falling.data(), *kLongWindows[layout.shape]);
    }
}

void synthesiseShort(int shape, int previousShape, Spectrum& spectrum, FilterBankWork& work) {
    // The windows are summed into place, so the buffer must start at zero. They begin at 448 and
    // advance by 128, each overlapping the one before by half; only the first meets the previous
    // block and needs its shape.
    work.time.fill(0);
    for (int w = 0; w < kShortWindows; ++w) {
        std::array<int32_t, 2 * kShortLength> window;
        IMDCT(std::span(spectrum).subspan(w * kShortLength, kShortLength), window.data(), work.transform);
        dec_vmult1(window.data(), *kShortSlopes[w == 0 ? previousShape : shape]);
        dec_vmult2(window.data() + kShortLength, *kShortSlopes[shape]);
        dec_vadd(window, &work.time[kShortMargin + w * kShortLength]);
    }
}

// Rounds to the nearest integer, halves upwards: 768, which is 1.5, becomes 2, and -768 becomes
// -1.
int16_t toPcm(int32_t sample) {
    // In two steps, so that adding the half cannot overflow.
    return saturate16(((sample >> (kSampleFractionBits - 1)) + 1) >> 1);
}

}  // namespace

std::span<const int32_t, kFrameLength> ifilter_bank(const WindowLayout& layout, Spectrum& spectrum,
                                                    ChannelHistory& history, FilterBankWork& work) {
    if (isShort(layout.sequence)) {
        synthesiseShort(layout.shape, history.windowShape, spectrum, work);
    } else {
        synthesiseLong(layout, history.windowShape, spectrum, work);
    }
    // The old overlap must be added before the next line overwrites it, and the shape is replaced
    // only after the synthesis has read it.
    dec_vadd(history.overlap, work.time.data());
    std::copy_n(&work.time[kFrameLength], kFrameLength, history.overlap.begin());
    history.windowShape = layout.shape;
    return std::span(work.time).first<kFrameLength>();
}

void out16bit(std::span<const int32_t, kFrameLength> samples, int16_t* pcm, int stride) {
    // The rounding vectorises only when it is kept apart from the scattering.
    std::array<int16_t, kFrameLength> rounded;
    std::transform(samples.begin(), samples.end(), rounded.begin(), toPcm);
    for (int n = 0; n < kFrameLength; ++n) pcm[n * stride] = rounded[n];
}

}  // namespace nuvorel::aac
