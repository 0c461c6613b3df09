#include <algorithm>
#include <bit>
#include <filesystem>
#include <span>

#include "export_fixture.h"

namespace nuvorel::test {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

// NUVOREL_EXAMPLE has to be a string literal, since it is joined to the space at compile time. The
// arguments reach the shell as they are, so a path with a space would split in two, while a
// trailing "&" and further commands work as shell syntax.
CommandResult example(const std::string& arguments) {
    return run(NUVOREL_EXAMPLE " " + arguments);
}

/// A shell test of whether the example has not begun to write `output`, under its temporary name beside it.
std::string isNotWritten(const std::string& output) {
    // For /tmp/x/out.mp4 the pattern is /tmp/x/.out.partial-*, as the stem drops the extension.
    // While nothing matches, ls fails and the "!" turns that into success, so the text can stand
    // as the condition of a shell loop.
    const std::filesystem::path path(output);
    return "! ls " + (path.parent_path() / ("." + path.stem().string() + ".partial-")).string() + "* >/dev/null 2>&1";
}

/// Waits for the example started as $pid, and kills it after `seconds`. The watchdog holds none of the pipes that the
/// test reads, which would keep it waiting, and goes when the example has ended.
std::string watchdog(int seconds) {
    // The caller must set $pid first, because starting the watchdog changes $!. The status is
    // saved before the watchdog is killed, since that kill would replace $?. An example that had
    // to be killed ends with 137, which is 128 + 9, so a test that expects another code fails.
    return "(sleep " + std::to_string(seconds) + "; kill -KILL $pid 2>/dev/null) >/dev/null 2>&1 </dev/null & " +
           "watchdog=$!; wait $pid; status=$?; kill $watchdog 2>/dev/null; exit $status";
}

TEST(Example, ExportsWholeClipsAndWindowsEvenAt4K) {
    // The "@" in this name is followed by no window, so it must be taken as part of the path,
    // while the one after clip.mp4 below begins a window in milliseconds.
    const std::string large = makeMedia("a@b.mp4", "-f lavfi -i color=red:s=3840x2160:r=10:d=0.5 -preset ultrafast");
    const std::string output = scratchPath("out.3gp");
    const CommandResult result = example("--size 176x144 --fps 10 --video h263 -o " + output + " " + large + " " +
                                         makeSmallClip("clip.mp4", 2) + "@500-1500");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // 0.5 s of the whole first clip and the 1000 ms from 500 to 1500 of the second make the 1.5 s.
    // The size and speed vary between runs, so only their form is matched.
    EXPECT_THAT(result.out, ::testing::MatchesRegex("Wrote " + output +
                                                    ": 1\\.5 s, 176x144 at 10 fps, [0-9]+ kB in [0-9]+\\.[0-9] s\n"));
    EXPECT_THAT(probe(output, "v", "stream=codec_name,width,height"), ElementsAre("h263,176,144"));
    EXPECT_NEAR(probeNumbers(output, "v", "stream=duration").at(0), 1.5, 0.2);
}

TEST(Example, ShowsItsIconOnASoundSceneForTheLengthOfTheRecording) {
    const std::string photograph = makeMedia("photo.png", "-f lavfi -i color=gray:s=320x176 -frames:v 1");
    // The recording of a photograph is found by its name: the photograph's full name, extension
    // included, with .wav added.
    makeMedia("photo.png.wav", "-f lavfi -i sine=d=1.5");
    const std::string output = scratchPath("out.mp4");
    EXPECT_EQ(example("--sound-scene --size 320x176 -o " + output + " " + photograph).exitCode, 0);
    // The crop keeps a square of 2x2 pixels at x 56, y 68. In NV12 such a frame takes 6 bytes, 4
    // of brightness and 2 of colour, so byte 6 * n is the first brightness of frame n.
    const Bytes onLoudspeaker = decodeVideo(output, "nv12", "-vf crop=2:2:56:68");
    // The 1.5 s of sound give 45 frames, which is 30 a second. This has to end the test when it
    // fails, since the lines below index into the bytes.
    ASSERT_EQ(onLoudspeaker.size(), 45U * 6);
    EXPECT_GT(onLoudspeaker.front(), 220);
    // Frame 40 is shown about 1.33 s in, near the end of the recording, and by then the same spot
    // must be darker than it was in the first frame.
    EXPECT_LT(onLoudspeaker[40 * 6], 150);
}

TEST(Example, ExportsASummaryThatStartsAtTheSceneChange) {
    // Four seconds of bars are followed by five of white, so the only cut lies at 4000 ms. With 10
    // frames a second, -g 10 puts key frames at most a second apart.
    const std::string clip =
        makeMedia("clip.mp4",
                  "-filter_complex 'smptebars=s=64x48:r=10:d=4[a];color=white:s=64x48:r=10:d=5[b];[a][b]concat' -g 10");
    const std::string output = scratchPath("out.mp4");
    const CommandResult result = example("--summary 2 --size 64x48 --fps 10 -o " + output + " " + clip);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // A summary of 2 s that starts at the cut covers 4000 to 6000 ms, and the example prints that
    // window in the form that its arguments take.
    EXPECT_THAT(result.out, HasSubstr("clip.mp4@4000-6000"));
    EXPECT_NEAR(probeNumbers(output, "v", "stream=duration").at(0), 2, 0.2);
    EXPECT_THAT(example("--summary 2 -o " + output + " missing.mp4").err,
                HasSubstr("clip 1, missing.mp4: it was not found"));
}

TEST(Example, SaysInOneLineWhyItFailed) {
    const CommandResult missing = example("-o " + scratchPath("out.mp4") + " missing.mp4");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_THAT(split(missing.err), ElementsAre(EndsWith("was not exported: clip 1, missing.mp4: it was not found.")));

    // In turn: nothing at all, no output, no clip, a frame rate of 0, a window that ends before it
    // starts, an unknown option, and an option without its value.
    for (const char* arguments : {"", "clip.mp4", "-o out.mp4", "-o out.mp4 --fps 0 clip.mp4",
                                  "-o out.mp4 clip.mp4@9-3", "--colour", "clip.mp4 -o"}) {
        const CommandResult wrong = example(arguments);
        EXPECT_EQ(wrong.exitCode, 2) << arguments;
        // ElementsAre with one matcher also demands that there is just one line.
        EXPECT_THAT(split(wrong.err), ElementsAre(HasSubstr("--help")));
    }
    EXPECT_THAT(example("--help").out, HasSubstr("Usage:"));
}

TEST(Example, NamesTheFirstClipThatCannotBeUsedAndWhy) {
    const std::string good = makeSmallClip("good.mp4", 0.5);
    const std::string folder = scratchPath("folder.mp4");
    std::filesystem::create_directory(folder);
    // The path is made too long by its sum, 150 characters for the folder and 124 for the file,
    // because file systems commonly refuse a single name of more than 255 bytes.
    const std::string deepFolder = scratchPath(std::string(150, 'd'));
    std::filesystem::create_directory(deepFolder);
    const std::string longPath = deepFolder + "/" + std::string(120, 'n') + ".mp4";
    // The content is that of a good clip, so the length of the path is the only thing left to
    // object to.
    writeFile(longPath, readFile(good));
    const std::string picture = "-f lavfi -i testsrc2=s=64x48:d=0.5 -c:v ";
    // Renames what follows `after` from `from` to `to`, in a copy of `clip`.
    const auto damaged = [](const std::string& name, const std::string& clip, std::string_view after,
                            std::string_view from, std::string_view to) {
        // Searching for `after` first skips earlier chance matches of `from`. The new text must be
        // as long as the old one: it is written over it in place, and everything behind it has to
        // keep its position.
        Bytes bytes = readFile(clip);
        const auto start = std::search(bytes.begin(), bytes.end(), after.begin(), after.end());
        const auto at = std::search(start, bytes.end(), from.begin(), from.end());
        // This cannot be an ASSERT, which returns without a value and so does not compile in a
        // function that returns a string. The check below therefore guards the copy itself.
        EXPECT_NE(at, bytes.end()) << name;
        if (at != bytes.end()) std::copy(to.begin(), to.end(), at);
        return scratchFile(name, bytes);
    };
    Bytes noTimeScale = readFile(good);
    // The video's media header comes first; its time scale follows its version, flags and two times.
    const std::string_view header = "mdhd";
    const auto mdhd = std::search(noTimeScale.begin(), noTimeScale.end(), header.begin(), header.end());
    ASSERT_NE(mdhd, noTimeScale.end());
    // The distance counts from the start of the tag: 4 bytes of tag, 4 of version and flags, and
    // two times of 4 bytes each make 16.
    std::fill_n(mdhd + 16, 4, 0);

    // The same MPEG-2 video is refused for its codec inside .mkv but for its container inside
    // .mpg, so the table also fixes which of two reasons is given.
    const struct {
        std::string clip;
        std::string reason;  ///< What follows the clip's name.
    } cases[] = {
        {scratchPath("missing.mp4"), ": it was not found"},
        {folder, ": it cannot be read (Is a directory)"},
        {scratchFile("noise.mp4", randomBytes(4096)), ": it is not a media file"},
        {makeMedia("mpeg2.mkv", picture + "mpeg2video"),
         ": its video is mpeg2video, a codec that the engine does not decode"},
        {makeMedia("theora.ogg", picture + "libtheora"),
         ": its video is theora, a codec that the engine does not decode"},
        {makeMedia("mpeg2.mpg", picture + "mpeg2video"), ": it is in a container that the engine does not read (.mpg)"},
        {makeMedia("tone.mp3", "-f lavfi -i sine=d=0.5"), ": it has no video"},
        {longPath, ": its path is longer than 255 characters"},
        {damaged("zzzz.mp4", good, "stsd", "avc1", "zzzz"),
         ": its video is zzzz, a codec that the engine does not decode"},
        {damaged("xxxxx.mkv", makeMedia("h264.mkv", picture + "libx264"), "V_MPEG4", "V_MPEG4", "V_XXXXX"),
         ": its video is V_XXXXX/ISO/AVC, a codec that the engine does not decode"},
        {scratchFile("no-time-scale.mp4", noTimeScale),
         ": the media header of its video gives a time scale of 0, which times nothing; the file is damaged"},
        {folder, ": it cannot be read (Is a directory)"},
    };
    const std::string output = scratchPath("out.mp4");
    for (const auto& [clip, reason] : cases) {
        // The clip under test stands between a good one and a missing one. The message must
        // therefore count it as clip 2, and must stop there without naming the third.
        const CommandResult result =
            example("--size 64x48 -o " + output + " " + good + " " + clip + " " + scratchPath("also-missing.mp4"));
        EXPECT_EQ(result.exitCode, 1) << clip;
        EXPECT_THAT(split(result.err),
                    ElementsAre(AllOf(HasSubstr("clip 2, " + clip + reason), Not(HasSubstr("also-missing")))));
        EXPECT_FALSE(fileExists(output));
    }
}

TEST(Example, SaysWhichClipsLoseTheirSound) {
    const std::string output = scratchPath("out.mp4");
    const std::string sound = "-f lavfi -i testsrc2=s=64x48:d=1 -f lavfi -i sine=d=1 -c:a ";
    // The codec tag of the sound names no codec.
    Bytes pcm = readFile(makeMedia("pcm.mkv", sound + "pcm_s16le"));
    const std::string_view tag = "A_PCM";
    const auto at = std::search(pcm.begin(), pcm.end(), tag.begin(), tag.end());
    ASSERT_NE(at, pcm.end());
    // Both tags have 5 characters, so the file keeps its length and its structure, and only the
    // name of the codec is lost.
    std::copy_n("A_XYZ", tag.size(), at);
    const std::string damaged = scratchFile("damaged.mkv", pcm);
    const struct {
        std::string clip;
        std::string reason;
    } cases[] = {
        {makeMedia("opus.mkv", sound + "libopus"), "its sound is opus, which the engine does not decode."},
        {makeMedia("flac.mkv", sound + "flac"), "its sound is flac, which the engine does not decode."},
        {damaged, "the codec of its sound cannot be told from the file, whose codec tag may be damaged."},
    };
    for (const auto& [clip, reason] : cases) {
        const CommandResult result = example("--size 64x48 -o " + output + " " + clip);
        // Sound that cannot be used is only worth a note: the clip is exported without it and the
        // exit code stays 0.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_THAT(split(result.err),
                    ElementsAre("nuvorel-export: clip 1, " + clip + " is exported silent: " + reason));
        const std::vector<int16_t> heard = decodeAudio(output);
        // The film must still have a sound track, only a silent one. The test ends here when there
        // are no samples, as the next line reads through the result of max_element.
        ASSERT_FALSE(heard.empty());
        // Silence is taken as a peak below 16 out of 32767, so the decoded samples need not be
        // exactly 0.
        EXPECT_LT(*std::max_element(heard.begin(), heard.end()), 16);
    }
}

