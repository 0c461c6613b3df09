/*
 * Chooses MPEG-4 and H.263 levels from the picture size and fills in the rates that a header left
 * out. A level is kept as a table index, with kMpeg4Levels or kH263Levels standing for none.
 * ConfigureH263Structure takes a profile and a level number and falls back on the size if the
 * number is unknown.
 */
#include "container/parsemp4/levels.h"

#include <algorithm>
#include <span>

#include "nuvorel/wys_util.h"
#include "services/arithmetic.h"

namespace nuvorel::container {
namespace {

struct SizeLimit {
    uint32_t macroblocks;
    uint32_t level;
};

/// The levels that a size alone can choose: 3, 4a and 5 of MPEG-4, 30 and 70 of H.263.
constexpr SizeLimit kMpeg4Limits[] = {{396, 4}, {1200, 5}, {3600, 6}};
constexpr SizeLimit kH263Limits[] = {{396, 2}, {1620, 7}};

bool chooseLevel(std::span<const SizeLimit> limits, uint64_t width, uint64_t height, uint32_t& level) {
    // 352 by 288 pixels give 22 * 18 = 396 macroblocks and meet the first limit; a width of 353
    // gives 23 * 18 = 414 and needs the next. The limits must ascend, as the first that fits wins.
    // If none fits, the level is left alone.
    const uint64_t macroblocks = divideRoundingUp(width, 16) * divideRoundingUp(height, 16);
    for (const SizeLimit& limit : limits) {
        if (macroblocks > limit.macroblocks) continue;
        level = limit.level;
        return true;
    }
    return false;
}

}  // namespace

bool chooseMpeg4Level(VolStruct& vol, uint32_t width, uint32_t height) {
    if (chooseLevel(kMpeg4Limits, width, height, vol.u32Mpeg4Level)) return true;
    printf_wy(" --------------- Unsupported Number of Maximum MBs \n");
    return false;
}

bool chooseH263Level(VolStruct& vol, uint32_t width, uint32_t height) {
    if (chooseLevel(kH263Limits, width, height, vol.u32H263Level)) return true;
    printf_wy(" --------------- Unsupported Number of Maximum MBs in H263 \n");
    return false;
}

void fillDefaultRates(VolStruct& vol) {
    // Two thirds of a buffer unit of 16384 bits, in units of 64 bits.
    constexpr uint32_t kOccupancyPerBufferUnit = 170;
    // The level must be a valid index by now, and a 0 counts as not given.
    if (vol.bit_rate == 0) vol.bit_rate = au16DefaultBR400bps[vol.u32Mpeg4Level];
    if (vol.vbv_buffer_size == 0) vol.vbv_buffer_size = au16DefaultVBVSize16Kb[vol.u32Mpeg4Level];
    // Comes last because it builds on the buffer size just settled: 10 units give 1700.
    if (vol.vbv_occupancy == 0) vol.vbv_occupancy = kOccupancyPerBufferUnit * vol.vbv_buffer_size;
}

uint16_t timeIncrementBits(uint16_t resolution) {
    // Increments run from 0 to resolution - 1, so 30 needs 5 bits and 33 needs 6. Resolutions 0
    // and 1 are caught first, as 0 would wrap to 32 bits and 1 would give none.
    return resolution < 2 ? 1 : static_cast<uint16_t>(log2bin(resolution - 1));
}

}  // namespace nuvorel::container

uint32_t ConfigureH263Structure(VolStruct* vol, uint32_t profile, uint32_t level) {
    using namespace nuvorel::container;
    if (vol != nullptr) {
        // Reset first, so that a refused profile does not leave an earlier level in place.
        vol->u32H263Level = kH263Levels;
        vol->u8Profile = kUndetermined;
    }
    if (vol == nullptr || profile != kSimpleProfile) {
        printf_wy("------------------ Only H263 Baseline Profile Supported \n");
        return eMP4VPARSE_FAILURE;
    }

    vol->u8Profile = kSimpleProfile;
    vol->u32H263Level = std::find(kH263LevelNumbers, std::end(kH263LevelNumbers), level) - kH263LevelNumbers;
    if (vol->u32H263Level < kH263Levels) return eMP4VPARSE_SUCCESS;
    printf_wy("Unsupported H263 Level");
    // A number outside the table is no failure as long as the picture size fits a level.
    const bool fits = chooseH263Level(*vol, vol->video_object_layer_width, vol->video_object_layer_height);
    return fits ? eMP4VPARSE_SUCCESS : eMP4VPARSE_FAILURE;
}
