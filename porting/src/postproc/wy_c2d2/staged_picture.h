#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "nuvorel/platform/c2d.h"
#include "nuvorel/platform/gsl.h"
#include "postproc/wy_c2d2/picture_plan.h"
#include "services/heap.h"

namespace nuvorel::postproc {

/// Owns the GSL blocks of one picture and the C2D surface over them. Every failure is logged.
class StagedPicture {
public:
    StagedPicture() = default;
    StagedPicture(const StagedPicture&) = delete;
    StagedPicture& operator=(const StagedPicture&) = delete;
    ~StagedPicture() { release(); }

    bool isPreparedFor(const PicturePlan& plan) const { return id_ && plan == plan_; }
    /// The picture must have been released. On failure, release() gives back what was taken.
    bool prepare(const PicturePlan& plan, C2dSurfaceUse use);
    void release();

    // These need a prepared picture.
    uint32_t id() const { return id_.value_or(0); }
    bool write(const uint8_t* packed) const;
    bool read(uint8_t* packed) const;

private:
    int32_t createSurface(C2dSurfaceUse use, uint32_t& id) const;
    template <class CopyWhole, class CopyRows>
    bool copyPlanes(CopyWhole copyWhole, CopyRows copyRows) const;

    PicturePlan plan_;
    std::array<GslMemory, 3> blocks_{};
    size_t blockCount_ = 0;
    std::optional<uint32_t> id_;
};

/// What is behind a handle of the QCOM back end.
struct C2dSurfacePair : HeapAllocated {
    StagedPicture source;
    StagedPicture target;
};

}  // namespace nuvorel::postproc