/// A clip whose sound lies past the end of its file, which the probes do not read but the export's decoding does.
std::string makeClipWithLostSound(const std::string& name) {
    Bytes clip = readFile(makeSmallClip(name, 1));
    // The fill has to reach into `clip` itself, which is what gets written below. Four bytes of
    // 0x7f read as the offset 2,139,062,143, far past the end of so small a file, and the offset
    // stays positive even if it is read as signed.
    std::ranges::fill(soundChunkOffsets(clip), 0x7f);
    return scratchFile(name, clip);
}

TEST(Example, SaysWhatTheFileHoldsAndWhichClipFailed) {
    const std::string clip = makeSmallClip("clip.mp4", 1.5);
    const std::string lost = makeClipWithLostSound("lost.mp4");
    const std::string output = scratchPath("mid.mp4");
    // The failing clip lies in the middle, and a film is still written: 1.5 s, 1 s and 1.5 s add
    // up to the 4.0 s of the message. The exit code is 1 all the same.
    const CommandResult middle = example("--size 64x48 -o " + output + " " + clip + " " + lost + " " + clip);
    EXPECT_EQ(middle.exitCode, 1);
    EXPECT_THAT(split(middle.err), ElementsAre("nuvorel-export: " + output + " holds all 4.0 s of the film; clip 2, " +
                                               lost + ": its sound cannot be decoded (result 5)."));
    EXPECT_NEAR(probeNumbers(output, "v", "stream=duration").at(0), 4, 0.1);

    // The film that was there stays as it was.
    const Bytes older = readFile(output);
    // Now the failing clip is the last one and nothing is exported. The output path is the same on
    // purpose, as the film from the first run is what must survive.
    const CommandResult last = example("--size 64x48 -o " + output + " " + clip + " " + lost);
    EXPECT_EQ(last.exitCode, 1);
    EXPECT_THAT(split(last.err), ElementsAre("nuvorel-export: " + output + " was not exported: clip 2, " + lost +
                                             ": its sound cannot be decoded (result 5)."));
    EXPECT_TRUE(readFile(output) == older);
    // The temporary file is written beside the output, so the output's own folder is the place to
    // look for leftovers.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(output).parent_path())) {
        EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr("partial")));
    }
}

