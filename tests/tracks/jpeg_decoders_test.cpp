/*
 * Calls the still decoders directly, without a track, and compares their NV12 and RGB565 output
 * with references rendered from the same files. The decoding functions return 1 for a picture and
 * 0 for a failure. They write into the caller's buffer if the description carries one, and
 * otherwise, where the tests pass an empty description, into a new one that the caller must free.
 * RGB565 results are widened to RGB bytes before they are compared.
 */
#include "nuvorel/Trans_ImageCodecAbstraction.h"
#include "services/heap.h"
#include "support/allocation_watch.h"
#include "tracks/fixtures.h"

namespace nuvorel::test {
namespace {

// The masks are looked up under this absolute path, so the tests have to put them exactly here.
const std::string kAppFiles = "/data/data/com.zet.android.app.wy/files/";

/// @return the NV12 picture; nothing when the decoder fails.
Bytes fitted(const std::string& path, uint32_t width, uint32_t height, uint32_t* orientation = nullptr) {
    // The filler is neither black nor neutral chroma, so bytes that the decoder leaves unwritten
    // show up in the comparisons.
    Bytes pixels(width * height * 3 / 2, 0xAA);
    // Size and format are wrong on purpose: the decoder must replace them. It must also point the
    // second plane just behind the luma, at offset 76800 for 320 x 240.
    ICImageDef out{0, 0, IC_FORMAT_RGB888, pixels.data(), nullptr};
    if (ImgDecodeFromFile(path.c_str(), &out, width, height, IMG_DECODE_NV12, 0, orientation) != 1) return {};
    EXPECT_THAT(out, testing::FieldsAre(width, height, IC_FORMAT_YCbCr420_LP, pixels.data(), &pixels[width * height]));
    return pixels;
}

Bytes unpacked(std::span<const uint8_t> rgb565) {
    Bytes rgb;
    for (const uint16_t word : reinterpret<uint16_t>(rgb565)) {
        // The lost low bits are replaced by the middle of their range, which keeps the error of a
        // component within 4. A word of all ones becomes 252, 254, 252, and zero becomes 4, 2, 4.
        for (const int component : {word >> 11 << 3 | 4, (word >> 5 & 63) << 2 | 2, (word & 31) << 3 | 4}) {
            rgb.push_back(component);
        }
    }
    return rgb;
}

TEST(JpegFiles, ComeCloseToFfmpegsScaling) {
    // The three sizes cover halving, doubling and an odd size with an uneven ratio.
    const struct {
        int width, height;
        const char* options;
    } kCases[] = {{640, 480, "-pix_fmt yuvj420p"}, {160, 120, ""}, {401, 301, ""}};
    for (const auto& still : kCases) {
        const std::string path = makeStill("a.jpg", still.width, still.height, still.options);
        EXPECT_GT(psnrDb(filteredStill(path, "scale=320:240"), fitted(path, 320, 240)), 30) << still.width;
    }
}

TEST(JpegFiles, AreFittedBetweenBlackBars) {
    const std::string path = makeStill("a.jpg", 400, 300);
    // The height is the limit: 360 x 4 / 3 = 480 columns of picture, and (640 - 480) / 2 = 80 of
    // bar on each side, so the right bar starts at column 560.
    const Bytes picture = fitted(path, 640, 360);
    EXPECT_GT(psnrDb(filteredStill(path, "scale=480:360"), columnsOf(picture, 640, 80, 480)), 30);
    // Black is luma 0 and chroma 128. A bar has 360 luma rows and 180 rows of interleaved chroma,
    // 540 rows of 80 bytes together.
    Bytes black(80 * 360, 0);
    black.resize(80 * 540, 128);
    EXPECT_EQ(columnsOf(picture, 640, 0, 80), black);
    EXPECT_EQ(columnsOf(picture, 640, 560, 80), black);
}

TEST(JpegFiles, AnOddHeightLeavesNoStrayRow) {
    const std::string path =
        makeMedia("a.jpg", "-f lavfi -i color=orange:s=64x48,format=yuvj444p,scale=9:7 -frames:v 1");
    // With a single flat colour a stray row stands out, and the greatest difference catches it
    // where an average over the picture could hide it.
    const Bytes picture = fitted(path, 64, 48);
    EXPECT_LE(maxDifference(filteredStill(path, "scale=64:48"), picture), 3);
}

TEST(JpegFiles, ReportTheirOrientationWithoutBeingTurned) {
    const std::string path = makeStill("a.jpg", 64, 48);
    uint32_t orientation = 1;
    const Bytes upright = fitted(path, 64, 48, &orientation);
    EXPECT_EQ(orientation, 0U);
    // The index is the tag: 3, 6 and 8 are plain turns and give 180, 90 and 270. The mirrored
    // forms 2, 4, 5 and 7 count as upright, as do 0 and 9, which lie outside the defined range.
    constexpr uint32_t kDegrees[] = {0, 0, 0, 180, 0, 0, 90, 0, 270, 0};
    for (uint8_t tag = 0; tag < std::size(kDegrees); ++tag) {
        for (const bool bigEndian : {false, true}) {
            // The value 1 is not a possible answer, so the decoder has to write the orientation
            // even when it is 0.
            orientation = 1;
            EXPECT_EQ(fitted(withOrientation(path, tag, bigEndian), 64, 48, &orientation), upright);
            EXPECT_EQ(orientation, kDegrees[tag]) << "tag " << int{tag};
        }
    }
}

TEST(JpegFiles, DamageGivesAFailureOrWhatIsLeftOfThePicture) {
    const std::string path = makeStill("a.jpg", 128, 96);
    const Bytes whole = fitted(path, 128, 96);
    const size_t descriptors = openDescriptorCount();
    // A long path is no obstacle to the decoder itself, although an image track refuses to open
    // one.
    EXPECT_EQ(fitted(underLongPath(path), 128, 96), whole);

    const Bytes upper = fitted(cutShort(path, readFile(path).size() * 2 / 3), 128, 96);
    ASSERT_FALSE(upper.empty());
    // Only the top 16 luma rows, well above the cut, must match the whole picture. What stands
    // below them is left open.
    EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + 128 * 16, upper.begin()));

