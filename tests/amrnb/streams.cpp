#include "streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "common/bitstream.h"
#include "support/command.h"

namespace nuvorel::test {

namespace {

/// Second-order Butterworth.
std::vector<double> highPass(std::vector<double> signal, double cutOff) {
    const double k = std::tan(std::numbers::pi * cutOff / kRate);
    const double scale = 1 / (1 + std::numbers::sqrt2 * k + k * k);
    double first = 0;
    double second = 0;
    for (double& sample : signal) {
        const double inner =
            sample - scale * (2 * (k * k - 1) * first + (1 - std::numbers::sqrt2 * k + k * k) * second);
        sample = scale * (inner - 2 * first + second);
        second = std::exchange(first, inner);
    }
    return signal;
}

}  // namespace

Encoder::Encoder(AMRNBMode mode, bool dtx, AMRNBFrameFormat format)
    : handle_(TOLV_AMRNBEncCreate(), TOLV_AMRNBEncDeinit) {
    const TOLV_AMRNBEncParams params{mode, dtx, format};
    EXPECT_EQ(TOLV_AMRNBEncInit(get(), &params), 0U);
}

Frames Encoder::encode(std::span<const int16_t> pcm) {
    Frames frames;
    for (; pcm.size() >= kSamples; pcm = pcm.subspan(kSamples)) {
        Bytes frame(kAmrNbMaxFrameBytes, 0xEE);
        uint32_t length = 0;
        EXPECT_EQ(TOLV_AMRNBEncode(get(), pcm.data(), 0, frame.data(), &length), 0U);
        frame.resize(length == 250 ? 2 * length : length);
        frames.push_back(frame);
    }
    return frames;
}

Decoder::Decoder(AMRNBFrameFormat format) : handle_(TOLV_AMRNBDecCreate(), TOLV_AMRNBDecDeinit) {
    TOLV_AMRNBDecParams params{format, {}};
    EXPECT_EQ(TOLV_AMRNBDecInit(get(), &params), 0U);
}

Pcm Decoder::decode(const Frames& frames) {
    Pcm pcm(frames.size() * kSamples);
    for (size_t i = 0; i < frames.size(); ++i) {
        uint32_t consumed = 0;
        EXPECT_EQ(TOLV_AMRNBDecode(get(), frames[i].data(), 0, &pcm[i * kSamples], &consumed), 0U);
        EXPECT_EQ(consumed, frames[i].size());
    }
    return pcm;
}

Bytes storageFrame(AMRNBMode mode, amrnb::Parameters parameters) {
    int16_t bits[amrnb::kMaxFrameBits];
    uint8_t packed[amrnb::kMaxStorageBytes];
    amrnb::Prm2bits(mode, parameters, bits);
    return {packed, packed + amrnb::PackBits(mode, MR122, TX_SID_UPDATE, bits, packed)};
}

Pcm framesOf(const Pcm& pcm, size_t first, size_t count) {
    return {pcm.begin() + first * kSamples, pcm.begin() + (first + count) * kSamples};
}

Pcm speech() {
    Pcm pcm = reinterpret<int16_t>(ffmpeg(
        "-f lavfi -i \"flite=voice=slt:text='The quick brown fox jumps over the lazy dog and sells sea shells'\" "
        "-ar 8000 -f s16le -"));
    pcm.resize(pcm.size() / kSamples * kSamples);
    return pcm;
}

Pcm babble(size_t frames) {
    Pcm pcm = noise(frames * kSamples, 12);
    int untilPulse = 0;
    int low[2] = {};
    int high[2] = {};
    const auto resonate = [](int input, int tuning, int* past) {
        const int output = input + (tuning * past[0] - 230 * past[1]) / 256;
        past[1] = past[0];
        past[0] = output;
        return output;
    };
    for (size_t n = 0; n < pcm.size(); ++n) {
        const int frame = static_cast<int>(n / kSamples % 70);
        int source = frame >= 25 && frame < 32 ? 20 * pcm[n] : 0;
        if (frame < 25 && --untilPulse < 0) {
            untilPulse = 22 + 5 * frame;
            source = 1500;
        }
        pcm[n] += resonate(source, 450 - 3 * frame, low) + resonate(source, 200 - 12 * frame, high);
    }
    return pcm;
}

Pcm squareWave(size_t frames, size_t halfPeriod) {
    Pcm pcm(frames * kSamples);
    for (size_t n = 0; n < pcm.size(); ++n) pcm[n] = n / halfPeriod % 2 == 0 ? INT16_MAX : INT16_MIN;
    return pcm;
}

Pcm decodeWithFfmpeg(const Frames& frames) {
    Bytes file = reinterpret<uint8_t>(std::string("#!AMR\n"));
    for (const Bytes& frame : frames) file.insert(file.end(), frame.begin(), frame.end());
    return decodeAudio(scratchFile("stream.amr", file), "-c:a amrnb");
}

std::string kindsOf(const Frames& frames) {
    std::string kinds;
    for (const Bytes& frame : frames) {
        if (frame[0] == 0x44 && frame.size() == 6) {
            kinds += (frame[5] & 0x10) != 0 ? 'U' : 'F';
        } else {
            kinds += frame == kNoData ? '-' : 'S';
        }
    }
    return kinds;
}

double correlation(const Pcm& input, const Pcm& output) {
    EXPECT_EQ(input.size(), output.size());
    const auto filtered = highPass(highPass({input.begin(), input.end()}, 80), 60);
    double cross = 0;
    double inputEnergy = 0;
    double outputEnergy = 0;
    for (size_t n = kDelay; n < std::min(input.size(), output.size()); ++n) {
        const double in = filtered[n - kDelay];
        const double out = output[n];
        cross += in * out;
        inputEnergy += in * in;
        outputEnergy += out * out;
    }
    return cross / std::sqrt(inputEnergy * outputEnergy);
}

}  // namespace nuvorel::test