TEST(Example, NamesEveryClipWhoseSoundIsLostAndHowMuch) {
    const std::string good = makeSmallClip("good.mp4", 1);
    // The damage from 1 s to 2.5 s accounts for the 1.5 s that the message must report.
    const std::string noise = damageSound("noise.mp4", 1, 2.5, false);
    // The damage is asked for up to 9 s, but the clip lasts 3 s, so from 1.5 s on only 1.5 s can
    // be lost. The pattern for it also accepts 1.6.
    const std::string half = damageSound("half.mp4", 1.5, 9, true);
    const std::string output = scratchPath("out.mp4");
    // The result is a regular expression, so `seconds` must come with its dot already escaped.
    const auto lost = [](const std::string& clip, const std::string& seconds) {
        return "nuvorel-export: " + clip + ": " + seconds + " of its sound could not be decoded and is silent\\.";
    };
    const std::string holds = "nuvorel-export: " + output + " holds all ";
    const std::string silence = " of the film, with silence where its sound was lost\\.";
    const struct {
        std::string clips;
        std::vector<std::string> says;  ///< Patterns of the lines.
    } cases[] = {
        {noise, {lost("clip 1, " + noise, "1\\.5 s"), holds + "3\\.0 s" + silence}},
        {good + " " + noise + " " + good, {lost("clip 2, " + noise, "1\\.5 s"), holds + "5\\.0 s" + silence}},
        {half, {lost("clip 1, " + half, "1\\.[56] s"), holds + "3\\.0 s" + silence}},
    };
    for (const auto& [clips, says] : cases) {
        SCOPED_TRACE(clips);
        // Without this, the file of the case before would satisfy the check that this one wrote
        // its own.
        std::filesystem::remove(output);
        const CommandResult result = example("--size 64x48 -o " + output + " " + clips);
        EXPECT_EQ(result.exitCode, 1);
        // The line that reports a written file belongs to full success, so it must be absent here
        // even though a film exists.
        EXPECT_EQ(result.out, "");
        std::vector<::testing::Matcher<std::string>> lines;
        for (const std::string& line : says) lines.push_back(::testing::MatchesRegex(line));
        EXPECT_THAT(split(result.err), ElementsAreArray(lines));
        EXPECT_TRUE(fileExists(output));
    }
}

