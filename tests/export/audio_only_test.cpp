/*
 * Tests the export of sound alone, both copying coded frames from a reader to a writer and
 * transcoding a source. Much of the input travels in global variables such as VtOutFileProperties,
 * inp_codec and VideoDuration, so a test sets these before the calls that read them. The output is
 * described first, then reader and writer are opened, frames are moved, and finishFile() completes
 * the file before ffprobe or ffmpeg looks at it.
 */
#include "nuvorel/audio_only.h"

#include "export_fixture.h"
#include "nuvorel/KrEncoderThread.h"
#include "nuvorel/Trans_AudioCodecAbstraction.h"
#include "nuvorel/iKrEncoderTrack.h"
#include "nuvorel/wys_util.h"
#include "support/signal.h"

namespace nuvorel::test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

class AudioOnly : public ::testing::Test {
protected:
    AudioOnly() { RW_CREATE_DIR("/mnt/sdcard/RW_LIB"); }

    // Clears the whole structure first, so that nothing from an earlier test remains. The time
    // scale equals the sampling rate, so durations count samples: 1024 for an AAC frame, 160 for
    // 20 ms of AMR at 8000 Hz.
    static void describeOutput(uint32_t codec, uint32_t rate, uint32_t channels) {
        VtOutFileProperties = {};
        VtOutFileProperties.acodec_type = codec;
        VtOutFileProperties.sampling_frequency = VtOutFileProperties.AudioTimeScale = rate;
        VtOutFileProperties.channel_cnt = channels;
    }

    // The info has to be written while the writer still exists. writer_ is emptied in the same
    // step that closes it, so no stale pointer is left for a second run.
    void finishFile() {
        EXPECT_EQ(VT_write_info_RE(writer_), kSuccess);
        EXPECT_EQ(VT_dinit_writer_RE(std::exchange(writer_, nullptr)), kSuccess);
    }

    /// Copies frames until none is left. @return their durations.
    std::vector<uint32_t> copyFrames(reader_info* reader) {
        std::vector<uint32_t> durations;
        char frame[2048];
        uint32_t size = 0;
        uint32_t duration = 0;
        uint32_t result = 0;
        while ((result = VT_Read_Audio_Frame_RE(frame, &size, &duration, reader)) == kSuccess) {
            EXPECT_EQ(VT_Write_Audio_Frame_RE(frame, size, duration, writer_), kSuccess);
            // Setting the duration back to 0 makes a read that leaves it unset show up as 0 and
            // not as the previous frame's value.
            durations.push_back(std::exchange(duration, 0));
        }
        EXPECT_EQ(result, kNoAudioLeft);
        return durations;
    }

    /// Plays the application: transcodes `source` into output_ for `milliseconds`.
    uint32_t transcode(const std::string& source, uint32_t milliseconds, sAudioTimeWindow window = {}) {
        uint32_t result = VT_Init_Audio_Transcoding(source.c_str(), output_.c_str(), 0, &writer_, {100, 0, 0}, window);
        if (result == kSuccess) {
            // The event handler and the progress state are in place before the start and are taken
            // down after it. The exchange empties the global pointer before the handler is
            // deleted.
            eventHdler = KrEventHandler::getObject(0);
            SetExportState(WY_EXPORT_PROGRESS);
            result = VT_Start_Audio_Transcoding({100, 0, 0}, {}, {}, {}, 0, writer_, milliseconds);
            SetExportState(WY_EXPORT_IDLE);
            delete eventHdler.exchange(nullptr);
        }
        // The teardown also runs after a failed init, and finishFile() expects success even then.
        VT_Dinit_Audio_Transcoding();
        VT_Dinit_Aencoder();
        finishFile();
        return result;
    }

    const std::string output_ = scratchPath("out.mp4");
    writer_info* writer_ = nullptr;
};

