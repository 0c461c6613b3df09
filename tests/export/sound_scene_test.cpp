/*
 * Exports still photographs with the sound scene switched on and checks the blinking icon, the
 * recording that goes with the picture, rotation, and refusals. The fixture serves one white icon
 * under both asset names, so the path that the export writes back tells which was chosen, and
 * brightness at a pixel tells whether it is drawn. A separate test checks the icon's conversion
 * and blending byte by byte.
 */
#include "export/transcode_framework/icon_blend.h"
#include "export_fixture.h"
#include "nuvorel/KrAssetBridge.h"
#include "nuvorel/host/asset_package.h"
#include "support/signal.h"

namespace nuvorel::test {
namespace {

using ::testing::ElementsAre;

constexpr const char* kUprightIcon = "soundscene_share/gallery_detail_ic_sound_scene.png";
constexpr const char* kTurnedIcon = "soundscene_share/gallery_detail_ic_sound_scene_90.png";

class SoundScene : public ExportTest {
protected:
    SoundScene() {
        const Bytes icon = readFile(makeMedia("icon.png", "-f lavfi -i color=white:s=96x96,format=rgba -frames:v 1"));
        EXPECT_TRUE(package_.add(kUprightIcon, icon) && package_.add(kTurnedIcon, icon));
        KrLoadAssetManager(package_.manager());
        request_.soundScene = 1;
        // The export writes the chosen icon's name into this buffer, which the tests read after
        // edit().
        request_.iconPath = iconPath_;
    }
    // The manager belongs to package_, which is destroyed after this body, so the bridge lets go
    // of it first.
    ~SoundScene() override { KrLoadAssetManager(nullptr); }

    /// @return for each frame whether the pixel is bright.
    std::vector<bool> iconSeenAt(int x, int y) const {
        const Bytes pixels = decodeVideo(output_, "nv12", format("-vf crop=2:2:%d:%d", x, y));
        std::vector<bool> seen;
        // A crop of 2 by 2 in nv12 is four luma bytes and two of chroma, hence the step of 6; the
        // first byte is the top left pixel's luma.
        for (size_t i = 0; i < pixels.size(); i += 6) seen.push_back(pixels[i] > 200);
        return seen;
    }

