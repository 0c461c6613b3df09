// How much of a procedural summary each item gets. Nothing is decoded for this.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "nuvorel/storyboard.h"
#include "services/heap.h"
#include "summary/WYVideoSummary/narration.h"
#include "summary/shares.h"

namespace nuvorel {

/// One item of the input.
struct VsElementChunkInfo {
    const sElement* item;
    size_t firstPart;  ///< Its narrated parts among those of the plan.
    size_t partCount;
    uint32_t unnarrated;  ///< Its length without them.
    Share share;          ///< Of a video, what it gives besides its narrated parts; of a still, its whole time.
};

class DurationPlan {
public:
    /// Also writes the storyboard times of the input's items, which must outlive the plan.
    /// @return nothing when memory is exhausted.
    static std::optional<DurationPlan> of(structTranscodeElement& input, uint32_t duration);

    std::span<const VsElementChunkInfo> elements() const { return elements_.span(); }

    std::span<const VsNarrationChunk> narratedParts(const VsElementChunkInfo& element) const {
        return parts_.span().subspan(element.firstPart, element.partCount);
    }

    /// The length of all videos without their narrated parts.
    uint32_t videoTime() const { return videos_.unnarrated; }
    /// Whether the summary has met its limit of pieces.
    bool limited() const { return limited_; }

private:
    /// The videos or the stills.
    struct Kind {
        HeapVector<Share> shares;
        uint32_t unnarrated = 0;
        uint32_t withTransitions = 0;
        uint32_t withoutNarration = 0;  ///< A count.
    };

    Kind* kindOf(const VsElementChunkInfo& element);
    bool add(const sElement& item, const sElement* narrations);
    TimeSplit split(uint32_t duration) const;
    uint32_t timeImages(uint32_t total);
    void handOutShares();

    HeapVector<VsElementChunkInfo> elements_;
    HeapVector<VsNarrationChunk> parts_;
    uint32_t narratedTime_ = 0;
    Kind videos_;
    Kind images_;
    bool limited_ = false;
};

}  // namespace nuvorel
