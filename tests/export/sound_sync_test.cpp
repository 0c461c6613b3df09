// Every click of the sound is where the picture flashes, as ffmpeg plays the file, with and without edit lists.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "export_fixture.h"
#include "support/signal.h"

namespace nuvorel::test {
namespace {

constexpr double kClipSeconds = 2.5;

/// Where the clips flash and click, in seconds of the clip.
constexpr double kBeats[] = {0.5, 1.5};

/// The rates and channels that AAC takes from a first clip, in containers whose sound seeks to the very sample.
constexpr Sound kSounds[] = {
    {8000, 1, "aac8m.mp4", "-c:a aac"},           {8000, 2, "pcm8s.mkv", "-c:a pcm_s16le"},
    {16000, 1, "pcm16m.mkv", "-c:a pcm_s16le"},   {16000, 2, "aac16s.mp4", "-c:a aac"},
    {22050, 1, "aac22m.mp4", "-c:a aac"},         {22050, 2, "mp3_22s.mp4", "-c:a libmp3lame"},
    {44100, 1, "mp3_44m.mp4", "-c:a libmp3lame"}, {44100, 2, "aac44s.mp4", "-c:a aac"},
    {48000, 1, "pcm48m.mkv", "-c:a pcm_s16le"},   {48000, 2, "mp3_48s.mp4", "-c:a libmp3lame"},
};

/// A picture that flashes for two frames at each beat, when the sound clicks. A quiet tone between the clicks keeps a
/// speech codec from pausing.
std::string makeBeatClip(const Sound& sound, double seconds = kClipSeconds) {
    return makeMedia(
        sound.name,
        format(
            "-f lavfi -i \"color=black:s=64x48:r=30:d=%f,geq='if(between(mod(T+0.001,1),0.5,0.55),235,16)':128:128\" "
            "-f lavfi -i \"aevalsrc='0.05*sin(2*PI*300*t)+0.8*sin(2*PI*1000*t)*between(mod(t,1),0.5,0.508)':"
            "s=%d:d=%f\" -ac %d -g 10 %s",
            seconds, sound.rate, seconds, sound.channels, sound.codec));
}

/// @return the times at which the picture turns bright, as ffmpeg shows it with `options`.
std::vector<double> flashesOf(const std::string& path, const std::string& options) {
    std::vector<double> times;
    for (const std::string& line : split(ffprobe(options +
                                                 " -v error -select_streams v -show_entries packet=pts_time "
                                                 "-of csv=p=0 '" +
                                                 path + "'"))) {
        times.push_back(std::stod(line));
    }
    std::sort(times.begin(), times.end());
    const Bytes luma = reinterpret<uint8_t>(
        ffmpeg(options + " -i '" + path +
               "' -an -fps_mode passthrough -enc_time_base -1 -vf scale=1:1 -pix_fmt gray -f rawvideo -"));
    EXPECT_EQ(luma.size(), times.size());
    std::vector<double> flashes;
    for (size_t i = 0; i < std::min(luma.size(), times.size()); ++i) {
        if (luma[i] > 128 && (i == 0 || luma[i - 1] <= 128)) flashes.push_back(times[i]);
    }
    return flashes;
}

/// @return the times at which the sound clicks, as ffmpeg plays it with `options`.
std::vector<double> clicksOf(const std::string& path, const std::string& options) {
    const int rate = std::stoi(probe(path, "a", "stream=sample_rate").at(0));
    const Pcm sound = reinterpret<int16_t>(ffmpeg(options + " -i '" + path + "' -vn -ac 1 -f s16le -"));
    std::vector<double> clicks;
    for (size_t i = 0; i < sound.size(); ++i) {
        if (std::abs(sound[i]) < 8000) continue;
        clicks.push_back(static_cast<double>(i) / rate);
        i += rate / 4;
    }
    return clicks;
}

/// How far a flash may be from its click when the output shows every frame of the source.
constexpr double kInStep = 0.020;

/// The stamps are whole milliseconds.
constexpr double kStampRounding = 0.002;

/// @return how late a flash may come at an output rate below the source's: by up to a frame of the output, when the
/// frame that begins the flash is one of those left out.
double skippedFrameLateness(uint32_t framesPerSecond) {
    return 1.0 / framesPerSecond + kStampRounding;
}

/// Each of the `expected` flashes must have its click close by. It may come later when the output leaves frames out,
/// but not earlier: a frame is shown from its own time.
void expectInStep(const std::string& path, size_t expected, double late = kInStep) {
    for (const std::string options : {"", "-ignore_editlist 1"}) {
        SCOPED_TRACE(options);
        const std::vector<double> flashes = flashesOf(path, options);
        const std::vector<double> clicks = clicksOf(path, options);
        ASSERT_EQ(flashes.size(), expected);
        ASSERT_EQ(clicks.size(), expected);
        for (size_t i = 0; i < expected; ++i) {
            EXPECT_GE(flashes[i], clicks[i] - kInStep) << "beat " << i << " at " << flashes[i];
            EXPECT_LE(flashes[i], clicks[i] + late) << "beat " << i << " at " << flashes[i];
        }
    }
}

size_t beatsIn(const Item& item) {
    return std::count_if(std::begin(kBeats), std::end(kBeats),
                         [&](double beat) { return item.start <= beat * 1000 && beat * 1000 < item.end; });
}

class SoundSync : public ExportOfClips<kSounds, [](const Sound& sound) { return makeBeatClip(sound); }> {};

TEST_F(SoundSync, HoldsForEveryRateAndLayoutAlone) {
    for (size_t i = 0; i < std::size(kSounds); ++i) {
        SCOPED_TRACE(clips_[i]);
        request_.acodec_type = VT_AUDIO_AAC;
        ASSERT_EQ(edit({{clips_[i], 0, 2500}}), kSuccess);
        EXPECT_EQ(probe(output_, "a", "stream=sample_rate,channels").at(0),
                  format("%d,%d", kSounds[i].rate, kSounds[i].channels));
        // Only the film's first audio frame is lost: every frame has its sound, and the file its length.
        EXPECT_NEAR(probeNumbers(output_, "a", "stream=duration").at(0), 2.5, 1024.0 / kSounds[i].rate);
        expectInStep(output_, std::size(kBeats));
    }
    request_.acodec_type = VT_AUDIO_AMR_NB;
    ASSERT_EQ(edit({{clips_.back(), 0, 2500}}), kSuccess);
    expectInStep(output_, std::size(kBeats));
}

struct Storyboard {
    uint32_t framesPerSecond;
    uint32_t codec;
};

class SoundSyncOverItems : public SoundSync, public ::testing::WithParamInterface<Storyboard> {};

TEST_P(SoundSyncOverItems, HoldsInEveryTrimmedItemOfMixedRates) {
    std::vector<Item> items;
    size_t beats = 0;
    for (uint32_t i = 0; i < 30; ++i) {
        // Windows that start before the first beat, and end well away from a beat, some after both.
        const uint32_t start = i * 67 % 330;
        const uint32_t end = i % 3 == 0 ? 1700 + i * 89 % 700 : 800 + i * 71 % 500;
        items.push_back({clips_[(i * 3 + 7) % clips_.size()], start, end});
        beats += beatsIn(items.back());
    }
    request_.framerate = GetParam().framesPerSecond;
    request_.acodec_type = GetParam().codec;
    ASSERT_EQ(edit(items), kSuccess);
    // The clips' rate is 30. Below it, each flash is within half an output frame of its click, or one frame of the
    // clip when that is longer: the frame that begins the flash may be left out, and a frame is not shown before its
    // time.
    const double late = std::max(0.5 / request_.framerate, 1.0 / 30) + kStampRounding;
    expectInStep(output_, beats, request_.framerate < 30 ? late : kInStep);
}

INSTANTIATE_TEST_SUITE_P(RatesAndCodecs, SoundSyncOverItems,
                         ::testing::Values(Storyboard{15, VT_AUDIO_AAC}, Storyboard{25, VT_AUDIO_AAC},
                                           Storyboard{30, VT_AUDIO_AAC}, Storyboard{15, VT_AUDIO_AMR_NB},
                                           Storyboard{30, VT_AUDIO_AMR_NB}),
                         [](const auto& test) {
                             return format("%ufps%s", test.param.framesPerSecond,
                                           test.param.codec == VT_AUDIO_AAC ? "Aac" : "Amr");
                         });

TEST_F(SoundSync, AClipThatBreaksOffSoundsAsFarAsItsPictureGoes) {
    const Sound sound{44100, 2, "whole.mp4", "-c:a aac -movflags faststart"};
    const std::string whole = makeBeatClip(sound, 6);
    const std::string cut = cutShort(whole, readFile(whole).size() / 2);
    const Pcm source = channelOf(decodeAudio(whole), 0, 2);

    double pictureEnd = 0;
    for (const bool followed : {false, true}) {
        SCOPED_TRACE(followed ? "followed by a good item" : "alone");
        std::vector<Item> items{{cut, 0, 6000}};
        if (followed) items.push_back({clips_[7], 0, 2500});
        ASSERT_EQ(edit(items), kSuccess);

        const std::vector<double> flashes = flashesOf(output_, "");
        if (!followed) {
            const std::vector<double> times = probeNumbers(output_, "v", "packet=pts_time");
            pictureEnd = *std::max_element(times.begin(), times.end()) + 1.0 / 30;
            ASSERT_GT(pictureEnd, 1.6);
            ASSERT_LT(pictureEnd, 5.5);
            EXPECT_NEAR(probeNumbers(output_, "a", "stream=duration").at(0), pictureEnd, 1024.0 / 44100);
        }

        // The cut item's sound up to where its picture ends, after the film's first audio frame.
        const Pcm left = channelOf(decodeAudio(output_), 0, 2);
        const size_t from = 2048;
        const auto to = static_cast<size_t>((followed ? pictureEnd - 0.1 : pictureEnd) * 44100) - 1024;
        ASSERT_GT(left.size(), to);
        const std::span heard(left.begin() + from, left.begin() + to);
        EXPECT_GT(snrDb(std::span(source).subspan(from, to - from), heard), 10);

        const std::vector<double> clicks = clicksOf(output_, "");
        ASSERT_EQ(clicks.size(), flashes.size());
        EXPECT_GE(clicks.size(), followed ? 3U : 1U);
        for (size_t i = 0; i < clicks.size(); ++i) EXPECT_NEAR(clicks[i], flashes[i], kInStep);
        if (followed) {
            ASSERT_GE(flashes.size(), 2U);
            EXPECT_NEAR(flashes[flashes.size() - 2], 6.5, kInStep) << "the following item keeps its place";
        }
    }
}

/// A beat clip at 44.1 kHz stereo whose sound starts `lead` seconds after its picture, in step with it all the same.
std::string makeLateSoundClip(const std::string& name, double lead, const char* codec) {
    return makeMedia(
        name,
        format(
            "-f lavfi -i \"color=black:s=64x48:r=30:d=%f,geq='if(between(mod(T+0.001,1),0.5,0.55),235,16)':128:128\" "
            "-f lavfi -i \"aevalsrc='0.05*sin(2*PI*300*t)+0.8*sin(2*PI*1000*t)*between(mod(t,1),0.5,0.508)':"
            "s=44100:d=%f\" -af atrim=start=%f -ac 2 -g 10 %s",
            kClipSeconds, kClipSeconds, lead, codec));
}

/// @return `ogg` without the first page of its Vorbis stream that holds sound.
Bytes withoutFirstSoundPage(const Bytes& ogg) {
    constexpr size_t kHeaderBytes = 27;
    const auto u32 = [&](size_t at) {
        return uint32_t{ogg[at]} | ogg[at + 1] << 8 | ogg[at + 2] << 16 | ogg[at + 3] << 24;
    };
    std::optional<uint32_t> vorbis;
    for (size_t at = 0; at + kHeaderBytes <= ogg.size();) {
        const size_t segments = ogg[at + 26];
        size_t size = kHeaderBytes + segments;
        for (size_t i = 0; i < segments; ++i) size += ogg[at + kHeaderBytes + i];
        const uint32_t serial = u32(at + 14);
        const size_t body = at + kHeaderBytes + segments;
        if (!vorbis && std::string(ogg.begin() + body + 1, ogg.begin() + body + 7) == "vorbis") vorbis = serial;
        const uint64_t granule = u32(at + 6) | uint64_t{u32(at + 10)} << 32;
        if (vorbis == serial && granule != 0 && granule != UINT64_MAX) {
            Bytes cut = ogg;
            cut.erase(cut.begin() + at, cut.begin() + at + size);
            return cut;
        }
        at += size;
    }
    ADD_FAILURE() << "no page of sound";
    return ogg;
}

/// A real audio decoder that, as a device's, gives nothing for the time before the sound's first sample: the silence
/// that the host's decoder fills it with is left out, and what follows keeps its stamps.
class DecoderWithoutLeadingSilence : public android::MediaSource {
public:
    explicit DecoderWithoutLeadingSilence(android::sp<android::MediaSource> codec) : codec_(std::move(codec)) {}

