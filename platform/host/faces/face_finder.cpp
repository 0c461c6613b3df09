/*
 * A C interface over the C++ face search: it turns handles, status codes and fixed-point numbers
 * into calls on the detector and the cascade. An SDK handle holds the caller's settings, which
 * carriers and finders copy when they are created. A carrier takes a grey picture in and brings
 * one face out. The order of calls is to assign a picture to a carrier, put the carrier to a
 * finder, then get the faces one at a time into a carrier and read its eyes and confidence.
 */
#include "nuvorel/platform/face_finder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <new>
#include <string_view>
#include <utility>

#include "face_search.h"
#include "system/firmware.h"

using nuvorel::host::Face;
using nuvorel::host::FaceCascade;
using nuvorel::host::FaceDetector;

// Carriers and finders copy these settings and keep no pointer back to this object.
struct btk_SDK {
    btk_SDKSettings settings;
};

struct btk_DCR {
    btk_SDKSettings settings;
    // Borrowed from the caller, not copied; null while no usable picture is assigned.
    const uint8_t* grey = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    Face face{};
};

struct btk_FaceFinder {
    btk_SDKSettings settings;
    FaceDetector detector;
    FaceDetector closer;  ///< for second looks, which are all of one size
    FaceCascade cascade;
    uint32_t faceLimit;
    uint32_t smallest = 0;
    uint32_t largest = UINT32_MAX;
    std::vector<Face> faces{};
    // Index in `faces` of the one handed out next; it equals the size once all have been fetched.
    size_t next = 0;
};

