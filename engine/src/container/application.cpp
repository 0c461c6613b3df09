/*
 * Keeps the one registered application and the paths of the container's temporary files, which are
 * built from the directory in rw_app_info. Registration fills the path globals and then records
 * the ID; deregistration empties the paths and then forgets the ID. The paths are therefore of use
 * only between the two calls.
 */
#include "container/application.h"

#include "container/RW_porting.h"
#include "container/failure.h"
#include "nuvorel/rw_application.h"
#include "services/text.h"

using namespace nuvorel;
using namespace nuvorel::container;

char RW_TEMP_DIR_PATH[kRwPathBytes];
char RW_BASE_PATH[kRwPathBytes];
char TEMP_FOLDERNAME_RE_READER[kRwPathBytes];
char TEMP_META_DATA_FILE[kRwPathBytes];
char OFFSET_TEMPVID_FILENAME[kRwPathBytes];
char OFFSET_TEMPAUD_FILENAME[kRwPathBytes];
char TIME_TEMPAUD_FILENAME[kRwPathBytes];
char TIME_TEMPVID_FILENAME[kRwPathBytes];
char TEMP_FILENAME[kRwPathBytes];
char BUFFER_VIDEO_STTS_FILENAME[kRwPathBytes];
char BUFFER_VIDEO_STSZ_FILENAME[kRwPathBytes];
char BUFFER_VIDEO_STSC_FILENAME[kRwPathBytes];
char BUFFER_VIDEO_STCO_FILENAME[kRwPathBytes];
char BUFFER_VIDEO_STSS_FILENAME[kRwPathBytes];
char BUFFER_AUDIO_STTS_FILENAME[kRwPathBytes];
char BUFFER_AUDIO_STSZ_FILENAME[kRwPathBytes];
char BUFFER_AUDIO_STSC_FILENAME[kRwPathBytes];
char BUFFER_AUDIO_STCO_FILENAME[kRwPathBytes];
char BUFFER_AUDIO_STSS_FILENAME[kRwPathBytes];

namespace {

// 0 means that nobody is registered, which works because isApplicationId accepts only 1 to 5.
uint32_t g_application_id = 0;

/// A global that holds the directory, its separator and a name.
struct DerivedPath {
    // The fixed extent makes the compiler refuse an array of another size.
    std::span<char, kRwPathBytes> path;
    std::string_view name;
};

// A path global must stand here to be filled and cleared, except RW_TEMP_DIR_PATH, which holds the
// directory without a separator. An empty name gives a path that ends in the separator.
constexpr DerivedPath kDerivedPaths[] = {
    {RW_BASE_PATH, ""},
    {TEMP_META_DATA_FILE, "temp_meta.txt"},
    {OFFSET_TEMPVID_FILENAME, "temp_vid_offset.txt"},
    {OFFSET_TEMPAUD_FILENAME, "temp_aud_offset.txt"},
    {TIME_TEMPAUD_FILENAME, "temp_aud_time.txt"},
    {TIME_TEMPVID_FILENAME, "temp_vid_time.txt"},
    {TEMP_FILENAME, "temp_3gp.txt"},
    {BUFFER_VIDEO_STTS_FILENAME, "temp_sttsvid.txt"},
    {BUFFER_VIDEO_STSZ_FILENAME, "temp_stszvid.txt"},
    {BUFFER_VIDEO_STSC_FILENAME, "temp_stscvid.txt"},
    {BUFFER_VIDEO_STCO_FILENAME, "temp_stcovid.txt"},
    {BUFFER_VIDEO_STSS_FILENAME, "temp_stssvid.txt"},
    {BUFFER_AUDIO_STTS_FILENAME, "temp_sttsaud.txt"},
    {BUFFER_AUDIO_STSZ_FILENAME, "temp_stszaud.txt"},
    {BUFFER_AUDIO_STSC_FILENAME, "temp_stscaud.txt"},
    {BUFFER_AUDIO_STCO_FILENAME, "temp_stcoaud.txt"},
    {BUFFER_AUDIO_STSS_FILENAME, "temp_stssaud.txt"},
    {TEMP_FOLDERNAME_RE_READER, ""},
};

/// Leaves room for the separator, the longest name above and the terminator.
constexpr size_t kLongestDirectory = 759;

// With /tmp as the directory, the separator goes to index 4 and the name to index 5, giving
// /tmp/temp_3gp.txt. The caller must have checked the length: 759 for the directory, 1 for the
// separator, 19 for temp_vid_offset.txt and 1 for the terminator make 780 bytes.
void fillPaths(std::string_view directory) {
    copyText(RW_TEMP_DIR_PATH, directory);
    for (const auto& [path, name] : kDerivedPaths) {
        copyText(path, directory);
        copyText(path.subspan(directory.size()), separatorFor(directory));
        copyText(path.subspan(directory.size() + 1), name);
    }
}

void clearPaths() {
    // Whole buffers are zeroed, so no tail of a longer path stays behind.
    std::fill_n(RW_TEMP_DIR_PATH, kRwPathBytes, '\0');
    for (const DerivedPath& derived : kDerivedPaths) std::fill(derived.path.begin(), derived.path.end(), '\0');
}

}  // namespace

uint32_t Init_RW_Application(rw_app_info info) {
    const std::string_view directory = directoryOf(info);
    if (directory.size() > kLongestDirectory) return 0;
    fillPaths(directory);

    if (g_application_id != 0) {
        // The same application may register again, say with another directory; a different one is
        // refused.
        return g_application_id == info.applicationId || fail("Sharing Voilation! Some App already registered!\n");
    }
    if (!isApplicationId(info.applicationId)) return fail("Invalid application registered\n");
    if (RW_create_RWDIR(RW_TEMP_DIR_PATH) != 1) return fail("RW dir creation has failed %s\n", RW_TEMP_DIR_PATH);
    // Set only now, so that a failed step above leaves nobody registered.
    g_application_id = info.applicationId;
    return 1;
}

uint32_t Dinit_RW_Application(rw_app_info info) {
    if (directoryOf(info).size() > kLongestDirectory) return 0;
    clearPaths();

    // With nobody registered, any ID passes this check, so deregistering twice is not refused.
    if (g_application_id != 0 && g_application_id != info.applicationId) return fail("UnAuthorized ID to reset\n");
    g_application_id = 0;
    return RW_remove_RWDIR(info.temporaryDirectory) || fail("Deleting rw dir failed %s\n", info.temporaryDirectory);
}

uint32_t getApplication_ID() {
    return g_application_id;
}