    android::status_t start(android::MetaData* parameters) override { return codec_->start(parameters); }
    android::status_t stop() override { return codec_->stop(); }
    android::sp<android::MetaData> getFormat() override { return codec_->getFormat(); }
    android::status_t read(android::MediaBuffer** buffer, const ReadOptions* options) override {
        int64_t goal = 0;
        ReadOptions::SeekMode mode{};
        if (options != nullptr && options->getSeekTo(&goal, &mode)) heard_ = false;
        while (true) {
            const android::status_t status = codec_->read(buffer, options);
            options = nullptr;
            if (status != android::OK || heard_) return status;
            const std::span<uint8_t> bytes = (*buffer)->range();
            heard_ = std::any_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte != 0; });
            if (heard_) return status;
            (*buffer)->release();
            *buffer = nullptr;
        }
    }

private:
    android::sp<android::MediaSource> codec_;
    bool heard_ = false;
};

class LateSound : public ExportTest {
protected:
    /// Exports each clip alone, after another item, and from a time after its sound has begun: every click must come
    /// with its flash.
    void expectClicksAtFlashes(const std::vector<std::string>& clips) {
        const std::string before = makeLateSoundClip("before.mp4", 0, "-c:a aac");
        for (const std::string& clip : clips) {
            SCOPED_TRACE(clip);
            for (const std::vector<Item>& items :
                 {std::vector<Item>{{clip, 0, 2500}}, std::vector<Item>{{before, 0, 1000}, {clip, 0, 2500}},
                  std::vector<Item>{{clip, 300, 2500}}}) {
                SCOPED_TRACE(items.size() > 1 ? "after another item" : format("from %u ms", items[0].start));
                ASSERT_EQ(edit(items), kSuccess);
                const std::vector<double> flashes = flashesOf(output_, "");
                const std::vector<double> clicks = clicksOf(output_, "");
                ASSERT_EQ(flashes.size(), items.size() + 1);
                ASSERT_EQ(clicks.size(), flashes.size());
                for (size_t i = 0; i < clicks.size(); ++i) EXPECT_NEAR(clicks[i], flashes[i], 0.010) << "beat " << i;
            }
        }
    }

