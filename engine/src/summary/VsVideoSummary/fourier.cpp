/*
 * Computes the transform in place on a reordered copy of the input, joining halves of 1, 2, 4 and
 * so on up to 512 points. The constructor prepares both tables, so transform only reads them.
 */
#include "summary/VsVideoSummary/fourier.h"

#include <cmath>
#include <numbers>

namespace nuvorel {

Fourier::Fourier() {
    // Built from the entry for i / 2: entry 1 is 512, and entry 3 is 512 / 2 + 512 = 768.
    for (size_t i = 1; i < kPoints; ++i) bitReversed_[i] = bitReversed_[i / 2] / 2 + (i % 2) * (kPoints / 2);
    for (size_t half = 1; half < kPoints; half *= 2) {
        for (size_t k = 0; k < half; ++k) {
            const double angle = -std::numbers::pi * static_cast<double>(k) / static_cast<double>(half);
            twiddles_.real[half + k] = std::cos(angle);
            twiddles_.imaginary[half + k] = std::sin(angle);
        }
    }
}

void Fourier::transform(const Signal& in, Signal& out) const {
    for (size_t i = 0; i < kPoints; ++i) {
        out.real[i] = in.real[bitReversed_[i]];
        out.imaginary[i] = in.imaginary[bitReversed_[i]];
    }
    for (size_t half = 1; half < kPoints; half *= 2) {
        for (size_t first = 0; first < kPoints; first += 2 * half) {
            for (size_t k = 0; k < half; ++k) {
                const size_t even = first + k;
                const size_t odd = even + half;
                const double cosine = twiddles_.real[half + k];
                const double sine = twiddles_.imaginary[half + k];
                // Both products need the old odd value, and the odd result needs the old even one,
                // so the even point is updated last.
                const double real = out.real[odd] * cosine - out.imaginary[odd] * sine;
                const double imaginary = out.real[odd] * sine + out.imaginary[odd] * cosine;
                out.real[odd] = out.real[even] - real;
                out.imaginary[odd] = out.imaginary[even] - imaginary;
                out.real[even] += real;
                out.imaginary[even] += imaginary;
            }
        }
    }
}

}  // namespace nuvorel
