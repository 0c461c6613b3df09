// Four bytes choose the format, and each pair of bytes after them a stretch of signal. Every frame must be one that
// the decoder takes whole.
#include <cstdlib>
#include <vector>

#include "nuvorel/aac_decoder.h"
#include "nuvorel/aac_encoder.h"

namespace {

constexpr size_t kLongestSignal = 16384;

void require(bool condition) {
    if (!condition) std::abort();
}

/// Steps, square waves and noise of every level: what drives the block exponents and the rate loop to their limits.
std::vector<int16_t> signalOf(const uint8_t* data, const uint8_t* end) {
    std::vector<int16_t> pcm;
    uint32_t random = 1;
    for (; end - data >= 2 && pcm.size() < kLongestSignal; data += 2) {
        const int kind = data[0] >> 4;
        const int quietness = data[0] & 15;
        for (int i = 0; i <= data[1] * data[1] / 32; ++i) {
            random = random * 69069 + 1;
            const int16_t square = (i >> kind & 1) != 0 ? INT16_MAX : INT16_MIN;
            const int16_t sample = kind == 15 ? int16_t{0} : kind >= 12 ? static_cast<int16_t>(random >> 16) : square;
            pcm.push_back(static_cast<int16_t>(sample >> quietness));
        }
    }
    return pcm;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const uint32_t rate = 8000 + 345 * data[0];
    const uint32_t channels = 1 + (data[1] & 1);
    const uint32_t bitRate = 8000 + (6 * rate - 8000) * data[2] / 255;
    TOLV_MPEG4AACEncParams params{rate, channels, bitRate, data[3] & 1U, 0, TOLV_AACENC_HEADER_ADTS, {}};
    const TOLV_MPEG4AACDecParams format{TOLV_AACDEC_HEADER_ADTS, 2, rate, channels, 0, 0, 0, 0, {}};
    TOLV_MPEG4AACEncContext* encoder = TOLV_MPEG4AACEncCreate();
    TOLV_MPEG4AACDecContext* decoder = TOLV_MPEG4AACDecCreate();
    require(TOLV_MPEG4AACEncInit(encoder, &params) == 0 && TOLV_MPEG4AACDecInit(decoder) == 0);
    TOLV_MPEG4AACDecSetParam(decoder, &format);

    const size_t step = channels * TOLV_AACENC_FRAME_SAMPLES;
    std::vector<int16_t> pcm = signalOf(data + 4, data + size);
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
