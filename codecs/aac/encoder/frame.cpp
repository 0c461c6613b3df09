// The road of one frame. The encoder runs a frame behind its input, which is the attack detector's look-ahead.
#include <new>
#include <utility>

#include "encoder/filter_bank.h"
#include "encoder/frame_writer.h"
#include "encoder/instance.h"
#include "encoder/kernels.h"
#include "encoder/rate_loop.h"
#include "encoder/tns.h"

namespace nuvorel::aac {
namespace {

constexpr int kLargestBudget = 6000;
/// Nothing is coded from this empty call until the next.
constexpr int kSuspendingFlush = 2;

using Powers = std::array<PowerSpectrum, kMaxChannels>;

/// Chooses the channel's windows, transforms its history, and moves its samples of `pcm` into that history.
WindowExponents transformChannel(AACEncInstance& instance, int channel, std::span<const int16_t> pcm) {
    ChannelInput& input = instance.inputs[channel];
    AACEncChannelStream& stream = instance.streams[channel];
    // Starts as silence, so whatever a short or empty input does not fill stays zero.
    SampleFrame current{};
    // Samples are interleaved, hence the offset by channel. The minimum keeps subspan in range
    // when the input has fewer samples than the channel's index.
    AACEnc_memCopyToSampBuff(pcm.subspan(std::min<size_t>(channel, pcm.size())), current.data(),
                             instance.config.channels);

    // The detector sees the incoming frame while the filter bank still works on the two before it,
    // so a start window can precede the attack. Moving the samples into the history earlier would
    // lose this look-ahead.
    AACEnc_BlockSwitch(stream, AACEnc_BlocktypeCal(input.detector, *input.newer, current));
    const WindowExponents exponents =
        AACEnc_FilterBank(instance.config, stream, *input.older, *input.newer, instance.scratch->spectra[channel]);

    std::swap(input.older, input.newer);
    *input.newer = current;
    return exponents;
}

std::span<int32_t> windowOf(AACEncInstance& instance, int channel, int window) {
    const int length = kFrameLength / instance.streams[channel].windowCount();
    return std::span(instance.scratch->spectra[channel]).subspan(window * length, length);
}

/// Leaves the spectra of all channels in the scratch block. @return their common exponent.
int analyse(AACEncInstance& instance, std::span<const int16_t> pcm) {
    const AACEncConfig& config = instance.config;
    std::array<WindowExponents, kMaxChannels> exponents{};
    int16_t common = INT16_MAX;
    for (int channel = 0; channel < config.channels; ++channel) {
        AACEncChannelStream& stream = instance.streams[channel];
        exponents[channel] = transformChannel(instance, channel, pcm);
        for (int w = 0; w < stream.windowCount(); ++w) {
            AACEnc_specFilter(windowOf(instance, channel, w), config.sampleRate, config.bandwidth);
        }
        if (config.useTns == 1) {
            AACEnc_TnsEncode(stream.tns, stream.windowSequence, bandLayout(instance.rateIndex, stream.windowSequence),
                             instance.scratch->spectra[channel], exponents[channel]);
        }
        // Quantisation takes one exponent for all channels, so the smallest wins. With exponents
        // 20 and 17 the common one is 17, and the first window is shifted right by 3. That needs a
        // second loop, because the minimum is known only after the last channel.
        common = std::min(common, AACEnc_findMin(std::span(exponents[channel]).first(stream.windowCount())));
    }

    for (int channel = 0; channel < config.channels; ++channel) {
        for (int w = 0; w < instance.streams[channel].windowCount(); ++w) {
            AACEnc_fBuffShift(windowOf(instance, channel, w), exponents[channel][w] - common);
        }
    }
    return common;
}

Powers quantize(AACEncInstance& instance, int exponent) {
    const AACEncConfig& config = instance.config;
    // Each channel gets the whole rate: 64000 bit/s at 44100 Hz give 1024 * 64000 / 44100 = 1486
    // bits a frame.
    const int budget = std::min<int32_t>(kFrameLength * config.bitRate / config.sampleRate, kLargestBudget);
    Powers powers{};
    for (int channel = 0; channel < config.channels; ++channel) {
        AACEncChannelStream& stream = instance.streams[channel];
        powers[channel] = AACEnc_Quantize(stream, bandLayout(instance.rateIndex, stream.windowSequence),
                                          instance.scratch->spectra[channel], exponent, budget);
    }
    return powers;
}

/// The budget leaves out the side information, so at the highest rates a frame can come out too large.
/// @return its size, once it is at most `capacity`.
int shrinkToFit(AACEncInstance& instance, const Powers& powers, int capacity) {
    for (;;) {
        const int bytes = AACEnc_CountBitstream(instance);
        if (bytes <= capacity) return bytes;
        // Equal counts pick channel 0, and so does mono, whose unused second stream stays at 0
        // bits.
        const int largest = instance.streams[1].spectralBits > instance.streams[0].spectralBits ? 1 : 0;
        coarsen(instance.streams[largest], powers[largest]);
    }
}

int AACEncoder(AACEncInstance& instance, const int16_t* pcm, int sampleCount, uint8_t* out) {
    // Counted from 0, the first empty call still codes and so pushes out the frame held back, the
    // second returns nothing, and the third codes again. The count then rests at 3, so later calls
    // are coded as well.
    if (sampleCount == 0 && instance.flushCounter <= kSuspendingFlush) ++instance.flushCounter;
    if (instance.flushCounter == kSuspendingFlush) return 0;
    ++instance.frameCounter;

    const int channels = instance.config.channels;
    // The count covers all channels together, at most 2048 for stereo. Surplus samples are
    // ignored.
    const size_t given = std::clamp(sampleCount, 0, channels * kFrameLength);
    const Powers powers = quantize(instance, analyse(instance, {pcm, given}));

    const size_t capacity = channels * TOLV_AACENC_MAX_CHANNEL_BYTES;
    // The final size must be known before writing starts, since an ADTS header states it up front.
    const int bytes = shrinkToFit(instance, powers, static_cast<int>(capacity));
    BitWriter writer({out, capacity});
    AACEnc_WriteBitstream(instance, bytes, writer);
    return writer.byteCount();
}

}  // namespace
}  // namespace nuvorel::aac

int32_t AACEncode(void* persistent, const int16_t* pcm, int16_t sampleCount, uint8_t* out) {
    using namespace nuvorel::aac;
    return AACEncoder(*std::launder(static_cast<AACEncInstance*>(persistent)), pcm, sampleCount, out);
}
