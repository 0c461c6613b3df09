/*
 * Sorts, logs and filters lists of timed scores, and turns raw scores into changes.
 * reduceToChanges compares neighbours, so it has to run while the lists are in time order, before
 * anything sorts them best first.
 */
#include "summary/frame_params.h"

#include <algorithm>

#include "summary/times.h"

namespace nuvorel {
namespace {

/// Faces further apart than this are taken for different ones.
constexpr int32_t kSameFaceWithin = 5000;

}  // namespace

void orderelements(FrameParams& list, VsOrderMode mode) {
    // Without memory for its scratch space, std::stable_sort only gets slower.
    std::stable_sort(list.begin(), list.end(), [mode](const VsFrameParam& a, const VsFrameParam& b) {
        return mode == VsOrderMode::kBestFirst ? a.param > b.param : a.frame_time < b.frame_time;
    });
}

void logParams(Logger log, const char* title, const FrameParams& list) {
    log("VideoSummary:  %s\tframe_time\n", title);
    for (const VsFrameParam& entry : list) log("VideoSummary:  %d\t%d\n", entry.param, entry.frame_time / kSecond);
}

bool keepsDistance(uint32_t time, std::span<const VsFrameParam> entries, uint32_t gap) {
    return std::all_of(entries.begin(), entries.end(),
                       [=](const VsFrameParam& entry) { return distanceBetween(time, entry.frame_time) > gap; });
}

void reduceToChanges(ClipScores& scores) {
    VsFrameParam before{};
    for (VsFrameParam& scene : scores.scenes) {
        // The exchange saves the raw score before it is reduced, so the next entry is compared
        // with what was measured: 100, 700, 300 becomes 100, 600, 0.
        const uint32_t previous = std::exchange(before, scene).param;
        scene.param -= std::min(scene.param, previous);
    }
    before = {};
    for (VsFrameParam& face : scores.faces) {
        const VsFrameParam previous = std::exchange(before, face);
        // Faces scored 40 at 1000, 55 at 3000 and 60 at 9000 become 40, 15 and 60; the last comes
        // 6000 later and keeps its score.
        if (static_cast<int32_t>(face.frame_time - previous.frame_time) <= kSameFaceWithin) {
            face.param = distanceBetween(face.param, previous.param);
        }
    }
}

}  // namespace nuvorel
