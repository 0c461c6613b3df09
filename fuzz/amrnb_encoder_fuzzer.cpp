// The first byte chooses DTX and the format, the second the first mode and its step from frame to frame, and each pair
// of bytes after them a stretch of signal. Every frame must be one that the decoder takes whole.
#include <array>
#include <vector>

#include "input_signal.h"
#include "nuvorel/amrnb_decoder.h"
#include "nuvorel/amrnb_encoder.h"
#include "require.h"

/// For a hangover, a pause with an update, and speech again.
constexpr size_t kEnoughSamples = 16 * kAmrNbFrameSamples;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    TOLV_AMRNBEncParams params{data[1] & 7U, static_cast<int16_t>(data[0] & 1), static_cast<uint16_t>(data[0] & 2)};
    TOLV_AMRNBEncContext* encoder = TOLV_AMRNBEncCreate();
    TOLV_AMRNBDecContext* decoder = Decoder_Interface_init();
    require(TOLV_AMRNBEncInit(encoder, &params) == 0 && TOLV_AMRNBDecSetParam(decoder, &params.outputFormat) == 0);

    const std::vector<int16_t> pcm = signalOf(data + 2, data + size, kEnoughSamples);
    for (size_t at = 0; at + kAmrNbFrameSamples <= pcm.size(); at += kAmrNbFrameSamples) {
        std::array<uint8_t, kAmrNbMaxFrameBytes> frame{};
        std::array<int16_t, kAmrNbFrameSamples> decoded;
        uint32_t length = 0;
        uint32_t consumed = 0;
        require(TOLV_AMRNBEncode(encoder, &pcm[at], kAmrNbFrameSamples, frame.data(), &length) == 0);
        require(TOLV_AMRNBDecode(decoder, frame.data(), 0, decoded.data(), &consumed) == 0);
        require(consumed == (params.outputFormat == kAmrNbStorageFormat ? length : 2 * length));

        params.mode = (params.mode + (data[1] >> 3)) & 7;
        require(TOLV_AMRNBEncSetParam(encoder, &params) == 0);
    }
    TOLV_AMRNBEncDeinit(encoder);
    Decoder_Interface_exit(decoder);
    return 0;
}
