/*
 * Covers the log gates, temporary file names, the stopwatch and the thread helpers. The gates and
 * the name counters are process-wide state: the log test sets each gate back to 0, and the name
 * test expects counters that have not been used before it runs. Results that have no return value,
 * such as a failed thread start, are read from the captured log.
 */
#include <gmock/gmock.h>

#include "nuvorel/VsOsal.h"
#include "support/log_capture.h"

namespace nuvorel::test {
namespace {

using ::testing::EndsWith;
using ::testing::MatchesRegex;

// A gate set to 1 is closed. The first round loses the printf_wy line and the second the printf_vs
// line; printf_error appears in both rounds and WYS_rw_logs in neither.
TEST(Log, EachGateSilencesOnlyItsOwnLogger) {
    const LogCapture log;
    for (uint8_t* gate : {&isUserBinary, &vs_isUserBinary}) {
        *gate = 1;
        printf_wy("%d %s %d %.1f", 1, "two", 3, 4.5);
        printf_vs("summarizer");
        printf_error("error");
        WYS_rw_logs("never");
        *gate = 0;
    }
    EXPECT_EQ(log.lines(), (std::vector<LogCapture::Line>{{6, "vs_ENGINE", "summarizer"},
                                                          {6, "WY_ENGINE", "error"},
                                                          {6, "WY_ENGINE", "1 two 3 4.5"},
                                                          {6, "WY_ENGINE", "error"}}));
}

TEST(TemporaryNames, EachMakerCountsToAHundredOnItsOwn) {
    // A null folder and a path that grows too long are refused without using up a number, since
    // the next name still ends in _0.
    EXPECT_EQ(VT_get_tempfilename_time(nullptr, ".txt"), nullptr);
    EXPECT_EQ(VT_get_tempfilename_time("/folder", std::string(1020, 'x').c_str()), nullptr);
    // The folder is checked but is not part of the returned name.
    EXPECT_THAT(VT_get_tempfilename_time("/folder", ".txt"), MatchesRegex("[01][0-9][0-3][0-9]{9}_0\\.txt"));
    // The counter runs from 0 to 100 and then starts again, so call 101 of this loop yields _0.
    for (int n = 1; n <= 101; ++n) {
        EXPECT_THAT(VT_get_tempfilename_time("", nullptr), EndsWith("_" + std::to_string(n % 101)));
    }
    // The other maker would now continue with _1, so _0 shows a separate counter.
    EXPECT_THAT(VS_get_tempfilename_time("", nullptr), EndsWith("_0"));
}

TEST(Stopwatch, SumsItsIntervalsUnderAShortenedName) {
    const LogCapture log;
    // Taken before the first interval, so the tick difference spans all the measured time.
    const uint32_t startTick = vt_get_system_tick();
    vsTimeProfile stopwatch("a name of thirty characters.!?");
    for (int interval = 0; interval < 3; ++interval) {
        stopwatch.start();
        wy_sleep(10);
        stopwatch.stop();
    }
    // Durations are in microseconds: three sleeps of 10 ms give at least 30,000. The division by
    // 1000 below matches the millisecond ticks.
    EXPECT_GE(stopwatch.getDurationTillNow(), 30'000U);
    EXPECT_LE(stopwatch.getDurationTillNow() / 1000, vt_get_system_tick() - startTick);
    stopwatch.printDurationTillNow();
    // The name has 30 characters and 29 are kept, which drops the question mark.
    EXPECT_TRUE(log.contains(":: a name of thirty characters.! : total count = 3 "));
    stopwatch.reset();
    EXPECT_EQ(stopwatch.getDurationTillNow(), 0U);
}

TEST(Threads, AWorkerRunsAndAThreadThatDidNotStartIsNotJoined) {
    struct Shared {
        pthread_mutex_t mutex;
        int32_t counter;
    } shared{};
    const auto work = [](void* argument) -> void* {
        auto* state = static_cast<Shared*>(argument);
        // A missing counter is logged, and the mutex must be free again for the call that follows.
        vs_osal_update_opcount(&state->mutex, nullptr, 1);
        vs_osal_update_opcount(&state->mutex, &state->counter, 7);
        return nullptr;
    };
    const LogCapture log;
    pthread_attr_t attributes;
    pthread_t thread;
    vs_osal_vid_mutexs_init(&shared.mutex);
    vs_osal_vid_Attrib_init(&attributes);
    vs_osal_vid_threads_create(&thread, &attributes, work, &shared);
    vs_osal_vid_threads_destroy(thread);
    // Destroying the thread has joined it, so the counter can be read without the mutex.
    EXPECT_EQ(shared.counter, 7);
    EXPECT_TRUE(log.contains("vs_osal_update_opcount pointer to opcount is NULL"));

    // The size is a multiple of 1 MiB, so the attribute can take it, but no such stack can be
    // mapped and the thread does not start. Destroying it must then skip the join.
    pthread_attr_setstacksize(&attributes, SIZE_MAX - 0xFFFFF);
    vs_osal_vid_threads_create(&thread, &attributes, work, &shared);
    vs_osal_vid_threads_destroy(thread);
    EXPECT_TRUE(log.contains("vs_osal_vid_threads_create pthread_create failed"));
    EXPECT_FALSE(log.contains("pthread_join"));
    vs_osal_vid_threadAttribs_destroy(&attributes);
    vs_osal_vid_mutexs_dinit(&shared.mutex);
}

}  // namespace
}  // namespace nuvorel::test