    static constexpr double kLeads[] = {0.020, 0.060, 0.097, 0.140};
};

TEST_F(LateSound, ComesWhereItsStampsPlaceIt) {
    std::vector<std::string> clips;
    for (const double lead : kLeads) {
        clips.push_back(makeLateSoundClip(format("late%.0f.mp4", lead * 1000), lead, "-c:a aac"));
        clips.push_back(makeLateSoundClip(format("late%.0f.mkv", lead * 1000), lead, "-c:a pcm_s16le"));
    }
    const std::string ogg = makeLateSoundClip("whole.ogg", 0, "-c:v libvpx -c:a libvorbis -page_duration 100000");
    clips.push_back(scratchFile("lost.ogg", withoutFirstSoundPage(readFile(ogg))));
    expectClicksAtFlashes(clips);
}

TEST_F(LateSound, ComesWhereItsStampsPlaceItWhenTheDecoderGivesNothingBeforeIt) {
    const host::ScopedMediaSubstitutes substitutes({.codec = [](const host::CodecRequest& request) {
        android::sp<android::MediaSource> codec = host::makeCodec(request);
        const bool audio = std::string_view(request.format->cStringOr(android::kKeyMIMEType, "")).starts_with("audio/");
        return codec && audio && !request.encoder ? new DecoderWithoutLeadingSilence(codec) : codec;
    }});
    std::vector<std::string> clips;
    for (const double lead : kLeads) {
        clips.push_back(makeLateSoundClip(format("late%.0f.mp4", lead * 1000), lead, "-c:a aac"));
    }
    expectClicksAtFlashes(clips);
}

