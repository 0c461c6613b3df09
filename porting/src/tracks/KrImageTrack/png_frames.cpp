// The frames of a PNG: its own rows, or the picture fitted into the output.
#include <algorithm>
#include <cstdio>

#include "nuvorel/KrAssetBridge.h"
#include "nuvorel/color_conversion.h"
#include "services/file.h"
#include "tracks/KrImageTrack/KrImageTrack.h"

namespace nuvorel {
namespace {

// decodePNG returns this when neither an asset nor a plain file could be opened; once a file is
// open, the result is whatever readPng reports.
constexpr uint32_t kPngNotOpened = 10;

/// A packaged asset or, failing that, a plain file.
class PngFile {
public:
    explicit PngFile(const char* path) {
        // If any step of openAsset fails, stream_ stays empty and the same path is tried as a
        // plain file.
        if (KrCheckIsAssetFile(path)) openAsset(path);
        if (!stream_) stream_ = openStream(path, "rb");
    }

    FILE* stream() const { return stream_.get(); }

private:
    // Through memory, because a compressed asset has no place in the package that a stream could read.
    void openAsset(const char* name) {
        // The asset is closed when this method returns, but the bytes read from it live on in
        // assetBytes_.
        const std::unique_ptr<void, void (*)(void*)> asset(KrAssetOpen(name), KrAssetClose);
        if (!asset) return;
        assetBytes_.reset(KrAssetRead(asset.get()));
        if (assetBytes_) stream_.reset(fmemopen(assetBytes_.get(), KrAssetGetLenght(asset.get()), "rb"));
    }

    // fmemopen reads straight from this buffer and takes no copy. The buffer is declared before
    // stream_ because members are destroyed in reverse order, so the stream closes before its
    // memory is freed.
    std::unique_ptr<char, void (*)(char*)> assetBytes_{nullptr, KrAssetFreeBuffer};
    Stream stream_;
};

}  // namespace

// Reads the picture into png_ once; renderPngFrame then works from those rows, and the file is
// closed again on return.
uint32_t KrImageTrack::decodePNG() {
    mKenBurnsEffectEnabled = false;
    const uint32_t started = vt_get_system_tick();
    const PngFile file(mFileName.c_str());
    if (file.stream() == nullptr) {
        LOG_VERBOSE("KrImageTrack::decodePNG: Failed to open the file");
        return kPngNotOpened;
    }
    const uint32_t result = readPng(file.stream(), kImageBufferBytes, png_);
    LOG_VERBOSE("Time taken decoding the png is %u", vt_get_system_tick() - started);
    return result;
}

// Needs the pixels that decodePNG left in png_ and fails with kDecodeFailed without them.
uint32_t KrImageTrack::renderPngFrame(uint32_t* size) {
    if (!png_.rows.pixels) return kDecodeFailed;
    if (mPNGMode == KR_PNG_RAW_ROWS) {
        // The raw rows overwrite the fitted picture in mImageBuffer, so a later switch back to the
        // fitted mode has to fit again.
        heldSize_.reset();
        std::copy(png_.rows.pixels.begin(), png_.rows.pixels.end(), mImageBuffer.begin());
        *size = static_cast<uint32_t>(outputSize_.area() * 4);
        return kSuccess;
    }
    // heldSize_ is the output size for which mImageBuffer already holds the fitted picture.
    // Repeated frames of one size therefore cost nothing; at 1280x720 they only report 1280 * 720
    // * 3 / 2 = 1382400 bytes.
    if (heldSize_ != outputSize_) {
        if (const uint32_t result = fitPng(); result != kSuccess) return result;
    }
    *size = static_cast<uint32_t>(outputSize_.nv12Bytes());
    return kSuccess;
}

uint32_t KrImageTrack::fitPng() {
    if (!fitsImageBuffer(outputSize_)) return kOutOfMemory;
    ICImageDef out = imageBufferAs(outputSize_);
    // Stays as it is for a colour type that is neither RGB nor RGBA, which then ends as a failed
    // conversion.
    FitResult result = FitResult::kNotConverted;
    if (png_.colorType == kPngRgb) result = fitAsNv12(png_.rows, IC_Convert_rgb888_ycbcr420lp, out);
    if (png_.colorType == kPngRgba) result = fitAsNv12(png_.rows, IC_Convert_rgba8888_ycbcr420lp, out);
    switch (result) {
        // Set on success only, so a failed fit is not recorded as held.
        case FitResult::kDone: heldSize_ = outputSize_; return kSuccess;
        case FitResult::kNoMemory: LOG_ERROR("Error: KrImageTrack::decodeAFrame tempbuf is NULL"); return kOutOfMemory;
        case FitResult::kNotConverted:
            LOG_ERROR("KrImageTrack::decodeAFrame:: IC_Convert_argb888_ycbcr420lp FAIL\n");
            break;
        case FitResult::kNotFitted:
            LOG_ERROR("KrImageTrack::decodeAFrame:: WY_resize_AspectRatio_Roate failed ");
            break;
    }
    return kMissingResource;
}

// Reports the size of the decoded rows, not the output size that renderPngFrame fits them into.
uint32_t KrImageTrack::getPNGImageOutputProperties(uint32_t* width, uint32_t* height, uint32_t* orientation) {
    const Operation operation(*this, "getPNGImageOutputProperties");
    *width = png_.rows.size.width;
    *height = png_.rows.size.height;
    *orientation = orientation_;
    return kSuccess;
}

// Takes effect at the next renderPngFrame without decoding again. KR_PNG_RAW_ROWS selects the raw
// rows; any other value selects the fitted picture.
uint32_t KrImageTrack::setPNGDecodeMode(uint32_t mode) {
    const Operation operation(*this, "setPNGDecodeMode");
    mPNGMode = mode;
    return kSuccess;
}

uint32_t KrImageTrack::getPNGDecodeMode() {
    const Operation operation(*this, "getPNGDecodeMode");
    return mPNGMode;
}

}  // namespace nuvorel
