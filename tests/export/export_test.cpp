/*
 * Exports films from clips whose picture and tone follow known formulas, then decodes the film
 * with ffmpeg and measures it against those formulas. A test fills in request_ and the items
 * first, since edit reads them and writes output_, which the picture and pitch checks read back.
 * Both checks walk the items in order and add up their windows to know which clip should be seen
 * and heard at a given time. LipSync compares the times of flashes and clicks instead, and the
 * last test feeds H.264 headers straight to the converter without any export.
 */
#include <cmath>

#include "export_fixture.h"
#include "nuvorel/trans_video.h"
#include "support/signal.h"

namespace nuvorel::test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

/// A smooth picture that drifts with the source's time, so that a frame tells where in its clip it was.
std::string driftingPicture(const char* size, int rate) {
    // driftingLuma computes the same luma in C++, so the two formulas must change together. X/W
    // and Y/H make the picture independent of its size, and 128 plus or minus 80 stays within 48
    // to 208, so nothing is clipped.
    return format(
        "-f lavfi -i \"nullsrc=s=%s:r=%d:d=2.5,format=yuv420p,geq='128+80*sin(6*X/W+1.5*T)*cos(4*Y/H)':128:128\"", size,
        rate);
}

Bytes driftingLuma(uint32_t width, uint32_t height, double seconds) {
    Bytes luma;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            luma.push_back(static_cast<uint8_t>(128 + 80 * std::sin(6.0 * x / width + 1.5 * seconds) *
                                                          std::cos(4.0 * y / height)));
        }
    }
    return luma;
}

class MixedClips : public ExportTest {
protected:
    // The windows last 1.5, 1, 0.8 and 1.3 s, which puts the items at 0, 1.5, 2.5 and 3.3 s of a
    // film of 4.6 s. Sizes, frame rates, containers and codecs differ on purpose, c.webm has no
    // sound, and d.mp4 is the upright clip copied without encoding, with a rotation added.
    MixedClips() {
        const std::string upright =
            makeMedia("upright.mp4", driftingPicture("192x144", 30) + " -f lavfi -i sine=550:r=8000:d=2.5 -crf 10");
        items_ = {
            {makeMedia("a.mp4", driftingPicture("128x96", 30) + " -f lavfi -i sine=440:r=44100:d=2.5 -ac 2 -crf 10"),
             700, 2200},
            {makeMedia("b.avi", driftingPicture("256x192", 24) + " -f lavfi -i sine=880:r=48000:d=2.5 -q:v 2 -c:a ac3"),
             0, 1000},
            {makeMedia("c.webm", driftingPicture("128x96", 60) + " -c:v libvpx -b:v 1M"), 1200, 2000},
            {makeMedia("d.mp4", "-i " + upright + " -c copy -metadata:s:v rotate=270"), 1000, 2300},
        };
    }

    /// Calls `check(item, place)` with each item's place on the time line, in seconds. @return the line's length.
    template <class Check>
    double forEachItem(Check check) const {
        double place = 0;
        for (const Item& item : items_) {
            SCOPED_TRACE(item.path);
            check(item, place);
            place += (item.end - item.start) / 1000.0;
        }
        return place;
    }

    void expectPictures() const {
        // A decoded 4:2:0 frame takes one and a half bytes a pixel, the luma first: 320x240 gives
        // 76800 pixels and 115200 bytes. The size check below ties each frame to one packet time,
        // on which the indexing in the loop relies.
        const size_t pixels = request_.outputWidth * request_.outputHeight;
        const Bytes frames = decodeVideo(output_);
        const std::vector<double> times = probeNumbers(output_, "v", "packet=pts_time");
        ASSERT_EQ(frames.size(), times.size() * pixels * 3 / 2);

        const double length = forEachItem([&](const Item& item, double place) {
            const double window = (item.end - item.start) / 1000.0;
            int seen = 0;
            for (size_t i = 0; i < times.size(); ++i) {
                // Skips the last 50 ms of the window, one and a half frames at 30 fps, so that a
                // frame near the border is not judged by the wrong clip. The count of frames
                // allows for this: for 1.5 s, 43 to 47 pass.
                if (times[i] < place || times[i] > place + window - 0.05) continue;
                // Turns film time back into clip time: in the first item, which starts at 700 ms,
                // the frame at 0.5 s must show the picture of 1.2 s.
                const Bytes expected =
                    driftingLuma(request_.outputWidth, request_.outputHeight, item.start / 1000.0 + times[i] - place);
                EXPECT_GE(psnrDb(expected, {&frames[i * pixels * 3 / 2], pixels}), 32) << "at " << times[i];
                ++seen;
            }
            EXPECT_NEAR(seen, window * 30, 2.5);
        });
        EXPECT_NEAR(probeNumbers(output_, "v", "stream=duration").at(0), length, 1.0 / 30);
        EXPECT_NEAR(probeNumbers(output_, "a", "stream=duration").at(0), length, 1.0 / 30);
        // The whole film carries one rotation, though only the last clip was given any.
        EXPECT_THAT(probe(output_, "v", "stream_side_data=rotation"), ElementsAre("-90"));
    }