TEST(Example, ChecksTheStoryboardBeforeTheExportAndSaysWhatToDo) {
    const std::string clip = makeSmallClip("clip.mp4", 2);
    const std::string photo = makeMedia("photo.jpg", "-f lavfi -i color=gray:s=64x48 -frames:v 1");
    const std::string palette = makeMedia("palette.png", "-f lavfi -i color=gray:s=64x48 -frames:v 1 -pix_fmt pal8");
    const std::string empty = scratchFile("empty.jpg", {});
    const std::string noise = scratchFile("noise.jpg", randomBytes(2000));
    // Each still gets a recording beside it, even the unusable ones, so that a missing recording
    // cannot be the reason for refusing it.
    for (const std::string& still : {photo, palette, empty, noise}) {
        makeMedia(std::filesystem::path(still).filename().string() + ".wav", "-f lavfi -i sine=d=1");
    }
    // Some cases name the clip itself as the output, and these bytes show at the end that it was
    // not overwritten.
    const Bytes clipBytes = readFile(clip);
    const std::string output = scratchPath("out.mp4");
    const std::string refused = "nuvorel-export: " + output + " was not exported: ";
    // Its sound's media header gives a time scale of 0: the second header, after the video's.
    Bytes noScale = readFile(clip);
    const std::string_view header = "mdhd";
    const auto video = std::search(noScale.begin(), noScale.end(), header.begin(), header.end());
    // The search resumes 4 bytes on, behind the tag just found, or it would find the video's
    // header again.
    const auto sound = std::search(video + 4, noScale.end(), header.begin(), header.end());
    ASSERT_NE(sound, noScale.end());
    std::fill_n(sound + 16, 4, 0);
    const std::string noSoundScale = scratchFile("no-sound-scale.mp4", noScale);
    // A phone's clip, whose picture ends 83 ms before its sound.
    const std::string phone =
        makeMedia("phone.mp4", "-f lavfi -i testsrc2=s=64x48:r=30:d=2 -f lavfi -i sine=440:d=2.083 -g 10");
    const std::string folder = scratchPath("folder");
    std::filesystem::create_directory(folder);
    // The sizes are chosen to break one limit at a time. 4096x674 has 2,760,704 pixels, under the
    // limit of 2,764,800, but in blocks of 16 its height counts as 688, and 4096 * 688 = 2,818,048
    // is over 2,785,280. With 672, which is 42 blocks, it is 2,752,512 and fits. 8192x336 has that
    // same count and fails by its side alone.
    const struct {
        std::string arguments;
        std::string says;
        int exitCode;
        // Whether a file stands at `output` afterwards. It is false too where the arguments name
        // another file after -o.
        bool leavesFile;
    } cases[] = {
        {"-o " + output + " " + clip + "@3000-4000",
         refused + "clip 1, " + clip +
             ": its window starts at 3.0 s, but the clip ends at 2.0 s; start it before that.",
         1, false},
        {"-o " + output + " " + clip + "@1000-3000",
         "nuvorel-export: clip 1, " + clip +
             " shows its last picture in silence for the last 1.0 s of its window, which ends after the clip.",
         0, true},
        {"-o " + output + " " + clip + " " + photo,
         refused + "clip 2, " + photo +
             ": it is a photograph, and photographs give frames only with --sound-scene, where every clip must be one.",
         1, false},
        {"--sound-scene -o " + output + " " + photo + " " + clip,
         refused + "clip 2, " + clip +
             ": it is not a photograph, and --sound-scene takes only photographs; leave one of them out.",
         1, false},
        {"-o " + clip + " " + photo + " " + clip,
         "nuvorel-export: " + clip + " was not exported: clip 1, " + photo +
             ": it is a photograph, and photographs give frames only with --sound-scene, where every clip must be one.",
         1, false},
        {"-o " + clip + " " + clip,
         "nuvorel-export: " + clip + " was not exported: clip 1, " + clip +
             ": it is also the output; name another file with -o.",
         1, false},
        {"--sound-scene -o " + photo + ".wav " + photo,
         "nuvorel-export: " + photo + ".wav was not exported: clip 1, " + photo + ": its recording, " + photo +
             ".wav, is also the output; name another file with -o.",
         1, false},
        {"--sound-scene -o " + output + " " + palette,
         refused + "clip 1, " + palette +
             ": it is a palette PNG, which the engine does not take; save it in RGB colour.",
         1, false},
        {"--sound-scene -o " + output + " " + empty, refused + "clip 1, " + empty + ": it is empty.", 1, false},
        {"--sound-scene -o " + output + " " + noise,
         refused + "clip 1, " + noise + ": it cannot be decoded as a JPEG or a PNG; it may be damaged.", 1, false},
        {"--size 2560x1440 -o " + output + " " + clip,
         "nuvorel-export: the size 2560x1440 has 3686400 pixels, more than the 2764800 that the export takes; see "
         "--help.",
         2, false},
        {"--size 1921x1080 -o " + output + " " + clip,
         "nuvorel-export: the size 1921x1080 has an odd side, and the encoder takes only even ones, such as 1920x1080; "
         "see --help.",
         2, false},
        {"--size 0x0 -o " + output + " " + clip, "nuvorel-export: the size 0x0 has a side of 0; see --help.", 2, false},
        {"-o " + output + " " + noSoundScale,
         refused + "clip 1, " + noSoundScale +
             ": the media header of its sound gives a time scale of 0, which times nothing; the file is damaged.",
         1, false},
        {"-o " + output + " " + phone + "@0-2083",
         "nuvorel-export: clip 1, " + phone +
             " shows its last picture for the last 0.1 s of its window, which ends after its picture; its sound plays "
             "on.",
         0, true},
        {"-o " + folder + " " + clip,
         "nuvorel-export: " + folder + " was not exported: it is a folder; name a file in it with -o.", 1, false},
        {"--size 4096x674 -o " + output + " " + clip,
         "nuvorel-export: the size 4096x674 is too large for the 2-D block, which converts pictures in whole blocks of "
         "16 pixels and holds 2785280 pixels of them; a size such as 4096x672 fits; see --help.",
         2, false},
        {"--size 8192x336 -o " + output + " " + clip,
         "nuvorel-export: the size 8192x336 has a side longer than 4096 pixels, the most that the 2-D block converts; "
         "see --help.",
         2, false},
        {"--video h263 --size 320x240 -o " + output + " " + clip,
         "nuvorel-export: h263 takes only 128x96, 176x144, 352x288, 704x576 and 1408x1152, not 320x240; see --help.", 2,
         false},
    };
    for (const auto& [arguments, says, exitCode, leavesFile] : cases) {
        SCOPED_TRACE(arguments);
        std::filesystem::remove(output);
        // Cases that test a size bring their own, wherever it stands in the arguments. The others
        // get a small one, which keeps the exports short.
        const bool sized = arguments.starts_with("--size") || arguments.find(" --size") != std::string::npos;
        const CommandResult result = example((sized ? "" : "--size 64x48 ") + arguments);
        EXPECT_EQ(result.exitCode, exitCode);
        // The cases that succeed say one line as well, a note on how the clip's end is filled.
        EXPECT_THAT(split(result.err), ElementsAre(says));
        EXPECT_EQ(fileExists(output), leavesFile);
    }
    // These checks cover the cases whose -o named an input: the clip must be unchanged and the
    // recording still there.
    EXPECT_TRUE(readFile(clip) == clipBytes);
    EXPECT_TRUE(fileExists(photo + ".wav"));
}