    const std::string photograph_ = makeMedia("photo.jpg", "-f lavfi -i color=0x404040:s=320x180 -frames:v 1");
    host::AssetPackage package_;
    char iconPath_[kIconPathBytes] = {};
};

TEST_F(SoundScene, TheIconBlinksForNineSecondsToThePhotographsRecording) {
    // The recording is found by its name, the photograph's with .wav added, so the returned path
    // is not needed.
    makeMedia("photo.jpg.wav", "-f lavfi -i sine=660:r=16000:d=11");
    setSize(320, 176);
    ASSERT_EQ(edit({{photograph_, 0, 11000, kImageElement}}), kSuccess);
    EXPECT_STREQ(iconPath_, kUprightIcon);

    const std::vector<bool> seen = iconSeenAt(60, 60);
    ASSERT_EQ(seen.size(), 330U);  // the frame due at 11 s would be shown after the item
    std::vector<size_t> changes;
    for (size_t i = 1; i < seen.size(); ++i) {
        if (seen[i] != seen[i - 1]) changes.push_back(i);
    }
    EXPECT_TRUE(seen[0]);
    // At 30 frames a second the icon is lit in frames 0 to 29, 61 to 89, 121 to 149, 181 to 209
    // and 241 to 269. It goes out on the whole second but returns one frame after it, and stays
    // dark from 9 s on.
    EXPECT_THAT(changes, ElementsAre(30, 61, 90, 121, 150, 181, 210, 241, 270));

    const Pcm left = channelOf(decodeAudio(output_), 0, 2);
    EXPECT_NEAR(pitchOf(std::span(left).subspan(44100, 9 * 44100), 44100), 660, 1);
}

TEST_F(SoundScene, EachPhotographIsShownInItsTurn) {
    // The first item's frame due at its end is not shown: the second item's first is.
    const std::string second = makeStill("second.jpg", 64, 48);
    ASSERT_EQ(edit({{photograph_, 0, 500, kImageElement}, {second, 0, 500, kImageElement}}), kSuccess);
    const Bytes expected = decodeVideo(second, "nv12", "-vf scale=out_range=tv");
    const Bytes frames = decodeVideo(output_);
    ASSERT_EQ(frames.size(), 30 * expected.size());
    // Each item has 15 frames, so the second covers 15 to 29, and frame 16 is its second one.
    EXPECT_GT(psnrDb(expected, std::span(frames).subspan(16 * expected.size(), expected.size())), 30);
}

TEST_F(SoundScene, ATurnedPhotographTurnsTheFileAndMovesTheIcon) {
    const Item turned{withOrientation(photograph_, 6), 0, 100, kImageElement};

    setSize(1280, 720);
    ASSERT_EQ(edit({turned}), kSuccess);
    EXPECT_STREQ(iconPath_, kTurnedIcon);
    EXPECT_THAT(probe(output_, "v", "stream_side_data=rotation"), ElementsAre("-90"));
    // Frame 0 is enough, as the icon starts lit; these 100 ms end long before it first goes out.
    EXPECT_TRUE(iconSeenAt(60, 650).at(0));
    EXPECT_FALSE(iconSeenAt(60, 60).at(0));

    setSize(320, 176);  // the icon's place is outside this frame
    ASSERT_EQ(edit({turned}), kSuccess);
    EXPECT_FALSE(iconSeenAt(60, 160).at(0));
}

TEST_F(SoundScene, NeedsAStillThatDecodesAndSparesTheRecording) {
    EXPECT_EQ(edit({{makeMedia("grey.png", "-f lavfi -i color=gray:s=64x48,format=gray -frames:v 1"), 0, 500,
                     kImageElement}}),
              kEncodeFailed);
    EXPECT_EQ(edit({{makeSmallClip("clip.mp4", 1), 0, 500}}), kEncodeFailed);
    EXPECT_FALSE(fileExists(output_));

    // The output now names the photograph's own recording, which must be refused and left in
    // place.
    output_ = makeMedia("photo.jpg.wav", "-f lavfi -i sine=d=1");
    EXPECT_EQ(edit({{photograph_, 0, 500, kImageElement}}), kBadArgument);
    EXPECT_TRUE(fileExists(output_));
}

TEST(Icon, BlendsItsLumaByAlphaAtEvenPositions) {
    // Opaque red, half-transparent green, transparent blue and opaque black.
    const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 0, 0, 0, 255};
    Bytes yuv(6);
    Bytes alpha(4);
    ASSERT_EQ(VT_convert_aRGB888_YUV420LP(rgba.data(), yuv.data(), alpha.data(), 2, 2), 1U);
    // Luma is 16 plus the weighted colour, rounded down: red gives 16 + 76 and green 16 + 149.
    // Chroma is neutral whatever the colour.
    EXPECT_THAT(yuv, ElementsAre(92, 165, 45, 16, 128, 128));

    Bytes frame(4 * 2 * 3 / 2, 100);
    // An odd position moves up to the next even one: 3 becomes 4, outside the frame of width 4,
    // and nothing is drawn, while 1 becomes 2.
    EXPECT_EQ(VT_Blend_YUV420LP(yuv.data(), alpha.data(), frame.data(), 2, 2, 4, 2, 3, 0), 0U);
    EXPECT_EQ(VT_Blend_YUV420LP(yuv.data(), alpha.data(), frame.data(), 2, 2, 4, 2, 1, 0), 1U);
    // Each product is divided by 256 and rounded down by itself. Green at alpha 128 gives 165 *
    // 128 / 256 = 82 plus 100 * 127 / 256 = 49, so 131. Hence even a transparent pixel darkens 100
    // to 99. The frame's chroma, the last four bytes, is not touched.
    EXPECT_THAT(frame, ElementsAre(100, 100, 91, 131, 100, 100, 99, 15, 100, 100, 100, 100));
}

}  // namespace
}  // namespace nuvorel::test
