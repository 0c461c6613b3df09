/*
 * Runs the auto-edit service on storyboards and real media and compares the pieces it cuts. The
 * order is setConfig, startProcessing, then Get_Video_Summary, which hands the caller a list to
 * free with Free_Video_Summary_Elements. The first two tests drive the service directly to check
 * its states; the later ones go through autoEdit and look at the outcome. The last test covers the
 * seek decision of the decoder by itself.
 */
#include "clips.h"
#include "nuvorel/iWYAutoEdit.h"
#include "scripted_summarizer.h"
#include "services/scope_exit.h"
#include "summary/WYAutoEdit/media_feed.h"
#include "support/command.h"

namespace nuvorel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AutoEdit : public WithPostProcessing {};

TEST_F(AutoEdit, GoesThroughItsStates) {
    Storyboard input;
    input.add(kImageElement, "still.jpg", 0, 5000);
    const std::unique_ptr<iWYAutoEdit> service(iWYAutoEdit::createInstanceAutoEdit());
    EXPECT_EQ(service->startProcessing(), kWrongState);
    EXPECT_EQ(service->setConfig(nullptr, 2000, 0, 0), kBadArgument);
    // The third argument may go up to 100, which is accepted below; 101 is refused and leaves the
    // service unconfigured.
    EXPECT_EQ(service->setConfig(&input, 2000, 101, 0), kBadArgument);

    EXPECT_EQ(service->setConfig(&input, 2000, 70, 0), kSuccess);
    EXPECT_EQ(service->stopProcessing(), kSuccess) << "there is nothing to stop";
    EXPECT_EQ(service->startProcessing(), kSuccess);
    // A successful run uses up the configuration, so the next run needs a new setConfig.
    EXPECT_EQ(service->startProcessing(), kWrongState);
    // The caller owns this summary: it must survive the new configuration and the failed runs, and
    // it is checked after them.
    structTranscodeElement* summary = service->Get_Video_Summary();

    EXPECT_EQ(service->setConfig(&input, 2000, 100, 0), kSuccess);
    // The value 100 passes setConfig but the run fails. A failed run keeps its configuration, so
    // the second start fails in the same way instead of reporting a wrong state.
    EXPECT_EQ(service->startProcessing(), kInvalidHandle);
    EXPECT_EQ(service->startProcessing(), kInvalidHandle) << "it is still configured";
    EXPECT_EQ(service->Get_Video_Summary(), nullptr);

    // The 5000 ms still is shortened to the 2000 ms asked for.
    EXPECT_EQ(piecesFrom(summary->pVideoElements), (Pieces{{0, 0, 2000}}));
    EXPECT_EQ(iWYAutoEdit::Free_Video_Summary_Elements(&summary), kSuccess);
    EXPECT_EQ(summary, nullptr);

    // An element without a file name is detected during the run.
    input.pVideoElements->pcInpFileName = nullptr;
    EXPECT_EQ(autoEdit(input, 2000).result, kInvalidHandle);
}

TEST_F(AutoEdit, StaysRunningUntilAStoppedRunHasReturned) {
    Storyboard input;
    input.add(kVideoElement, threeScenes(), 0, kScenesLength);
    // These are static so that the replacement below needs no captures and can be stored in a
    // function pointer.
    static std::unique_ptr<iWYAutoEdit> service;
    static const auto real = WyHwPostProcess;
    // The hook is global, so it is put back however the test ends.
    const ScopeExit restore([] { WyHwPostProcess = real; });
    // Called from inside the run, this asks for a stop and then tries to reconfigure. The service
    // still counts as running until startProcessing returns, so the new configuration is refused.
    WyHwPostProcess = [](auto... arguments) {
        Storyboard other;
        EXPECT_EQ(service->stopProcessing(), kSuccess);
        EXPECT_EQ(service->setConfig(&other, 1000, 0, 0), kWrongState);
        return real(arguments...);
    };
    service.reset(iWYAutoEdit::createInstanceAutoEdit());
    service->setConfig(&input, 5000, 0, 0);
    EXPECT_EQ(service->startProcessing(), kStopped);

    WyHwPostProcess = real;
    // A stopped run keeps its configuration and can be started again.
    EXPECT_EQ(service->startProcessing(), kSuccess);
    EXPECT_TRUE(StoryboardPtr(service->Get_Video_Summary()));
    // A static pointer would otherwise keep the service alive beyond the fixture.
    service.reset();
}

