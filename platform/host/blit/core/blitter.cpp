/*
 * Copies a crop of one picture into a window of another, scaling, turning and converting it with
 * libyuv, and fills windows with one colour. run() brings the source to separate Y, U and V
 * planes, scales and turns each plane alone, and packs the result as NV12 or RGB565. Views point
 * straight into a frame where its layout allows, and otherwise into scratch buffers kept from job
 * to job. Such a view holds only until its buffer is asked for again, so one Blitter must not run
 * two jobs at once.
 */
#include "blit/core/blitter.h"

#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/rotate.h>
#include <libyuv/scale.h>

#include <algorithm>
#include <cstddef>

namespace nuvorel::blit {
namespace {

// The row is widened before the multiplication, so that a large offset does not overflow an int.
uint8_t* addressOf(const Plane& plane, int byte, int row) {
    return plane.data + ptrdiff_t{row} * plane.stride + byte;
}

/// Every chroma sample that a pixel of the window uses: one more than half of a side that starts at an odd offset.
Rect chromaUnder(const Frame& frame, const Rect& window) {
    // A window at x 3, 4 wide, covers pixels 3 to 6 and so samples 1 to 3: right is 4, and the
    // width 4 - 1 = 3. The limit matters for a frame with an odd side: one 7 wide has 3 samples in
    // a row, not 4.
    const int right = std::min((window.x + window.width + 1) / 2, frame.width / 2);
    const int bottom = std::min((window.y + window.height + 1) / 2, frame.height / 2);
    return {window.x / 2, window.y / 2, right - window.x / 2, bottom - window.y / 2};
}

// Counts columns in pairs of bytes, which suits both the chroma of NV12 and the 16-bit pixels of
// RGB565.
void fillWithPairs(const Plane& plane, const Rect& rect, uint8_t first, uint8_t second) {
    for (int row = rect.y; row < rect.y + rect.height; ++row) {
        uint8_t* pair = addressOf(plane, rect.x * 2, row);
        for (int column = 0; column < rect.width; ++column, pair += 2) {
            pair[0] = first;
            pair[1] = second;
        }
    }
}

}  // namespace

// The buffer only grows, and growing may move it, which invalidates the views handed out before.
// Old contents are not cleared.
Blitter::View Blitter::Scratch::view(int width, int height) {
    // libyuv's filters may read the sample behind a row's last.
    bytes_.resize(std::max(bytes_.size(), static_cast<size_t>(width) * height + 1));
    return {bytes_.data(), width, width, height};
}

// Only the horizontal offset is turned into bytes; the view's width stays in samples.
Blitter::View Blitter::part(const Plane& plane, const Rect& rect, int bytesPerSample) {
    return {addressOf(plane, rect.x * bytesPerSample, rect.y), plane.stride, rect.width, rect.height};
}

// Odd sides round up, as libyuv expects of I420: 5 by 3 pixels have 3 by 2 chroma samples.
Blitter::Views Blitter::planarViews(std::array<Scratch, 3>& scratch, int width, int height) {
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;
    return {scratch[0].view(width, height), scratch[1].view(chromaWidth, chromaHeight),
            scratch[2].view(chromaWidth, chromaHeight)};
}

// Returns a frame that lies in untiled_ and lasts until the next call. The stride must be a
// multiple of kTileWidth, since whole tiles are copied, padding included.
Frame Blitter::untile(const Frame& frame) {
    Frame linear{Format::kNv12, frame.width, frame.height, {}};
    for (size_t i = 0; i < untiled_.size(); ++i) {
        const Plane& tiled = frame.planes[i];
        const int rows = i == 0 ? frame.height : frame.height / 2;
        linear.planes[i] = {untiled_[i].view(tiled.stride, rows).data, tiled.stride};
        for (int row = 0; row < rows; ++row) {
            const int rowInTile = row % kTileHeight;
            for (int x = 0; x < tiled.stride; x += kTileWidth) {
                // A tile's bytes lie together, so the tile at column x begins x * kTileHeight
                // bytes into its row of tiles, and each of its rows kTileWidth bytes after the one
                // before.
                std::copy_n(addressOf(tiled, x * kTileHeight + rowInTile * kTileWidth, row - rowInTile), kTileWidth,
                            addressOf(linear.planes[i], x, row));
            }
        }
    }
    return linear;
}

// For I420 the views lie in the frame itself, and for NV12 the luma does; the rest lies in
// source_. Either way the frame must outlive their use.
Blitter::Views Blitter::read(const Frame& frame, const Rect& crop) {
    const Rect chroma{crop.x / 2, crop.y / 2, crop.width / 2, crop.height / 2};
    if (frame.format == Format::kI420) {
        return {part(frame.planes[0], crop), part(frame.planes[1], chroma), part(frame.planes[2], chroma)};
    }
    if (frame.format == Format::kNv12) {
        const View pairs = part(frame.planes[1], chroma, 2);
        const View u = source_[1].view(chroma.width, chroma.height);
        const View v = source_[2].view(chroma.width, chroma.height);
        libyuv::SplitUVPlane(pairs.data, pairs.stride, u.data, u.stride, v.data, v.stride, pairs.width, pairs.height);
        return {part(frame.planes[0], crop), u, v};
    }

    // libyuv names a format by its bits in a little-endian word, not by its bytes.
    const bool isRgba = frame.format == Format::kRgba;
    const auto convert = isRgba ? libyuv::ABGRToI420 : libyuv::RGB565ToI420;
    const View rgb = part(frame.planes[0], crop, isRgba ? 4 : 2);
    const auto [y, u, v] = planarViews(source_, crop.width, crop.height);
    convert(rgb.data, rgb.stride, y.data, y.stride, u.data, u.stride, v.data, v.stride, rgb.width, rgb.height);
    return {y, u, v};
}

/// Averages boxes where the picture shrinks by more than half, and is bilinear otherwise.
void Blitter::filter(const View& from, const View& to) {
    libyuv::ScalePlane(from.data, from.stride, from.width, from.height, to.data, to.stride, to.width, to.height,
                       libyuv::kFilterBox);
}

/// libyuv blends whole rows many times faster than the samples of a row, so bands of the picture are transposed and
/// blended as rows once more.
void Blitter::interpolate(const View& from, const View& to) {
    constexpr int kBandRows = 64;  // a band stays in the cache
    // The height is reduced first, at full width, which already blends whole rows. `from` must not
    // lie in reduced_, which is overwritten here.
    const View rows = reduced_.view(from.width, to.height);
    filter(from, rows);
    for (int top = 0; top < to.height; top += kBandRows) {
        // The last band takes what is left: 150 rows make bands of 64, 64 and 22.
        const int height = std::min(kBandRows, to.height - top);
        const View wide = bands_[0].view(height, from.width);
        const View narrow = bands_[1].view(height, to.width);
        libyuv::TransposePlane(rows.data + top * rows.stride, rows.stride, wide.data, wide.stride, from.width, height);
        filter(wide, narrow);
        libyuv::TransposePlane(narrow.data, narrow.stride, to.data + top * to.stride, to.stride, height, to.width);
    }
}

void Blitter::scale(const View& from, const View& to) {
    // True for 1080 to 720, but not for 1440 to 720, where averaging boxes takes over. Both sides
    // must qualify.
    const auto shrinksSlightly = [](int side, int target) { return side > target && side < target * 2; };
    if (shrinksSlightly(from.width, to.width) && shrinksSlightly(from.height, to.height)) return interpolate(from, to);

    // libyuv divides by a box's area through a 16-bit reciprocal, which darkens the picture when the box is large.
    constexpr int kLargestBox = 16;
    if (from.width <= to.width * kLargestBox && from.height <= to.height * kLargestBox) return filter(from, to);
    // From 4000 to 100 the first step stops at 250, with boxes of 16, and the second averages
    // boxes of 2.5. A side that shrinks by less than 16 reaches its target in the first step.
    const View reduced =
        reduced_.view(std::max(to.width, from.width / kLargestBox), std::max(to.height, from.height / kLargestBox));
    filter(from, reduced);
    filter(reduced, to);
}

void Blitter::transform(const Views& from, const Views& to, int degrees) {
    for (size_t i = 0; i < from.size(); ++i) {
        View scaled = to[i];
        // The picture is scaled before it is turned, so a target of 100 by 200 turned by 90
        // degrees needs a scaled picture of 200 by 100.
        if (isSideways(degrees)) std::swap(scaled.width, scaled.height);
        if (degrees != 0) scaled = unturned_.view(scaled.width, scaled.height);
        scale(from[i], scaled);
        if (degrees == 0) continue;
        // The values of libyuv's RotationMode are the degrees themselves, so only 0, 90, 180 and
        // 270 may come here.
        libyuv::RotatePlane(scaled.data, scaled.stride, to[i].data, to[i].stride, scaled.width, scaled.height,
                            static_cast<libyuv::RotationMode>(degrees));
    }
}

void Blitter::run(const Job& job) {
    const Views from = read(job.source.format == Format::kTiledNv12 ? untile(job.source) : job.source, job.crop);
    if (job.target.format == Format::kNv12) {
        const View pairs = part(job.target.planes[1], chromaUnder(job.target, job.window), 2);
        // Luma goes straight into the target, but chroma must wait in target_ until both planes
        // are done and can be interleaved. At an odd window edge, the shared chroma sample also
        // colours the pixel beside the window.
        const View u = target_[1].view(pairs.width, pairs.height);
        const View v = target_[2].view(pairs.width, pairs.height);
        transform(from, {part(job.target.planes[0], job.window), u, v}, job.degrees);
        libyuv::MergeUVPlane(u.data, u.stride, v.data, v.stride, pairs.data, pairs.stride, pairs.width, pairs.height);
    } else {
        const View rgb = part(job.target.planes[0], job.window, 2);
        const auto [y, u, v] = planarViews(target_, rgb.width, rgb.height);
        transform(from, {y, u, v}, job.degrees);
        libyuv::I420ToRGB565(y.data, y.stride, u.data, u.stride, v.data, v.stride, rgb.data, rgb.stride, rgb.width,
                             rgb.height);
    }
}

// The colour holds Y, U and V for NV12, and red, green and blue otherwise, from bit 23 downwards;
// the top byte is ignored.
void fill(const Frame& frame, const Rect& window, uint32_t colour) {
    const uint8_t first = colour >> 16;
    const uint8_t second = colour >> 8;
    const uint8_t third = colour;
    const Plane& plane = frame.planes[0];
    if (frame.format == Format::kNv12) {
        libyuv::SetPlane(addressOf(plane, window.x, window.y), plane.stride, window.width, window.height, first);
        fillWithPairs(frame.planes[1], chromaUnder(frame, window), second, third);
    } else {
        // Red 255, green 128 and blue 0 give 31 << 11 | 32 << 5 = 0xFC00, stored low byte first as
        // 00 FC.
        const unsigned pixel = (first >> 3) << 11 | (second >> 2) << 5 | third >> 3;
        fillWithPairs(plane, window, pixel, pixel >> 8);
    }
}

}  // namespace nuvorel::blit
