/*
 * Walks the boxes of a file in one flat pass, reading just their headers, and gathers where the
 * needed ones lie. search_atoms measures the file and calls visitBox until the position reaches
 * the end; visitBox reports the box to a LayoutBuilder, then steps into it or past it. The builder
 * collects one track at a time and files it under video or audio when the next trak, or the end of
 * the walk, closes it. The counted position and the descriptor's own have to move together.
 */
#include "container/reader_3gp_RE/box_walk.h"

#include "container/failure.h"

namespace nuvorel::container {
namespace {

bool holdsBoxesOfInterest(BoxType type) {
    return type == BoxType::kMoov || type == BoxType::kTrak || type == BoxType::kMdia || type == BoxType::kMinf ||
           type == BoxType::kStbl;
}

class LayoutBuilder {
public:
    explicit LayoutBuilder(uint64_t fileSize) { layout_.fileSize = fileSize; }

    void note(BoxType type, Box box) {
        switch (type) {
            case BoxType::kMvhd: layout_.mvhd = box; break;
            case BoxType::kTrak:
                closeTrack();
                track_.trakPosition = box.position;
                break;
            case BoxType::kMdhd: track_.mdhd = box; break;
            case BoxType::kStsd: track_.stsd = box; break;
            case BoxType::kVmhd: isVideo_ = true; break;
            case BoxType::kSmhd: isAudio_ = true; break;
            default:
                for (uint32_t kind = 0; kind < kTableKinds; ++kind) {
                    if (type == kTableFormats[kind].type) track_.tables[kind] = box;
                }
        }
    }

    FileLayout finish() {
        // No further trak comes to close the last one.
        closeTrack();
        return layout_;
    }

private:
    // Keeps a track only if it had an mdhd and a vmhd or smhd; with both of these it counts as
    // video. The reset stops boxes of one trak from showing up in the next.
    void closeTrack() {
        if (track_.mdhd && (isVideo_ || isAudio_)) (isVideo_ ? layout_.video : layout_.audio) = track_;
        track_ = {};
        isVideo_ = isAudio_ = false;
    }

    FileLayout layout_;
    TrackBoxes track_;
    bool isVideo_ = false;
    bool isAudio_ = false;
};

/// Takes in the box at `position`, where the file stands, and moves both to its first child or to the next box.
bool visitBox(int32_t descriptor, uint64_t fileSize, uint64_t& position, LayoutBuilder& layout) {
    uint8_t header[kBoxHeaderBytes + 1] = {};  // with a terminator behind the type, for the log
    if (!readAll(descriptor, {header, kBoxHeaderBytes})) return false;
    const Box box{position, read_4_bytes_buf(header)};
    const BoxType type{read_4_bytes_buf(header + 4)};
    layout.note(type, box);

    if (holdsBoxesOfInterest(type)) {
        position += kBoxHeaderBytes;
        return box.position + box.size <= fileSize;
    }
    // The header has been read already, so only the rest is skipped: a box of 24 bytes at 100
    // leaves the file at 108, and 16 more lead to 124. A size smaller than the header makes the
    // count negative, which is refused, so the walk cannot stall here.
    position += box.size;
    if (search_atoms_fwdfseek(descriptor, fileSize, int64_t{box.size} - kBoxHeaderBytes)) return true;
    if (type == BoxType::kMdat) return fail("reader_3gp_RE:Search mdat seek failed\n");
    return fail("reader_3gp_RE:Search default seek failed size = %d , type =  %s \n", box.size, header + 4);
}

}  // namespace

bool search_atoms_fwdfseek(int32_t descriptor, uint64_t fileSize, int64_t count) {
    // Comparing with the bytes that are left, instead of adding count to the position, cannot
    // overflow.
    const int64_t position = rw_wrap_TellFile(descriptor);
    return position >= 0 && count >= 0 && count <= static_cast<int64_t>(fileSize) - position &&
           rw_wrap_SeekFile(descriptor, SEEK_CUR, count);
}

std::optional<FileLayout> search_atoms(int32_t descriptor) {
    if (!rw_wrap_SeekFile(descriptor, SEEK_END, 0)) return std::nullopt;
    const int64_t end = rw_wrap_TellFile(descriptor);
    if (end < 0 || !rw_wrap_SeekFile(descriptor, SEEK_SET, 0)) return std::nullopt;

    const auto fileSize = static_cast<uint64_t>(end);
    LayoutBuilder layout(fileSize);
    for (uint64_t position = 0; position < fileSize;) {
        if (!visitBox(descriptor, fileSize, position, layout)) return std::nullopt;
    }
    return layout.finish();
}

}  // namespace nuvorel::container