// Items two and three use the same file and group, so neither tells them apart. The third piece
// must carry type 7 from its own item.
TEST_F(AutoEdit, CopiesTheItemThatAChunkWasCutFrom) {
    const std::string scenes = threeScenes();
    Storyboard input;
    input.add(kImageElement, "still.jpg", 0, 3000).transgroupID = 9;
    input.add(kVideoElement, scenes, 0, 20000).transgroupID = 9;
    input.add(7, scenes, 1000, 3000).transgroupID = 9;
    const Outcome outcome = autoEdit(input, 4000);
    ASSERT_THAT(outcome.pieces(), ElementsAre(Piece{9, 0, 1000}, startsAfter(kFirstCut), Piece{9, 1000, 3000}));
    const sElement& second = *outcome.summary->pVideoElements->next;
    EXPECT_EQ(second.pcInpFileName, scenes);
    EXPECT_EQ(second.next->ElementType, 7U);
}

// A theme takes a single piece from the first item and leaves the music alone: its file is not
// opened and its end time stays.
TEST_F(AutoEdit, AThemeIsOnePieceOfTheFirstItem) {
    Storyboard input;
    sElement& item = input.add(kVideoElement, threeScenes(), 20000, kScenesLength);
    const sElement& music = input.addMusic("not opened", 0, 90000);
    const Outcome outcome = autoEdit(input, 8000, 0, true);
    ASSERT_THAT(outcome.pieces(), ElementsAre(startsAfter(kSecondCut)));
    EXPECT_EQ(outcome.summary->full_movie_dur, 8000U);
    // The piece ends with the clip and reaches back 15000 from 40000. The longer request below
    // gets the whole clip, even the part before the item's start at 20000.
    EXPECT_EQ(autoEdit(input, 15000, 0, true).pieces(), (Pieces{{0, 25000, 40000}}));
    EXPECT_EQ(autoEdit(input, 50000, 0, true).pieces(), (Pieces{{0, 0, 40000}}));
    EXPECT_EQ(music.End_time, 90000U);

    // With an empty first item the result is an empty summary and success; the still behind it is
    // not used instead.
    item.End_time = item.Start_time;
    input.add(kImageElement, "still.jpg", 0, 3000);
    const Outcome empty = autoEdit(input, 8000, 0, true);
    EXPECT_EQ(empty.result, kSuccess);
    EXPECT_THAT(empty.pieces(), IsEmpty());
}

// The music starts at 5000, so its bursts at 8000 and 12000 fall at 3000 and 7000 of the summary.
// The first two pieces are therefore 3000 and 4000 long.
TEST_F(AutoEdit, CutsOnTheBeatsOfTrimmedMusic) {
    const std::string scenes = threeScenes();
    for (const auto& [rate, name] : {std::pair{44100U, "music.wav"}, {48000U, "music.m4a"}}) {
        const std::string pcm = scratchFile("pcm", reinterpret<uint8_t>(burstsOfNoise(rate, 2, 16000, {8000, 12000})));
        Storyboard input;
        input.add(kVideoElement, scenes, 0, kScenesLength);
        const sElement& music =
            input.addMusic(makeMedia(name, format("-f s16le -ar %u -ac 2 -i %s", rate, pcm.c_str())), 5000, 16000);

        const Pieces pieces = autoEdit(input, 9000).pieces();
        ASSERT_THAT(pieces, ElementsAre(::testing::_, startsAfter(kFirstCut), startsAfter(kSecondCut)));
        // A window of the detector, and half a block of the decoder's seek.
        EXPECT_NEAR(pieces[0].end - pieces[0].start, 3000, 50) << name;
        EXPECT_NEAR(pieces[1].end - pieces[1].start, 4000, 25) << name;
        // The music is trimmed to the summary: 5000 + 9000.
        EXPECT_EQ(music.End_time, 14000U);
    }
}

// The target is 10000. A sync frame less than 500 after it or less than 200 before it is taken as
// it is. Otherwise decoding goes on without a seek if the last frame is near enough: with the sync
// frame at 10500, 8001 is and 8000 is not; with it at 9800, 9500 is and 9499 is not. A last frame
// already at the target forces a seek.
TEST(SmartDecode, SeeksOnlyWhenThatIsCheaper) {
    const struct {
        uint32_t sync;
        uint32_t last;
        SeekMode expected;
    } cases[] = {
        {10499, 9000, CLOSEST_SYNC}, {10500, 8001, EXACT_FRAME_WITHOUT_SEEK},
        {10500, 8000, EXACT_FRAME},  {10500, 10000, EXACT_FRAME},
        {9801, 9000, CLOSEST_SYNC},  {9800, 9500, EXACT_FRAME_WITHOUT_SEEK},
        {9800, 9499, EXACT_FRAME},   {5000, 9000, EXACT_FRAME_WITHOUT_SEEK},
        {5000, 10000, EXACT_FRAME},
    };
    for (const auto& [sync, last, expected] : cases) {
        EXPECT_EQ(chooseSeekMode(10000, sync, last), expected) << sync << ", " << last;
    }
}

}  // namespace
}  // namespace nuvorel::test
