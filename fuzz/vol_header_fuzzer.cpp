// Any bytes as MPEG-4 Visual headers. A layer that the parser accepts must also be written and read back.
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "nuvorel/globals.h"
#include "nuvorel/write_mp4header.h"
#include "nuvorel/writer_3gp_RE.h"

namespace {

bool parseLayer(const uint8_t* data, size_t size, VolStruct& vol) {
    InitMp4Parsing(&vol, 0, 0);
    vol.u32DataLen = size;
    return ReadVolHeader(&vol, data, size) == eMP4VPARSE_SUCCESS && vol.u32CodecType == VOL_CODEC_MPEG4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    isUserBinary = 1;
    isH264IFrame(data, size);

    VolStruct vol;
    // A later sequence header can leave the profile undetermined, and a later visual object header another version.
    if (!parseLayer(data, size, vol) || vol.u8Profile != 0) return 0;
    vol.is_object_layer_identifier = 1;
    vol.u32Mpeg4Level = 6;

    std::vector<uint8_t> written(49);
    BitStreamInfo stream{written.data(), 0, 0};
    VolStruct again;
    if (WriteMp4VOL(&vol, &stream) != eMP4VPARSE_SUCCESS || !parseLayer(written.data(), stream.u32BitPos / 8, again) ||
        again.video_object_layer_width != vol.video_object_layer_width ||
        again.data_partitioned != vol.data_partitioned) {
        std::abort();
    }
    return 0;
}
