/*
 * Runs tracks on several threads at once: one test closes a track while a frame is lent, one opens
 * and decodes tracks in parallel, and one queries a track during playback. Each thread is joined
 * before the track or path it uses goes away.
 */
#include <thread>

#include "support/log_capture.h"
#include "tracks/fixtures.h"
#include "tracks/scripted_file.h"

namespace nuvorel::test {
namespace {

using TrackThreads = TrackTest;

TEST_F(TrackThreads, HandingABufferBackEndsTheWaitOfDeInit) {
    const ScriptedFile file({makeFormat(android::MEDIA_MIMETYPE_AUDIO_AAC)}, {Step::frame(0)});
    const TrackPtr track = openAudio(file.path);
    LentFrame frame(*track);
    ASSERT_EQ(frame.decode(), kSuccess);

    const LogCapture log;
    std::thread closer([&] { EXPECT_EQ(track->deInit(), kSuccess); });
    while (!log.contains("so wait till it freed")) std::this_thread::yield();
    // Released only after the log shows deInit waiting, so that the close really overlaps the
    // loan.
    frame.release();
    closer.join();
    EXPECT_FALSE(log.contains("free the MediaBuffer"));
}

TEST_F(TrackThreads, TracksOnSeveralThreadsShareTheCodecConnection) {
    const std::string path = makeMedia("a.m4a", "-f lavfi -i sine=d=0.1");
    std::vector<std::jthread> users;
    for (int i = 0; i < 4; ++i) {
        users.emplace_back([&] {
            for (int round = 0; round < 5; ++round) EXPECT_EQ(LentFrame(*openAudio(path)).decode(), kSuccess);
        });
    }
}

TEST_F(TrackThreads, AVideoTrackCanBeQueriedWhileItPlays) {
    ScriptedFile file({makeFormat(android::MEDIA_MIMETYPE_VIDEO_AVC)});
    for (int i = 0; i < 100; ++i) file.steps.push_back(Step::frame(i * 50));
    const TrackPtr track = openVideo(file.path);
    track->setTargetFramerate(30, 6000);

    // Declared after the track, so its destructor requests the stop and joins while the track
    // still exists.
    const std::jthread watcher([&](const std::stop_token& stop) {
        uint32_t latest = 0;
        do {
            const uint32_t before = latest;
            track->getLastDecodedTimeStamp(&latest);
            EXPECT_GE(latest, before);
            std::this_thread::yield();
        } while (!stop.stop_requested());
    });
    int slots = 0;
    for (LentFrame frame(*track); frame.generateAtTargetRate() == kSuccess;) ++slots;
    // 6000 ms at 30 a second make 180 slots, although the last source frame is at 99 * 50 = 4950
    // ms.
    EXPECT_EQ(slots, 180);
}

}  // namespace
}  // namespace nuvorel::test
