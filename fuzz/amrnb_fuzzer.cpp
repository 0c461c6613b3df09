// The first byte chooses what the rest is: storage frames, serial frames, or samples to encode and decode again.
#include <array>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "nuvorel/amrnb_decoder.h"
#include "nuvorel/amrnb_encoder.h"

namespace {

using Input = std::span<const uint8_t>;
using Pcm = std::array<int16_t, kAmrNbFrameSamples>;

void require(bool condition) {
    if (!condition) std::abort();
}

size_t sizeOfFrame(uint8_t header, uint16_t format) {
    constexpr std::array<size_t, 16> kSizes{13, 14, 16, 18, 20, 21, 27, 32, 6, 1, 1, 1, 1, 1, 1, 1};
    return format == kAmrNbStorageFormat ? kSizes[header >> 3 & 15] : kAmrNbMaxFrameBytes;
}

void decode(TOLV_AMRNBDecContext* decoder, Input input, uint16_t format) {
    TOLV_AMRNBDecSetParam(decoder, &format);
    while (!input.empty() && input.size() >= sizeOfFrame(input[0], format)) {
        // A block of its own, so that a read past the frame is caught.
        const std::vector<uint8_t> frame(input.begin(), input.begin() + sizeOfFrame(input[0], format));
        Pcm pcm;
        uint32_t consumed = 0;
        require(TOLV_AMRNBDecode(decoder, frame.data(), 0, pcm.data(), &consumed) == 0 && consumed == frame.size());
        input = input.subspan(consumed);
    }
}

/// Each frame has a control byte: its mode, its format, and whether it repeats for longer than a hangover.
void encode(TOLV_AMRNBDecContext* decoder, Input input, bool dtx) {
    TOLV_AMRNBEncContext* encoder = TOLV_AMRNBEncCreate();
    TOLV_AMRNBEncParams params{MR122, dtx, kAmrNbStorageFormat};
    require(TOLV_AMRNBEncInit(encoder, &params) == 0);
    for (; input.size() > sizeof(Pcm); input = input.subspan(1 + sizeof(Pcm))) {
        params.mode = input[0] & 7;
        params.outputFormat = input[0] >> 3 & 1;
        require(TOLV_AMRNBEncSetParam(encoder, &params) == 0);
        Pcm pcm;
        std::memcpy(pcm.data(), &input[1], sizeof(pcm));
        for (int count = input[0] >= 0xF0 ? 16 : 1; count > 0; --count) {
            std::array<uint8_t, kAmrNbMaxFrameBytes> frame{};
            uint32_t length = 0;
            require(TOLV_AMRNBEncode(encoder, pcm.data(), kAmrNbFrameSamples, frame.data(), &length) == 0);
            const size_t size = sizeOfFrame(frame[0], params.outputFormat);
            require(size == (params.outputFormat == kAmrNbStorageFormat ? length : 2 * length));
            decode(decoder, Input(frame).first(size), params.outputFormat);
        }
    }
    TOLV_AMRNBEncDeinit(encoder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Input rest(data + 1, size - 1);
    TOLV_AMRNBDecContext* decoder = Decoder_Interface_init();
    if ((data[0] & 2) == 0) {
        decode(decoder, rest, data[0] & 1);
    } else {
        encode(decoder, rest, (data[0] & 1) != 0);
    }
    Decoder_Interface_exit(decoder);
    return 0;
}