    /// Items without a pitch must be silent.
    void expectPitches(const Pcm& mono, int rate, std::vector<double> pitches) const {
        // Needs one pitch for each item in items_, in the same order; nothing checks the count, so
        // a test that removes an item must leave out its pitch too.
        auto pitch = pitches.begin();
        forEachItem([&](const Item&, double place) {
            // Listens from 0.3 to 0.7 s into the item, which keeps clear of both borders even in
            // the shortest window of 0.8 s.
            const auto stretch = std::span(mono).subspan(static_cast<size_t>((place + 0.3) * rate), rate * 2 / 5);
            if (*pitch == 0) {
                EXPECT_LT(levelDb(stretch), -80);
            } else {
                EXPECT_NEAR(pitchOf(stretch, rate), *pitch, 2);
                // A speech codec does not keep the level of a pure tone.
                if (request_.acodec_type == VT_AUDIO_AAC) {
                    EXPECT_NEAR(levelDb(stretch), -23, 3);
                }
            }
            ++pitch;
        });
    }

    std::vector<Item> items_;
};

TEST_F(MixedClips, BecomeH264WithAac) {
    setSize(320, 240);
    ASSERT_EQ(edit(items_), kSuccess);
    EXPECT_THAT(probe(output_, "a", "stream=codec_name,sample_rate,channels"), ElementsAre("aac,44100,2"));
    EXPECT_THAT(probe(output_, "v", "stream=codec_name,width,height"), ElementsAre("h264,320,240"));
    expectPictures();
    // With this option ffmpeg gives up on a damaged frame instead of concealing it, so a broken
    // AAC stream cannot pass unnoticed.
    const Pcm sound = decodeAudio(output_, "-err_detect explode");
    for (int channel : {0, 1}) expectPitches(channelOf(sound, channel, 2), 44100, {440, 880, 0, 550});
    EXPECT_FALSE(fileExists("/mnt/sdcard/RW_LIB"));
}

TEST_F(MixedClips, BecomeH263WithAmr) {
    setSize(176, 144);
    request_.vcodec_type = VT_VIDEO_H263;
    request_.acodec_type = VT_AUDIO_AMR_NB;
    items_.erase(items_.begin() + 2);  // ffmpeg does not decode the frames of a pause
    ASSERT_EQ(edit(items_), kSuccess);
    EXPECT_THAT(probe(output_, "a", "stream=codec_name,sample_rate,channels"), ElementsAre("amr_nb,8000,1"));
    EXPECT_THAT(probe(output_, "v", "stream=codec_name,width,height"), ElementsAre("h263,176,144"));
    expectPictures();
    expectPitches(decodeAudio(output_), 8000, {440, 880, 550});
}

TEST_F(ExportTest, AFirstClipWithoutAudioGetsAmrSilence) {
    ASSERT_EQ(edit({{makeMedia("mute.mp4", "-f lavfi -i testsrc2=s=64x48:r=30:d=1.5"), 0, 1000}}), kSuccess);
    // The request asked for AAC; the export writes the codec it really used back into the request.
    // An AMR frame is 160 samples at 8 kHz, or 20 ms, so one second makes the 50 packets expected
    // below.
    EXPECT_EQ(request_.acodec_type, VT_AUDIO_AMR_NB);
    EXPECT_THAT(probe(output_, "a", "packet=duration"), Each("160"));
    const std::vector<double> sizes = probeNumbers(output_, "a", "packet=size");
    ASSERT_EQ(sizes.size(), 50U);
    EXPECT_THAT(std::vector(sizes.begin() + 7, sizes.begin() + 11), ElementsAre(6, 1, 1, 6));  // pause descriptors
}

TEST_F(ExportTest, SoundThatEndsEarlyOrBeforeTheWindowIsFollowedBySilence) {
    const std::string clip =
        makeMedia("clip.mkv", "-f lavfi -i testsrc2=s=64x48:r=30:d=3 -f lavfi -i sine=440:r=48000:d=1 -ac 6 -c:a ac3");
    // The clip's sound lasts only its first second, so the first item runs out of it halfway and
    // the second starts after its end. Sample 55000 lies at about 1.15 s, just behind the tone.
    ASSERT_EQ(edit({{clip, 0, 2000}, {clip, 2000, 3000}}), kSuccess);
    EXPECT_THAT(probe(output_, "a", "stream=sample_rate,channels"), ElementsAre("48000,2"));
    const Pcm left = channelOf(decodeAudio(output_), 0, 2);
    EXPECT_NEAR(left.size(), 3 * 48000, 1024);
    EXPECT_LT(levelDb(std::span(left).subspan(55000)), -80);

    // A seek past the end lands on the last block, and this one fills a whole chunk.
    const std::string wholeChunks =
        makeMedia("clip.avi", "-f lavfi -i testsrc2=s=64x48:r=30:d=3 -f lavfi -i sine=d=1 -ac 2 -c:a mp2");
    ASSERT_EQ(edit({{wholeChunks, 2000, 3000}}), kSuccess);
    EXPECT_LT(levelDb(decodeAudio(output_)), -80);
}

