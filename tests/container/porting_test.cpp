// The porting layer, where it differs from the helpers below it, and the registration.
#include "container/RW_porting.h"
#include "fixtures.h"
#include "nuvorel/rw_application.h"
#include "services/file.h"

namespace nuvorel::test {
namespace {

using namespace container;

TEST(ContainerPorting, KeepsItsOwnConventions) {
    const std::string path = scratchPath("file");
    EXPECT_EQ(rw_wrap_OpenFile(path.c_str(), 3), RW_INVALID_FH);
    const Descriptor file(rw_wrap_CreateFile(path.c_str(), 4));
    EXPECT_EQ(rw_wrap_SeekFile(file.get(), SEEK_SET, 100), 1U);
    EXPECT_EQ(rw_wrap_WriteFile(file.get(), "ab", 2), 1U);
    EXPECT_EQ(rw_wrap_SeekFile(file.get(), SEEK_END, -1), 1U);
    char text[4] = {};
    int32_t count = 0;
    EXPECT_EQ(rw_wrap_ReadFile(file.get(), text, 3, &count), 1U);
    EXPECT_EQ(rw_wrap_TellFile(file.get()), 102);
    EXPECT_EQ(rw_wrap_Strcmp(text, "b"), 0);
    EXPECT_EQ(rw_wrap_Strcmp(text, "a"), 1);
}

TEST(ContainerPorting, TheSharedMutexOutlivesAllButItsLastUser) {
    pthread_mutex_t* first = nullptr;
    EXPECT_EQ(rw_wrap_AcquireRWWriterMutex_RE(&first) + rw_wrap_ReleaseRWWriterMutex_RE(&first), 2U);
    EXPECT_EQ(rw_wrap_DinitRWReaderMutex_RE(nullptr), 0U);

    rw_wrap_InitRWWriterMutex_RE(&first);
    ASSERT_EQ(rw_wrap_AcquireRWWriterMutex_RE(&first), 1U);
    pthread_mutex_t* second = rw_wrap_InitRWReaderMutex_RE(nullptr);
    EXPECT_EQ(pthread_mutex_trylock(second), EBUSY);
    EXPECT_EQ(rw_wrap_ReleaseRWWriterMutex_RE(&first), 1U);
    rw_wrap_DinitRWWriterMutex_RE(&first);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(rw_wrap_AcquireRWReaderMutex_RE(second), 1U);
    EXPECT_EQ(rw_wrap_ReleaseRWReaderMutex_RE(second), 1U);
    EXPECT_EQ(rw_wrap_DinitRWReaderMutex_RE(second), 1U);
}

TEST(Registration, AdmitsOneApplicationAtATime) {
    EXPECT_EQ(Init_RW_Application(appInfo(6, "c:\\dir")), 0U);
    EXPECT_EQ(getApplication_ID(), 0U);
    EXPECT_STREQ(TEMP_FOLDERNAME_RE_READER, "c:\\dir\\");

    const std::string longest(759, 'd');
    EXPECT_EQ(Init_RW_Application(appInfo(2, longest)), 1U);
    EXPECT_EQ(Init_RW_Application(appInfo(2, longest + "d")), 0U);
    EXPECT_EQ(OFFSET_TEMPVID_FILENAME, longest + "/temp_vid_offset.txt");
    EXPECT_EQ(Init_RW_Application(appInfo(3, "other")), 0U);
    EXPECT_EQ(Init_RW_Application(appInfo(2, "/mnt/sdcard/RW_LIB")), 1U);
    EXPECT_STREQ(RW_TEMP_DIR_PATH, "/mnt/sdcard/RW_LIB");
    EXPECT_STREQ(BUFFER_VIDEO_STTS_FILENAME, "/mnt/sdcard/RW_LIB/temp_sttsvid.txt");

    EXPECT_EQ(Dinit_RW_Application(appInfo(4, "other")), 0U);
    EXPECT_EQ(getApplication_ID(), 2U);
    EXPECT_EQ(std::string(RW_BASE_PATH) + RW_TEMP_DIR_PATH + BUFFER_AUDIO_STSS_FILENAME, "");
    EXPECT_EQ(Dinit_RW_Application(appInfo(2, "")), 1U);
    EXPECT_EQ(getApplication_ID(), 0U);
    EXPECT_EQ(Dinit_RW_Application(appInfo(4, "")), 1U);
}

}  // namespace
}  // namespace nuvorel::test
