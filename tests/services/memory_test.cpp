/*
 * Checks the allocation, copy and comparison helpers at their limits: zero or negative sizes,
 * products that wrap, null pointers and exhausted memory. AllocationWatch observes the heap, so
 * the tests can tell a request that was refused from one that was tried and failed, and can see
 * whether every block was freed.
 */
#include <gmock/gmock.h>

#include <array>

#include "nuvorel/VsOsal.h"
#include "nuvorel/mmc_os_al_wy.h"
#include "services/heap.h"
#include "support/allocation_watch.h"

namespace nuvorel::test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

TEST(Memory, SizesThatAreEmptyOrWouldWrapAllocateNothing) {
    const AllocationWatch watch;
    EXPECT_EQ(wy_malloc(0), nullptr);
    EXPECT_EQ(vs_malloc(-1), nullptr);
    EXPECT_EQ(wy_calloc(0, 4), nullptr);
    EXPECT_EQ(wy_calloc(4, 0), nullptr);
    // The product is 0x100010000, which would wrap to 0x10000 in 32 bits and give a block far too
    // small.
    EXPECT_EQ(wy_calloc(0x10000, 0x10001), nullptr);
    EXPECT_EQ(tolv_mmc_os_al_malloc(0), nullptr);
    // Codec blocks need room for alignment: 0xFFFFFFF0 plus 32 would wrap to 16.
    EXPECT_EQ(tolv_mmc_os_al_malloc(UINT32_MAX - 15), nullptr);
    EXPECT_EQ(tolv_mmc_os_al_calloc(UINT32_MAX - 15, 1), nullptr);
    // The product alone, 0xFFE0FFE0, still fits 32 bits. With 32 added to the first factor it
    // becomes 0x10000 * 0x10001, which does not.
    EXPECT_EQ(tolv_mmc_os_al_calloc(0x10000 - 32, 0x10001), nullptr);
    // At four bytes an element this is 0x100000004 bytes, which would wrap to 4.
    EXPECT_FALSE(HeapArray<uint32_t>::zeroed(0x40000001));
    EXPECT_EQ(watch.count(), 0U);
}

TEST(Memory, CodecBlocksAreAlignedAndWhollyUsable) {
    const AllocationWatch watch;
    for (uint32_t size = 1; size < 9000; size += 97) {
        auto* block = static_cast<uint8_t*>(tolv_mmc_os_al_calloc(size, 1));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0U);
        // The byte below the block belongs to the allocation. Its value lies in the range of
        // distances that 32-byte alignment leaves when at least one byte is kept in front.
        EXPECT_TRUE(block[-1] >= 1 && block[-1] <= 32);
        EXPECT_THAT(std::vector(block, block + size), Each(0));
        tolv_mmc_os_al_free(block);
    }
    tolv_mmc_os_al_free(nullptr);
    EXPECT_EQ(watch.liveBlocks(), 0U);
}

// The plain copies return their destination untouched, while WYS_memcpy_multiple answers null when
// there is nothing to copy.
TEST(Memory, CopiesIgnoreNullPointersAndEmptyLengths) {
    char text[] = "abcd";
    EXPECT_EQ(wy_memcpy(text, nullptr, 2), text);
    EXPECT_EQ(wy_memcpy(text, "xy", -1), text);
    EXPECT_EQ(wy_memset(text, 'x', -1), text);
    EXPECT_EQ(wy_memmove(nullptr, text, 2), nullptr);
    EXPECT_EQ(WYS_memcpy_multiple(text, "xy", 0, 1, 1, 1), nullptr);
    EXPECT_STREQ(text, "abcd");
    // Two single bytes are copied, 3 apart in the source and 2 apart in the destination: source
    // offsets 0 and 3 land on 0 and 2.
    WYS_memcpy_multiple(text, "1--2", 3, 2, 1, 2);
    EXPECT_STREQ(text, "1b2d");
}

// The result is a yes or no, unlike strcmp: smaller and greater both give 0, and so do a negative
// length and a null pointer.
TEST(Memory, ComparisonsAnswerOneForEqual) {
    EXPECT_THAT((std::array{wy_strcmp("abc", "abc"), wy_strcmp("abc", "abd"), wy_strcmp("abd", "abc")}),
                ElementsAre(1, 0, 0));
    // The codes of [ and { differ by 0x20, like a letter's two cases, so folding that bit for
    // non-letters would make them equal.
    EXPECT_THAT((std::array{wy_stricmp("MP4", "mp4"), wy_stricmp("MP4", "mp"), wy_stricmp("[", "{")}),
                ElementsAre(1, 0, 0));
    EXPECT_THAT((std::array{wy_memcmp("ab", "ac", 1), wy_memcmp("ab", "ac", 2), wy_memcmp("a", "a", -1),
                            wy_memcmp(nullptr, "a", 1)}),
                ElementsAre(1, 0, 0, 0));

    std::array<uint8_t, 4> word{};
    // The most significant byte comes first, whatever the byte order of the machine.
    write_4_bytes_buf(word.data(), 0x800001B0);
    EXPECT_THAT(word, ElementsAre(0x80, 0, 1, 0xB0));
    EXPECT_EQ(compare_4_bytes(0x800001B0, word.data()), 1);
}

TEST(Memory, AListKeepsItsValuesWhenItCannotGrow) {
    failEachAllocation([](const AllocationWatch& watch) {
        HeapVector<size_t> list;
        while (list.size() < 100 && list.append(list.size())) {
        }
        // The list stops short of 100 values exactly when an allocation failed, and the values
        // stored before that must be intact.
        EXPECT_EQ(list.size() < 100, watch.failed());
        for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], i);
    });
}

}  // namespace
}  // namespace nuvorel::test
