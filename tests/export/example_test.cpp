#include <algorithm>
#include <bit>
#include <filesystem>

#include "export_fixture.h"

namespace nuvorel::test {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

CommandResult example(const std::string& arguments) {
    return run(NUVOREL_EXAMPLE " " + arguments);
}

TEST(Example, ExportsWholeClipsAndWindowsEvenAt4K) {
    const std::string large = makeMedia("a@b.mp4", "-f lavfi -i color=red:s=3840x2160:r=10:d=0.5 -preset ultrafast");
    const std::string output = scratchPath("out.3gp");
    const CommandResult result = example("--size 176x144 --fps 10 --video h263 -o " + output + " " + large + " " +
                                         makeSmallClip("clip.mp4", 2) + "@500-1500");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(probe(output, "v", "stream=codec_name,width,height"), ElementsAre("h263,176,144"));
    EXPECT_NEAR(probeNumbers(output, "v", "stream=duration").at(0), 1.5, 0.2);
}

TEST(Example, ShowsItsIconOnASoundSceneForTheLengthOfTheRecording) {
    const std::string photograph = makeMedia("photo.png", "-f lavfi -i color=gray:s=320x176 -frames:v 1");
    makeMedia("photo.png.wav", "-f lavfi -i sine=d=1.5");
    const std::string output = scratchPath("out.mp4");
    EXPECT_EQ(example("--sound-scene --size 320x176 -o " + output + " " + photograph).exitCode, 0);
    const Bytes onLoudspeaker = decodeVideo(output, "nv12", "-vf crop=2:2:56:68");
    ASSERT_EQ(onLoudspeaker.size(), 45U * 6);
    EXPECT_GT(onLoudspeaker.front(), 220);
    EXPECT_LT(onLoudspeaker[40 * 6], 150);
}

TEST(Example, ExportsASummaryThatStartsAtTheSceneChange) {
    const std::string clip =
        makeMedia("clip.mp4",
                  "-filter_complex 'smptebars=s=64x48:r=10:d=4[a];color=white:s=64x48:r=10:d=5[b];[a][b]concat' -g 10");
    const std::string output = scratchPath("out.mp4");
    const CommandResult result = example("--summary 2 --size 64x48 --fps 10 -o " + output + " " + clip);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("clip.mp4@4000-6000"));
    EXPECT_NEAR(probeNumbers(output, "v", "stream=duration").at(0), 2, 0.2);
    EXPECT_THAT(example("--summary 2 -o " + output + " missing.mp4").err, HasSubstr("missing.mp4 was not found"));
}

TEST(Example, SaysInOneLineWhyItFailed) {
    const CommandResult missing = example("-o " + scratchPath("out.mp4") + " missing.mp4");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_THAT(split(missing.err), ElementsAre(EndsWith("because missing.mp4 was not found.")));

    for (const char* arguments : {"", "clip.mp4", "-o out.mp4", "-o out.mp4 --fps 0 clip.mp4",
                                  "-o out.mp4 clip.mp4@9-3", "--colour", "clip.mp4 -o"}) {
        const CommandResult wrong = example(arguments);
        EXPECT_EQ(wrong.exitCode, 2) << arguments;
        EXPECT_THAT(split(wrong.err), ElementsAre(HasSubstr("--help")));
    }
    EXPECT_THAT(example("--help").out, HasSubstr("Usage:"));
}

TEST(Example, NamesTheFirstClipThatCannotBeUsedAndWhy) {
    const std::string good = makeSmallClip("good.mp4", 0.5);
    const std::string folder = scratchPath("folder.mp4");
    std::filesystem::create_directory(folder);
    const std::string deepFolder = scratchPath(std::string(150, 'd'));
    std::filesystem::create_directory(deepFolder);
    const std::string longPath = deepFolder + "/" + std::string(120, 'n') + ".mp4";
    writeFile(longPath, readFile(good));
    const std::string picture = "-f lavfi -i testsrc2=s=64x48:d=0.5 -c:v ";

    const struct {
        std::string clip;
        std::string reason;  ///< What follows the clip's name.
    } cases[] = {
        {scratchPath("missing.mp4"), " was not found"},
        {folder, " cannot be read (Is a directory)"},
        {scratchFile("noise.mp4", randomBytes(4096)), " is not a media file"},
        {makeMedia("mpeg2.mkv", picture + "mpeg2video"), " is mpeg2video, a codec that the engine does not decode"},
        {makeMedia("theora.ogg", picture + "libtheora"), " is theora, a codec that the engine does not decode"},
        {makeMedia("mpeg2.mpg", picture + "mpeg2video"), " is in a container that the engine does not read (.mpg)"},
        {makeMedia("tone.mp3", "-f lavfi -i sine=d=0.5"), " has no video"},
        {longPath, " is longer than 255 characters"},
    };
    const std::string output = scratchPath("out.mp4");
    for (const auto& [clip, reason] : cases) {
        const CommandResult result =
            example("--size 64x48 -o " + output + " " + good + " " + clip + " " + scratchPath("also-missing.mp4"));
        EXPECT_EQ(result.exitCode, 1) << clip;
        EXPECT_THAT(split(result.err), ElementsAre(AllOf(HasSubstr(clip + reason), Not(HasSubstr("also-missing")))));
        EXPECT_FALSE(fileExists(output));
    }
}

