/*
 * Checks that isHomeVideo() returns 1 for any bytes and sets its flag to 0 or 1, and to 1 only
 * where the bytes hold "udta" and one of two marks.
 */
#include <algorithm>
#include <string_view>

#include "input_file.h"
#include "nuvorel/home_video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Neither valid answer, so that a flag left unwritten aborts.
    unsigned char marked = 2;
    if (isHomeVideo(inputFile("clip.mp4", {data, size}).c_str(), &marked) != 1 || marked > 1) std::abort();

    const auto holds = [&](std::string_view text) {
        return std::search(data, data + size, text.begin(), text.end()) != data + size;
    };
    if (marked == 1 && !(holds("udta") && (holds("TRUEBLUE") || holds("WYXT")))) std::abort();
    return 0;
}
