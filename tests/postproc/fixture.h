#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "nuvorel/host/blit.h"
#include "nuvorel/hw_post_processing.h"
#include "postproc/geometry.h"
#include "support/files.h"

namespace nuvorel::test {

using postproc::Rect;
using postproc::Size;

inline constexpr int32_t kNv12 = HWPP_FOURCC_NV12;
inline constexpr int32_t kYu12 = HWPP_FOURCC_YU12;
inline constexpr int32_t kRgb565 = HWPP_FOURCC_RGBP;
inline constexpr int32_t kRgba = HWPP_FOURCC_RGB4;
inline constexpr int32_t kRgb24 = 0x33424752;  ///< No back end takes it.

struct BackEnd {
    const char* name;
    host::VendorSet set;
    HwPPBackEnd number;

    friend std::ostream& operator<<(std::ostream& out, const BackEnd& backEnd) { return out << backEnd.name; }
};

inline constexpr BackEnd kKelm{"Kelm", host::VendorSet::kKelm, HWPP_KELM};
inline constexpr BackEnd kQcom{"Qcom", host::VendorSet::kQcom, HWPP_QCOM};
inline constexpr BackEnd kZelmar4{"Zelmar4", host::VendorSet::kZelmar4, HWPP_ZELMAR4};
inline constexpr BackEnd kZelmar3{"Zelmar3", host::VendorSet::kZelmar3, HWPP_ZELMAR3};
inline constexpr BackEnd kBackEnds[] = {kKelm, kQcom, kZelmar4, kZelmar3};

struct Request {
    Size input;
    Size output;
    uint32_t rotation = 0;
    int32_t inputFourcc = kNv12;
    int32_t outputFourcc = kNv12;
    bool stretch = false;
    Size crop = input;

    HwPPRectDef geometry() const {
        return {input.width, input.height, output.width, output.height, crop.width, crop.height};
    }
};

size_t pictureBytes(int32_t fourcc, Size size);

/// A created back end with one surface. At its end no hardware memory and no descriptor may be left over.
class Hardware {
public:
    explicit Hardware(const BackEnd& backEnd);
    Hardware(const Hardware&) = delete;
    Hardware& operator=(const Hardware&) = delete;
    ~Hardware();

    /// @return the output, in a buffer of exactly its size; empty when the conversion is refused.
    Bytes convert(const Request& request, const Bytes& input, decltype(WyHwPostProcess) entry = WyHwPostProcess);
    /// The same from random pixels.
    Bytes convert(const Request& request);

    HwPPHandle surface = nullptr;

private:
    HwPPBackEnd number_;
    size_t descriptors_ = openDescriptorCount();
};

inline char* chars(const Bytes& bytes) {
    return reinterpret_cast<char*>(const_cast<uint8_t*>(bytes.data()));
}

/// Has ffmpeg filter one packed picture.
Bytes filtered(const Bytes& picture, int32_t fourcc, Size size, const std::string& filters, int32_t outputFourcc);

/// Slow waves over a slope: smooth, never black, and with another colour in each corner.
Bytes smoothPicture(int32_t fourcc, Size size);

}  // namespace nuvorel::test
