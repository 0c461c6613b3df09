// What a 2-D block is asked to do, in terms that all the stand-ins share.
#pragma once

#include <array>
#include <cstdint>

namespace nuvorel::blit {

enum class Format { kNv12, kTiledNv12, kI420, kRgb565, kRgba };

/// The size of the tiles of kTiledNv12, in bytes and rows.
inline constexpr int kTileWidth = 64;
inline constexpr int kTileHeight = 32;

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    Rect transposed() const { return {y, x, height, width}; }
};

struct Plane {
    uint8_t* data = nullptr;
    int stride = 0;
};

/// The chroma planes of a frame with an odd side have half of it, rounded down.
struct Frame {
    Format format = Format::kNv12;
    int width = 0;
    int height = 0;
    std::array<Plane, 3> planes;

    /// A frame whose rows follow one another without a gap. Addresses that the format has no use for are ignored.
    static Frame gapless(Format format, int width, int height, const std::array<uint8_t*, 3>& addresses);
};

/// Turns `crop` of the source clockwise by `degrees` and scales it into `window` of the target.
struct Job {
    Frame source;
    Rect crop;
    Frame target;
    Rect window;
    int degrees = 0;
};

/// The most that a block can change the length of a side.
struct Limits {
    int shrink;
    int growth;
};

constexpr bool isSideways(int degrees) {
    return degrees == 90 || degrees == 270;
}

/// @return whether the frame has a size that the blocks handle and lies in memory that they can reach.
bool isUsable(const Frame& frame);

/// @return whether the frame is usable, has a format that the blocks write, and holds all of `window`.
bool isWritable(const Frame& frame, const Rect& window);

/// @return whether a block with these limits can do the job.
bool isFeasible(const Job& job, const Limits& limits);

}  // namespace nuvorel::blit
