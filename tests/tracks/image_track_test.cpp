/*
 * Opens generated stills through iKrTrack and checks the frames, times and result codes that come
 * back. A track takes its output size, PNG mode and pan as settings, then init, then any number of
 * decodes, and deInit before it can open again. Most pictures are compared with a reference that
 * is rendered from the same file by a filter string, and a few must equal other frames byte for
 * byte. PSNR limits allow for different scalers, while equality is kept for pictures that come
 * from the same code.
 */
#include "nuvorel/KrAssetBridge.h"
#include "nuvorel/host/asset_package.h"
#include "nuvorel/wys_util.h"
#include "support/allocation_watch.h"
#include "tracks/fixtures.h"

using testing::ElementsAre;
using testing::FieldsAre;

namespace nuvorel::test {
namespace {

/// @return the first `bytes` of the next frame; nothing when there is none.
Bytes nextBytes(iKrTrack& track, size_t bytes) {
    // The copy is made while the frame object still exists, since the span points into memory that
    // the frame was lent. A failed decode gives an empty result, so callers that compare two
    // results must first rule out that both are empty.
    LentFrame frame(track);
    return frame.decode() == kSuccess ? copyOf({frame.data(), bytes}) : Bytes();
}

// The size is that of a 4:2:0 picture: 160 x 120 gives 19200 bytes of luma and 9600 of chroma,
// 28800 in all. A JPEG frame reports more than this, so the length cannot be taken from the frame.
Bytes nextPicture(iKrTrack& track, size_t width, size_t height) {
    return nextBytes(track, width * height * 3 / 2);
}

/// From the whole picture to its central half, in ten frames.
KrKenburnConfigInfo zoomIn(uint32_t width, uint32_t height, uint32_t startTime = 0) {
    // The last rectangle runs from -160 to 480, which is 640 across against the 320 of the first
    // one. The picture is thus drawn at twice its size and the window sees the middle half of each
    // side. The rectangles stay in 320 x 240 units whatever width and height are passed.
    return {startTime, 334, width, height, {0, 0, 320, 240}, {0, 0, 320, 240}, {-160, -120, 480, 360}, 1};
}

TEST(ImageTrack, AJpegIsTheSamePictureThirtyTimesASecond) {
    // Tag 6 must come back as 90 degrees, with the output size still 160 x 120 and not swapped.
    const std::string path = withOrientation(makeStill("a.jpg", 400, 300), 6);
    const TrackPtr track = openStill(path, 160, 120);
    uint32_t width = 0, height = 0, orientation = 0;
    track->getImageOutputProperties(&width, &height, &orientation);
    EXPECT_THAT(std::tie(width, height, orientation), FieldsAre(160, 120, 90));
    EXPECT_EQ(track->releaseDecodedBuffer(&width), kWrongState);
    EXPECT_EQ(track->init(path.c_str()), kWrongState);

    const Bytes reference = filteredStill(path, "scale=160:120");
    // The file goes away before the first decode, so init must already have read what the frames
    // need. The reference has to be rendered above this line for the same reason.
    wy_remove_file(path.c_str());
    LentFrame frame(*track);
    std::vector<uint32_t> times;
    for (int i = 0; i < 3; ++i) {
        // The seek is accepted but must not move the clock of a still: the times below go on from
        // 33 as if it had not been asked for.
        track->setSeekMode(EXACT_FRAME, 5000);
        ASSERT_EQ(frame.decode(), kSuccess);
        EXPECT_EQ(frame.size(), 160U * 120 * 2);
        EXPECT_GT(psnrDb(reference, {frame.data(), reference.size()}), 30);
        times.push_back(frame.time());
    }
    ASSERT_EQ(frame.generateForTransition(), kSuccess);
    times.push_back(frame.time());
    // Times are the frame count times 100 / 3, cut to whole milliseconds: 1, 2 and 3 give 33, 66
    // and 100, where adding 33 each time would give 99. The transition frame lands on count 5, 500
    // / 3 = 166, so it moves the clock by two steps.
    EXPECT_THAT(times, ElementsAre(33, 66, 100, 166));
}

TEST(ImageTrack, ANewOutputSizeIsFollowedAtAnyTime) {
    for (const char* name : {"a.jpeg", "a.png"}) {
        const std::string path = makeStill(name, 400, 300);
        const TrackPtr track = openStill(path, 320, 240);
        // One track goes through all the sizes, including a return to its first one, while the
        // expected picture comes from a freshly opened track. Equality therefore shows that
        // nothing of the previous size is left.
        for (const auto& [width, height] : {std::pair(320, 180), {320, 240}, {64, 48}}) {
            track->setImageOutputProperties(width, height);
            const Bytes expected = nextPicture(*openStill(path, width, height), width, height);
            ASSERT_FALSE(expected.empty());
            EXPECT_TRUE(nextPicture(*track, width, height) == expected) << name << " at " << width << "x" << height;
        }
    }
}

TEST(ImageTrack, ColourPngsComeCloseToFfmpegsScalingAtEveryCall) {
    // The formats cover alpha, 16 bits a channel and both together, and the last option makes the
    // PNG interlaced. The odd size of 201 x 151 keeps the scaling ratio uneven.
    for (const char* options : {"", "-pix_fmt rgba", "-pix_fmt rgb48be", "-pix_fmt rgba64be", "-flags +ildct"}) {
        const std::string path = makeStill("a.png", 201, 151, options);
        const TrackPtr track = openStill(path, 320, 240);
        const Bytes picture = nextPicture(*track, 320, 240);
        EXPECT_GT(psnrDb(filteredStill(path, "scale=320:240"), picture), 30) << options;
        LentFrame frame(*track);
        ASSERT_EQ(frame.decode(), kSuccess);
        // A PNG gives the same bytes again and its time stays 0, unlike a JPEG, whose clock
        // advances. Comparing the whole frame also fixes its size at exactly one 4:2:0 picture.
        EXPECT_TRUE(copyOf(frame.bytes()) == picture);
        EXPECT_EQ(frame.time(), 0U);
    }
}

TEST(ImageTrack, RawRowsAreThePngsOwn) {
    // The flag tells whether the default mode can convert the format. Grey and one-bit PNGs are
    // refused there and can be had as raw rows only, on the same open track.
    for (const auto& [pixelFormat, converts] : {std::pair("rgba", true), {"gray", false}, {"monob", false}}) {
        const std::string path = makeStill("a.png", 40, 30, std::string("-pix_fmt ") + pixelFormat);
        const TrackPtr track = openStill(path, 16, 12);
        EXPECT_EQ(LentFrame(*track).decode(), converts ? kSuccess : kMissingResource) << pixelFormat;

        track->setPNGDecodeMode(KR_PNG_RAW_ROWS);
        const Bytes rows = decodeVideo(path, pixelFormat);
        LentFrame frame(*track);
        ASSERT_EQ(frame.decode(), kSuccess);
        // The length comes from the reference, because the reported size follows the output size:
        // 16 x 12 x 4 = 768, while the rgba rows of a 40 x 30 PNG take 4800 bytes.
        EXPECT_EQ(copyOf({frame.data(), rows.size()}), rows) << pixelFormat;
        EXPECT_EQ(frame.size(), 16U * 12 * 4);
        uint32_t width = 0, height = 0, orientation = 1;
        track->getPNGImageOutputProperties(&width, &height, &orientation);
        EXPECT_THAT(std::tie(width, height, orientation), FieldsAre(40, 30, 0));
    }
}

TEST(ImageTrack, APackagedPngIsReadFromThePackage) {
    const std::string path = makeStill("icon.png", 20, 10, "-pix_fmt rgba");
    host::AssetPackage package;
    ASSERT_TRUE(package.add("soundscene_share/icon.png", readFile(path), host::AssetPackage::Storage::kCompressed));
    KrLoadAssetManager(package.manager());
    const Bytes rows = decodeVideo(path, "rgba");
    // The reference rows are decoded before this point, so that a refused allocation can hit the
    // track but not the expected value.
    failEachAllocation([&](const AllocationWatch& watch) {
        const TrackPtr track(iKrTrack::getImageTrackObject());
        if (!track) return;
        track->setPNGDecodeMode(KR_PNG_RAW_ROWS);
        const bool opened = track->init("soundscene_share/icon.png") == kSuccess;
        EXPECT_EQ(opened, !watch.failed());
        EXPECT_EQ(nextBytes(*track, rows.size()), opened ? rows : Bytes());
    });
    // The manager was set globally and the package is a local, so it is withdrawn before the
    // package is destroyed.
    KrLoadAssetManager(nullptr);
}

TEST(ImageTrack, AStillThatCannotBeDecodedOpensButGivesNoFrame) {
    const std::string jpeg = makeStill("a.jpg", 64, 48);
    const std::string png = makeStill("a.png", 64, 48);
    // The results of init and of the first decode are listed apart because they need not agree: a
    // track may report an error from init and still be open. A decoding result of kWrongState
    // marks the cases where init left it closed, and deInit must then refuse as well.
    const struct {
        std::string path;
        uint32_t side, opening, decoding;
    } kCases[] = {
        {cutShort(jpeg, 80), 64, 0, kDecodeFailed},
        {jpeg, 0, 0, kDecodeFailed},
        {jpeg, 2882, kOutOfMemory, kOutOfMemory},
        {jpeg, 1U << 31, kOutOfMemory, kOutOfMemory},
        {scratchPath("missing.png"), 64, 10, kDecodeFailed},
        {cutShort(png, 200), 64, kDecodeFailed, kDecodeFailed},
        {makeMedia("large.png", "-f lavfi -i color=s=2000x1600,format=rgba -frames:v 1"), 64, kOutOfMemory,
         kDecodeFailed},
        {makeMedia("wide.png", "-f lavfi -i color=s=65540x2,format=rgb24 -frames:v 1"), 64, kSuccess, kMissingResource},
        {png, 2882, kSuccess, kOutOfMemory},
        {underLongPath(jpeg), 64, kMissingResource, kWrongState},
        {scratchFile("a.bmp", readFile(jpeg)), 64, kNoUsableStream, kWrongState},
    };
    // The count is compared while the track is still alive, so files have to be closed by init or
    // deInit and not by the destructor.
    const size_t descriptors = openDescriptorCount();
    const TrackPtr track(iKrTrack::getImageTrackObject());
    for (const auto& test : kCases) {
        SCOPED_TRACE(test.path);
        // What an earlier still has left behind must not be served.
        track->setImageOutputProperties(64, 64);
        track->init((test.path.ends_with("png") ? png : jpeg).c_str());
        ASSERT_EQ(LentFrame(*track).decode(), kSuccess);
        track->deInit();

        track->setImageOutputProperties(test.side, test.side);
        EXPECT_EQ(track->init(test.path.c_str()), test.opening);
        EXPECT_EQ(LentFrame(*track).decode(), test.decoding);
        EXPECT_EQ(track->deInit(), test.decoding == kWrongState ? kWrongState : kSuccess);
    }
    EXPECT_EQ(openDescriptorCount(), descriptors);
}

TEST(KenBurns, ThePanRunsToItsEndAndStaysThere) {
    const std::string path = makeStill("a.jpg", 640, 480);
    for (const uint32_t width : {320, 160}) {
        const uint32_t height = width * 3 / 4;
        const std::string scale = format("scale=%u:%u", width, height);
        const TrackPtr track = openStill(path, 320, 240);
        ASSERT_EQ(track->configureKenBurns(zoomIn(width, height)), kSuccess);
        std::vector<Bytes> frames;
        // Twelve frames go two beyond the pan: frame 0 is the whole picture, frame 9 the central
        // half, and 11 must equal 9. Frame 8 still differs from 9, so the pan does not end early.
        for (int i = 0; i < 12; ++i) frames.push_back(nextPicture(*track, width, height));
        EXPECT_GT(psnrDb(filteredStill(path, scale), frames[0]), 30);
        EXPECT_GT(psnrDb(filteredStill(path, "crop=iw/2:ih/2," + scale), frames[9]), 30);
        EXPECT_TRUE(frames[8] != frames[9] && frames[9] == frames[11]);

        // A start time, or a seek before the first frame, begins one frame ahead of its own.
        track->deInit();
        track->configureKenBurns(zoomIn(width, height, 200));
        track->init(path.c_str());
        EXPECT_TRUE(nextPicture(*track, width, height) == frames[4]);
        // Once the pan is under way a seek to 0 does not rewind it; the next picture is simply the
        // one after frames[4].
        track->setSeekMode(EXACT_FRAME, 0);
        EXPECT_TRUE(nextPicture(*track, width, height) == frames[5]);

        // The pan is not configured again here. Two equal pictures in a row show that nothing
        // moves any more.
        track->deInit();
        track->init(path.c_str());
        EXPECT_TRUE(nextPicture(*track, width, height) == nextPicture(*track, width, height)) << "deInit ends the pan";
    }
}

TEST(KenBurns, AWideThumbnailGetsBarsEvenInTheMiddleOfAPan) {
    const std::string path = makeStill("a.jpg", 640, 480);
    const TrackPtr track = openStill(path, 320, 240);
    track->configureKenBurns(zoomIn(320, 240));
    ASSERT_EQ(LentFrame(*track).decode(), kSuccess);
    track->configureKenBurns(zoomIn(320, 180));
    const Bytes picture = nextPicture(*track, 320, 180);
    // At a height of 180 a 4:3 picture is 240 wide, which leaves (320 - 240) / 2 = 40 columns on
    // either side. The comparison skips the left bar, and the first luma byte, inside it, must be
    // 0.
    EXPECT_GT(psnrDb(filteredStill(path, "scale=240:180"), columnsOf(picture, 320, 40, 240)), 30);
    EXPECT_EQ(picture.at(0), 0);
}

TEST(KenBurns, ImpossibleSetUpsAndExhaustedMemoryGiveResultCodes) {
    const std::string path = makeStill("a.jpg", 64, 48);
    KrKenburnConfigInfo endless = zoomIn(64, 48);
    endless.endTime = 0;
    for (const auto& [config, result] :
         {std::pair(endless, kBadArgument), {zoomIn(1922, 1080), kOutOfMemory}, {zoomIn(320, 30000), kOutOfMemory}}) {
        const TrackPtr track = openStill(path, 64, 48);
        // The result of the set-up is not looked at here: the code that counts is the one that the
        // next decode returns.
        track->configureKenBurns(config);
        EXPECT_EQ(LentFrame(*track).decode(), result);
    }

    failEachAllocation([&](const AllocationWatch& watch) {
        const TrackPtr track(iKrTrack::getImageTrackObject());
        if (!track) return;
        track->configureKenBurns(zoomIn(32, 24, 200));
        // A failure is accepted only if an allocation was refused. The second decode must then
        // succeed even when it was init that failed, so a lack of memory may not close the track
        // for good.
        if (track->init(path.c_str()) != kSuccess || LentFrame(*track).decode() != kSuccess) {
            EXPECT_TRUE(watch.failed());
            EXPECT_EQ(LentFrame(*track).decode(), kSuccess) << "the next call tries again";
        }
    });
}

}  // namespace
}  // namespace nuvorel::test
