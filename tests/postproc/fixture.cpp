#include "fixture.h"

#include <gmock/gmock.h>

#include <cmath>

#include "support/command.h"

namespace nuvorel::test {
namespace {

const char* pixelFormatOf(int32_t fourcc) {
    switch (fourcc) {
        case kYu12: return "yuv420p";
        case kRgb565: return "rgb565le";
        case kRgba: return "rgba";
        case kRgb24: return "rgb24";
        default: return "nv12";
    }
}

template <class Sample>
void appendPlane(Bytes& picture, int width, int height, Sample sample) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.push_back(static_cast<uint8_t>(sample((x + 0.5F) / width, (y + 0.5F) / height)));
        }
    }
}

}  // namespace

size_t pictureBytes(int32_t fourcc, Size size) {
    const size_t pixels = size.area();
    return fourcc == kRgba ? pixels * 4 : fourcc == kRgb565 ? pixels * 2 : pixels * 3 / 2;
}

Hardware::Hardware(const BackEnd& backEnd) : number_(backEnd.number) {
    host::chooseVendorSets({backEnd.set});
    EXPECT_EQ(createPP(), number_);
    surface = wyHWCreateSurface();
    EXPECT_NE(surface, nullptr);
}

Hardware::~Hardware() {
    EXPECT_EQ(wyHWDestorySurface(surface), 1);
    EXPECT_EQ(destroyPP(number_), 1U);
    EXPECT_THAT(host::hardwareBlockSizes(), ::testing::IsEmpty());
    EXPECT_EQ(openDescriptorCount(), descriptors_);
}

Bytes Hardware::convert(const Request& request, const Bytes& input, decltype(WyHwPostProcess) entry) {
    Bytes output(pictureBytes(request.outputFourcc, request.output), 0xEE);
    HwPPRectDef geometry = request.geometry();
    const mmBool done = entry(&surface, chars(input), chars(output), request.rotation, request.inputFourcc,
                              request.outputFourcc, request.stretch, &geometry);
    return done == 1 ? output : Bytes();
}

Bytes Hardware::convert(const Request& request) {
    return convert(request, randomBytes(pictureBytes(request.inputFourcc, request.input)));
}

Bytes filtered(const Bytes& picture, int32_t fourcc, Size size, const std::string& filters, int32_t outputFourcc) {
    return filterPicture(picture, pixelFormatOf(fourcc), size.width, size.height, filters, pixelFormatOf(outputFourcc));
}

Bytes smoothPicture(int32_t fourcc, Size size) {
    Bytes planar;
    appendPlane(planar, size.width, size.height,
                [](float x, float y) { return 85 + 60 * x + 30 * y + 20 * std::sin(9 * x + 5 * y); });
    appendPlane(planar, size.width / 2, size.height / 2, [](float x, float) { return 104 + 48 * x; });
    appendPlane(planar, size.width / 2, size.height / 2, [](float, float y) { return 104 + 48 * y; });
    if (fourcc == kYu12) return planar;
    if (fourcc != kNv12) return filtered(planar, kYu12, size, "null", fourcc);

    Bytes interleaved = planar;
    const size_t luma = size.area();
    for (size_t i = 0; i < luma / 2; ++i) interleaved[luma + i] = planar[luma + i % 2 * (luma / 4) + i / 2];
    return interleaved;
}

}  // namespace nuvorel::test