TEST_F(AudioOnly, CopiedAacIsPaddedWithSilenceThatEveryRateDecodes) {
    for (const auto& [rate, channels] :
         {std::pair{8000, 2}, {11025, 1}, {16000, 2}, {22050, 2}, {64000, 1}, {96000, 1}}) {
        SCOPED_TRACE(format("%d Hz, %d channels", rate, channels));
        const std::string source = makeMedia("in.m4a", format("-f lavfi -i sine=r=%d:d=0.3 -ac %d", rate, channels));
        describeOutput(VT_AUDIO_AAC, rate, channels);
        reader_info* reader = nullptr;
        ASSERT_EQ(VT_init_reader_RE(source.c_str(), &reader), kSuccess);
        ASSERT_EQ(VT_init_writer_audio_RE(output_.c_str(), &writer_), kSuccess);
        inp_codec = VT_AUDIO_AAC;
        inp_nochannel = static_cast<uint8_t>(channels);
        // The sound is 390 - 300 = 90 ms shorter than the video. At 25 ms a frame that is 3.6, so
        // four silent frames are due, whatever the real frame length at this rate.
        AudioFrameDur = 25;
        AudioDuration_2 = 300;
        VideoDuration = 390;

        const std::vector<uint32_t> durations = copyFrames(reader);
        VT_dinit_reader_RE(reader);
        finishFile();
        ASSERT_EQ(durations.size(), probe(source, "a", "packet=size").size() + 4);
        EXPECT_EQ(durations.back(), 1024U);
        const Pcm sound = decodeAudio(output_, "-err_detect explode");
        ASSERT_EQ(sound.size(), durations.size() * 1024 * channels);
        // AAC frames overlap, so the first silent frame can still carry the end of the tone. The
        // last 2048 values are one stereo frame or two mono ones, well inside the four.
        EXPECT_THAT(Pcm(sound.end() - 2048, sound.end()), Each(0));
    }
}

TEST_F(AudioOnly, TranscodesToAmrWhoseFramesCanBeSoughtAndCopied) {
    // The left channel has 500 Hz and the right one 900 Hz, so the pitch of the mono output tells
    // which was kept.
    const std::string source =
        makeMedia("in.m4a", "-f lavfi -i \"aevalsrc='0.2*sin(2*PI*500*t)|0.2*sin(2*PI*900*t)':s=44100:d=1.5\"");
    describeOutput(VT_AUDIO_AMR_NB, 8000, 1);
    ASSERT_EQ(transcode(source, 1000), kSuccess);
    ASSERT_EQ(transcode(source, 1000), kSuccess) << "a second run opens the encoder again";
    const Pcm sound = decodeAudio(output_);
    ASSERT_EQ(sound.size(), 8000U);
    EXPECT_NEAR(pitchOf(std::span(sound).subspan(2000), 8000), 500, 2) << "mono output keeps the left channel";

    const std::string copy = scratchPath("copy.3gp");
    reader_info* reader = nullptr;
    uint32_t reached = 0;
    ASSERT_EQ(VT_init_reader_RE(output_.c_str(), &reader), kSuccess);
    ASSERT_EQ(VT_seek_RE(500, &reached, 1, reader), kSuccess);
    EXPECT_EQ(AUDIO_TIME_SEEK, 500U);
    ASSERT_EQ(VT_Init_Writer_For_AMR_RE(copy.c_str(), &writer_), kSuccess);
    inp_codec = VT_AUDIO_AMR_NB;
    // After the seek 500 ms are left, 25 frames of 20 ms, and the gap of 40 ms up to the video's
    // 540 adds two silent ones.
    AudioDuration_2 = 500;
    VideoDuration = 540;
    const std::vector<uint32_t> durations = copyFrames(reader);
    VT_dinit_reader_RE(reader);
    finishFile();
    EXPECT_THAT(durations, Each(160));
    EXPECT_NEAR(durations.size(), 25 + 2, 1);
    const std::vector<std::string> sizes = probe(copy, "a", "packet=size");
    // The last copied frame has 32 bytes, and the two silent frames behind it take a single byte
    // each.
    EXPECT_THAT(std::vector(sizes.end() - 3, sizes.end()), ElementsAre("32", "1", "1"));
}

TEST_F(AudioOnly, ATrackRepeatsToFillTheLengthOfItsFile) {
    const std::string source = underLongPath(makeMedia("in.m4a", "-f lavfi -i sine=440:r=8000:d=2"));
    describeOutput(VT_AUDIO_AAC, 96000, 2);  // twelve times up, which needs the most room
    ASSERT_EQ(transcode(source, 3000, {.start_time = 1000, .reserved = {}, .seek_time = 1000}), kSuccess);
    const Pcm right = channelOf(decodeAudio(output_), 1, 2);
    // With the seek at 1000 ms, the source of 2 s has 1 s left. The stretch measured starts at 1.5
    // s, so it holds sound only if the track was repeated.
    EXPECT_NEAR(pitchOf(std::span(right).subspan(96000 * 3 / 2, 30000), 96000), 440, 2);
}