namespace {

/// Positions must fit 16.16 fixed point.
constexpr uint32_t kLargestSide = INT16_MAX;

/// The detector's network, beside this library. The model file that a caller hands over holds its SHA-256.
constexpr const char* kNetwork = "/faces/face_detection_back_256x256.onnx";
constexpr size_t kDigestLength = 64;
/// The cascade that gives a second opinion, beside the network; the build knows its digest.
constexpr const char* kCascade = "/faces/haarcascade_frontalface_default.xml";
#ifndef NUVOREL_FACE_CASCADE_SHA256
#define NUVOREL_FACE_CASCADE_SHA256 ""
#endif

/// @return the digest that the model file holds, in lower-case hexadecimal; empty when it holds none.
std::string_view digestIn(std::string_view model) {
    while (!model.empty() && std::isspace(static_cast<unsigned char>(model.back()))) model.remove_suffix(1);
    // An empty text passes this test as well, so the length check below is what turns it away.
    // Upper-case digits fail.
    const bool hexadecimal = std::all_of(model.begin(), model.end(),
                                         [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    return model.size() == kDigestLength && hexadecimal ? model : std::string_view();
}

// Every handle type carries its own `settings`, so the allocator is taken from the object being
// placed. When allocation fails, `*out` stays untouched and `value` frees what it owns on return.
template <class Object>
btk_Result create(Object value, Object** out) {
    void* block = value.settings.allocate(sizeof value);
    if (block == nullptr) return BTK_NO_MEMORY;
    *out = new (block) Object(std::move(value));
    return BTK_DONE;
}

template <class Object>
void destroy(Object* object) {
    if (object == nullptr) return;
    // Copied out first, because the settings lie inside the object that the next line destroys.
    const auto release = object->settings.release;
    object->~Object();
    release(object);
}

// Scales by 2^fractionBits and rounds to nearest: 100.25 with 16 bits gives 6569984.
int32_t fixedPoint(double value, int fractionBits) {
    return static_cast<int32_t>(std::lround(std::ldexp(value, fractionBits)));
}

}  // namespace

void btk_SDK_defaultParam(btk_SDKSettings* settings) {
    *settings = {};
}

btk_Result btk_SDK_create(const btk_SDKSettings* settings, btk_SDK** sdk) {
    // With sides of at most 32767, a coordinate within the picture times 65536 is at most
    // 2147418112, which fits int32_t.
    if (settings == nullptr || sdk == nullptr || settings->allocate == nullptr || settings->release == nullptr ||
        std::max(settings->largestWidth, settings->largestHeight) > kLargestSide) {
        return BTK_BAD_ARGUMENT;
    }
    return create(btk_SDK{*settings}, sdk);
}

void btk_SDK_close(btk_SDK* sdk) {
    destroy(sdk);
}

btk_DCRSettings btk_DCR_defaultParam() {
    return {};
}

btk_Result btk_DCR_create(btk_SDK* sdk, const btk_DCRSettings* settings, btk_DCR** carrier) {
    if (sdk == nullptr || settings == nullptr || carrier == nullptr) return BTK_BAD_ARGUMENT;
    return create(btk_DCR{sdk->settings}, carrier);
}

void btk_DCR_close(btk_DCR* carrier) {
    destroy(carrier);
}

btk_Result btk_DCR_assignGrayByteImage(btk_DCR* carrier, const void* grey, uint32_t width, uint32_t height) {
    if (carrier == nullptr) return BTK_BAD_ARGUMENT;
    const bool fits = width <= carrier->settings.largestWidth && height <= carrier->settings.largestHeight;
    // A picture over the limits also drops the one assigned before, so a later put fails rather
    // than searching the old pixels.
    carrier->grey = fits ? static_cast<const uint8_t*>(grey) : nullptr;
    carrier->width = width;
    carrier->height = height;
    return carrier->grey != nullptr ? BTK_DONE : BTK_BAD_ARGUMENT;
}

btk_Result btk_DCR_getNode(const btk_DCR* carrier, uint32_t index, btk_FacePoint* node) {
    if (carrier == nullptr || index > 1 || node == nullptr) return BTK_BAD_ARGUMENT;
    const nuvorel::host::Point eye = carrier->face.eyes[index];
    *node = {fixedPoint(eye.x, 16), fixedPoint(eye.y, 16)};
    return BTK_DONE;
}

int32_t btk_DCR_confidence(const btk_DCR* carrier) {
    // The search maps its line to 0.4 whichever line it judged by, so a face exactly on it reads
    // 6710886 here, 0.4 times 2^24.
    return carrier != nullptr ? fixedPoint(carrier->face.confidence, 24) : 0;
}

void btk_FaceFinder_defaultParam(btk_FinderSettings* settings) {
    *settings = {.model = nullptr, .modelBytes = 0, .faceLimit = 1};
}

btk_Result btk_FaceFinder_create(btk_SDK* sdk, const btk_FinderSettings* settings, btk_FaceFinder** finder) {
    if (sdk == nullptr || settings == nullptr || settings->model == nullptr || finder == nullptr) {
        return BTK_BAD_ARGUMENT;
    }
    const std::string_view digest = digestIn({static_cast<const char*>(settings->model), settings->modelBytes});
    if (digest.empty()) return BTK_BAD_MODEL;
    const std::string network = nuvorel::host::firmwareRoot() + kNetwork;
    auto detector = FaceDetector::load(network, digest);
    // Each load runs only if the one before succeeded; any failure ends as BTK_BAD_MODEL.
    auto closer = detector ? FaceDetector::load(network, digest) : std::nullopt;
    auto cascade = closer ? FaceCascade::load(nuvorel::host::firmwareRoot() + kCascade, NUVOREL_FACE_CASCADE_SHA256)
                          : std::nullopt;
    if (!cascade) return BTK_BAD_MODEL;
    return create(btk_FaceFinder{sdk->settings, std::move(*detector), std::move(*closer), std::move(*cascade),
                                 settings->faceLimit},
                  finder);
}

void btk_FaceFinder_close(btk_FaceFinder* finder) {
    destroy(finder);
}

// The range is the distance between the eyes in pixels, both ends included. It takes effect at the
// next put; faces already found stay.
btk_Result btk_FaceFinder_setRange(btk_FaceFinder* finder, uint32_t smallest, uint32_t largest) {
    if (finder == nullptr) return BTK_BAD_ARGUMENT;
    finder->smallest = smallest;
    finder->largest = largest;
    return BTK_DONE;
}

btk_Result btk_FaceFinder_putDCR(btk_FaceFinder* finder, const btk_DCR* carrier) {
    if (finder == nullptr) return BTK_BAD_ARGUMENT;
    // Cleared before the picture is checked, so a failed put leaves no faces of an earlier picture
    // to fetch.
    finder->faces.clear();
    finder->next = 0;
    if (carrier == nullptr || carrier->grey == nullptr) return BTK_BAD_ARGUMENT;

    // Copies the pixels, so the caller's buffer need only last until this call returns.
    const nuvorel::host::GreyImage image{static_cast<int>(carrier->width),
                                         static_cast<int>(carrier->height),
                                         {carrier->grey, carrier->grey + carrier->width * carrier->height}};
    finder->faces =
        findFaces(finder->detector, finder->closer, finder->cascade, image, finder->smallest, finder->largest);
    // The faces come sorted by falling confidence, so cutting the tail keeps the surest; a limit
    // of 0 keeps none.
    if (finder->faces.size() > finder->faceLimit) finder->faces.resize(finder->faceLimit);
    return BTK_DONE;
}

// Counts all faces of the last put, including those already fetched.
uint32_t btk_FaceFinder_faces(const btk_FaceFinder* finder) {
    return finder != nullptr ? static_cast<uint32_t>(finder->faces.size()) : 0;
}

btk_Result btk_FaceFinder_getDCR(btk_FaceFinder* finder, btk_DCR* carrier) {
    if (finder == nullptr || carrier == nullptr || finder->next >= finder->faces.size()) return BTK_BAD_ARGUMENT;
    // Only the face is replaced; the carrier keeps its picture. After the last face, further calls
    // return BTK_BAD_ARGUMENT until another put succeeds in finding some.
    carrier->face = finder->faces[finder->next++];
    return BTK_DONE;
}
