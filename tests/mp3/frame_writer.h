// Writes valid frames of random content, for what no encoder at hand makes. The same bytes on every machine.
#pragma once

#include <cstdint>
#include <vector>

#include "support/files.h"

namespace nuvorel::test {

enum StereoMode { kStereo, kJointStereo, kDualChannel, kMono };

struct StreamPlan {
    int layer = 3;
    int rateIndex = 0;  ///< 0 to 8: 44100, 48000, 32000 Hz, their halves and their quarters.
    int bitRateIndex = 14;
    StereoMode mode = kStereo;  ///< Joint stereo goes through all mode extensions.
    bool crc = false;
    int frames = 20;
    bool freeFormat = false;  ///< The headers hide the bit rate.

    // Layer III.
    bool mixedBlocks = false;
    bool everyEntry = false;  ///< Fails the test unless each entry of each pair table was written.
    int overrunChannel = -1;  ///< In each frame, the first granule of this channel lacks the end of its pairs.
};

std::vector<Bytes> writeFrames(const StreamPlan& plan);

Bytes join(const std::vector<Bytes>& pieces);

inline Bytes writeStream(const StreamPlan& plan) {
    return join(writeFrames(plan));
}

}  // namespace nuvorel::test
