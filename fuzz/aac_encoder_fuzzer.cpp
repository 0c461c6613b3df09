// Four bytes choose the format, and each pair of bytes after them a stretch of signal. Every frame must be one that
// the decoder takes whole.
#include <vector>

#include "input_signal.h"
#include "nuvorel/aac_decoder.h"
#include "nuvorel/aac_encoder.h"
#include "require.h"

// A limit for beginning a stretch and not for the whole signal: the last stretch may add up to 255
// * 255 / 32 + 1 = 2033 samples beyond it.
constexpr size_t kEnoughSamples = 16384;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    // From 8000 to 8000 + 345 * 255 = 95975 Hz, so rates between the standard ones occur too.
    const uint32_t rate = 8000 + 345 * data[0];
    const uint32_t channels = 1 + (data[1] & 1);
    // Runs from 8000 at byte 0 to six bits per sample of one channel at byte 255. The largest
    // product, 567850 * 255, still fits 32 bits.
    const uint32_t bitRate = 8000 + (6 * rate - 8000) * data[2] / 255;
    TOLV_MPEG4AACEncParams params{rate, channels, bitRate, data[3] & 1U, 0, TOLV_AACENC_HEADER_ADTS, {}};
    const TOLV_MPEG4AACDecParams format{TOLV_AACDEC_HEADER_ADTS, 2, rate, channels, 0, 0, 0, 0, {}};
    TOLV_MPEG4AACEncContext* encoder = TOLV_MPEG4AACEncCreate();
    TOLV_MPEG4AACDecContext* decoder = TOLV_MPEG4AACDecCreate();
    require(TOLV_MPEG4AACEncInit(encoder, &params) == 0 && TOLV_MPEG4AACDecInit(decoder) == 0);
    TOLV_MPEG4AACDecSetParam(decoder, &format);

    const size_t step = channels * TOLV_AACENC_FRAME_SAMPLES;
    std::vector<int16_t> pcm = signalOf(data + 4, data + size, kEnoughSamples);
    // Silence after the signal gives at least three frames even for an input of four bytes. The
    // loop drops a remainder shorter than a step.
    pcm.resize(pcm.size() + 3 * step);
    std::vector<uint8_t> frame(channels * TOLV_AACENC_MAX_CHANNEL_BYTES);
    std::vector<int16_t> decoded(TOLV_AACDEC_PCM_SAMPLES);
    for (size_t at = 0; at + step <= pcm.size(); at += step) {
        uint32_t bytes = 0;
        uint32_t consumed = 0;
        require(TOLV_MPEG4AACEncode(encoder, &pcm[at], step, frame.data(), &bytes) == 0 && bytes <= frame.size());
        require(TOLV_MPEG4AACDecode(decoder, frame.data(), bytes, decoded.data(), &consumed) == 0 && consumed == bytes);
    }
    TOLV_MPEG4AACEncDenit(encoder);
    TOLV_MPEG4AACDecDenit(decoder);
    return 0;
}