TEST_F(ExportTest, ConvertedSoundKeepsItsPlaceOverTenMinutes) {
    // Sound at 44.1 kHz comes first, so that the long items' is converted to it.
    const std::string first = makeMedia(
        "first.mp4", "-f lavfi -i color=black:s=64x48:r=5:d=1 -f lavfi -i anullsrc=r=44100:cl=mono:d=1 -c:a aac");
    request_.framerate = 5;
    for (const int rate : {8000, 11000}) {
        SCOPED_TRACE(rate);
        // Clicks in silence, and a picture of one frame a second: quick to make, decode and export.
        const std::string clip =
            makeMedia(format("long%d.mkv", rate),
                      format("-f lavfi -i color=black:s=64x48:r=1:d=600 -f lavfi -i \"aevalsrc='0.8*sin(2*PI*1000*t)*"
                             "(between(t,0.3,0.308)+between(t,300,300.008)+between(t,599,599.008))':s=%d:d=600\" "
                             "-c:v libx264 -preset ultrafast -c:a pcm_s16le",
                             rate));
        ASSERT_EQ(edit({{first, 0, 1000}, {clip, 0, 600'000}}), kSuccess);
        const std::vector<double> clicks = clicksOf(output_, "");
        const std::vector<double> expected = clicksOf(makeMedia("converted.wav", "-i " + clip + " -vn -ar 44100"), "");
        ASSERT_EQ(expected.size(), 3U);
        ASSERT_EQ(clicks.size(), expected.size());
        for (size_t i = 0; i < clicks.size(); ++i) EXPECT_NEAR(clicks[i], 1 + expected[i], 0.001) << "click " << i;
    }
}

/// Clips that flash and click at each whole second from the first on, at frame rates of their own.
struct Pictures {
    const char* name;
    const char* rate;
    const char* kept;  ///< the frames that ffmpeg's select keeps, for a rate that varies
};

constexpr Pictures kPictures[] = {
    {"15.mp4", "15", "1"},
    {"24.mp4", "24", "1"},
    {"25.mp4", "25", "1"},
    {"29.97.mp4", "30000/1001", "1"},
    {"30.mp4", "30", "1"},
    // Steps of 17 to 83 ms, as a phone's clip has, but every frame of a flash.
    {"varying.mp4", "60", "lt(mod(n,7),2)+eq(mod(n,11),5)+lt(mod(t+0.0005,1),0.1)"},
};

constexpr double kFlashClipSeconds = 4.5;

std::string makeFlashClip(const Pictures& pictures) {
    return makeMedia(
        pictures.name,
        format("-f lavfi -i \"color=black:s=64x48:r=%s:d=%f,select='%s',"
               "geq='if(gte(T,0.9995)*lt(mod(T+0.0005,1),0.1),235,16)':128:128\" "
               "-f lavfi -i \"aevalsrc='0.05*sin(2*PI*300*t)+0.8*sin(2*PI*1000*t)*gte(t,1)*lt(mod(t,1),0.008)':"
               "s=44100:d=%f\" -fps_mode vfr -g 10 -c:a aac",
               pictures.rate, kFlashClipSeconds, pictures.kept, kFlashClipSeconds));
}

size_t wholeSecondsIn(const Item& item) {
    size_t count = 0;
    for (uint32_t second = 1000; second < kFlashClipSeconds * 1000; second += 1000) {
        count += item.start <= second && second < item.end;
    }
    return count;
}

class FramesInStep : public ExportOfClips<kPictures, makeFlashClip>, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(FramesInStep, ShowEachFlashAtItsClickWhateverTheSourcesRate) {
    request_.framerate = GetParam();
    for (size_t i = 0; i < std::size(kPictures); ++i) {
        SCOPED_TRACE(kPictures[i].name);
        const Item whole{clips_[i], 0, static_cast<uint32_t>(kFlashClipSeconds * 1000)};
        ASSERT_EQ(edit({whole}), kSuccess);
        expectInStep(output_, wholeSecondsIn(whole));
    }

    SCOPED_TRACE("trimmed");
    std::vector<Item> items;
    size_t beats = 0;
    for (uint32_t i = 0; i < 12; ++i) {
        // Windows that start and end at odd times, well away from a beat.
        const uint32_t start = i * 137 % 700;
        const uint32_t end = 1300 + i % 3 * 1000 + i * 53 % 400;
        items.push_back({clips_[i % clips_.size()], start, end});
        beats += wholeSecondsIn(items.back());
    }
    ASSERT_EQ(edit(items), kSuccess);
    // Some of the clips are faster than the output, and their items start between its frames.
    expectInStep(output_, beats, skippedFrameLateness(request_.framerate));
}

INSTANTIATE_TEST_SUITE_P(OutputRates, FramesInStep, ::testing::Values(15, 25, 30),
                         [](const auto& test) { return format("%ufps", test.param); });

}  // namespace
}  // namespace nuvorel::test