    Bytes huge = readFile(path);
    const Bytes frameHeader = {0xFF, 0xC0, 0, 17, 8};
    // The five bytes found are the marker, the segment length and the sample precision. Height and
    // width follow with two bytes each, so the fill makes both 0xF0F0 = 61680.
    const auto sides = std::search(huge.begin(), huge.end(), frameHeader.begin(), frameHeader.end()) + 5;
    std::fill_n(sides, 4, 0xF0);
    for (const std::string& bad : {cutShort(path, 0), cutShort(path, 100), scratchPath("missing.jpg"),
                                   scratchFile("huge.jpg", huge), makeStill("thin.jpg", 1, 40)}) {
        EXPECT_THAT(fitted(bad, 128, 96), testing::IsEmpty()) << bad;
    }
    EXPECT_EQ(openDescriptorCount(), descriptors);
}

TEST(JpegFiles, Rgb565ComesInABufferThatIsMadeOnDemand) {
    const std::string path = makeStill("a.jpg", 128, 96);
    // An empty description has no pixel pointer, which makes the decoder allocate the buffer. It
    // then belongs to the caller.
    ICImageDef out{};
    ASSERT_EQ(ImgDecodeFromFile(path.c_str(), &out, 64, 48, IMG_DECODE_RGB565, 0, nullptr), 1U);
    const HeapPtr<uint8_t> pixels(out.imgPtr);
    // This is the same format value that the NV12 mode reports, so a caller has to go by the mode
    // it asked for.
    EXPECT_EQ(out.eFormat, IC_FORMAT_YCbCr420_LP);
    // The way back from YUV takes the levels for full range and BT.709.
    const Bytes reference = decodeVideo(path, "rgb24",
                                        "-vf scale=64:48:out_range=tv,format=yuv420p,"
                                        "scale=in_range=pc:in_color_matrix=bt709");
    EXPECT_GT(psnrDb(reference, unpacked({pixels.get(), 64 * 48 * 2})), 30);
}

