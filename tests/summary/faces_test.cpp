/*
 * Sends small frames through the worker threads and reads back what they recorded, then exercises
 * the operation counter's logging and the list that the emotion engine extends. passFrames owns
 * the whole cycle of allocate, start, post, stop and collect, while recordFrames is the body that
 * the threads run. The time travels twice, as the slot's time and as its first pixel, so a frame
 * that is lost, repeated or overwritten too early changes the result.
 */
#include <gmock/gmock.h>

#include <thread>

#include "nuvorel/result_codes.h"
#include "nuvorel/vsEmotionDetectAbstraction.h"
#include "summary/face_workers.h"
#include "support/log_capture.h"

namespace nuvorel::test {
namespace {

using ::testing::IsEmpty;

void* recordFrames(void* argument) {
    auto& slot = *static_cast<VsWorkerSlot*>(argument);
    // The slot is acknowledged in the loop's last clause, after its contents are stored, so the
    // poster cannot rightly reuse it before then.
    for (; slot.awaitFrame(); slot.acknowledge()) {
        // Gives the posting thread a chance to run while the frame is still unread, which would
        // expose a slot that is handed out too soon.
        std::this_thread::yield();
        slot.outOfMemory = !slot.faces.append({slot.frameTime, slot.frame[0]});
    }
    return nullptr;
}

/// Posts 200 frames. @return the times of those that the workers saw, unspoilt.
std::vector<uint32_t> passFrames(const Dialect& dialect) {
    FaceWorkers workers(dialect);
    EXPECT_TRUE(workers.vs_vid_allocate_analysis_buffers({16, 16}));
    workers.start(recordFrames, nullptr);
    // Times stay below 200 so that one byte, and with it one pixel, holds them without wrapping.
    for (uint8_t time = 0; time < 200; ++time) {
        VsWorkerSlot& slot = workers.idleSlot({});
        slot.frameTime = slot.frame[0] = time;
        workers.post(slot);
    }
    workers.stop();
    FrameParams seen;
    EXPECT_TRUE(workers.collect(seen));
    std::vector<uint32_t> times;
    for (const VsFrameParam& entry : seen) {
        if (entry.param == entry.frame_time) times.push_back(entry.frame_time);
    }
    return times;
}

TEST(FaceWorkers, SeeEveryPostedFrameOnce) {
    const std::vector<uint32_t> times = passFrames(kProceduralDialect);
    ASSERT_EQ(times.size(), 200U);
    for (uint32_t time = 0; time < 200; ++time) EXPECT_EQ(times[time], time);
}

TEST(FaceWorkers, DoNotWaitForThreadsThatFailedToStart) {
    Dialect dialect = kClassDialect;
    // No thread will ever acknowledge a frame here, so idleSlot, post and stop must all return
    // without one.
    dialect.createThread = [](pthread_t* thread, const pthread_attr_t*, ThreadEntry, void*) { *thread = {}; };
    EXPECT_THAT(passFrames(dialect), IsEmpty());
}

TEST(SummaryThreads, LogUnderTheirOwnNamesAndTag) {
    const LogCapture log;
    pthread_mutex_t mutex;
    vs_vid_mutexs_init(&mutex);
    int32_t word = 0;
    vs_update_opcount(&mutex, &word, 7);
    vs_update_opcount(&mutex, nullptr, 8);
    vs_vid_mutexs_dinit(&mutex);
    EXPECT_EQ(word, 7);
    EXPECT_THAT(log.lines(), ::testing::ElementsAre(LogCapture::Line{ANDROID_LOG_ERROR, "WY_ENGINE",
                                                                     "vs_update_opcount pointer to opcount is NULL"}));
}

TEST(EmotionAbstraction, AppendsToTheListItWasLastShown) {
    vsEmotionDetectAbstraction engine;
    EXPECT_EQ(engine.updateList(1), kMissingResource);
    ParamList* head = nullptr;
    ParamList* tail = nullptr;
    // The tail is passed before the head. This call links nothing yet: the entry for time 1000
    // appears when updateList supplies its value.
    engine.emotionDetect(&tail, &head, nullptr, 1000, nullptr);
    EXPECT_EQ(head, nullptr);
    ASSERT_EQ(engine.updateList(5), kSuccess);
    EXPECT_EQ(head, tail);
    engine.emotionDetect(&tail, &head, nullptr, 2000, nullptr);
    ASSERT_EQ(engine.updateList(6), kSuccess);
    EXPECT_THAT(*head, ::testing::FieldsAre(0, 1000, 5, tail));
    EXPECT_THAT(*tail, ::testing::FieldsAre(0, 2000, 6, nullptr));
    vs_free(head);
    vs_free(tail);
}

}  // namespace
}  // namespace nuvorel::test
