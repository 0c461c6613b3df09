// Test signals and measures of how close two signals or pictures are.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace nuvorel::test {

using Pcm = std::vector<int16_t>;

/// A sine of `frames` sample frames, the same in every channel.
Pcm tone(double frequency, int sampleRate, size_t frames, double amplitude = 10000, int channels = 1);

/// White noise within +-`amplitude`; the same samples for the same seed, on every machine.
Pcm noise(size_t samples, int amplitude, uint32_t seed = 1);

/// One channel of interleaved samples.
Pcm channelOf(std::span<const int16_t> interleaved, int channel, int channels);

/// The mean power relative to a full-scale square wave.
double levelDb(std::span<const int16_t> samples);

/// The frequency of a tone, from its rising zero crossings.
double pitchOf(std::span<const int16_t> samples, int sampleRate);

/// These three fail the test unless both arguments have the same, non-zero size. Equal signals give infinity.
double snrDb(std::span<const int16_t> reference, std::span<const int16_t> actual);
double psnrDb(std::span<const uint8_t> reference, std::span<const uint8_t> actual);
int maxDifference(std::span<const uint8_t> reference, std::span<const uint8_t> actual);

/// FNV-1a: pins the output of an integer codec, which must be the same on every architecture.
uint32_t checksum(std::span<const uint8_t> bytes);

}  // namespace nuvorel::test