TEST(Example, EndsAClipCutShortWhereItsFileEnds) {
    // The faststart flag moves the index to the front of the file. Cut from the end, the file then
    // keeps its index and loses only media data; with the index at the end it could not be read at
    // all.
    const std::string whole = makeMedia("whole.mp4",
                                        "-f lavfi -i testsrc2=s=64x48:r=30:d=3 -f lavfi -i sine=440:d=3 "
                                        "-g 10 -movflags faststart");
    const Bytes bytes = readFile(whole);
    const std::string clip = scratchFile("cut.mp4", std::span(bytes).first(bytes.size() * 55 / 100));
    // Where ffmpeg's last frame of it ends, as the example gives times.
    std::vector<double> frames;
    const std::string times =
        run("ffprobe -v quiet -select_streams v -show_entries packet=pts_time -of csv=p=0 " + clip).out;
    for (const std::string& line : split(times)) frames.push_back(std::stod(line));
    // Packets come in decoding order, which can differ from the order in which the frames are
    // shown, so the last one listed need not be the last on screen.
    std::sort(frames.begin(), frames.end());
    // More than 30 frames at 30 a second mean that the cut clip lasts beyond 1 s, which the window
    // from 1000 ms below depends on.
    ASSERT_GT(frames.size(), 30U);
    char end[16];
    std::snprintf(end, sizeof end, "%.1f s", frames.back() + 1.0 / 30);
    char short_[16];
    // The gap is taken from the exact end and not from the rounded text. If the last frame started
    // at 1.5 s, it would end at 1.533 s, shown as 1.5 s, and the gap of 1.367 s would be shown as
    // 1.4 s.
    std::snprintf(short_, sizeof short_, "%.1f s", 2.9 - (frames.back() + 1.0 / 30));
    const std::string output = scratchPath("out.mp4");

    const CommandResult late = example("--size 64x48 -o " + output + " " + clip + "@2000-2900");
    EXPECT_EQ(late.exitCode, 1);
    EXPECT_THAT(split(late.err),
                ElementsAre("nuvorel-export: " + output + " was not exported: clip 1, " + clip +
                            ": its window starts at 2.0 s, but the clip ends at " + end + "; start it before that."));
    EXPECT_FALSE(fileExists(output));

    // The film has what the file holds of the window, as the note says.
    const CommandResult cut = example("--size 64x48 -o " + output + " " + clip + "@1000-2900");
    EXPECT_THAT(split(cut.err), ::testing::Contains("nuvorel-export: clip 1, " + clip + " ends at " + end +
                                                    ", where its file is cut short, and its window with it, " + short_ +
                                                    " before the end asked for."));
    // The window starts at 1 s, so the film lasts from there to the end of the last frame that the
    // file holds.
    EXPECT_NEAR(probeNumbers(output, "v", "stream=duration").at(0), frames.back() + 1.0 / 30 - 1, 0.05);
}