TEST(JpegFiles, TheBlackImageFormStretches) {
    const std::string path = makeStill("a.jpg", 200, 150);
    for (const uint32_t mode : {IMG_DECODE_RGB565, IMG_DECODE_NV12}) {
        ICImageDef out{};
        // A 4:3 still is put into 320 x 120 without bars, so the reference ignores the proportions
        // too. The reported format is the same in both modes and there is no pointer to a second
        // plane.
        ASSERT_EQ(ImgDecodeFromFile_Black_Image(path.c_str(), &out, 320, 120, mode), 1U);
        const HeapPtr<uint8_t> pixels(out.imgPtr);
        EXPECT_THAT(out, testing::FieldsAre(320, 120, IC_FORMAT_RGB565, pixels.get(), nullptr));
        if (mode == IMG_DECODE_RGB565) {
            EXPECT_GT(psnrDb(decodeVideo(path, "rgb24", "-s 320x120"), unpacked({pixels.get(), 320 * 120 * 2})), 30);
        } else {
            EXPECT_GT(psnrDb(filteredStill(path, "scale=320:120"), {pixels.get(), 320 * 120 * 3 / 2}), 30);
        }
    }
}

TEST(JpegFiles, ExhaustedMemoryFailsAndLeavesNoBuffer) {
    const std::string path = makeStill("a.jpg", 64, 48);
    for (const bool stretch : {false, true}) {
        failEachAllocation([&](const AllocationWatch& watch) {
            ICImageDef out{};
            const uint32_t result = stretch
                                        ? ImgDecodeFromFile_Black_Image(path.c_str(), &out, 32, 32, IMG_DECODE_NV12)
                                        : ImgDecodeFromFile(path.c_str(), &out, 32, 32, IMG_DECODE_RGB565, 0, nullptr);
            EXPECT_EQ(result, watch.failed() ? 0U : 1U);
            // Only a successful call hands over a buffer. After a failure there is nothing for the
            // caller to free.
            if (result == 1) wy_free(out.imgPtr);
        });
    }
}

TEST(JpegFiles, AreKnownByTheirFirstTwoBytes) {
    // The names contradict the contents on purpose: the extension has no say, and one matching
    // byte is not enough.
    EXPECT_EQ(IF_Find_If_JPEG(scratchFile("a.png", Bytes{0xFF, 0xD8}).c_str()), 1);
    for (const Bytes& start : {Bytes{}, Bytes{0xFF}, Bytes{0x89, 'P', 'N', 'G'}}) {
        EXPECT_EQ(IF_Find_If_JPEG(scratchFile("a.jpg", start).c_str()), -1);
    }
    EXPECT_EQ(IF_Find_If_JPEG(scratchPath("missing.jpg").c_str()), -1);
    EXPECT_EQ(IF_Find_If_JPEG(nullptr), -1);
}