TEST_F(AudioOnly, ReportsWhatDidNotOpen) {
    describeOutput(VT_AUDIO_AAC, 44100, 2);
    const std::string source = makeMedia("in.m4a", "-f lavfi -i sine=d=0.5");
    const std::string garbage = scratchFile("garbage.m4a", randomBytes(1000));
    reader_info* reader = nullptr;
    EXPECT_EQ(VT_init_reader_RE(garbage.c_str(), &reader), kReaderNotCreated);
    EXPECT_EQ(reader, nullptr);
    EXPECT_EQ(transcode(garbage, 100), 10U);
    {
        const host::ScopedMediaSubstitutes noDecoder({.codecServiceDown = true});
        EXPECT_EQ(transcode(source, 100), kCodecNotCreated);
    }
    // AAC would name the nearest rate that it has, and the file would play at another pitch.
    describeOutput(VT_AUDIO_AAC, 37800, 2);
    EXPECT_EQ(transcode(source, 100), kCodecNotCreated);
    describeOutput(VT_AUDIO_AAC, 44100, 2);
    // With nothing running, the stop stays pending: the next transcoding returns kStopped, and the
    // one after that succeeds, so it counts once.
    VT_end_av_transcoding();
    EXPECT_EQ(transcode(source, 100), kStopped);

    ReSample = 1;
    inp_samplingfreq = 22050;
    EXPECT_EQ(transcode(source, 100), kSuccess);
    EXPECT_EQ(RawFreameSize, 1024U);
    // 100 ms at 44100 Hz are 4410 samples, or 4.3 frames of 1024, so a fifth packet holds the
    // rest.
    EXPECT_EQ(probe(output_, "a", "packet=size").size(), 5U);
    // ReSample is global and would change the transcodings of later tests.
    ReSample = 0;
}

TEST_F(AudioOnly, TheAudioThreadDrainsAnEncoderTrackIntoTheFile) {
    struct ThreeFrames : iKrEncoderTrack {
        uint32_t init(KrVideoMediaInfo&) override { return kSuccess; }
        uint32_t storeInputFrame(void*, uint32_t, uint32_t) override { return kSuccess; }
        uint32_t releaseEncodedBuffer(void*) override { return kSuccess; }
        uint32_t deInit() override { return kSuccess; }
        bool isAlive() override { return true; }
        uint32_t generateCodecSpecificInfo(KrVideoMediaInfo&, void*, uint32_t*) override { return kBadArgument; }
        uint32_t encodeAFrame(void*, void* output, uint32_t* time, uint32_t* size) override {
            *static_cast<uint8_t*>(output) = 0x7c;
            *size = 1;
            *time = 20 * frames;
            // Calls 1 to 3 succeed and the fourth ends the stream. It has filled in a byte and a
            // time as well, which must not become a fourth packet.
            return frames++ < 3 ? kSuccess : kEndOfStream;
        }
        uint32_t frames = 0;
    } encoder;
    describeOutput(VT_AUDIO_AMR_NB, 8000, 1);
    ASSERT_EQ(VT_Init_Writer_For_AMR_RE(output_.c_str(), &writer_), kSuccess);
    WY_ContextInfo context{};
    context.audioEncoder = &encoder;
    context.pFileWriterData = writer_;
    ASSERT_EQ(pthread_create(&audiothreadID, nullptr, audioEncoderThread, &context), 0);
    // Nothing else waits for the thread before the file is finished, and the encoder and the
    // context are on this stack, so this call has to return only once the thread is done.
    EXPECT_EQ(VT_Dinit_Aencoder(&context), kSuccess);
    finishFile();
    EXPECT_THAT(split(run("ffprobe -v quiet -show_entries packet=duration -of csv=p=0 " + output_).out),
                ElementsAre("160", "160", "160"));
}

}  // namespace
}  // namespace nuvorel::test
