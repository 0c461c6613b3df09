/*
 * Turns two neighbouring frames of a channel into MDCT spectra in block floating point. A window
 * is built from a rising and a falling half, scaled to the headroom of the transform, folded to
 * half its length and passed through a DCT-IV. The exponent that comes back must travel with the
 * lines, since windows are scaled apart. AACEnc_specFilter works on finished lines, one window at
 * a time.
 */
#include "encoder/filter_bank.h"

#include "common/transform.h"
#include "encoder/kernels.h"

namespace nuvorel::aac {
namespace {

using Samples = std::span<const int16_t>;

constexpr int kWindowedFractionBits = 16;
/// The MDCT's definition has a factor of 2 that is left out here, and the folding halves.
constexpr int kTransformExponent = kWindowedFractionBits - 2;

/// Transforms 2048 or 256 `windowed` values, which it spoils, into half as many. @return their exponent.
int16_t AACEnc_MDCT(const AACEncConfig& config, std::span<int32_t> windowed, int32_t* out) {
    const std::span<int32_t> lines(out, windowed.size() / 2);
    const int shift = AACEnc_norm_array_31_var_Y(windowed, transformInputBits(lines.size()));

    const size_t quarter = windowed.size() / 4;
    for (size_t j = 0; j < quarter; ++j) {
        // Folding turns the quarters a, b, c, d into reversed c plus d, then reversed b minus a.
        // For 2048 values, lines[0] takes values 1535 plus 1536, and lines[1023] takes value 512
        // minus value 511. This is the negative of the usual folding, which the negated DCT-IV
        // undoes.
        lines[j] = (windowed[3 * quarter - 1 - j] + windowed[3 * quarter + j]) >> 1;
        lines[2 * quarter - 1 - j] = (windowed[quarter + j] - windowed[quarter - 1 - j]) >> 1;
    }

    TransformWork work;
    if (lines.size() == kFrameLength) {
        negatedDct4(lines, config.longCosine, config.longSine, work);
    } else {
        negatedDct4(lines, config.shortCosine, config.shortSine, work);
    }
    return static_cast<int16_t>(shift + kTransformExponent);
}

void rise(Samples samples, const int16_t* window, int32_t* out) {
    AACEnc_my_vmult1(samples, window, out);
}

void fall(Samples samples, const int16_t* window, int32_t* out) {
    // The tables hold only the rising slope, so the falling one is read backwards from the last
    // coefficient.
    AACEnc_my_vmult2(samples, window + samples.size() - 1, out);
}

void pass(Samples samples, int32_t* out) {
    AACEnc_memcopy16_32(samples, out);
    // Unwindowed samples are raised by 16 bits to match the scale of the windowed products beside
    // them: 1000 becomes 65536000.
    AACEnc_fBuffShift({out, samples.size()}, -kWindowedFractionBits);
}

int16_t transformLong(const AACEncConfig& config, const AACEncChannelStream& stream, Samples older, Samples newer,
                      Spectrum& spectrum) {
    constexpr int kSlopeEnd = kShortMargin + kShortLength;
    const int16_t* longWindow = config.longWindow[stream.windowShape];
    const int16_t* shortWindow = config.shortWindow[stream.windowShape];
    std::array<int32_t, 2 * kFrameLength> windowed;

    int32_t* half = windowed.data();
    // After short blocks the rising half must match their short slope, or the overlap would not
    // cancel the aliasing: 448 zeros, 128 values of slope, 448 samples at full height. The start
    // sequence below mirrors this.
    if (stream.windowSequence == LONG_STOP_SEQUENCE) {
        AACEnc_setzero32({half, kShortMargin});
        rise(older.subspan(kShortMargin, kShortLength), shortWindow, half + kShortMargin);
        pass(older.last(kShortMargin), half + kSlopeEnd);
    } else {
        rise(older, longWindow, half);
    }

    half += kFrameLength;
    if (stream.windowSequence == LONG_START_SEQUENCE) {
        pass(newer.first(kShortMargin), half);
        fall(newer.subspan(kShortMargin, kShortLength), shortWindow, half + kShortMargin);
        AACEnc_setzero32({half + kSlopeEnd, kShortMargin});
    } else {
        fall(newer, longWindow, half);
    }
    return AACEnc_MDCT(config, windowed, spectrum.data());
}

WindowExponents transformShort(const AACEncConfig& config, const int16_t* window, Samples older, Samples newer,
                               Spectrum& spectrum) {
    // The eight windows span the last 576 samples of the older frame and the first 576 of the
    // newer. They start 128 apart, so the last covers 896 to 1151.
    std::array<int16_t, kFrameLength + kShortLength> samples;
    AACEnc_memcopy16_16(older.subspan(kShortMargin), samples.data());
    AACEnc_memcopy16_16(newer.first(samples.size() / 2), samples.data() + samples.size() / 2);

    WindowExponents exponents;
    for (int w = 0; w < kShortWindows; ++w) {
        const Samples block = std::span(samples).subspan(w * kShortLength, 2 * kShortLength);
        std::array<int32_t, 2 * kShortLength> windowed;
        rise(block.first(kShortLength), window, windowed.data());
        fall(block.last(kShortLength), window, windowed.data() + kShortLength);
        exponents[w] = AACEnc_MDCT(config, windowed, &spectrum[w * kShortLength]);
    }
    return exponents;
}

}  // namespace

WindowExponents AACEnc_FilterBank(const AACEncConfig& config, const AACEncChannelStream& stream,
                                  const SampleFrame& older, const SampleFrame& newer, Spectrum& spectrum) {
    if (isShort(stream.windowSequence)) {
        return transformShort(config, config.shortWindow[stream.windowShape], older, newer, spectrum);
    }
    return {transformLong(config, stream, older, newer, spectrum)};
}

void AACEnc_specFilter(std::span<int32_t> lines, int32_t sampleRate, int32_t bandwidth) {
    const auto count = static_cast<int64_t>(lines.size());
    // At 44100 Hz a bandwidth of 16000 keeps 16000 * 1024 / 22050 + 1 = 744 long lines. The clamp
    // keeps them all once the bandwidth reaches half the sample rate.
    const int64_t kept = std::clamp<int64_t>(bandwidth * count / (sampleRate / 2) + 1, 0, count);
    AACEnc_setzero32(lines.subspan(static_cast<size_t>(kept)));
}

}  // namespace nuvorel::aac
