/*
 * Feeds hand-built ID3v2 tags and version 1 records to the parser and checks what it stores and
 * how many bytes it tells the caller to skip. Each buffer is parsed once, when a Parsed is
 * constructed, and the tests then read the results from its members. The cases cover complete
 * tags, tags of which only a part is held, and sizes that would lead the walk out of the tag.
 */
#include <gmock/gmock.h>

#include "fixtures.h"
#include "nuvorel/mp3_decoder_core.h"

namespace nuvorel::test {
namespace {

// The order of the members matters: the parser runs in the initialiser of status and writes to
// params, skip and length, which must be initialised by then. The length goes in as the bytes held
// and comes back as the bytes wanted if they are too few.
struct Parsed {
    TOLV_MP3DecParams params{};
    int32_t skip = -1;
    int32_t length;
    int32_t status;

    explicit Parsed(const Bytes& buffer)
        : length(std::ssize(buffer)),
          status(TOLV_MP3DecParseID3_Info(nullptr, buffer.data(), &skip, &params, &length)) {}

    const TOLV_MP3ID3v2Slot& slot(int index) const { return params.id3v2.slots[index]; }
};

TEST(Mp3Id3, StoresEachFrameInItsSlot) {
    // The index is the slot's number; a null entry marks a slot that no frame of this test fills.
    const char* const identifiers[] = {"TALB",  "TCOM",  "TCON", "TENC", "TEXT", "TIT1", "TIT2", nullptr, "TOAL",
                                       nullptr, nullptr, "TOPE", "TOWN", "TPE1", "TPUB", "PRIV", "TRCK"};
    // The 10 bytes in front are an extended header, announced by flag 0x40; its size of 6 leaves
    // out the size field itself. TYER has no slot and must be passed over.
    Bytes body = join({{0, 0, 0, 6}, Bytes(6), id3Frame("TYER", {9, 9})});
    for (uint8_t slot = 0; slot < TOLV_ID3_SLOT_COUNT; ++slot) {
        if (identifiers[slot] != nullptr) body = join({body, id3Frame(identifiers[slot], Bytes(94 + slot, slot + 1))});
    }
    const Bytes tag = id3Tag(join({body, Bytes(40)}), 0x40);
    const Parsed parsed(tag);
    EXPECT_EQ(parsed.status, 0);
    EXPECT_EQ(parsed.skip, std::ssize(tag));
    const TOLV_MP3ID3v2& area = parsed.params.id3v2;
    EXPECT_EQ(std::tuple(area.version, area.flags, area.tagSize, area.stopped),
              std::tuple(0x300, 0x40, parsed.skip - 10, 1));
    for (int index = 0; index < TOLV_ID3_SLOT_COUNT; ++index) {
        const TOLV_MP3ID3v2Slot& slot = parsed.slot(index);
        const bool present = identifiers[index] != nullptr;
        // Slot 5 gets 99 bytes and is whole; slot 6 gets exactly 100, which fill it and already
        // count as truncated.
        EXPECT_EQ(std::tuple(slot.capacity, slot.present, slot.truncated),
                  std::tuple(100, present, present && index >= 6));
        EXPECT_EQ(std::count(slot.data, slot.data + 100, index + 1), present ? std::min(94 + index, 100) : 0) << index;
    }
}

TEST(Mp3Id3, AsksForTheWholeTagAndNoMore) {
    const Bytes tag = id3Tag(Bytes(4086));
    EXPECT_EQ(tolv_mmc_mp3_getID3V2Bytes(tag.data()), 4096);
    // Ten bytes are enough to read the tag's size, so the parser asks for all 4096; with five it
    // first asks for the header. The skip count stays untouched until the tag is whole.
    for (const auto& [held, wanted] : {std::pair(4095, 4096), std::pair(10, 4096), std::pair(5, 10)}) {
        const Parsed parsed(Bytes(tag.begin(), tag.begin() + held));
        EXPECT_EQ(std::tuple(parsed.status, parsed.length, parsed.skip), std::tuple(6, wanted, -1));
    }
    EXPECT_EQ(Parsed(tag).skip, 4096);
    EXPECT_EQ(Parsed(Bytes{'I', 'D'}).skip, 0);
}

TEST(Mp3Id3, TheWalkStaysInsideTheTag) {
    const Bytes title = id3Frame("TIT2", {0, 'a'});
    // Frame size 0xFFFFFFF6 plus its 10 header bytes wraps to 0 in 32 bits, as does extended
    // header size 0xFFFFFFFC plus 4, so a walk that trusted them would not advance.
    const Bytes tags[] = {
        id3Tag(Bytes(title.begin(), title.end() - 1)),
        id3Tag({'T', 'I', 'T', '2', 0xFF, 0xFF, 0xFF, 0xF6, 0, 0, 1}),
        id3Tag(join({{0xFF, 0xFF, 0xFF, 0xFC}, title}), 0x40),
        id3Tag({0, 0}, 0x40),
        id3Tag(join({id3Frame("TDRC", {1}), title})),
    };
    for (const Bytes& tag : tags) {
        const Parsed parsed(tag);
        EXPECT_EQ(parsed.skip, std::ssize(tag));
        EXPECT_EQ(parsed.params.id3v2.stopped, 1);
        EXPECT_EQ(parsed.slot(TOLV_ID3_TIT2).present, 0);
    }
}

TEST(Mp3Id3, CopiesAWholeVersion1Record) {
    const Bytes fields = randomBytes(125);
    Bytes record = join({{'T', 'A', 'G'}, fields});
    const Parsed parsed(record);
    EXPECT_EQ(std::memcmp(&parsed.params.id3v1, fields.data(), fields.size()), 0);
    EXPECT_EQ(parsed.skip, 0);
    // One byte short of 128, the record is not copied at all.
    record.pop_back();
    EXPECT_EQ(Parsed(record).params.id3v1.title[0], 0);
}

}  // namespace
}  // namespace nuvorel::test
