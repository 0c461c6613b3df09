#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace nuvorel {

/// The unnormalised forward discrete Fourier transform of 1024 points.
class Fourier {
public:
    static constexpr size_t kPoints = 1024;

    struct Signal {
        std::array<double, kPoints> real;
        std::array<double, kPoints> imaginary;
    };

    Fourier();

    /// `in` and `out` are different signals.
    void transform(const Signal& in, Signal& out) const;

private:
    std::array<uint16_t, kPoints> bitReversed_{};
    /// Those of the stage that joins halves of n points lie at n to 2n - 1.
    Signal twiddles_{};
};

}  // namespace nuvorel
