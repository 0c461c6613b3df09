#include "postproc/padded_picture.h"

#include "frames/picture.h"
#include "nuvorel/hw_post_processing.h"
#include "nuvorel/wys_util.h"
#include "services/arithmetic.h"

namespace nuvorel::postproc {
namespace {

void copyPlane(uint8_t* to, const PackedPlane& toPlane, const uint8_t* from, const PackedPlane& fromPlane,
               const PackedPlane& extent) {
    to += toPlane.offset;
    from += fromPlane.offset;
    if (toPlane.rowBytes == fromPlane.rowBytes) {
        wy_memcpy(to, from, extent.rowBytes * extent.rows);
    } else {
        WYS_memcpy_multiple(to, from, fromPlane.rowBytes, toPlane.rowBytes, extent.rowBytes, extent.rows);
    }
}

}  // namespace

PackedPicture::PackedPicture(int32_t fourcc, Size size) {
    const auto [width, height] = size;
    const auto add = [this](const PackedPlane& plane) { planes_[count_++] = plane; };
    switch (fourcc) {
        case HWPP_FOURCC_NV12:
            add({0, width, height});
            add({size.area(), width, height / 2});
            break;
        case HWPP_FOURCC_YU12:
            add({0, width, height});
            add({size.area(), width / 2, height / 2});
            add({size.area() + height * (width / 2) / 2, width / 2, height / 2});
            break;
        case HWPP_FOURCC_RGBP: add({0, width * 2, height}); break;
        case HWPP_FOURCC_RGB4: add({0, width * 4, height}); break;
        default: break;
    }
}

uint32_t PaddedPicture::bytes() const {
    const PackedPlane& last = full_.planes().back();
    return last.offset + last.rowBytes * last.rows;
}

void PaddedPicture::copyIn(uint8_t* area, const uint8_t* packed) const {
    for (size_t i = 0; i < picture_.planes().size(); ++i) {
        copyPlane(area, full_.planes()[i], packed, picture_.planes()[i], picture_.planes()[i]);
    }
}

void PaddedPicture::copyOut(uint8_t* packed, const uint8_t* area) const {
    for (size_t i = 0; i < picture_.planes().size(); ++i) {
        copyPlane(packed, picture_.planes()[i], area, full_.planes()[i], picture_.planes()[i]);
    }
}

void PaddedPicture::clear(uint8_t* area, int32_t firstRow) const {
    for (const PackedPlane& plane : full_.planes()) {
        const bool isChroma = plane.offset != 0;
        const int32_t row = isChroma ? divideRoundingUp(firstRow, 2) : firstRow;
        wy_memset(area + plane.offset + row * plane.rowBytes, isChroma ? frames::kNeutralChroma : 0,
                  (plane.rows - row) * plane.rowBytes);
    }
}

}  // namespace nuvorel::postproc
