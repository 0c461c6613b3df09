// JPEG and PNG files, through the still-image track and the decoders that the application calls.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "input_file.h"
#include "nuvorel/Trans_ImageCodecAbstraction.h"
#include "nuvorel/iKrTrack.h"
#include "nuvorel/wys_util.h"

namespace {

constexpr uint32_t kWidth = 48;
constexpr uint32_t kHeight = 32;

/// A JPEG of a few bytes can rightly take gigabytes and minutes to decode.
bool mayBeHugeJpeg(std::span<const uint8_t> bytes) {
    for (size_t i = 0; i + 8 < bytes.size(); ++i) {
        const bool frameHeader = bytes[i] == 0xFF && (bytes[i + 1] & 0xF4) == 0xC0;
        const uint64_t height = bytes[i + 5] << 8 | bytes[i + 6];
        const uint64_t width = bytes[i + 7] << 8 | bytes[i + 8];
        if (frameHeader && width * height > 1 << 18) return true;
    }
    return false;
}

/// Gives every chunk its right checksum: libpng would refuse nearly every mutation for a wrong one.
std::vector<uint8_t> withPngChecksums(std::span<const uint8_t> bytes) {
    constexpr size_t kSignatureBytes = 8;
    constexpr size_t kFramingBytes = 12;  // length, type and checksum
    std::vector<uint8_t> png(bytes.begin(), bytes.end());
    for (size_t chunk = kSignatureBytes; chunk + kFramingBytes <= png.size();) {
        const size_t length = read_4_bytes_buf(&png[chunk]);
        if (length > png.size() - chunk - kFramingBytes) break;
        uint32_t crc = ~0U;
        for (const uint8_t byte : std::span(png).subspan(chunk + 4, length + 4)) {
            crc ^= byte;
            for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (crc & 1 ? 0xEDB88320 : 0);
        }
        chunk += length + kFramingBytes;
        write_4_bytes_buf(&png[chunk - 4], ~crc);
    }
    return png;
}

void play(const std::string& path, uint32_t pngMode) {
    static iKrTrack* const track = iKrTrack::getImageTrackObject();  // its buffer is too large to make every time
    track->setImageOutputProperties(kWidth, kHeight);
    track->setPNGDecodeMode(pngMode);
    const uint32_t opened = track->init(path.c_str());
    void* frame = nullptr;
    uint32_t time = 0;
    uint32_t size = 0;
    if (track->decodeAFrame(&frame, &time, &size) == nuvorel::kSuccess && opened != nuvorel::kSuccess) std::abort();
    track->deInit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span bytes(data, size);
    if (size > 0 && bytes[0] == 0x89) {
        const std::string path = inputFile("still.png", withPngChecksums(bytes));
        play(path, KR_PNG_NV12);
        play(path, KR_PNG_RAW_ROWS);
    } else if (!mayBeHugeJpeg(bytes)) {
        const std::string path = inputFile("still.jpg", bytes);
        play(path, KR_PNG_NV12);
        ICImageDef out{};
        if (ImgDecodeFromFile_Black_Image(path.c_str(), &out, kWidth, kHeight, IMG_DECODE_NV12)) wy_free(out.imgPtr);
    }
    return 0;
}
