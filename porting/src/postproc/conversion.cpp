#include "postproc/conversion.h"

#include "postproc/aspect_fit.h"

namespace nuvorel::postproc {
namespace {

constexpr Size kLargestPicture{16384, 16384};

bool liesIn(const Rect& rect, Size size) {
    return rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 && rect.width <= size.width - rect.x &&
           rect.height <= size.height - rect.y;
}

}  // namespace

bool Conversion::isSound() const {
    return surface != nullptr && in != nullptr && out != nullptr && liesIn(Rect::covering(input), kLargestPicture) &&
           liesIn(Rect::covering(output), kLargestPicture) && liesIn(crop, input);
}

Rect Conversion::fittedWindow() const {
    return exchangeIfSideways(calculate_aspectratio(input, output, rotation).picture, rotation);
}

}  // namespace nuvorel::postproc
