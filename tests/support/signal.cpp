/*
 * Makes test signals and measures how far a result is from its reference. The error measures first
 * pass through comparable(), which fails the test on empty or unequal inputs, and then return a
 * worst-case figure instead of reading out of bounds. Sums are kept in 64-bit integers and turned
 * into a mean or decibels only at the end.
 */
#include "support/signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace nuvorel::test {
namespace {

template <class T>
bool comparable(std::span<const T> reference, std::span<const T> actual) {
    EXPECT_EQ(reference.size(), actual.size());
    EXPECT_FALSE(reference.empty());
    // The expectations above do not stop the test, so callers need this answer before they index
    // both spans or divide by the size.
    return reference.size() == actual.size() && !reference.empty();
}

template <class T>
double meanSquaredError(std::span<const T> reference, std::span<const T> actual) {
    // In psnrDb() this yields minus infinity, which is below any threshold a test may set.
    if (!comparable(reference, actual)) return INFINITY;
    int64_t sum = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
        // Two 16-bit samples can differ by 65535, whose square does not fit in an int.
        const int64_t error = reference[i] - actual[i];
        sum += error * error;
    }
    return static_cast<double>(sum) / static_cast<double>(reference.size());
}

double meanSquare(std::span<const int16_t> samples) {
    int64_t sum = 0;
    for (const int16_t sample : samples) sum += sample * sample;
    return static_cast<double>(sum) / static_cast<double>(samples.size());
}

}  // namespace

Pcm tone(double frequency, int sampleRate, size_t frames, double amplitude, int channels) {
    Pcm samples;
    for (size_t n = 0; n < frames; ++n) {
        const double phase = 2 * std::numbers::pi * frequency * static_cast<double>(n) / sampleRate;
        // Every channel gets the same sample. At 1000 Hz and 48000 samples a second, frame 12 is a
        // quarter period in and holds the full amplitude.
        samples.insert(samples.end(), channels, static_cast<int16_t>(std::lround(amplitude * std::sin(phase))));
    }
    return samples;
}

Pcm noise(size_t samples, int amplitude, uint32_t seed) {
    std::mt19937 generator(seed);
    Pcm result(samples);
    for (int16_t& sample : result) {
        // The remainder is made signed before the subtraction. Amplitude 100 gives 0 to 200, then
        // -100 to 100.
        sample = static_cast<int16_t>(static_cast<int>(generator() % (2 * amplitude + 1)) - amplitude);
    }
    return result;
}

Pcm channelOf(std::span<const int16_t> interleaved, int channel, int channels) {
    Pcm samples;
    for (size_t i = channel; i < interleaved.size(); i += channels) samples.push_back(interleaved[i]);
    return samples;
}

double levelDb(std::span<const int16_t> samples) {
    // Relative to full scale: a constant 16384 is about -6 dB, and silence is minus infinity.
    return 10 * std::log10(meanSquare(samples) / (32768.0 * 32768.0));
}

double pitchOf(std::span<const int16_t> samples, int sampleRate) {
    std::vector<double> crossings;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            // Places the rising zero crossing between two samples by linear interpolation: -100 at
            // 4 and 300 at 5 give 5 - 300 / 400 = 4.25.
            crossings.push_back(static_cast<double>(i) -
                                static_cast<double>(samples[i]) / (samples[i] - samples[i - 1]));
        }
    }
    if (crossings.size() < 2) return 0;
    // Crossings enclose one period fewer than their number: 11 of them across 480 samples at 48000
    // Hz are 10 periods, so 1000 Hz.
    return sampleRate * static_cast<double>(crossings.size() - 1) / (crossings.back() - crossings.front());
}

double snrDb(std::span<const int16_t> reference, std::span<const int16_t> actual) {
    return 10 * std::log10(meanSquare(reference) / meanSquaredError(reference, actual));
}

double psnrDb(std::span<const uint8_t> reference, std::span<const uint8_t> actual) {
    // Equal pictures have no error and give plus infinity.
    return 10 * std::log10(255.0 * 255.0 / meanSquaredError(reference, actual));
}

int maxDifference(std::span<const uint8_t> reference, std::span<const uint8_t> actual) {
    if (!comparable(reference, actual)) return UINT8_MAX;
    int largest = 0;
    for (size_t i = 0; i < reference.size(); ++i) largest = std::max(largest, std::abs(reference[i] - actual[i]));
    return largest;
}

uint32_t checksum(std::span<const uint8_t> bytes) {
    uint32_t hash = 2166136261U;
    // The product wraps at 32 bits by design of unsigned arithmetic, and the result depends on the
    // order of the bytes.
    for (const uint8_t byte : bytes) hash = (hash ^ byte) * 16777619U;
    return hash;
}

}  // namespace nuvorel::test
