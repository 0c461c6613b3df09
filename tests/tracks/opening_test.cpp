// What the video and audio tracks share: names, states, refusals and the codec connection.
#include <filesystem>

#include "nuvorel/KrCommonTrack.h"
#include "nuvorel/hw_post_processing.h"
#include "support/allocation_watch.h"
#include "tracks/file_types.h"
#include "tracks/fixtures.h"
#include "tracks/scripted_file.h"

using namespace android;

namespace nuvorel::test {
namespace {

TEST(FileTypes, EachUserKnowsItsOwnExtensions) {
    // The numbers are the file types that each set of extensions yields, with 0 for a refusal.
    // Case is ignored and what follows the last dot counts, so a bare "mp4", a dot in a directory
    // name and an overlong extension all fail. The sets differ: "jpeg" is an image for a track but
    // not for thumbnails.
    const struct {
        const char* path;
        uint32_t video, audio, image, thumbnails;
    } kCases[] = {
        {"a.3GA", 1, 1, 0, 1},
        {"a.b.3g2", 1, 1, 0, 1},
        {"a.DivX", 8, 8, 0, 8},
        {"a.webm", 9, 9, 0, 9},
        {"song.Mp3", 13, 13, 0, 13},
        {"x.M4V", 10, 0, 0, 10},
        {"a.JPG", 0, 0, 16, 16},
        {"a.jpeg", 0, 0, 16, 0},
        {"a.png", 0, 0, 17, 17},
        {"a.bmp", 0, 0, 0, 18},
        {"mp4", 0, 0, 0, 0},
        {"a.mp4/b", 0, 0, 0, 0},
        {"a.mp4mp4mp4mp4mp4", 0, 0, 0, 0},
    };
    for (const auto& test : kCases) {
        for (const auto& [set, expected] : {std::pair(kVideoTrackExtensions, test.video),
                                            {kAudioTrackExtensions, test.audio},
                                            {kImageTrackExtensions, test.image},
                                            {kThumbnailExtensions, test.thumbnails}}) {
            // The type starts with a real value, so that a refusal is seen to overwrite it with 0
            // instead of leaving it alone.
            krFileType type = KR_FILE_OGG;
            EXPECT_EQ(getFileType(test.path, set, &type), expected != 0 ? kSuccess : kNoUsableStream) << test.path;
            EXPECT_EQ(type, expected) << test.path;
        }
    }
}

TEST(CodecConnection, TheFirstUserConnectsAndTheLastDisconnects) {
    // A disconnect without a user must not push the count below zero, or the connects that follow
    // would not open the service.
    KrCommonTrack::disconnectOMXClient();
    EXPECT_FALSE(KrCommonTrack::getOMXInterface());
    KrCommonTrack::connectOMXClient();
    KrCommonTrack::connectOMXClient();
    // Two users share one connection. After the first leaves, the service still counts one and the
    // interface remains available.
    KrCommonTrack::disconnectOMXClient();
    EXPECT_EQ(host::codecServiceConnections(), 1);
    EXPECT_TRUE(KrCommonTrack::getOMXInterface());
    KrCommonTrack::disconnectOMXClient();
    EXPECT_EQ(host::codecServiceConnections(), 0);
    EXPECT_FALSE(KrCommonTrack::getOMXInterface());
}

// One row of values lets the same tests run for the video and the audio track. The played types
// are written in mixed or upper case, so opening them also shows that case does not matter.
struct Kind {
    const char* name;
    iKrTrack* (*make)();
    const char* played;
    const char* unknown;
    const char* ofOtherKind;
};

class Opening : public TrackTest, public testing::WithParamInterface<Kind> {
protected:
    // The fixture is built anew for each test, so a test body starts with a track that has never
    // been opened.
    TrackPtr track{GetParam().make()};
    KrMediaInfo info{};
};

INSTANTIATE_TEST_SUITE_P(
    Tracks, Opening,
    testing::Values(Kind{"Video", iKrTrack::getVideoTrackObject, "VIDEO/AVC", "video/hevc", MEDIA_MIMETYPE_AUDIO_AAC},
                    Kind{"Audio", iKrTrack::getAudioTrackObject, "Audio/MPEG", "audio/opus", MEDIA_MIMETYPE_VIDEO_AVC}),
    [](const auto& test) { return test.param.name; });

TEST_P(Opening, RefusesFilesThatCannotBeRead) {
    // The text file is refused by its extension. The last file has a fitting name, so it is its
    // contents that fail, with the same code as a missing file.
    const std::pair<std::string, uint32_t> kCases[] = {{scratchPath("missing.mp4"), kMissingResource},
                                                       {scratchFile("a.txt", randomBytes(99)), kNoUsableStream},
                                                       {scratchFile("a.mp4", Bytes(999, 7)), kMissingResource}};
    for (const auto& [path, result] : kCases) {
        EXPECT_EQ(track->init(path.c_str()), result) << path;
        EXPECT_EQ(track->getMediaProperties(path.c_str(), &info), result) << path;
        EXPECT_FALSE(track->isAlive());
    }
    EXPECT_EQ(track->init(nullptr), kMissingResource);
}

TEST_P(Opening, RefusesStreamsThatCannotBePlayed) {
    ScriptedFile file({makeFormat(GetParam().played)});
    const char* path = file.path.c_str();
    // The script's fields are read anew at each init, which is why they can be changed between
    // calls on the same path.
    file.hasDecoder = false;
    EXPECT_EQ(track->init(path), kCodecNotCreated);

    // There is still no decoder here, so this also fixes the order: protection is reported ahead
    // of the missing codec.
    file.isProtected = true;
    EXPECT_EQ(track->init(path), kProtectedContent);
    EXPECT_EQ(track->getMediaProperties(path, &info), kProtectedContent);

    file.isProtected = false;
    // A playable stream in second place does not help, because init looks at the first one of its
    // kind. Reading the properties still succeeds and marks the unknown codec as invalid.
    file.streams = {makeFormat(GetParam().unknown), makeFormat(GetParam().played)};
    EXPECT_EQ(track->init(path), kNoUsableStream) << "only the first stream counts";
    EXPECT_EQ(track->getMediaProperties(path, &info), kSuccess);
    EXPECT_EQ(info.video.codecType, KR_VIDEO_CODEC_INVALID);
    EXPECT_EQ(info.audio.codecType, KR_AUDIO_CODEC_INVALID);

    file.streams = {makeFormat(GetParam().ofOtherKind)};
    EXPECT_EQ(track->init(path), kNoUsableStream);
    file.streams = {makeFormat("text/3gpp-tt")};
    EXPECT_EQ(track->getMediaProperties(path, &info), kNoUsableStream);
    EXPECT_FALSE(track->isAlive());
}

TEST_P(Opening, KeepsToItsStatesAndOpensAgain) {
    ScriptedFile file({makeFormat(GetParam().ofOtherKind), makeFormat(GetParam().played)});
    // The second round repeats the checks on the same track, so deInit has to bring back the
    // unopened state, including the unknown file type.
    for (int opening = 0; opening < 2; ++opening) {
        LentFrame frame(*track);
        uint32_t word = 1;
        EXPECT_EQ(frame.decode(), kWrongState);
        EXPECT_EQ(track->setSeekMode(EXACT_FRAME, 0), kWrongState);
        EXPECT_EQ(track->deInit(), kWrongState);
        track->getCurFileType(&word);
        EXPECT_EQ(word, KR_FILE_UNKNOWN);

        ASSERT_EQ(track->init(file.path.c_str()), kSuccess);
        EXPECT_EQ(track->init(file.path.c_str()), kWrongState);
        EXPECT_EQ(track->releaseDecodedBuffer(&word), kWrongState);
        EXPECT_EQ(track->getMediaProperties(file.path.c_str(), &info), kSuccess);
        track->getCurFileType(&word);
        EXPECT_EQ(word, KR_FILE_3GP);
        track->getLastDecodedTimeStamp(&word);
        EXPECT_EQ(word, 0U);

        // The steps are one frame, a success without a buffer, an error, and another frame; the
        // empty queue then means the end. They are filled in again in each round because reading
        // uses them up.
        file.steps = {Step::frame(40), {OK}, {ERROR_IO}, Step::frame(80)};
        ASSERT_EQ(frame.decode(), kSuccess);
        EXPECT_EQ(copyOf(frame.bytes()), Bytes(6, 40));
        EXPECT_EQ(frame.decode(), kSuccess);
        // A read that succeeds without a buffer counts as a decoded frame with no data, so callers
        // must check the pointer as well as the result.
        EXPECT_EQ(frame.data(), nullptr);
        EXPECT_EQ(frame.decode(), kDecodeFailed);
        // An error does not end the stream: the next call goes on with the next step.
        EXPECT_EQ(frame.decode(), kSuccess);
        EXPECT_EQ(frame.decode(), kEndOfStream);
        track->getLastDecodedTimeStamp(&word);
        // Reaching the end keeps the time of the last frame, 80.
        EXPECT_EQ(word, 80U);
        EXPECT_EQ(track->deInit(), kSuccess);
    }
    // The seek that was refused before init must not be remembered and passed on to the source
    // later.
    EXPECT_THAT(file.seeks, testing::IsEmpty());
}

TEST_P(Opening, SurvivesTruncatedFilesAndLeavesNothingOpen) {
    const std::string sources = "-f lavfi -i testsrc2=s=64x48:d=1 -f lavfi -i sine=d=1 ";
    const size_t descriptors = openDescriptorCount();
    size_t frames = 0;
    // With faststart the index stands at the front of the MP4, so a file cut in the middle can
    // still open and play some frames. Both files hold video and audio, which gives either kind of
    // track something to read.
    for (const std::string& whole :
         {makeMedia("a.mp4", sources + "-movflags faststart"), makeMedia("a.avi", sources)}) {
        const size_t size = std::filesystem::file_size(whole);
        // The cuts run from an empty file to seven eighths; the whole file is not tried.
        for (size_t eighths = 0; eighths < 8; ++eighths) {
            const uint32_t result = track->init(cutShort(whole, size * eighths / 8).c_str());
            EXPECT_THAT(result, testing::AnyOf(kSuccess, kMissingResource, kNoUsableStream, kCodecNotCreated));
            // After a refusal the track is still closed, so the next round may call init without a
            // deInit.
            if (result != kSuccess) continue;
            LentFrame frame(*track);
            while (frame.decode() == kSuccess) ++frames;
            EXPECT_EQ(track->deInit(), kSuccess);
        }
    }
    // Without this the test would also pass if no cut file ever opened.
    EXPECT_GT(frames, 0U);
    EXPECT_EQ(openDescriptorCount(), descriptors);
}

TEST_P(Opening, TheFactoryAnswersNullWithoutMemory) {
    failEachAllocation([](const AllocationWatch& watch) {
        const TrackPtr made(GetParam().make());
        // The comparison works in both directions: null must mean that an allocation was refused,
        // and a refusal must give null.
        EXPECT_EQ(made == nullptr, watch.failed());
    });
}

using VideoOpening = TrackTest;

TEST_F(VideoOpening, StaysOpenWithoutASurface) {
    const ScriptedFile file({makeFormat(MEDIA_MIMETYPE_VIDEO_AVC)}, {Step::frame(0)});
    std::vector<TrackPtr> holders;
    // Four open tracks are kept alive while a fifth is opened. Its init reports a missing
    // resource, yet the track is open: it decodes and needs its deInit. The holders never decode,
    // so the single scripted frame is left for the fifth.
    for (int i = 0; i < 4; ++i) holders.push_back(openVideo(file.path));
    const TrackPtr track(iKrTrack::getVideoTrackObject());
    EXPECT_EQ(track->init(file.path.c_str()), kMissingResource);
    EXPECT_EQ(LentFrame(*track).decode(), kSuccess);
    EXPECT_EQ(track->deInit(), kSuccess);
}

TEST_F(VideoOpening, RefusesAPathThatItCannotKeep) {
    const ScriptedFile file({makeFormat(MEDIA_MIMETYPE_VIDEO_AVC)});
    const TrackPtr track(iKrTrack::getVideoTrackObject());
    EXPECT_EQ(track->init(underLongPath(file.path).c_str()), kMissingResource);
    uint32_t time = 7;
    EXPECT_EQ(track->getPreviousIFrameTimeStamp(&time), kMissingResource);
    // On failure the output is left untouched, so the 7 is still there.
    EXPECT_EQ(time, 7U);
}

}  // namespace
}  // namespace nuvorel::test