TEST(Example, SaysWhereTheDiskIsFull) {
    const std::string disk = scratchPath("disk");
    std::filesystem::create_directory(disk);
    // Mounting usually needs the rights of an administrator, so a refusal skips the test and does
    // not fail it.
    if (run("mount -t tmpfs -o size=200k tmpfs " + disk + " 2>&1").exitCode != 0) {
        GTEST_SKIP() << "a small disk cannot be mounted here";
    }
    // The destructor unmounts the disk however the test ends, also when an exception leaves it
    // early. It is set up only after the mount has succeeded, so a skipped test has nothing to
    // undo.
    const struct Unmount {
        std::string disk;
        ~Unmount() { run("umount " + disk); }
    } unmount{disk};
    // The clip is made outside the small disk, which leaves all of its 200 kB to the output.
    const std::string clip = makeMedia("clip.mp4", "-f lavfi -i testsrc2=s=640x480:r=30:d=3 -f lavfi -i sine=d=3");
    const std::string output = disk + "/out.mp4";
    for (const std::string& clips : {clip, clip + " " + clip + " " + clip}) {
        SCOPED_TRACE(clips);
        const CommandResult result = example("--size 640x480 -o " + output + " " + clips);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(split(result.err),
                    ElementsAre("nuvorel-export: " + output + " was not exported: the disk that holds " + disk +
                                " is full (result 21)."));
        // The unfinished file must be gone as well, which also gives the second round an empty
        // disk to start with.
        EXPECT_TRUE(std::filesystem::is_empty(disk));
    }
}

