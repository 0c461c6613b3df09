#include "postproc/aspect_fit.h"

#include <algorithm>

#include "services/arithmetic.h"

namespace nuvorel::postproc {
namespace {

int32_t evenQuotient(uint32_t product, uint32_t side) {
    return static_cast<int32_t>(alignUp(product / side, 2));
}

}  // namespace

AspectFit calculate_aspectratio(Size source, Size frame, uint32_t rotation) {
    const Size room = exchangeIfSideways(frame, rotation);
    const uint32_t heightTimesRoom = static_cast<uint32_t>(source.height) * room.width;
    const uint32_t widthTimesRoom = static_cast<uint32_t>(source.width) * room.height;

    Size fitted = room;
    if (heightTimesRoom > widthTimesRoom) fitted.width = evenQuotient(widthTimesRoom, source.height);
    if (heightTimesRoom < widthTimesRoom) fitted.height = evenQuotient(heightTimesRoom, source.width);
    if (fitted == room) return {Rect::covering(room), false};

    const int32_t width = std::min(roundSide(fitted.width), room.width);
    const int32_t height = std::min(roundSide(fitted.height), room.height);
    return {{(room.width - width) / 2, (room.height - height) / 2, width, height}, true};
}

}  // namespace nuvorel::postproc
