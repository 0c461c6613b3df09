// The first byte chooses the format, and frames follow.
#include <array>
#include <span>
#include <vector>

#include "nuvorel/amrnb_decoder.h"
#include "require.h"

namespace {

/// Enough for comfort noise to start fading. A frame may be one byte, so the input's length bounds too little.
constexpr int kMostFrames = 64;

size_t sizeOfFrame(uint8_t header, uint16_t format) {
    constexpr std::array<size_t, 16> kSizes{13, 14, 16, 18, 20, 21, 27, 32, 6, 1, 1, 1, 1, 1, 1, 1};
    return format == kAmrNbStorageFormat ? kSizes[header >> 3 & 15] : kAmrNbMaxFrameBytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint16_t format = data[0] & 1;
    TOLV_AMRNBDecContext* decoder = Decoder_Interface_init();
    require(TOLV_AMRNBDecSetParam(decoder, &format) == 0);

    std::span input(data + 1, size - 1);
    for (int i = 0; i < kMostFrames && !input.empty() && input.size() >= sizeOfFrame(input[0], format); ++i) {
        // A block of its own, so that a read past the frame is caught.
        const std::vector<uint8_t> frame(input.begin(), input.begin() + sizeOfFrame(input[0], format));
        std::array<int16_t, kAmrNbFrameSamples> pcm;
        uint32_t consumed = 0;
        require(TOLV_AMRNBDecode(decoder, frame.data(), 0, pcm.data(), &consumed) == 0 && consumed == frame.size());
        input = input.subspan(consumed);
    }
    Decoder_Interface_exit(decoder);
    return 0;
}