TEST(Example, StopsCleanlyOnAnInterrupt) {
    const std::string photograph = makeMedia("photo.jpg", "-f lavfi -i color=gray:s=64x48 -frames:v 1");
    const std::string output = scratchPath("out.mp4");
    // The window of 40,000,000 ms is over 11 hours, long enough for the interrupt to arrive in the
    // middle of the export. The loop waits for the temporary file, and its kill -0 ends it if the
    // example has already exited, as it would otherwise never stop.
    const CommandResult result =
        example("--sound-scene --size 64x48 -o " + output + " " + photograph + "@0-40000000 & " + "while " +
                isNotWritten(output) + " && kill -0 $!; do sleep 0.02; done; kill -INT $!; wait $!");
    // By the shell's convention, 130 is 128 + 2, the number of SIGINT.
    EXPECT_EQ(result.exitCode, 130);
    EXPECT_THAT(result.err, HasSubstr("(result 28)"));
    EXPECT_FALSE(fileExists(output));
}

TEST(Example, StopsAtOnceOnAnInterruptWhileAFrameIsHeld) {
    const std::string clip = makeClipWithAnHoursGap("gap.mp4");
    const std::string output = scratchPath("out.mp4");
    // The whole clip lasts an hour, nearly all of it its fifth frame. Five seconds after the interrupt it is killed.
    // At this size holding a frame for an hour takes minutes.
    const CommandResult result =
        example("--size 1280x720 -o " + output + " " + clip + " & while " + isNotWritten(output) +
                " && kill -0 $!; do sleep 0.02; done; sleep 0.3; pid=$!; kill -INT $pid; " + watchdog(5));
    // If the interrupt is not obeyed within 5 s, the watchdog's kill makes this 137. The extra 0.3
    // s before the interrupt lets the export get past the opening of its file.
    EXPECT_EQ(result.exitCode, 130) << result.err;
    EXPECT_THAT(result.err, HasSubstr("(result 28)"));
    EXPECT_FALSE(fileExists(output));
}

