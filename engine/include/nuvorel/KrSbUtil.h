// The utility that iKrSbUtil::getObject makes, with the operations that the application calls directly. Pictures are
// NV12, width x height x 3 / 2 bytes, in a buffer of the caller's. Video frames pass through the post-processing back
// end, so createPP comes first and no other conversion may run at the same time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/iKrSbUtil.h"

class NUVOREL_API KrSbUtil final : public iKrSbUtil {
public:
    /// `new` answers null when memory is exhausted.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    uint32_t thumbnailInit(const char* path, void* displayHandle) override;
    uint32_t thumbnailDeInit() override;
    uint32_t getThumbNail(uint32_t, uint32_t, sElement*, sElement*, krThumbNailConfig, uint32_t, void**, uint32_t*,
                          enumImageFormat, sCaption_params*, float) override;
    uint32_t getFileInfo(const char* path, KrMediaInfo* info) override;

    /// Fetches the session's frame at `*time`, which becomes the frame's own time; `*size` is that of the decoded
    /// frame, not of the output. The smart fetch answers a repeated time with the next frame. With `kenBurns` 1 a still
    /// pans as `element` says; otherwise `element` is not read.
    /// @return 1; 0 the conversion failed; 3 a null pointer; 49 ask again; 51 no session; the track's failure.
    uint32_t getAFrame(sElement* element, uint32_t width, uint32_t height, krThumbNailConfig config, uint32_t* time,
                       uint32_t* size, uint8_t* output, uint8_t kenBurns);

    /// Fetches one picture of `element` without a session: a still at width x height, or a clip's sync frame at or
    /// before its Start_time, always at 320 x 240. `config`, `time` and `size` are not used.
    /// @return 1, with nothing written for another type of element; 0 the conversion failed; 2 a clip's picture does
    /// not fit width x height; 3 a null pointer; 17; the track's failure.
    uint32_t createAndGetAFrame(sElement* element, uint32_t width, uint32_t height, krThumbNailConfig config,
                                uint32_t* time, uint32_t* size, uint8_t* output, uint8_t kenBurns);

    /// @return 1; 3 a null argument; 5, with KR_FILE_UNKNOWN, an extension that it does not know.
    uint32_t getFileType(const char* path, krFileType* type);

    /// The handle is not kept.
    void setDisplayHdl(void* displayHandle);
    /// Not supported. @return 2.
    uint32_t displayFrame(uint8_t* frame);

    /// KrPPcolorConversion, KrPPgetMediaBuffer and KrPpResizeAndColorConversion; see KrPostProcessing.h.
    uint32_t colorConversion(char* in, char* out, enumImageFormat format, uint32_t width, uint32_t height);
    uint32_t getMediaBuffer(uintptr_t* buffer, uint32_t first, uint32_t second, uint32_t third, uint32_t fourth);
    int32_t resizeAndColorConversion(void** surface, char* in, char* out, uint32_t inputWidth, uint32_t inputHeight,
                                     uint32_t outputWidth, uint32_t outputHeight, uint32_t rotation,
                                     int32_t inputFourcc, uint8_t originalResolution, uint32_t cropWidth,
                                     uint32_t cropHeight);

    /// Takes a caption layer for as long as the utility lives. @return 0 to 18; -1 when all are taken.
    int32_t getUsableCaptionLayer();

private:
    uint32_t openClip(const char* path);
    uint32_t openStill(const char* path);
    SeekMode chooseSmartSeek(uint32_t time);

    iKrTrack* track_ = nullptr;  // the session's, also when it did not open
    bool sessionOpen_ = false;
    krFileType fileType_ = KR_FILE_UNKNOWN;
    KrVideoMediaInfo video_{};
    uint32_t lastDecodedTime_ = 0;
    uint32_t lastRequestedTime_ = 0;
    bool decoderReset_ = false;  // the decoder no longer stands at lastDecodedTime_
    int32_t captionLayersTaken_ = 0;
};