TEST(Example, SaysWhichClipsLoseTheirSound) {
    const std::string output = scratchPath("out.mp4");
    for (const std::string codec : {"opus", "flac"}) {
        const std::string clip =
            makeMedia(codec + ".mkv", "-f lavfi -i testsrc2=s=64x48:d=1 -f lavfi -i sine=d=1 -c:a " +
                                          (codec == "opus" ? "libopus" : codec));
        const CommandResult result = example("--size 64x48 -o " + output + " " + clip);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_THAT(split(result.err), ElementsAre(HasSubstr(clip + " is exported silent: its sound is " + codec)));
        const std::vector<int16_t> sound = decodeAudio(output);
        ASSERT_FALSE(sound.empty());
        EXPECT_LT(*std::max_element(sound.begin(), sound.end()), 16);
    }
}

TEST(Example, StopsCleanlyOnAnInterrupt) {
    const std::string photograph = makeMedia("photo.jpg", "-f lavfi -i color=gray:s=64x48 -frames:v 1");
    const std::string output = scratchPath("out.mp4");
    const CommandResult result =
        example("--sound-scene --size 64x48 -o " + output + " " + photograph + "@0-40000000 & " + "while [ ! -e " +
                output + " ] && kill -0 $!; do sleep 0.02; done; kill -INT $!; wait $!");
    EXPECT_EQ(result.exitCode, 130);
    EXPECT_THAT(result.err, HasSubstr("(result 28)"));
    EXPECT_FALSE(fileExists(output));
}

TEST(Example, StopsAtOnceOnAnInterruptWhileAFrameIsHeld) {
    const std::string clip = makeClipWithAnHoursGap("gap.mp4");
    const std::string output = scratchPath("out.mp4");
    // The whole clip lasts an hour, nearly all of it its fifth frame. Five seconds after the interrupt it is killed.
    // At this size holding a frame for an hour takes minutes.
    const CommandResult result = example("--size 1280x720 -o " + output + " " + clip + " & while [ ! -e " + output +
                                         " ] && kill -0 $!; do sleep 0.02; done; sleep 0.3; pid=$!; kill -INT $pid; " +
                                         "(sleep 5; kill -KILL $pid 2>/dev/null) & wait $pid");
    EXPECT_EQ(result.exitCode, 130) << result.err;
    EXPECT_THAT(result.err, HasSubstr("(result 28)"));
    EXPECT_FALSE(fileExists(output));
}

/// Overwrites the field of `size` bytes that begins `offset` bytes after each `tag` in `bytes`, little-endian or
/// big-endian.
void overwriteAfter(Bytes& bytes, std::string_view tag, size_t offset, uint64_t value, size_t size, bool little) {
    const Bytes pattern(tag.begin(), tag.end());
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), pattern.begin(), pattern.end())) != bytes.end();
         ++at) {
        const auto field = static_cast<size_t>(at - bytes.begin()) + offset;
        ASSERT_LE(field + size, bytes.size());
        for (size_t i = 0; i < size; ++i) {
            bytes[field + (little ? i : size - 1 - i)] = static_cast<uint8_t>(value >> (8 * i));
        }
    }
}

TEST(Example, EndsAWholeClipWhereItsSamplesEndWhateverItsHeaderClaims) {
    const std::string second = "-f lavfi -i testsrc2=s=64x48:r=30:d=1 -f lavfi -i sine=d=1 ";
    Bytes avi = readFile(makeMedia("one.avi", second + "-c:v mpeg4 -c:a libmp3lame"));
    // The main header's count of frames and each stream header's length: 882,552 s at 30 frames a second.
    overwriteAfter(avi, "avih", 8 + 16, 26'476'560, 4, true);
    overwriteAfter(avi, "strh", 8 + 32, 26'476'560, 4, true);
    Bytes mkv = readFile(makeMedia("one.mkv", second));
    // The segment's duration, a float of 8 bytes in milliseconds: 270,491 s.
    overwriteAfter(mkv, "\x44\x89\x88", 3, std::bit_cast<uint64_t>(270'491'000.0), 8, false);

    const std::string output = scratchPath("out.mp4");
    for (const std::string& clip : {scratchFile("claims.avi", avi), scratchFile("claims.mkv", mkv)}) {
        SCOPED_TRACE(clip);
        ASSERT_GT(probeNumbers(clip, "v", "format=duration").at(0), 270'000);
        const CommandResult result = example("--size 64x48 -o " + output + " " + clip + " & pid=$!; (sleep 20; kill " +
                                             "-KILL $pid 2>/dev/null) & wait $pid");
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NEAR(probeNumbers(output, "v", "stream=duration").at(0), 1, 0.05);
    }
}

}  // namespace
}  // namespace nuvorel::test
