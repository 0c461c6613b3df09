// The first byte chooses the output, the size of the pieces and the seek time; the rest is a file.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "input_file.h"
#include "nuvorel/Trans_AudioCodecAbstraction.h"
#include "nuvorel/audio_track_properties.h"
#include "nuvorel/mp3_decoder_core.h"

namespace {

using Bytes = std::span<const uint8_t>;

/// Tiny frames cost as much as large ones, and a hundred of them reach nothing that a few do not.
constexpr int kMostFrames = 8;
/// The adapter allocates what a tag claims, and the sanitizer takes long over a block of many megabytes.
constexpr int32_t kLargestTagBytes = 1 << 16;

void require(bool condition) {
    if (!condition) std::abort();
}

/// Decodes whether or not the lock succeeded.
void decodeInMemory(Bytes rest, uint32_t outputBits, size_t piece) {
    TOLV_MP3DecContext* decoder = TOLV_MP3DecCreate();
    TOLV_MP3DecParams params{};
    params.outputBits = outputBits;
    require(TOLV_MP3DecInit(decoder) == 0 && TOLV_MP3DecSetParam(decoder, &params) == 0);

    int32_t consumed = 0;
    const auto advance = [&] {
        require(consumed >= 0 && consumed <= std::ssize(rest));
        rest = rest.subspan(consumed);
    };
    auto length = static_cast<int32_t>(rest.size());
    if (TOLV_MP3DecParseID3_Info(decoder, rest.data(), &consumed, &params, &length) == 0) advance();
    TOLV_MP3DecParseHeader(decoder, rest.data(), &consumed, &params, static_cast<int32_t>(rest.size()));
    advance();

    std::vector<int32_t> pcm(TOLV_MP3DEC_MAX_SAMPLES);
    int frames = 0;
    for (size_t offered = piece; frames < kMostFrames; advance()) {
        const std::vector<uint8_t> input(rest.begin(), rest.begin() + std::min(offered, rest.size()));
        const int32_t status = TOLV_MP3Decode(decoder, input.data(), std::ssize(input), pcm.data(), &consumed);
        TOLV_MP3DecGetParam(decoder, &params, 0);
        require((params.samples > 0) == (status >= 0) && params.samples <= TOLV_MP3DEC_MAX_SAMPLES);
        if (params.samples > 0) ++frames;
        const bool starved = status == TOLV_MP3DEC_NEED_MORE_DATA && consumed == 0;
        require(!starved || input.size() < 1442);
        if (starved && input.size() == rest.size()) break;
        offered = starved ? offered + piece : piece;
    }
    TOLV_MP3DecDenit(decoder);
}

void decodeFile(Bytes file, uint32_t seekMs) {
    const bool tagged = file.size() >= 10 && std::equal(file.begin(), file.begin() + 3, "ID3");
    if (tagged && tolv_mmc_mp3_getID3V2Bytes(file.data()) > kLargestTagBytes) return;
    sAudioTrackProperties track{};
    vt_init_mixer_param(0, &track);
    uint32_t rate = 0;
    uint8_t channels = 0;
    if (init_MP3_Dec_RE(inputFile("input.mp3", file).c_str(), &rate, &channels, seekMs, 0, &track) == 0) return;
    std::vector<int16_t> block(channels * nuvorel::kMp3BlockSamples);
    uint8_t ended = 0;
    for (int call = 0; call < kMostFrames && ended == 0; ++call) Decode_MP3_RE(block.data(), &ended, 0, &track);
    dinit_MP3_Dec_RE(0, &track);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Bytes file(data + 1, size - 1);
    const int amount = data[0] >> 2;
    if ((data[0] & 1) != 0) {
        decodeFile(file, 5 * amount);
    } else {
        decodeInMemory(file, (data[0] & 2) != 0 ? 24 : 16, 3000 / (amount + 1));
    }
    return 0;
}
