/*
 * Reads an ID3 tag at the start of a buffer into the caller's parameters. A version 1 tag is
 * copied as one block. For version 2 the size in the tag's header decides first whether the buffer
 * holds all of it; only then are the slots reset and the frames walked, each body going to the
 * slot of its identifier. The walk ends at the first frame it can't place, and what was stored
 * before stays.
 */
#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "common/bit_reader.h"
#include "nuvorel/mp3_decoder_core.h"

using namespace nuvorel::mp3;

namespace {

constexpr std::string_view kVersion1Mark = "TAG";
constexpr std::string_view kVersion2Mark = "ID3";
constexpr size_t kTagHeaderBytes = 10;
constexpr size_t kFrameHeaderBytes = 10;
constexpr size_t kIdentifierBytes = 4;
constexpr size_t kSizeBytes = 4;
constexpr uint8_t kHasExtendedHeader = 0x40;

// The 128 bytes of a version 1 tag less its mark. The struct is filled by memcpy, so padding in it
// would shift the fields.
static_assert(sizeof(TOLV_MP3ID3v1) == 125);

/// By slot; the reserved ones have no identifier.
constexpr std::string_view kSlotFrames[TOLV_ID3_OTHER] = {
    "TALB", "TCOM", "TCON", "TENC", "TEXT", "TIT1", "TIT2", "", "TOAL", "", "", "TOPE", "TOWN", "TPE1", "TPUB", "PRIV"};

/// The rest of what ID3v2.3.0 declares.
constexpr std::string_view kOtherFrames[] = {
    "AENC", "APIC", "COMM", "COMR", "ENCR", "EQUA", "ETCO", "GEOB", "GRID", "IPLS", "LINK", "MCDI", "MLLT",
    "OWNE", "PCNT", "POPM", "POSS", "RBUF", "RVAD", "RVRB", "SYLT", "SYTC", "TBPM", "TCOP", "TDAT", "TDLY",
    "TFLT", "TIME", "TIT3", "TKEY", "TLAN", "TLEN", "TMED", "TOFN", "TOLY", "TORY", "TPE2", "TPE3", "TPE4",
    "TPOS", "TRCK", "TRDA", "TRSN", "TRSO", "TSIZ", "TSRC", "TSSE", "TXXX", "TYER", "UFID", "USER", "USLT",
    "WCOM", "WCOP", "WOAF", "WOAR", "WOAS", "WORS", "WPAY", "WPUB", "WXXX"};

std::string_view textOf(ByteSpan bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// "TIT2" gives 6, its place in kSlotFrames. "APIC" has no slot of its own and shares
// TOLV_ID3_OTHER, while an undeclared identifier gives none and ends the walk.
std::optional<size_t> slotOf(std::string_view identifier) {
    const auto* own = std::find(std::begin(kSlotFrames), std::end(kSlotFrames), identifier);
    if (own != std::end(kSlotFrames)) return own - kSlotFrames;
    if (std::count(std::begin(kOtherFrames), std::end(kOtherFrames), identifier) > 0) return TOLV_ID3_OTHER;
    return std::nullopt;
}

void store(ByteSpan body, TOLV_MP3ID3v2Slot& slot) {
    slot.present = 1;
    // Set from a body that just fills the data on up, so 0 means that some room was left.
    if (body.size() >= sizeof slot.data) slot.truncated = 1;
    std::copy_n(body.begin(), std::min(body.size(), sizeof slot.data), slot.data);
}

/// @return whether the frames filled the tag.
bool walkFrames(ByteSpan rest, TOLV_MP3ID3v2& area) {
    if ((area.flags & kHasExtendedHeader) != 0) {
        // The size doesn't count its own four bytes: 6 skips 10. Testing for those four first
        // keeps the subtraction from wrapping.
        if (rest.size() < kSizeBytes || wordAt(rest, 0) > rest.size() - kSizeBytes) return false;
        rest = rest.subspan(kSizeBytes + wordAt(rest, 0));
    }
    while (rest.size() >= kFrameHeaderBytes) {
        const std::optional<size_t> slot = slotOf(textOf(rest.first(kIdentifierBytes)));
        const uint32_t size = wordAt(rest, kIdentifierBytes);
        // The loop condition keeps this subtraction from wrapping too. Unlike the tag's size, a
        // frame's uses all 32 bits.
        if (!slot || size > rest.size() - kFrameHeaderBytes) return false;
        store(rest.subspan(kFrameHeaderBytes, size), area.slots[*slot]);
        rest = rest.subspan(kFrameHeaderBytes + size);
    }
    // Padding behind the last frame also counts as not filled.
    return rest.empty();
}

void readVersion2(ByteSpan tag, TOLV_MP3ID3v2& area) {
    // store() only ever sets these marks, so those of an earlier tag must go first. The data
    // stays, and counts only where present is 1.
    for (TOLV_MP3ID3v2Slot& slot : area.slots) {
        slot.capacity = sizeof slot.data;
        slot.present = slot.truncated = 0;
    }
    area.version = tag[3] << 8 | tag[4];
    // walkFrames() reads the flags from the area, so they are set before it runs.
    area.flags = tag[5];
    area.tagSize = static_cast<int32_t>(tag.size() - kTagHeaderBytes);
    area.byteCount = static_cast<int32_t>(tag.size());
    area.stopped = walkFrames(tag.subspan(kTagHeaderBytes), area) ? 0 : 1;
}

}  // namespace

int32_t tolv_mmc_mp3_getID3V2Bytes(const uint8_t* header) {
    int32_t size = 0;
    // Seven bits count in each byte: 0, 0, 2, 1 is 2 * 128 + 1 = 257, and 267 with the tag's
    // header.
    for (size_t i = kTagHeaderBytes - kSizeBytes; i < kTagHeaderBytes; ++i) size = size << 7 | (header[i] & 0x7F);
    return size + static_cast<int32_t>(kTagHeaderBytes);
}

int32_t TOLV_MP3DecParseID3_Info(TOLV_MP3DecContext* /*handle*/, const uint8_t* buffer, int32_t* skipBytes,
                                 TOLV_MP3DecParams* params, int32_t* length) {
    const ByteSpan bytes = bytesOf(buffer, *length);
    if (textOf(bytes).starts_with(kVersion1Mark) && bytes.size() >= kVersion1Mark.size() + sizeof params->id3v1) {
        std::memcpy(&params->id3v1, &bytes[kVersion1Mark.size()], sizeof params->id3v1);
    }
    if (textOf(bytes).starts_with(kVersion2Mark)) {
        // With fewer than ten bytes the size can't be read yet, so the caller is first asked for
        // the tag's header, through length, and on a later call for the whole tag.
        const size_t size = bytes.size() < kTagHeaderBytes ? kTagHeaderBytes : tolv_mmc_mp3_getID3V2Bytes(buffer);
        if (size > bytes.size()) {
            *length = static_cast<int32_t>(size);
            return TOLV_MP3DEC_TAG_TOO_LARGE;
        }
        readVersion2(bytes.first(size), params->id3v2);
    }
    *skipBytes = params->id3v2.byteCount;
    return TOLV_MP3DEC_OK;
}
