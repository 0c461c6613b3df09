/*
 * Finds faces in grey pictures with the platform's face finder and records how far apart the eyes
 * are. Initialization reads the model file, then builds the SDK object, the carrier and the
 * finder, and bundles them in a handle. For each picture the carrier first takes the pixels to the
 * finder and then brings back the faces, one after the other. The largest score among the
 * sufficiently certain faces is appended to the caller's list.
 */
#include "summary/face_detection.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "nuvorel/platform/face_finder.h"
#include "nuvorel/result_codes.h"
#include "services/file.h"
#include "services/heap.h"
#include "services/saturate.h"

namespace nuvorel {
namespace {

constexpr const char* kModelPath = "/usr/share/bmd/RFFstd_501.bmd";
constexpr int kModelPathBytes = 200;
constexpr int32_t kLargestModel = 65536;

constexpr uint32_t kSmallestEyeDistance = 16;
constexpr double kLeastConfidence = 0.4;
// The library's confidence is a whole number with 24 fractional bits, and its positions have 16.
constexpr float kConfidenceUnit = 0x1p-24F;
constexpr float kPositionUnit = 0x1p-16F;

struct Closer {
    // unique_ptr does not call its deleter for null, so the close functions are not reached with
    // null.
    void operator()(btk_SDK* sdk) const { btk_SDK_close(sdk); }
    void operator()(btk_DCR* carrier) const { btk_DCR_close(carrier); }
    void operator()(btk_FaceFinder* finder) const { btk_FaceFinder_close(finder); }
};

template <class Object>
using Owned = std::unique_ptr<Object, Closer>;

/// Calls one of the library's create functions. @return null when it fails.
template <class Object, class Create, class... Arguments>
Owned<Object> make(Create create, Arguments... arguments) {
    Object* object = nullptr;
    // The object is read only after the call has reported success; whatever a failed create left
    // in it is ignored.
    return Owned<Object>(create(arguments..., &object) == BTK_DONE ? object : nullptr);
}

/// @return the model's size; 0 when there is none to read.
int32_t readModel(HeapArray<uint8_t>& model) {
    const char* root = std::getenv("ANDROID_ROOT");
    char path[kModelPathBytes];
    // snprintf returns the length it needed, so a result of 200 or more means the path was cut off
    // and must not be opened.
    if (root == nullptr || std::snprintf(path, sizeof path, "%s%s", root, kModelPath) >= kModelPathBytes) return 0;
    model = HeapArray<uint8_t>::uninitialized(kLargestModel);
    const Descriptor file(path, WY_FILE_READ);
    int32_t size = 0;
    // One read has to deliver the model, and no more than 65,536 bytes of it are taken. A missing
    // file, a failed allocation and an empty file all end as 0.
    return model && file && wy_read(file.get(), model.data(), kLargestModel, &size) != 0 ? size : 0;
}

Owned<btk_SDK> makeSdk(uint32_t width, uint32_t height) {
    btk_SDKSettings settings;
    // The defaults go in first, since filling them later would overwrite the fields set below.
    btk_SDK_defaultParam(&settings);
    settings.allocate = std::malloc;
    settings.release = std::free;
    settings.largestWidth = width;
    settings.largestHeight = height;
    return make<btk_SDK>(btk_SDK_create, &settings);
}

Owned<btk_DCR> makeCarrier(btk_SDK* sdk) {
    const btk_DCRSettings settings = btk_DCR_defaultParam();
    return make<btk_DCR>(btk_DCR_create, sdk, &settings);
}

Owned<btk_FaceFinder> makeFinder(btk_SDK* sdk, std::span<const uint8_t> model, uint32_t faceLimit) {
    btk_FinderSettings settings;
    btk_FaceFinder_defaultParam(&settings);
    settings.model = model.data();
    settings.modelBytes = static_cast<uint32_t>(model.size());
    settings.faceLimit = faceLimit;
    return make<btk_FaceFinder>(btk_FaceFinder_create, sdk, &settings);
}

/// @return the score of the face that the carrier describes, unless the finder is unsure of it.
std::optional<uint32_t> scoreOf(const btk_DCR* carrier, uint32_t width) {
    btk_FacePoint left{};
    btk_FacePoint right{};
    btk_DCR_getNode(carrier, 0, &left);
    btk_DCR_getNode(carrier, 1, &right);
    const float confidence = static_cast<float>(btk_DCR_confidence(carrier)) * kConfidenceUnit;
    // Exactly 0.4 is not enough: the smallest raw confidence that passes is 6,710,887.
    if (confidence <= kLeastConfidence) return std::nullopt;
    // Widened to 64 bits so that the difference cannot overflow. Positions 2,621,440 and 4,718,592
    // are 32 pixels apart, which in a picture 320 wide is a tenth of the full score.
    const float distance = static_cast<float>(int64_t{right.x} - left.x) * kPositionUnit;
    return saturate<uint32_t>(distance / static_cast<float>(width) * kFullScore);
}

}  // namespace

struct VsFaceFinderHandle : HeapAllocated {
    // Closed from the last to the first.
    Owned<btk_SDK> sdk;
    Owned<btk_DCR> carrier;
    Owned<btk_FaceFinder> finder;
    // The size the SDK was made for; each picture passed in later is read with these dimensions.
    uint32_t width;
    uint32_t height;
};

uint32_t tolv_vs_fd_initialize(uint32_t width, uint32_t height, uint32_t faceLimit, VsFaceFinderHandle** handle) {
    HeapArray<uint8_t> model;
    const int32_t modelBytes = readModel(model);
    if (modelBytes == 0) return kInvalidHandle;

    // Held locally while it is built, so any early return releases whatever has been made so far,
    // and the caller's pointer is not written.
    VsFaceFinderHandle made{{}, makeSdk(width, height), nullptr, nullptr, width, height};
    if (!made.sdk) {
        printf_wy(" tolv_vid_fd_initialize fail 1 ");
        return kInvalidHandle;
    }
    // Both of these are made from the SDK object, so it has to be checked before they are.
    made.carrier = makeCarrier(made.sdk.get());
    made.finder = makeFinder(made.sdk.get(), model.span().first(modelBytes), faceLimit);
    if (!made.carrier || !made.finder) {
        printf_wy(" tolv_vid_fd_initialize fail 2 ");
        return kInvalidHandle;
    }
    // Limits the search to eye distances from 16 up to half the width, 160 for a width of 320.
    btk_FaceFinder_setRange(made.finder.get(), kSmallestEyeDistance, width / 2);

    auto* kept = new VsFaceFinderHandle(std::move(made));
    if (kept == nullptr) {
        printf_wy(" tolv_vid_fd_initialize fail since mem not allocated ");
        return kInvalidHandle;
    }
    *handle = kept;
    return kSuccess;
}

void tolv_vs_fd_destroy(VsFaceFinderHandle** handle) {
    // The caller's pointer is cleared before the object is destroyed, and deleting null does
    // nothing, so a second call has no effect.
    delete std::exchange(*handle, nullptr);
}

bool vs_vid_cal_face_detect_params(FrameParams& faces, const uint8_t* grey, uint32_t frameTime,
                                   VsFaceFinderHandle& handle) {
    btk_DCR* carrier = handle.carrier.get();
    btk_FaceFinder* finder = handle.finder.get();
    btk_DCR_assignGrayByteImage(carrier, grey, handle.width, handle.height);
    // A picture the finder rejects counts as one without faces: nothing is appended and the result
    // is still true, because false is kept for a failed append.
    if (btk_FaceFinder_putDCR(finder, carrier) != BTK_DONE) {
        printf_wy("ERROR: Return 0 faces because error exists in btk_FaceFinder_putDCR.\n");
        return true;
    }
    std::optional<uint32_t> best;
    for (uint32_t left = btk_FaceFinder_faces(finder); left > 0; --left) {
        // Loads the next face into the same carrier, replacing the previous one, so it must be
        // scored before the loop goes on.
        btk_FaceFinder_getDCR(finder, carrier);
        // Uncertain faces leave best untouched. Scores of 900, 1400 and 1100 end as 1400.
        if (const auto score = scoreOf(carrier, handle.width)) best = std::max(best.value_or(0), *score);
    }
    return !best || faces.append({frameTime, *best});
}

}  // namespace nuvorel
