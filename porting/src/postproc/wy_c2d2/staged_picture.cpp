/*
 * Keeps one picture in GSL memory where C2D can draw from it or to it. prepare allocates a block
 * for each plane and puts a surface over them, write and read copy between the blocks and the
 * caller's packed buffer, and release gives everything back. The plan kept by prepare steers the
 * later copies. blockCount_ holds the number of blocks really allocated, so release can also clean
 * up after a prepare that stopped half way.
 */
#include "postproc/wy_c2d2/staged_picture.h"

#include "postproc/log.h"
#include "postproc/wy_c2d2/libraries.h"

namespace nuvorel::postproc {

int32_t StagedPicture::createSurface(C2dSurfaceUse use, uint32_t& id) const {
    C2dYuvSurface yuv{plan_.format, plan_.size.width, plan_.size.height, {}};
    for (size_t i = 0; i < blockCount_; ++i) {
        yuv.planes[i] = {blocks_[i].hostAddress, blocks_[i].gpuAddress, plan_.blocks[i].stride};
    }
    if (plan_.format != C2D_COLOR_FORMAT_565_RGB) return c2d().createSurface(&id, use, C2D_SURFACE_YUV, &yuv);
    // An RGB surface has a single plane, so it takes over the fields already filled in and the
    // first block.
    const C2dRgbSurface rgb{yuv.format, yuv.width, yuv.height, yuv.planes[0]};
    return c2d().createSurface(&id, use, C2D_SURFACE_RGB, &rgb);
}

bool StagedPicture::prepare(const PicturePlan& plan, C2dSurfaceUse use) {
    plan_ = plan;
    // The count goes up after an allocation has succeeded, so a failed block is not freed later.
    // Starting from the current count relies on release() having set it to 0.
    for (; blockCount_ < plan.blockCount; ++blockCount_) {
        const BlockPlan& block = plan.blocks[blockCount_];
        if (const int32_t result = c2d().allocate(block.bytes, 0, &blocks_[blockCount_]); result != 0) {
            LOG_C2D2(block.messages->allocation, result);
            return false;
        }
    }
    uint32_t id = 0;
    if (const int32_t result = createSurface(use, id); result != 0) {
        LOG_C2D2("[HWPP]WyHwPostProcess::LINK_c2dCreateSurface error %d", result);
        return false;
    }
    // Set last, so that isPreparedFor() stays false until blocks and surface all exist.
    id_ = id;
    return true;
}

void StagedPicture::release() {
    // A surface that outlives its back end has nothing left to call.
    if (c2d().isLoaded()) {
        // The surface refers to the blocks, so it has to go before they are freed.
        if (id_) c2d().destroySurface(*id_);
        for (size_t i = 0; i < blockCount_; ++i) c2d().free(&blocks_[i]);
    }
    id_.reset();
    blocks_ = {};
    blockCount_ = 0;
}

template <class CopyWhole, class CopyRows>
bool StagedPicture::copyPlanes(CopyWhole copyWhole, CopyRows copyRows) const {
    for (size_t i = 0; i < blockCount_; ++i) {
        const auto& [packed, stride, bytes, messages] = plan_.blocks[i];
        // Rows without gaps go over in one copy, as does a single row, for which the stride has no
        // meaning. Rows of 1000 bytes at a stride of 1024 need the copy by rows.
        const bool isWhole = packed.rowBytes == stride || packed.rows == 1;
        const int32_t result = isWhole ? copyWhole(blocks_[i], packed) : copyRows(blocks_[i], packed, stride);
        if (result != 0) {
            LOG_C2D2(isWhole ? messages->wholeCopy : messages->rowCopy, result, __LINE__);
            return false;
        }
    }
    return true;
}

bool StagedPicture::write(const uint8_t* packed) const {
    return copyPlanes(
        [packed](const GslMemory& block, const PackedPlane& plane) {
            return c2d().write(&block, packed + plane.offset, plane.rowBytes * plane.rows, 0);
        },
        [packed](const GslMemory& block, const PackedPlane& plane, int32_t stride) {
            return c2d().writeRows(&block, packed + plane.offset, plane.rowBytes, stride, plane.rowBytes, plane.rows,
                                   0);
        });
}

bool StagedPicture::read(uint8_t* packed) const {
    return copyPlanes(
        [packed](const GslMemory& block, const PackedPlane& plane) {
            return c2d().read(&block, packed + plane.offset, plane.rowBytes * plane.rows, 0);
        },
        [packed](const GslMemory& block, const PackedPlane& plane, int32_t stride) {
            // The stride of the side being read comes first, so the two strides stand the other
            // way round than in write().
            return c2d().readRows(packed + plane.offset, &block, stride, plane.rowBytes, plane.rowBytes, plane.rows, 0);
        });
}

}  // namespace nuvorel::postproc
