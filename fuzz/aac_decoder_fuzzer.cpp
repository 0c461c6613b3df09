// The first byte holds the flags and may override the object type; the rest is a stream with its header.
#include <algorithm>
#include <vector>

#include "nuvorel/aac_decoder.h"
#include "require.h"

namespace {

/// What the header parser, which takes no length, may read.
constexpr size_t kLongestHeader = 5000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t choices = data[0];
    const uint8_t* const end = data + size;
    const uint8_t* next = data + 1;

    std::vector<uint8_t> start(next, end);
    start.resize(kLongestHeader);
    TOLV_MPEG4AACDecParams params{};
    params.headerType = TOLV_AACDEC_HEADER_RAW;
    uint32_t headerBytes = 0;
    TOLV_MPEG4DecParseHeader(start.data(), &headerBytes, &params);
    next += std::min<size_t>(headerBytes, end - next);
    params.duplicateMono = choices & 1;
    params.muteErrors = choices & 2;
    if ((choices & 4) != 0) params.objectType = choices >> 3;

    TOLV_MPEG4AACDecContext* decoder = TOLV_MPEG4AACDecCreate();
    require(TOLV_MPEG4AACDecInit(decoder) == 0 && TOLV_MPEG4AACDecSetParam(decoder, &params) == 0);
    std::vector<int16_t> pcm(TOLV_AACDEC_PCM_SAMPLES);
    for (uint32_t consumed = 0; next != end; next += consumed) {
        const auto length = static_cast<uint32_t>(end - next);
        const int32_t status = TOLV_MPEG4AACDecode(decoder, next, length, pcm.data(), &consumed);
        TOLV_MPEG4AACDecGetParam(decoder, &params);
        require(consumed >= 1 && consumed <= length);
        require(params.sampleCount == (status == 0 ? 1024 * params.channels : 0) && params.sampleCount <= pcm.size());
    }
    TOLV_MPEG4AACDecDenit(decoder);
    return 0;
}
