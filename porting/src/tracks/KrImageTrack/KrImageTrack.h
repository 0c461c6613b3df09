#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "nuvorel/KenBurnsEffect.h"
#include "tracks/TrackBase.h"
#include "tracks/file_types.h"
#include "tracks/stills/readers.h"

namespace nuvorel {

/// A JPEG or PNG still as a track. Every frame lies in the one image buffer, which lives as long as the track.
class KrImageTrack final : public TrackBase {
public:
    /// 3840 x 2160 in NV12: the working picture of a pan at 1920 x 1080.
    static constexpr uint64_t kImageBufferBytes = 12'441'600;

    /// `imageBuffer` has kImageBufferBytes.
    explicit KrImageTrack(HeapArray<uint8_t> imageBuffer);

    // KrImageTrack.cpp
    uint32_t init(const char* path) override;
    uint32_t decodeAFrame(void** frame, uint32_t* time, uint32_t* size) override;
    uint32_t releaseDecodedBuffer(void* frame) override;
    uint32_t deInit() override;
    uint32_t getImageInfo(KrImageMediaInfo* info) override;
    uint32_t setImageOutputProperties(uint32_t width, uint32_t height) override;
    uint32_t getImageOutputProperties(uint32_t* width, uint32_t* height, uint32_t* orientation) override;
    uint32_t generateAFrameForTransition(void** frame, uint32_t* time, uint32_t* size) override;
    uint32_t getMediaProperties(const char* path, KrMediaInfo* info) override;
    uint32_t getHwPPHandle(void** handle) override;

    // jpeg_frames.cpp
    uint32_t configureKenBurns(KrKenburnConfigInfo config) override;

    // png_frames.cpp
    uint32_t getPNGImageOutputProperties(uint32_t* width, uint32_t* height, uint32_t* orientation) override;
    uint32_t setPNGDecodeMode(uint32_t mode) override;
    uint32_t getPNGDecodeMode() override;

private:
    static constexpr uint64_t kFramesPerSecond = 30;

    struct PanCloser {
        void operator()(KBInitData* session) const { DeInitKenBurnsEffect(session); }
    };

    static bool fitsImageBuffer(PictureSize size) { return size.nv12Bytes() <= kImageBufferBytes; }

    void reset();
    ICImageDef imageBufferAs(PictureSize size) {
        return describePicture(size, IC_FORMAT_YCbCr420_LP, mImageBuffer.data());
    }

    uint32_t decodeJpeg();
    uint32_t renderJpegFrame(uint32_t* size);
    PictureSize workingSize() const;
    bool openPan();
    bool renderPanFrame();

    uint32_t decodePNG();
    uint32_t renderPngFrame(uint32_t* size);
    uint32_t fitPng();

    HeapArray<uint8_t> mImageBuffer;
    /// The size at which the buffer holds the whole still in NV12; none while it holds anything else.
    std::optional<PictureSize> heldSize_;
    PictureSize outputSize_;
    StoredPath mFileName;
    uint32_t orientation_ = 0;
    uint32_t frameCount_ = 0;

    bool mKenBurnsEffectEnabled = false;
    KrKenburnConfigInfo kenBurns_{};
    std::unique_ptr<KBInitData, PanCloser> KB_pHandle;
    bool panEnded_ = false;

    uint32_t mPNGMode = KR_PNG_NV12;
    PngPicture png_;
};

}  // namespace nuvorel