/// Overwrites the field of `size` bytes that begins `offset` bytes after each `tag` in `bytes`, little-endian or
/// big-endian.
void overwriteAfter(Bytes& bytes, std::string_view tag, size_t offset, uint64_t value, size_t size, bool little) {
    // The tag is turned into unsigned bytes before the search. Where char is signed, a tag byte
    // such as 0x89 would compare as -119 against 137 and never match.
    const Bytes pattern(tag.begin(), tag.end());
    // The step of one byte after a match keeps the search from finding the same place again, and
    // so every occurrence is changed.
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), pattern.begin(), pattern.end())) != bytes.end();
         ++at) {
        const auto field = static_cast<size_t>(at - bytes.begin()) + offset;
        // A failure here leaves only this function; the calling test goes on.
        ASSERT_LE(field + size, bytes.size());
        for (size_t i = 0; i < size; ++i) {
            // Byte i of the value, counted from the lowest, goes to the front or to the back. The
            // value 0x0102 in 2 bytes becomes 02 01 as little-endian and 01 02 as big-endian.
            bytes[field + (little ? i : size - 1 - i)] = static_cast<uint8_t>(value >> (8 * i));
        }
    }
}

TEST(Example, EndsAWholeClipWhereItsSamplesEndWhateverItsHeaderClaims) {
    const std::string second = "-f lavfi -i testsrc2=s=64x48:r=30:d=1 -f lavfi -i sine=d=1 ";
    Bytes avi = readFile(makeMedia("one.avi", second + "-c:v mpeg4 -c:a libmp3lame"));
    // The main header's count of frames and each stream header's length: 882,552 s at 30 frames a second.
    overwriteAfter(avi, "avih", 8 + 16, 26'476'560, 4, true);
    // In both headers the first 8 bytes are the tag and the length of the chunk, and the rest is
    // the position within its data. This call changes the header of the sound stream along with
    // that of the video.
    overwriteAfter(avi, "strh", 8 + 32, 26'476'560, 4, true);
    Bytes mkv = readFile(makeMedia("one.mkv", second));
    // The segment's duration, a float of 8 bytes in milliseconds: 270,491 s.
    overwriteAfter(mkv, "\x44\x89\x88", 3, std::bit_cast<uint64_t>(270'491'000.0), 8, false);

    const std::string output = scratchPath("out.mp4");
    for (const std::string& clip : {scratchFile("claims.avi", avi), scratchFile("claims.mkv", mkv)}) {
        SCOPED_TRACE(clip);
        // Makes sure that the false length took hold: a patch that missed its field would let the
        // rest pass without testing anything.
        ASSERT_GT(probeNumbers(clip, "v", "format=duration").at(0), 270'000);
        // An example that believed the header would have days of film to write. The watchdog ends
        // it after 20 s, and the exit code is then not 0.
        const CommandResult result = example("--size 64x48 -o " + output + " " + clip + " & pid=$!; " + watchdog(20));
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NEAR(probeNumbers(output, "v", "stream=duration").at(0), 1, 0.05);
    }
}

}  // namespace
}  // namespace nuvorel::test
