/*
 * Exercises the file, directory and path helpers on real files in scratch space and under the
 * storage root. Opening yields a descriptor or -1, while the other operations answer 1 for success
 * and 0 for failure. Several helpers exist with a wy_ and a vs_ prefix, and the tests use both,
 * partly to show that they write to different log tags. Descriptor objects close what they are
 * given, which keeps the open descriptor count comparable.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include "nuvorel/VsOsal.h"
#include "nuvorel/host/storage.h"
#include "nuvorel/mmc_os_al_wy.h"
#include "services/file.h"
#include "support/files.h"
#include "support/log_capture.h"

namespace nuvorel::test {
namespace {

// Returns the nine permission bits; the status starts zeroed, so a failed stat yields 0 besides
// the reported failure.
mode_t permissionsOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0);
    return status.st_mode & 0777;
}

TEST(Files, ModesChooseAccessAndCreationAndNeverTruncate) {
    // access is what fcntl reports for the opened file, creates says whether opening a missing
    // path makes it, and permissions are those of an existing 0600 file after the call.
    struct Case {
        int32_t mode;
        int access;  // -1 refused
        bool creates;
        mode_t permissions;
    };
    // Modes 2 to 7 are accepted, with 1 and 8 just outside. Modes 3 to 7 also change an existing
    // file to 0664, while plain reading and a refused mode leave its permissions alone.
    constexpr Case kCases[] = {{1, -1, false, 0600},       {2, O_RDONLY, false, 0600}, {3, O_RDONLY, true, 0664},
                               {4, O_WRONLY, false, 0664}, {5, O_WRONLY, true, 0664},  {6, O_RDWR, false, 0664},
                               {7, O_RDWR, true, 0664},    {8, -1, false, 0600}};
    for (const Case& expected : kCases) {
        SCOPED_TRACE(expected.mode);
        // Rewritten in each round, so that size and permissions start from known values.
        const std::string existing = scratchFile("existing", randomBytes(100));
        chmod(existing.c_str(), 0600);
        const Descriptor file(wy_open_file(existing.c_str(), expected.mode));
        EXPECT_EQ(file ? fcntl(file.get(), F_GETFL) & O_ACCMODE : -1, expected.access);
        EXPECT_EQ(permissionsOf(existing), expected.permissions);
        // All 100 bytes must remain, also after opening for writing.
        EXPECT_EQ(WYS_GetFileStat(existing.c_str()), 100U);

        // The name differs per mode because the calls below may leave a file behind that would
        // hide a failure to create in the next round.
        const std::string missing = scratchPath("missing" + std::to_string(expected.mode));
        EXPECT_EQ(static_cast<bool>(Descriptor(vs_open_file(missing.c_str(), expected.mode))), expected.creates);
        // Creation works for every accepted mode, including 2, 4 and 6, which do not create a file
        // when opening.
        EXPECT_EQ(static_cast<bool>(Descriptor(wy_create_file(missing.c_str(), expected.mode))), expected.access >= 0);
    }

    const std::string folder = scratchPath("folder");
    mkdir(folder.c_str(), 0700);
    // A folder cannot be opened for writing, and its permissions must not become 0664, which would
    // take away the search bit.
    EXPECT_EQ(wy_open_file(folder.c_str(), WY_FILE_READ_WRITE), -1);
    EXPECT_EQ(permissionsOf(folder), 0700U);
}

TEST(Files, ReadsReportTheEndAndOffsetsPassFourGibibytes) {
    const Descriptor file(scratchFile("data", randomBytes(140)).c_str(), WY_FILE_READ);
    uint8_t buffer[100];
    int32_t count = -1;
    EXPECT_EQ(tolv_mmc_os_al_fread(file.get(), buffer, 100, &count), 1);
    EXPECT_EQ(count, 100);
    // Only 40 bytes remain. This reader treats a short read as the end and reports a count of 0,
    // but the bytes are consumed, so the wy_read below finds nothing.
    EXPECT_EQ(tolv_mmc_os_al_fread(file.get(), buffer, 100, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(wy_read(file.get(), buffer, 100, &count), 0);

    EXPECT_EQ(wy_lseek(file.get(), -10, SEEK_END), 1);
    // Unlike the reader above, wy_read accepts a short read: 10 of the 100 bytes asked for count
    // as success.
    EXPECT_EQ(wy_read(file.get(), buffer, 100, &count), 1);
    EXPECT_EQ(count, 10);
    // On Linux 3 is SEEK_DATA, which the system would accept here, so the refusal has to come from
    // the helper.
    EXPECT_EQ(wy_lseek(file.get(), 0, 3), 0);
    // An offset cut to 32 bits would become 1. Seeking past the end of the file is allowed.
    EXPECT_EQ(wy_lseek(file.get(), 0x1'0000'0001, SEEK_SET), 1);
    EXPECT_EQ(wy_tell(file.get()), 0x1'0000'0001);

    // Starting from 7 shows that the size of an empty file is really written.
    uint32_t size = 7;
    EXPECT_EQ(wy_get_file_properties(scratchFile("empty", {}).c_str(), &size), 1);
    EXPECT_EQ(size, 0U);
    EXPECT_EQ(wy_get_file_properties(scratchPath("missing").c_str(), &size), 0);
}

// The old destination is 500,000 bytes longer than the source, so a copy that did not shorten it
// would leave a tail. The alias is a hard link: the paths differ but the file is the same, and
// emptying it for writing would destroy the source.
TEST(Files, CopyReplacesALongerFileButNeverItsOwnSource) {
    const Bytes contents = randomBytes(2'500'000);
    const std::string source = scratchFile("source", contents);
    const std::string destination = scratchFile("destination", Bytes(3'000'000, 1));
    const std::string alias = scratchPath("alias");
    ASSERT_EQ(link(source.c_str(), alias.c_str()), 0);
    const size_t descriptors = openDescriptorCount();

    EXPECT_EQ(wy_file_copy(source.c_str(), destination.c_str()), 1);
    EXPECT_TRUE(readFile(destination) == contents);
    EXPECT_EQ(wy_file_copy(source.c_str(), alias.c_str()), 0);
    EXPECT_TRUE(readFile(source) == contents);
    {
        // The limit lies below the 2,500,000 bytes to be written, so the copy fails partway. The
        // block ends the limit before the descriptors are counted, which covers the success,
        // refusal and failure paths together.
        const FileSizeLimit fullDisk(1'500'000);
        EXPECT_EQ(vs_file_copy(source.c_str(), destination.c_str()), 0);
    }
    EXPECT_EQ(openDescriptorCount(), descriptors);
}

TEST(Files, RenameAndRemoveReportFailureToTheirOwnLogs) {
    const std::string first = scratchFile("first", {});
    const std::string second = scratchPath("second");
    EXPECT_EQ(wy_rename_file(first.c_str(), second.c_str()), 1);
    EXPECT_EQ(vs_rename_file(first.c_str(), second.c_str()), 0);
    EXPECT_EQ(wy_remove_file(second.c_str()), 1);

    const LogCapture log;
    EXPECT_EQ(wy_remove_file(second.c_str()), 0);
    EXPECT_EQ(vs_removs_file(second.c_str()), 0);
    const std::string text = "return value from remove  file  false  -1";
    EXPECT_EQ(log.lines(), (std::vector<LogCapture::Line>{{6, "WY_ENGINE", text}, {6, "vs_ENGINE", text}}));
}

// The text after the last dot counts, even when it contains a slash. A buffer of 6 keeps five
// characters and the terminator, so LongExtension becomes longe.
TEST(Files, ExtensionsAreLowerCaseAndFitTheirBuffer) {
    const std::pair<const char*, const char*> cases[] = {
        {"clip.MP4", "mp4"}, {"/a.b/c", "b/c"}, {"clip", ""}, {"a.b.LongExtension", "longe"}};
    for (const auto& [path, expected] : cases) {
        // The filler proves that a name without an extension clears the buffer.
        char extension[6] = "xxxxx";
        wy_getfile_ext(path, extension, sizeof extension);
        EXPECT_STREQ(extension, expected);
    }
    // The folder is removed for the application's own files; another path comes back whole.
    EXPECT_STREQ(wy_findFileName("/data/data/com.zet.android.app.wy/files/fade.jpg"), "fade.jpg");
    EXPECT_STREQ(wy_findFileName("/elsewhere/fade.jpg"), "/elsewhere/fade.jpg");
}

TEST(Directories, WipeGoesOneLevelDeepAndTakesLongNames) {
    const std::string folder = "/mnt/sdcard/wiped";
    ASSERT_EQ(wy_create_dir(folder.c_str()), 1);
    EXPECT_EQ(wy_create_dir(folder.c_str()), 0);
    const std::string longName = folder + "/" + std::string(250, 'n');
    writeFile(longName, {});
    // On an existing folder this empties it and still succeeds, even with a name close to the
    // usual limit of 255 bytes.
    EXPECT_EQ(RW_CREATE_DIR(folder.c_str()), 1);
    EXPECT_FALSE(fileExists(longName));

    ASSERT_EQ(vs_Create_MMDir((folder + "/inner").c_str()), 1);
    writeFile(folder + "/inner/kept", {});
    writeFile(folder + "/removed", {});
    // Files directly in the folder are deleted, but a subfolder with contents stays. The folder is
    // therefore not empty, and the result is 0.
    EXPECT_EQ(wy_remove_dir(folder.c_str()), 0);
    EXPECT_TRUE(fileExists(folder + "/inner/kept"));
    EXPECT_FALSE(fileExists(folder + "/removed"));

    EXPECT_EQ(wy_close_dir(wy_open_dir(folder.c_str())), 1);
    EXPECT_EQ(vs_close_dir(vs_open_dir("/mnt/sdcard/missing")), 0);
}

// The prefix must match as a whole component, so sdcard2 is left alone, as is a relative path.
// Null and a path with no room for its terminator within PATH_MAX give an empty string.
TEST(Storage, OnlyDevicePathsMoveBelowThePrivateRoot) {
    using platform::systemPath;
    EXPECT_EQ(systemPath("/mnt/sdcard/a").c_str(), host::storageRoot() + "/mnt/sdcard/a");
    EXPECT_EQ(permissionsOf(host::storageRoot()), 0700U);
    EXPECT_STREQ(systemPath("/mnt/sdcard2/a").c_str(), "/mnt/sdcard2/a");
    EXPECT_STREQ(systemPath("clip.mp4").c_str(), "clip.mp4");
    EXPECT_STREQ(systemPath(std::string(PATH_MAX, 'a').c_str()).c_str(), "");
    EXPECT_STREQ(systemPath(nullptr).c_str(), "");
}

}  // namespace
}  // namespace nuvorel::test