/// An 8 x 8 JPEG of one component, all of it the level 128 + 64.
Bytes greyJpeg() {
    // The segment length of 67 counts itself, the table number and 64 entries. All entries are 8,
    // the factor by which the DC value is multiplied.
    Bytes file = {0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 0};
    file.resize(file.size() + 64, 8);
    const auto append = [&](const Bytes& bytes) { std::copy(bytes.begin(), bytes.end(), std::back_inserter(file)); };
    append({0xFF, 0xC0, 0, 11, 8, 0, 8, 0, 8, 1, 1, 0x11, 0});
    // Each Huffman table has the single code 0: a DC difference of 7 bits, and the end of the block.
    append({0xFF, 0xC4, 0, 20, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7});
    append({0xFF, 0xC4, 0, 20, 0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The first data byte is the code 0 followed by 1000000, a DC difference of 64. It is
    // multiplied by 8 to 512, and the transform divides by 8, which gives 64 above the middle
    // level of 128. The second byte ends the block with another 0 and fills up with ones.
    append({0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0, 0b0'1000000, 0b0'1111111, 0xFF, 0xD9});
    return file;
}

TEST(JpegFiles, GreyOnesComeOutGrey) {
    const Bytes file = greyJpeg();
    const std::string path = scratchFile("grey.jpg", file);
    EXPECT_LE(maxDifference(filteredStill(path, "scale=16:16"), fitted(path, 16, 16)), 1);

    std::vector<uint16_t> pixels(64);
    ImgRgb565Out out{0, 0, reinterpret_cast<uint8_t*>(pixels.data())};
    ASSERT_EQ(ImgDecodeFromBuffer(0, &out, file.data(), file.size()), 1U);
    // The level 192 loses three bits for red and blue, 24 = 11000, and two for green, 48 = 110000.
    EXPECT_THAT(pixels, testing::Each(0b11000'110000'11000));
}

TEST(Masks, AreChosenByTheTransitionsNumber) {
    const std::string path = makeStill("a.jpg", 40, 24);
    const Bytes reference = decodeVideo(path, "rgb24");
    // Several transition numbers share one mask. The spellings are part of the file names that are
    // looked up and must stay as they are.
    const std::pair<const char*, std::vector<uint32_t>> kMasks[] = {
        {"fade", {1}},           {"disolve", {0, 2, 19, 34, 37}}, {"wiperight", {9}},
        {"downright", {14, 35}}, {"splithorizonal", {18}},        {"travel", {36}}};
    for (const auto& [name, transitions] : kMasks) {
        for (const uint32_t transition : transitions) {
            const std::string mask = kAppFiles + "videoeditor_transition_" + name + "_q.jpg";
            Bytes pixels(40 * 24 * 2);
            ImgRgb565Out out{0, 0, pixels.data()};
            // The call must fail while the mask is absent, which proves that it reads this very
            // file. Removing the mask at the end of the round keeps that true for the next number
            // with the same name.
            EXPECT_EQ(ImgDecodeFromBuffer_Player(transition, &out), 0U);
            writeFile(mask, readFile(path));
            ASSERT_EQ(ImgDecodeFromBuffer_Player(transition, &out), 1U) << transition;
            // The structure holds the height before the width, hence 24 and then 40.
            EXPECT_THAT(out, testing::FieldsAre(24, 40, pixels.data()));
            EXPECT_GT(psnrDb(reference, unpacked(pixels)), 38);
            wy_remove_file(mask.c_str());
        }
    }
}

TEST(Masks, OneInMemoryPassesThroughATemporaryFile) {
    const Bytes file = readFile(makeStill("a.jpg", 40, 24));
    Bytes pixels(40 * 24 * 2);
    ImgRgb565Out out{0, 0, pixels.data()};
    EXPECT_EQ(ImgDecodeFromBuffer(0, &out, file.data(), 50), 0U);
    {
        // The limit stops the temporary file 20 bytes before its end, so the write fails although
        // the data in memory is complete. It is lifted at the end of the block, before the call
        // that must succeed.
        const FileSizeLimit fullDisk(file.size() - 20);
        EXPECT_EQ(ImgDecodeFromBuffer(0, &out, file.data(), file.size()), 0U);
    }
    EXPECT_EQ(ImgDecodeFromBuffer(0, &out, file.data(), file.size()), 1U);
    EXPECT_EQ(out.width, 40);
    EXPECT_FALSE(fileExists(kAppFiles + "transition_1.jpg"));
}

}  // namespace
}  // namespace nuvorel::test
