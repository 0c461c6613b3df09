/*
 * Times the decoding of a 1080p H.264 clip through iKrTrack against an ffmpeg command that decodes
 * the same file to NV12 and discards it. The clip is one encoded second repeated without
 * re-encoding. A first decoding checks that the track delivers every frame, and only then does the
 * comparison start. The post-processing back end is created before the first decoding and
 * destroyed after the last.
 */
#include <string>

#include "nuvorel/hw_post_processing.h"
#include "nuvorel/iKrTrack.h"
#include "support/command.h"
#include "support/comparison.h"

namespace {

using namespace nuvorel;

constexpr double kTarget = 1.2;
constexpr int kFrames = 600;  // enough for the start of the ffmpeg command not to count

/// @return how many frames the video track delivered.
int decodeAll(const std::string& path) {
    iKrTrack* track = iKrTrack::getVideoTrackObject();
    int frames = 0;
    if (track->init(path.c_str()) == kSuccess) {
        void* frame = nullptr;
        uint32_t time = 0;
        uint32_t size = 0;
        // Each frame is handed back before the next is requested, so the loop holds one decoded
        // buffer at a time.
        for (; track->decodeAFrame(&frame, &time, &size) == kSuccess; ++frames) track->releaseDecodedBuffer(frame);
    }
    track->deInit();
    iKrTrack::delTrackObject(track);
    return frames;
}

}  // namespace

NUVOREL_COMPARISON(Decode1080pH264ToNv12) {
    const std::string second =
        test::makeMedia("second.mp4",
                        "-f lavfi -i testsrc2=s=1920x1080:r=30:d=1,noise=alls=12:allf=t -c:v libx264 -preset veryfast "
                        "-b:v 16M");
    // The loop option counts repeats after the first play: 600 / 30 - 1 = 19 repeats give 20
    // seconds, or 600 frames.
    const std::string path =
        test::makeMedia("clip.mp4", test::format("-stream_loop %d -i '%s' -c copy", kFrames / 30 - 1, second.c_str()));
    const uint32_t backEnd = createPP();
    if (decodeAll(path) == kFrames) {
        bench::compare(
            state, bench::Clock::kWall, kTarget, [&] { decodeAll(path); },
            [&] { test::ffmpeg("-i '" + path + "' -pix_fmt nv12 -f null -"); });
    } else {
        state.SkipWithError("the track lost frames");
    }
    destroyPP(backEnd);
}
