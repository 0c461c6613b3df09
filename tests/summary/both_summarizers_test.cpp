// What auto-edit and the procedural summarizer have in common.
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "clips.h"
#include "nuvorel/WYVideoSummary.h"
#include "nuvorel/host/media.h"
#include "nuvorel/iWYAutoEdit.h"
#include "nuvorel/transcode_framework.h"
#include "services/scope_exit.h"
#include "summary/analysis_frame.h"
#include "support/allocation_watch.h"
#include "support/command.h"
#include "tracks/track_owner.h"

namespace nuvorel::test {
namespace {

using ::testing::_;
using ::testing::AnyOf;
using ::testing::ElementsAre;

// The base class creates the 2-D block for each test object and destroys it with that object, so a
// test that replaces WyHwPostProcess has to put the pointer back itself.
class BothSummarizers : public WithPostProcessing {};

/// A thread that has been joined can stay listed for a moment, so this waits for the workers' names to go.
void expectNoWorkersLeft() {
    const auto anyWorker = [] {
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::string name;
            // A thread may end between the listing and the open. The read then fails and the entry
            // is passed over instead of counting as a worker.
            if (std::ifstream(task.path() / "comm") >> name && name.starts_with("VS")) return true;
        }
        return false;
    };
    // Waits at most 3000 times 10 ms, about 30 seconds, and leaves as soon as no worker is listed.
    for (int tries = 0; tries < 3000 && anyWorker(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(anyWorker());
}

/// The real decoder, except that read number `failing`, counted from 1, answers `status` and uses its seek up.
class TroubledDecoder : public android::MediaSource {
public:
    TroubledDecoder(android::sp<MediaSource> real, int failing, android::status_t status)
        : real_(std::move(real)), untilFailure_(failing), status_(status) {}

    android::status_t start(android::MetaData* parameters) override { return real_->start(parameters); }
    android::status_t stop() override { return real_->stop(); }
    android::sp<android::MetaData> getFormat() override { return real_->getFormat(); }
    android::status_t read(android::MediaBuffer** buffer, const ReadOptions* options) override {
        *buffer = nullptr;
        // The count is lowered before the test, so with 13 the first twelve reads reach the real
        // decoder and the thirteenth answers the status. After that the count is negative and
        // reads go through again, so the trouble comes once per decoder.
        return --untilFailure_ == 0 ? status_ : real_->read(buffer, options);
    }

private:
    android::sp<MediaSource> real_;
    int untilFailure_;
    android::status_t status_;
};

host::ScopedMediaSubstitutes troubleAt(int read, android::status_t status) {
    // The read number and the status are captured by value because the callback runs after this
    // function has returned. Each decoder made gets a countdown of its own, and callers hold the
    // returned object for as long as the trouble should last.
    return host::ScopedMediaSubstitutes({.codec = [=](const host::CodecRequest& request) {
        return android::sp<android::MediaSource>(new TroubledDecoder(host::makeCodec(request), read, status));
    }});
}

TEST_F(BothSummarizers, StartChunksJustAfterTheCuts) {
    // The clip has 200 frames, 5 a second for 40 s. The intervals therefore give a sync frame at
    // every picture, one every 2 s, and a single one at the start, so the cuts must be found
    // wherever the sync frames lie.
    for (const int syncInterval : {1, 10, 200}) {
        SCOPED_TRACE(syncInterval);
        Storyboard input;
        input.add(kVideoElement, threeScenes(syncInterval), 0, kScenesLength);

        const Outcome edited = autoEdit(input, 10000);
        // Stops the test on a mismatch, because the next line dereferences the summary, which is
        // null after a failed run.
        ASSERT_THAT(edited.pieces(), ElementsAre(startsAfter(kFirstCut), startsAfter(kSecondCut)));
        EXPECT_EQ(edited.summary->full_movie_dur, 10000U);
        // Here the opening always counts as a cut.
        const Outcome procedural = summarizeProcedurally(input, 15000);
        ASSERT_THAT(procedural.pieces(), ElementsAre(startsAfter(0), startsAfter(kFirstCut), startsAfter(kSecondCut)));
        EXPECT_EQ(procedural.summary->full_movie_dur, 15000U);
    }
}

TEST_F(BothSummarizers, MakeSummariesThatExport) {
    const std::string scenes = threeScenes();
    Storyboard input;
    input.add(kVideoElement, scenes, 0, kScenesLength);
    input.add(kVideoElement, scenes, 20'000, 35'000);
    VT_file_properties request{};
    request.vid_bitrate = 256;
    request.framerate = 15;
    request.vcodec_type = VT_VIDEO_H264;
    request.acodec_type = VT_AUDIO_AAC;
    request.outputWidth = 96;
    request.outputHeight = 64;
    const std::string output = scratchPath("summary.mp4");
    // The braced list is evaluated whole, so both summaries exist before the first export. Both
    // exports write to the same path, and each is measured before the next one replaces it.
    for (const Outcome& outcome : {autoEdit(input, 21'000), summarizeProcedurally(input, 21'000)}) {
        ASSERT_EQ(outcome.result, kSuccess);
        EXPECT_EQ(outcome.summary->full_movie_dur, 21'000U);
        ASSERT_EQ(VT_Edit(outcome.summary.get(), output.c_str(), &request), kSuccess);
        // Allows two output frames of rounding for each piece: at 15 frames a second, three pieces
        // may be off by 0.4 s in total.
        EXPECT_NEAR(std::stod(probe(output, "v", "stream=duration").at(0)), 21,
                    2.0 / request.framerate * outcome.summary->num_elements);
    }
}

TEST_F(BothSummarizers, GoOnAfterAFormatChangeButNotAfterADecoderError) {
    Storyboard input;
    // The window from 20 s to 40 s holds only the cut at 27.6 s. Auto-edit thus gives one piece,
    // while the procedural run adds one for the window's opening.
    input.add(kVideoElement, threeScenes(1), 20'000, kScenesLength);
    // Read 1 brings the change before any picture has been decoded, read 13 in the middle of the
    // run.
    for (const int read : {1, 13}) {
        const auto trouble = troubleAt(read, android::INFO_FORMAT_CHANGED);
        EXPECT_THAT(autoEdit(input, 4000).pieces(), ElementsAre(startsAfter(kSecondCut)));
        EXPECT_THAT(summarizeProcedurally(input, 10000).pieces(),
                    ElementsAre(startsAfter(20'000), startsAfter(kSecondCut)));
    }
    {
        // The block ends this substitution before the next one is set up.
        const auto trouble = troubleAt(13, android::UNKNOWN_ERROR);
        EXPECT_EQ(autoEdit(input, 4000).result, kDecodeFailed);
        EXPECT_EQ(summarizeProcedurally(input, 4000).result, kDecodeFailed);
    }
    // Here the two differ: auto-edit answers with a code of its own for a malformed stream, while
    // the procedural run still succeeds.
    const auto trouble = troubleAt(13, android::ERROR_MALFORMED);
    EXPECT_EQ(autoEdit(input, 4000).result, kMalformedStream);
    EXPECT_EQ(summarizeProcedurally(input, 4000).result, kSuccess);
}

TEST_F(BothSummarizers, NameTheDecodersLayoutToTheBlock) {
    // The pointer is saved in the capture, before the replacement below, and comes back however
    // the test ends.
    const ScopeExit restore([real = WyHwPostProcess] { WyHwPostProcess = real; });
    // Static because the replacement must convert to a plain function pointer, which a lambda with
    // captures cannot do.
    static int32_t named = 0;
    WyHwPostProcess = [](HwPPHandle*, char*, char*, uint32_t, int32_t fourcc, auto...) -> mmBool {
        named = fourcc;
        return 1;
    };
    const TrackPtr track(iKrTrack::getVideoTrackObject());
    KrVideoMediaInfo info{};
    // The replacement never touches the pixels, so one byte can serve as both picture and output.
    uint8_t pixel = 0;
    // The colour format starts at 0 and grows by one each round, so formats 0 to 3 are checked in
    // this order, and 0 and 2 share a layout.
    for (const HwPPFourcc expected : {HWPP_FOURCC_NV12, HWPP_FOURCC_YU12, HWPP_FOURCC_NV12, HWPP_FOURCC_TV12}) {
        EXPECT_TRUE(convertForAnalysis(*track, info, &pixel, {16, 16}, &pixel));
        EXPECT_EQ(named, expected) << info.colorFormat;
        ++info.colorFormat;
    }
}

TEST_F(BothSummarizers, TakeAWindowThatReachesBeyondTheFile) {
    Storyboard input;
    input.add(kVideoElement, threeScenes(), 20'300, kScenesLength + 5000);
    EXPECT_THAT(autoEdit(input, 4000).pieces(), ElementsAre(startsAfter(kSecondCut)));
    EXPECT_THAT(summarizeProcedurally(input, 10000).pieces(),
                ElementsAre(startsAfter(20'300), startsAfter(kSecondCut)));
}

TEST_F(BothSummarizers, AnswerMissingAndBrokenClipsWithACode) {
    Bytes cut = readFile(threeScenes());
    cut.resize(cut.size() / 2);
    for (const std::string& path : {scratchPath("missing.mp4"), scratchFile("cut.mp4", cut),
                                    scratchFile("noise.mp4", randomBytes(5000)), std::string(2000, 'x')}) {
        Storyboard input;
        input.add(kVideoElement, path, 0, kScenesLength);
        const Outcome edited = autoEdit(input, 5000);
        // Auto-edit's code may differ with the kind of damage, so any of three is accepted,
        // whereas the procedural run has one code for all four paths.
        EXPECT_THAT(edited.result, AnyOf(kMissingResource, kNoUsableStream, kInvalidHandle));
        const Outcome procedural = summarizeProcedurally(input, 5000);
        EXPECT_EQ(procedural.result, kDecodeFailed);
        EXPECT_FALSE(edited.summary || procedural.summary);
    }
    EXPECT_EQ(host::codecServiceConnections(), 0);
}

TEST_F(BothSummarizers, DoNotScoreAFrameThatWasNotConverted) {
    Storyboard input;
    input.add(kVideoElement, threeScenes(), 0, kScenesLength);
    const ScopeExit restore([real = WyHwPostProcess] { WyHwPostProcess = real; });
    using Convert = decltype(WyHwPostProcess);
    // Conversion can fail in two ways: there is no function to call, or the function reports 0.
    // Both must end the run.
    for (const Convert convert : {Convert(nullptr), Convert([](auto...) -> mmBool { return 0; })}) {
        WyHwPostProcess = convert;
        EXPECT_EQ(autoEdit(input, 5000).result, kDecodeFailed);
        EXPECT_EQ(summarizeProcedurally(input, 5000).result, kDecodeFailed);
    }
}

TEST_F(BothSummarizers, CopyWhatAPieceNeedsOfItsItem) {
    Storyboard input;
    input.rsln_parm = 4;
    input.IsAaPreview = 1;
    // Both items are added before the loop body runs, so the first pointer has to stay valid
    // through the second add.
    for (sElement* item : {&input.add(kVideoElement, threeScenes(), 0, kScenesLength),
                           &input.add(kImageElement, "still.jpg", 0, 3000)}) {
        item->aud_file_path1 = input.keep(std::string(1500, 'a'));
        item->applicationStrings[1] = input.keep("title");
        item->kenBurnsEnd.y2 = 77;
        item->split_replace_seq = 5;
        item->reserved1[0] = 6;
        input.addEdit(*item, 1, 43);
        input.addEdit(*item, 6, 2, 1);
        input.addEdit(*item, 7, 45);
    }
    // A piece that is not complete lacks the sound path, the strings and the Ken Burns values.
    // Only the procedural run's video piece is like that; its image piece is complete.
    const auto check = [&](const sElement& piece, const sElement& source, bool complete, uint32_t firstEffect) {
        EXPECT_STREQ(piece.pcInpFileName, source.pcInpFileName);
        // The piece must own a copy of the name, not share the source's pointer.
        EXPECT_NE(piece.pcInpFileName, source.pcInpFileName);
        // The 1500 characters given above come back cut to 1023.
        EXPECT_STREQ(piece.aud_file_path1, complete ? std::string(1023, 'a').c_str() : nullptr);
        EXPECT_STREQ(piece.applicationStrings[1], complete ? "title" : nullptr);
        EXPECT_EQ(piece.kenBurnsEnd.y2, complete ? 77 : 0);
        EXPECT_EQ(piece.split_replace_seq, 5U);
        // One comparison covers two fields that must be zero: the reserved value 6 set on the
        // source is not carried over.
        EXPECT_EQ(piece.reserved1[0] + piece.end_time_in_storyboard, 0U);
        // Of the three edits given, 1 and 7 are kept and 6 is dropped. A failure here leaves only
        // this lambda, before the list is followed.
        ASSERT_EQ(piece.psEditList->No_of_operations, 2U);
        EXPECT_THAT(*piece.psEditList->first, ::testing::FieldsAre(1, firstEffect, 0, 0, _, 80));
        EXPECT_THAT(*piece.psEditList->first->next, ::testing::FieldsAre(7, 45, 0, 0, nullptr, 80));
    };
    for (const bool procedural : {true, false}) {
        const Outcome outcome = procedural ? summarizeProcedurally(input, 4000) : autoEdit(input, 4000);
        ASSERT_EQ(outcome.result, kSuccess);
        ASSERT_EQ(outcome.summary->num_elements, 2U);
        EXPECT_EQ(outcome.summary->rsln_parm, 4U);
        EXPECT_EQ(outcome.summary->IsAaPreview, 1);
        const sElement& video = *outcome.summary->pVideoElements;
        check(video, *input.pVideoElements, !procedural, procedural ? 0 : 43);
        check(*video.next, *input.pVideoElements->next, true, procedural ? 0 : 43);
    }
}

TEST_F(BothSummarizers, ReportEveryFailedAllocation) {
    Storyboard input;
    input.addEdit(input.add(kVideoElement, threeScenes(), 0, 3000), 1, 1);
    input.add(kImageElement, "still.jpg", 0, 3000).aud_file_path1 = input.keep("sound.wav");
    input.addMusic(makeMedia("music.wav", "-f lavfi -i sine=d=0.1"), 0, 100);
    input.addNarration(2000, 2500);
    for (const bool procedural : {true, false}) {
        const auto run = [&] { return procedural ? summarizeProcedurally(input, 2500) : autoEdit(input, 2500); };
        const Pieces expected = run().pieces();
        ASSERT_FALSE(expected.empty());
        // Event queues and face finders can be done without.
        failEachAllocation([&](const AllocationWatch& watch) {
            const Outcome outcome = run();
            // A run may survive a failed allocation, but then its pieces must equal those of the
            // undisturbed run. A run that fails must hand out none.
            EXPECT_EQ(outcome.pieces(), outcome.result == kSuccess ? expected : Pieces());
            // An error code is accepted only if an allocation really failed.
            EXPECT_TRUE(outcome.result == kSuccess || watch.failed());
        });
    }
    EXPECT_EQ(host::codecServiceConnections(), 0);
}

TEST_F(BothSummarizers, StopAtAnyMoment) {
    Storyboard input;
    input.add(kVideoElement, threeScenes(), 0, 20000);
    input.add(kVideoElement, input.pVideoElements->pcInpFileName, 20000, kScenesLength);
    input.addMusic(makeMedia("music.wav", "-f lavfi -i sine=d=4"), 0, 4000);
    std::mt19937 random(3);
    const auto stoppedAtRandom = [&](auto run, auto stop) {
        // The limit doubles from 100 microseconds up to 102.4 ms, so early and late stops both
        // turn up. The delay is drawn in the capture, on the calling thread, so the generator is
        // never shared.
        const std::jthread stopper([&, delay = std::chrono::microseconds(random() % (100 << random() % 11))] {
            std::this_thread::sleep_for(delay);
            EXPECT_EQ(stop(), 1);
        });
        // The stopper is joined after the run has its result and before this returns, so the
        // caller can delete the instance without a stop still pending.
        return run();
    };
    const size_t descriptors = openDescriptorCount();
    for (int round = 0; round < 15; ++round) {
        const AllocationWatch watch;
        iWYAutoEdit* service = iWYAutoEdit::createInstanceAutoEdit();
        service->setConfig(&input, 8000, 0, 0);
        uint32_t result =
            stoppedAtRandom([&] { return service->startProcessing(); }, [&] { return service->stopProcessing(); });
        // The temporary pointer frees the summary. A stop that comes too late leaves a success
        // with a summary; otherwise there is none and the code is kStopped.
        EXPECT_EQ(result, StoryboardPtr(service->Get_Video_Summary()) ? kSuccess : kStopped);
        iWYAutoEdit::deleteInstanceAutoEdit(service);

        VideoSummarizerInstance* instance = get_instance_summarizer();
        result = stoppedAtRandom([&] { return Set_And_Start_Video_Summarizer(&input, 8000, 50, instance); },
                                 [&] { return Stop_Video_Summarizer(instance); });
        // A stop that comes first has the run refused.
        StoryboardPtr summary(Get_Video_Summary(instance));
        // Three endings are allowed: no summary means stopped, one with pieces means success, and
        // an empty one goes with kInvalidHandle.
        EXPECT_EQ(result, !summary ? kStopped : summary->num_elements != 0 ? kSuccess : kInvalidHandle);
        // The summary has to be freed before the live blocks are counted.
        summary.reset();
        Delete_Video_Summarizer_Instance(&instance);
        EXPECT_EQ(watch.liveBlocks(), 0U);
    }
    EXPECT_EQ(openDescriptorCount(), descriptors);
    EXPECT_EQ(host::codecServiceConnections(), 0);
    expectNoWorkersLeft();
}

}  // namespace
}  // namespace nuvorel::test
