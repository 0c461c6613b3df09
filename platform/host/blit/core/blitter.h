#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "blit/core/job.h"

namespace nuvorel::blit {

/// The pixel work of every stand-in. Each job goes through three planes of BT.601 studio-range YUV, in working memory
/// that is kept from one job to the next.
class Blitter {
public:
    /// The job must be feasible.
    void run(const Job& job);

private:
    struct View {
        uint8_t* data;
        int stride;
        int width;
        int height;
    };
    using Views = std::array<View, 3>;

    class Scratch {
    public:
        View view(int width, int height);

    private:
        std::vector<uint8_t> bytes_;
    };

    static View part(const Plane& plane, const Rect& rect, int bytesPerSample = 1);
    static Views planarViews(std::array<Scratch, 3>& scratch, int width, int height);
    static void filter(const View& from, const View& to);

    Frame untile(const Frame& frame);
    Views read(const Frame& frame, const Rect& crop);
    void interpolate(const View& from, const View& to);
    void scale(const View& from, const View& to);
    void transform(const Views& from, const Views& to, int degrees);

    std::array<Scratch, 2> untiled_;
    std::array<Scratch, 3> source_;
    Scratch reduced_;
    std::array<Scratch, 2> bands_;
    Scratch unturned_;
    std::array<Scratch, 3> target_;
};

/// Paints a writable window. The low three bytes of `colour` are Y, Cb, Cr or R, G, B, as the frame has them.
void fill(const Frame& frame, const Rect& window, uint32_t colour);

}  // namespace nuvorel::blit