class LipSync : public ExportTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(LipSync, HoldsOverManyItems) {
    const std::string clip =
        makeMedia("clap.mkv",
                  "-f lavfi -i \"color=black:s=64x48:r=30:d=1,geq='if(between(T,0.39,0.55),235,16)':128:128\" "
                  "-f lavfi -i \"aevalsrc='0.5*sin(2*PI*1000*t)*between(t,0.4,0.42)':s=44100:d=1\" -c:a pcm_s16le");
    std::vector<Item> items;
    // The flash and the click both start at 0.4 s of the clip, 0.3 s into each item. The lengths
    // grow from 650 to 853 ms in steps of 7, so items begin at changing points of the frame grid
    // and rounding errors would add up.
    for (uint32_t i = 0; i < 30; ++i) items.push_back({clip, 100, 750 + i * 7});
    items[10].end = 3000;                                       // far longer than its clip
    items.insert(items.begin() + 20, {clip, 60'000, 110'000});  // nothing to play, for longer than 32 bits of ticks
    request_.framerate = GetParam();
    ASSERT_EQ(edit(items), kSuccess);

    const std::vector<double> times = probeNumbers(output_, "v", "packet=pts_time");
    const Bytes frames = decodeVideo(output_);
    std::vector<double> flashes;
    for (size_t i = 1, size = frames.size() / times.size(); i < times.size(); ++i) {
        // The first byte of a frame is the luma of its top left pixel, 16 or 235 in the source.
        // Only the change from dark to bright counts, so a flash of several frames is one entry.
        if (frames[i * size] > 128 && frames[(i - 1) * size] <= 128) flashes.push_back(times[i]);
    }
    const Pcm sound = decodeAudio(output_);
    std::vector<double> clicks;
    for (size_t i = 0; i < sound.size(); ++i) {
        if (sound[i] < 8000) continue;
        clicks.push_back(static_cast<double>(i) / 44100);
        // Jumps a quarter of a second ahead, past the 20 ms burst but short of the next click, so
        // each burst counts once.
        i += 44100 / 4;
    }

    ASSERT_EQ(flashes.size(), 30U);
    ASSERT_EQ(clicks.size(), 30U);
    for (size_t i = 0; i < flashes.size(); ++i) {
        // Never early, as each frame is shown from its own time; up to a frame late when the output's rate leaves out
        // the first frame of the flash. The stamps are whole milliseconds.
        EXPECT_GE(flashes[i], clicks[i] - 0.002) << "item " << i;
        EXPECT_LE(flashes[i], clicks[i] + 1.0 / GetParam() + 0.002) << "item " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, LipSync, ::testing::Values(15, 30));

TEST(ParameterSets, AreSplitAtTheirStartCodesOrRefused) {
    using namespace std::string_literals;
    const std::string code = "\0\0\0\1"s;
    const std::string sequenceSet = "\x67\x42\x80\x1e\x95";
    // Refused are a sequence set with no second start code, one with nothing after that code, a
    // picture set or a sequence set of 101 bytes, and a start code alone. Each string is a copy
    // because the converter takes a writable buffer.
    for (std::string bad :
         {code + sequenceSet, code + sequenceSet + code, code + sequenceSet + code + std::string(101, 'p'),
          code + std::string(101, 's') + code + "p", code}) {
        EXPECT_EQ(convertH264HeadersToKRstruct(bad.data(), bad.size()), kConfigurationFailed);
    }

    std::string good = code + sequenceSet + code + "\x68\xce";
    ASSERT_EQ(convertH264HeadersToKRstruct(good.data(), good.size()), kSuccess);
    // Each start code of four bytes is overwritten in place by the length of its set, 5 and 2
    // here, so the size of the buffer does not change.
    EXPECT_EQ(good, "\0\0\0\5"s + sequenceSet + "\0\0\0\2\x68\xce"s);
    h264_decode_info info{};
    // No header is passed in: the values come from what the successful conversion above left
    // behind, so the order of the two calls matters.
    get_h264_enc_info(&info, 0, 0);
    EXPECT_THAT((std::array{info.AVCProfileIndication, info.profile_compatibility, info.AVCLevelIndication}),
                ElementsAre(0x42, 0x80, 0x1e));
    EXPECT_EQ(info.pictureParameterSetNALUnit[1], 0xce);
}

}  // namespace
}  // namespace nuvorel::test
