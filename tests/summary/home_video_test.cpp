/*
 * Checks how isHomeVideo walks the boxes of an MP4 file in search of a marker. Files are put
 * together from nested calls of box, or by splicing a marker into an encoded clip, and check
 * writes them to disk and returns the flag that the call stores. That flag is separate from the
 * return value, which is 1 even for empty or damaged files and 17 for one that cannot be opened.
 */
#include "nuvorel/home_video.h"

#include <gmock/gmock.h>

#include "nuvorel/wys_util.h"
#include "support/command.h"
#include "support/log_capture.h"

namespace nuvorel::test {
namespace {

using std::string;

string word(uint32_t value) {
    string bytes(4, '\0');
    write_4_bytes_buf(bytes.data(), value);
    return bytes;
}

// The size counts its own four bytes and the type's four, so box("kqrd", "TRUEBLUE") takes 16
// bytes and an empty box 8.
string box(const string& type, const string& data = "") {
    return word(8 + data.size()) + type + data;
}

int check(const string& contents) {
    // Neither answer is 9, so a call that returns without storing a flag is noticed.
    unsigned char result = 9;
    EXPECT_EQ(isHomeVideo(scratchFile("clip.mp4", Bytes(contents.begin(), contents.end())).c_str(), &result), 1);
    return result;
}

TEST(HomeVideo, FindsAMarkerSplicedIntoARealFile) {
    const Bytes bytes =
        readFile(makeMedia("plain.mp4", "-f lavfi -i color=s=32x32:d=0.2 -c:v mpeg4 -metadata title=x"));
    string file(bytes.begin(), bytes.end());
    EXPECT_EQ(check(file), 0);

    // The movie box comes last, and the user data last in it.
    const string marker = box("kqrd", "TRUEBLUEand more");
    // The marker is appended at the end of the file, so both enclosing boxes must grow by its 24
    // bytes to contain it. The size field stands four bytes before the type.
    for (const char* type : {"moov", "udta"}) {
        char* size = &file[file.rfind(type) - 4];
        write_4_bytes_buf(size, read_4_bytes_buf(size) + marker.size());
    }
    const LogCapture log;
    EXPECT_EQ(check(file + marker), 1);
    EXPECT_TRUE(log.contains("data = TRUEBLUE") && !log.contains("and more"));
    EXPECT_THAT(probe(scratchPath("clip.mp4"), "v", "stream=width"), ::testing::ElementsAre("32"));
}

TEST(HomeVideo, WalksOnlyWhereMarkersAreWritten) {
    const string start = box("ftyp", "isom");
    const string recorded = box("kqrd", "TRUEBLUE");
    const string marked = box("udta", recorded);
    const auto movie = [&](const string& children) { return start + box("moov", children); };
    // A size of 1 means that a 64-bit size follows the type: 17 is a 16-byte header and the one
    // byte "x", so the movie comes next. With a high word of 1 the box is 4 GiB longer, and a
    // reader that dropped that word would wrongly find the movie. The size word(-8) is 4294967288,
    // which in 32-bit sums leads back 8 bytes to the preceding "free" box, and so round for ever.
    const struct {
        const char* name;
        string file;
        int expected;
    } cases[] = {
        {"editor", movie(box("udta", box("free") + box("kqme", "WYXTabcd"))), 1},
        {"other data", movie(box("udta", box("kqrd", "TRUEBLUX"))), 0},
        {"the other box's data", movie(box("udta", box("kqme", "TRUEBLUE"))), 0},
        {"second user data", movie(box("udta") + box("udta", box("free")) + marked), 1},
        {"behind an examined box", movie(box("udta", box("kqrd", "12345678") + box("kqme", "WYXTLKRS"))), 0},
        {"behind the user data", movie(box("udta", box("free")) + recorded), 0},
        {"behind the movie", movie(box("mvhd")) + marked, 1},
        {"in a track", movie(box("trak", marked)), 0},
        {"leading movie", box("moov", marked), 0},
        {"not MP4", box("RIFF") + box("moov", marked), 0},
        {"empty", "", 0},
        {"64-bit size", start + word(1) + "mdat" + word(0) + word(17) + "x" + box("moov", marked), 1},
        {"beyond 4 GiB", start + word(1) + "mdat" + word(1) + word(16) + box("moov", marked), 0},
        {"size 0", movie(word(0) + "free" + marked), 0},
        {"size below a header", movie(word(4) + marked), 0},
        {"size that wraps back", movie(box("free") + word(-8) + "free" + marked), 0},
        {"child beyond its parent", movie(box("udta", word(1000) + "free") + marked), 1},
        {"damage behind a marker", movie(marked + word(3) + "free"), 1},
        {"marker cut short", movie(box("udta", box("kqme", "WYXT"))), 0},
    };
    for (const auto& each : cases) EXPECT_EQ(check(each.file), each.expected) << each.name;
}

TEST(HomeVideo, ReportsAFileThatCannotBeOpened) {
    unsigned char result = 9;
    EXPECT_EQ(isHomeVideo(scratchPath("missing.mp4").c_str(), &result), 17);
    // The flag is cleared on failure too, so a caller that looks at it alone reads "no marker".
    EXPECT_EQ(result, 0);
    EXPECT_EQ(isRecordedByCorvane(-1, 0), 0);
}

}  // namespace
}  // namespace nuvorel::test
