// Seeks to random places in an hour of sound, and in twenty minutes of pictures, beside the same in another container.
#include <random>
#include <string>
#include <vector>

#include "nuvorel/hw_post_processing.h"
#include "nuvorel/iKrTrack.h"
#include "support/command.h"
#include "support/comparison.h"

namespace {

using namespace nuvorel;

/// A seek in Ogg, which has no index, may cost this many times one in the peer, whose index lists every sample.
constexpr double kTarget = 10;
constexpr int kSeeks = 100;

/// The same places in every run and on every machine.
std::vector<uint32_t> seekTimes(uint32_t milliseconds) {
    std::mt19937 random(24);
    std::uniform_int_distribution<uint32_t> place(0, milliseconds - 1000);
    std::vector<uint32_t> times(kSeeks);
    for (uint32_t& time : times) time = place(random);
    return times;
}

/// Loops a minute of `source` to `minutes`, copying its coded samples. @return the path.
std::string loop(const std::string& name, const std::string& minute, int minutes) {
    return test::makeMedia(name, test::format("-stream_loop %d -i '%s' -c copy", minutes - 1, minute.c_str()));
}

/// @return whether every seek gave a frame.
bool seekAll(iKrTrack* track, const std::string& path, const std::vector<uint32_t>& times) {
    bool delivered = track->init(path.c_str()) == kSuccess;
    for (const uint32_t time : times) {
        void* frame = nullptr;
        uint32_t stamp = 0;
        uint32_t size = 0;
        delivered = delivered && track->setSeekMode(CLOSEST_SYNC, time) == kSuccess &&
                    track->decodeAFrame(&frame, &stamp, &size) == kSuccess;
        track->releaseDecodedBuffer(frame);
    }
    track->deInit();
    return delivered;
}

void compareSeeks(benchmark::State& state, iKrTrack* (*makeTrack)(), const std::string& ours, const std::string& peer,
                  uint32_t milliseconds) {
    const std::vector<uint32_t> times = seekTimes(milliseconds);
    iKrTrack* track = makeTrack();
    if (seekAll(track, ours, times) && seekAll(track, peer, times)) {
        bench::compare(
            state, bench::Clock::kWall, kTarget, [&] { seekAll(track, ours, times); },
            [&] { seekAll(track, peer, times); });
    } else {
        state.SkipWithError("a seek gave no frame");
    }
    iKrTrack::delTrackObject(track);
}

}  // namespace

NUVOREL_COMPARISON(HundredSeeksInAnHourOfOggVorbis) {
    const std::string sound = "-f lavfi -i 'aevalsrc=0.3*sin(900*t*t+600*t)|0.3*sin(400*t*t):s=44100:d=60' ";
    const std::string vorbis = test::makeMedia("minute.ogg", sound + "-c:a libvorbis");
    const std::string aac = test::makeMedia("minute.m4a", sound);
    compareSeeks(state, iKrTrack::getAudioTrackObject, loop("hour.ogg", vorbis, 60), loop("hour.m4a", aac, 60),
                 3'600'000);
}

NUVOREL_COMPARISON(HundredSeeksInTwentyMinutesOfVp8InOgg) {
    const std::string pictures = "-f lavfi -i testsrc2=s=320x240:r=25:d=60 -c:v libvpx -b:v 300k -g 50 ";
    const std::string ogg = test::makeMedia("minute.ogg", pictures);
    const std::string webm = test::makeMedia("minute.webm", pictures);
    const uint32_t backEnd = createPP();
    compareSeeks(state, iKrTrack::getVideoTrackObject, loop("twenty.ogg", ogg, 20), loop("twenty.webm", webm, 20),
                 1'200'000);
    destroyPP(backEnd);
}
