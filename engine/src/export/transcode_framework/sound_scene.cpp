/*
 * Builds the pictures of a sound scene once and then picks between them by time.
 * SoundScene::prepare decodes the photograph into plain_, copies it to withIcon_ and blends the
 * icon into the copy; frameAt just returns one of the two, so prepare must have succeeded before
 * it is called. The rotation read from the track goes to the file writer and also selects the icon
 * and its corner.
 */
#include "export/transcode_framework/sound_scene.h"

#include <algorithm>
#include <string_view>

#include "export/output.h"
#include "export/transcode_framework/icon_blend.h"
#include "nuvorel/writer_3gp_RE.h"
#include "tracks/Picture.h"
#include "tracks/track_owner.h"

namespace nuvorel {
namespace {

struct Icon {
    const char* asset;
    uint32_t x;
    uint32_t y;
};

/// The icon that stands upright in the top left corner once a 1280x720 picture has been turned by `rotation`.
Icon iconFor(uint32_t rotation) {
    switch (rotation) {
        // The positions refer to the picture before it is turned. From 604 there are 116 rows to
        // the edge at 720, and from 1164 there are 116 columns to 1280, so an icon of 96 pixels
        // keeps a margin of 20 there too.
        case 90: return {"soundscene_share/gallery_detail_ic_sound_scene_90.png", 20, 604};
        case 180: return {"soundscene_share/gallery_detail_ic_sound_scene_180.png", 1164, 604};
        case 270: return {"soundscene_share/gallery_detail_ic_sound_scene_270.png", 1164, 20};
        default: return {"soundscene_share/gallery_detail_ic_sound_scene.png", 20, 20};
    }
}

// Every failure here just returns, which leaves the frame a plain copy of the photograph, and the
// export goes on.
void blendIcon(const Icon& icon, uint8_t* frame) {
    const TrackPtr track(iKrTrack::getImageTrackObject());
    if (!track || track->init(icon.asset) != kSuccess || track->setPNGDecodeMode(KR_PNG_RAW_ROWS) != kSuccess) return;

    // Declared after the track, so the frame is given back before the track is destroyed.
    LentFrame rgba(*track);
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rotation = 0;
    if (rgba.decode() != kSuccess || track->getPNGImageOutputProperties(&width, &height, &rotation) != kSuccess) return;

    // The track does not tell how many bytes a pixel has. Its buffer holds four for an icon as large as any frame.
    const VT_out_file_properties& output = VtOutFileProperties;
    if (width > output.outputWidth || height > output.outputHeight) return;

    const PictureSize size{width, height};
    auto yuv = HeapArray<uint8_t>::uninitialized(size.nv12Bytes());
    auto alpha = HeapArray<uint8_t>::uninitialized(size.area());
    if (!yuv || !alpha || VT_convert_aRGB888_YUV420LP(rgba.data(), yuv.data(), alpha.data(), width, height) == 0) {
        return;
    }
    VT_Blend_YUV420LP(yuv.data(), alpha.data(), frame, width, height, output.outputWidth, output.outputHeight, icon.x,
                      icon.y);
}

}  // namespace

HeapArray<char> SoundScene::recordingOf(const char* photograph) {
    constexpr std::string_view kSuffix = ".wav";
    // The suffix is appended and the old extension stays: "a.jpg" becomes "a.jpg.wav", 5 + 4
    // characters and 1 for the terminator.
    auto path = HeapArray<char>::uninitialized(uint64_t{1} + wy_strlen(photograph) + kSuffix.size());
    if (path) wy_strcat(wy_strcpy(path.data(), photograph), kSuffix.data());
    return path;
}

uint32_t SoundScene::prepare(WY_ContextInfo& context, VT_file_properties& request) {
    plain_ = HeapArray<uint8_t>::uninitialized(outputFrameBytes());
    withIcon_ = HeapArray<uint8_t>::uninitialized(outputFrameBytes());
    if (!plain_ || !withIcon_) {
        printf_wy("Vt_Op_Elem: imageFrameWithOutICon allocation fail\n");
        return kMissingResource;
    }

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rotation = 0;
    if (context.elementTrack->getImageOutputProperties(&width, &height, &rotation) != kSuccess) return kEncodeFailed;
    context.pFileWriterData->rotation = rotation;
    printf_wy("Vt_Op_Elem: rotation %d\n", rotation);

    const Icon icon = iconFor(rotation);
    // The caller's buffer needs room for the longest asset path, 54 characters and the terminator.
    // It is filled even if the icon is later left out.
    if (request.iconPath != nullptr) wy_strcpy(request.iconPath, icon.asset);

    if (!decodePhotograph(*context.elementTrack)) return kEncodeFailed;
    std::copy(plain_.begin(), plain_.end(), withIcon_.begin());
    blendIcon(icon, withIcon_.data());
    return kSuccess;
}

bool SoundScene::decodePhotograph(iKrTrack& track) {
    LentFrame still(track);
    while (still.decode() == kFormatChanged) {
        printf_wy("\n **  VT_OpElem: ReQuerying video \n");
        // After a format change the track goes back to the start, so that the loop can decode the
        // picture again.
        track.setSeekMode(EXACT_FRAME, 0);
    }
    printf_wy("Vt_Op_Elem: outputWidth %d, outputHeight %d, pdecoderBuf %p\n", VtOutFileProperties.outputWidth,
              VtOutFileProperties.outputHeight, static_cast<void*>(still.data()));
    // Also guards the copy, which reads a whole output frame from the decoder's buffer.
    if (still.size() < plain_.size()) return false;
    std::copy_n(still.data(), plain_.size(), plain_.begin());
    return true;
}

const uint8_t* SoundScene::frameAt(uint32_t time) const {
    // On in the even seconds of the first nine, from just after each has begun.
    const uint32_t second = time / 1000;
    // Second 0 has the icon from its first millisecond. Later, 2000 is still plain, 2033 shows the
    // icon, 3000 is plain again, and from 9000 on it stays off.
    const bool showsIcon = second == 0 || (second <= 8 && second % 2 == 0 && time % 1000 != 0);
    return showsIcon ? withIcon_.data() : plain_.data();
}

}  // namespace nuvorel
