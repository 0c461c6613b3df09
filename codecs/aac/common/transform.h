// The core of both the MDCT and its inverse: a DCT-IV through a complex FFT of half its length.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/syntax.h"

namespace nuvorel::aac {

struct Complex {
    int32_t re;
    int32_t im;
};

/// The parts lie apart, so that neighbouring butterflies fill vector registers.
struct ComplexArray {
    std::array<int32_t, kFrameLength / 2> re;
    std::array<int32_t, kFrameLength / 2> im;

    Complex operator[](int index) const { return {re[index], im[index]}; }
    void set(int index, Complex value) {
        re[index] = value.re;
        im[index] = value.im;
    }
};

struct TransformWork {
    ComplexArray input;
    ComplexArray output;
};

/// Cosine and sine of 2 pi (n + 1/8) / N in Q15, for the windows of N = 2048 and N = 256 samples.
extern const std::array<int16_t, kFrameLength / 2> AACEnc_cosine_array_2048;
extern const std::array<int16_t, kFrameLength / 2> AACEnc_sine_array_2048;
extern const std::array<int16_t, kShortLength / 2> AACEnc_cosine_array_256;
extern const std::array<int16_t, kShortLength / 2> AACEnc_sine_array_256;

/// Nothing is scaled between the stages, so the input must leave room: the bits that its magnitudes may use.
constexpr int transformInputBits(size_t lines) {
    return lines == kFrameLength ? 21 : 24;
}

/// Replaces M = 1024 or 128 values x by X[k] = -sum of x[n] cos(pi / M (n + 1/2) (k + 1/2)).
void negatedDct4(std::span<int32_t> values, const int16_t* cosine, const int16_t* sine, TransformWork& work);

}  // namespace nuvorel::aac
