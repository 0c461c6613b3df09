/*
 * Makes exports fail at many points, from bad requests and unreadable clips to breaking codecs, a
 * full disk and refused allocations, and checks the code returned and whether an output file
 * remains. Codec failures come from FailingCodec, which the fixture slips around a real codec
 * chosen by its order of creation, for as long as a ScopedMediaSubstitutes lives. Some failures
 * end the export and remove the file, while others cost only part of an item and leave a playable
 * film.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>

#include "export_fixture.h"
#include "nuvorel/wys_util.h"
#include "support/allocation_watch.h"

namespace nuvorel::test {
namespace {

using android::MediaSource;
using android::sp;

/// A real codec whose reads fail after the first few.
class FailingCodec : public MediaSource {
public:
    // Starting, stopping and the format pass through to the real codec, so an export sets itself
    // up as usual and meets the failure only when it reads. With `goodReads` of 0 the very first
    // read fails.
    FailingCodec(sp<MediaSource> codec, int goodReads) : codec_(std::move(codec)), goodReads_(goodReads) {}

    android::status_t start(android::MetaData* parameters) override { return codec_->start(parameters); }
    android::status_t stop() override { return codec_->stop(); }
    sp<android::MetaData> getFormat() override { return codec_->getFormat(); }
    android::status_t read(android::MediaBuffer** buffer, const ReadOptions* options) override {
        *buffer = nullptr;
        // The count keeps falling below zero, so once a read has failed, all later ones fail too,
        // with an error rather than an end of stream.
        return goodReads_-- > 0 ? codec_->read(buffer, options) : android::UNKNOWN_ERROR;
    }

private:
    sp<MediaSource> codec_;
    int goodReads_;
};

class Failures : public ExportTest {
protected:
    /// Has the codecs that are created as number `failing` (from 0) fail after `goodReads`.
    static host::MediaSubstitutes failingCodec(int failing, int goodReads) {
        // The counter sits behind a shared pointer so that copies of the function go on counting
        // together. It is not reset between exports, so each test makes one export for each set of
        // substitutes.
        return {.codec = [=, created = std::make_shared<int>(0)](const host::CodecRequest& request) -> sp<MediaSource> {
            sp<MediaSource> codec = host::makeCodec(request);
            return (*created)++ == failing ? sp<MediaSource>(new FailingCodec(codec, goodReads)) : codec;
        }};
    }

    double videoSeconds() const { return probeNumbers(output_, "v", "stream=duration").at(0); }

    // In the order in which an export creates them.
    static constexpr int kEncoder = 1;
    static constexpr int kFirstVideoDecoder = 2;
    static constexpr int kFirstAudioDecoder = 3;

    // Must stay declared before good_, which takes its path from it.
    const std::string clip_ = makeSmallClip("clip.mp4", 2);
    const Item good_{clip_, 0, 1000};
};

TEST_F(Failures, ABadRequestTouchesNothing) {
    const Bytes original = readFile(clip_);
    const std::function<void()> spoilers[] = {
        [&] { request_.framerate = 0; },
        [&] { setSize(2560, 1440); },
        [&] { setSize(0x10000, 0x10000); },
        [&] { output_ = scratchPath("./clip.mp4"); },
    };
    // The request is restored before each turn, so one fault is tested at a time. The size of
    // 0x10000 squared is 2^32, which wraps to 0 in 32 bits, and the last entry spells the path of
    // the source clip in another way.
    for (const auto& spoil : spoilers) {
        request_ = smallRequest();
        spoil();
        EXPECT_EQ(edit({good_}), kBadArgument);
    }
    // An older file now lies at the output's path; the refusals below, even the later one by the
    // encoder's configuration, must leave it byte for byte as it was.
    output_ = scratchFile("old.mp4", original);
    EXPECT_EQ(edit({}), kBadArgument);
    EXPECT_EQ(edit({good_, {"", 0, 1000}}), kBadArgument);
    EXPECT_EQ(VT_Edit(nullptr, output_.c_str(), &request_), kBadArgument);
    EXPECT_FALSE(fileExists("/mnt/sdcard/RW_LIB"));

    request_.vcodec_type = VT_VIDEO_H263;
    EXPECT_EQ(edit({good_}), kConfigurationFailed);
    EXPECT_TRUE(readFile(clip_) == original);
    EXPECT_TRUE(readFile(output_) == original);
}

TEST_F(Failures, AnExportThatCannotBeCompletedLeavesNoFile) {
    const std::string still = makeMedia("still.jpg", "-f lavfi -i testsrc2=s=64x48 -frames:v 1");
    const std::string garbage = scratchFile("garbage.mp4", randomBytes(5000));
    const struct {
        const char* name;
        std::vector<Item> items;
        uint32_t result;
    } cases[] = {
        {"missing", {good_, {scratchPath("missing.mp4"), 0, 1000}, good_}, kClipNotOpened},
        {"garbage", {{garbage, 0, 1000}}, kClipNotOpened},
        {"still behind a clip", {good_, {still, 0, 1000, kImageElement}}, kBadArgument},
        {"clip behind a still", {{still, 0, 1000, kImageElement}, good_}, kClipNotOpened},
        {"only a still", {{still, 0, 1000, kImageElement}}, kBadArgument},
        {"window past the end", {{clip_, 5000, 6000}}, kBadArgument},
        {"last item ends at 0", {good_, {clip_, 0, 0}}, kBadArgument},
    };
    // A clip that cannot be opened spoils the film even between two good ones. An empty window
    // does so as the last item, whereas the next test shows that it leaves the file in place when
    // a good item follows.
    for (const auto& [name, items, result] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(edit(items), result);
        EXPECT_FALSE(fileExists(output_));
    }

    request_.vcodec_type = VT_VIDEO_MPEG4;
    EXPECT_EQ(edit({good_}), kBadArgument);
    request_ = smallRequest();
    output_ = scratchPath("no/such/folder.mp4");
    EXPECT_EQ(edit({good_}), kWriterNotCreated);
    // A plain file takes the name of the export's temporary directory. The path is fixed and not
    // part of the test's scratch files, so it has to be removed again below.
    writeFile("/mnt/sdcard/RW_LIB", {});
    EXPECT_EQ(edit({good_}), kTemporaryDirectoryFailed);
    wy_remove_file("/mnt/sdcard/RW_LIB");
}

TEST_F(Failures, AnEarlierItemsFailureIsReportedButTheFileStays) {
    // The empty and the reversed window add nothing to the film, so only the one second of good_
    // remains.
    EXPECT_EQ(edit({{clip_, 0, 0}, {clip_, 900, 100}, good_}), kBadArgument);
    EXPECT_NEAR(videoSeconds(), 1, 0.04);

    const host::ScopedMediaSubstitutes noSound(failingCodec(kFirstAudioDecoder, 0));
    EXPECT_EQ(edit({good_, good_}), kNoUsableStream);
    EXPECT_NEAR(videoSeconds(), 2, 0.04);
}

TEST_F(Failures, AClipThatBreaksOffPlaysAsFarAsItGoes) {
    {
        const host::ScopedMediaSubstitutes broken(failingCodec(kFirstVideoDecoder, 10));
        EXPECT_EQ(edit({good_, good_}), kSuccess);
        // The first item stops after the 10 frames that were read and the second gives its full
        // 30. The sound still lasts 2 s, so the second item is not moved forward.
        EXPECT_EQ(probe(output_, "v", "packet=size").size(), 10U + 30U);
        EXPECT_NEAR(probeNumbers(output_, "a", "stream=duration").at(0), 2, 0.04);
    }
    // Faststart puts the index in front of the samples, so the clip can still be opened after its
    // last third is cut off.
    const std::string whole = makeMedia("whole.mp4", "-i " + clip_ + " -c copy -movflags faststart");
    EXPECT_EQ(edit({{cutShort(whole, readFile(whole).size() * 2 / 3), 0, 2000}}), kSuccess);
    EXPECT_GT(decodeVideo(output_).size(), 20U * 64 * 48 * 3 / 2);
}

TEST_F(Failures, AFailingEncoderOrConversionEndsTheExport) {
    {
        const host::ScopedMediaSubstitutes broken(failingCodec(kEncoder, 10));
        EXPECT_EQ(edit({good_, good_}), kEncodeFailed);
        EXPECT_FALSE(fileExists(output_));
    }
    WyHwPostProcess = nullptr;
    EXPECT_EQ(edit({good_}), kEncodeFailed);
    EXPECT_FALSE(fileExists(output_));
}

TEST_F(Failures, AClipThatGetsNoSurfaceIsClosedAgain) {
    const auto createSurface = std::exchange(wyHWCreateSurface, nullptr);
    // This is an EXPECT so that a failure still reaches the last line, which puts the global hook
    // back.
    EXPECT_EQ(edit({good_}), kClipNotOpened);
    EXPECT_EQ(host::codecServiceConnections(), 0);
    wyHWCreateSurface = createSurface;
}

TEST_F(Failures, AFullDiskIsReportedWhereverItStrikes) {
    ASSERT_EQ(edit({good_}), kSuccess);
    // Only the samples' size is the same in every run: how the two threads' chunks interleave is not.
    const Bytes whole = readFile(output_);
    // Searches from the end because the samples before the index may hold the same four bytes by
    // chance. The limits then strike early in the samples, just before the index and inside it.
    const size_t moov = std::string(whole.begin(), whole.end()).rfind("moov");
    const size_t descriptors = openDescriptorCount();
    for (const size_t room : {moov / 4, moov - 100, moov + 100}) {
        const FileSizeLimit fullDisk(room);
        EXPECT_EQ(edit({good_}), kWriteFailed) << room << " with moov at " << moov;
        EXPECT_FALSE(fileExists(output_));
    }
    EXPECT_EQ(openDescriptorCount(), descriptors);
}

/// The loudness of the film's sound in each tenth of a second, as ffmpeg decodes it, at 8 kHz mono.
std::vector<double> loudnessByTenths(const std::string& path) {
    std::vector<double> tenths;
    const CommandResult decoded = run("ffmpeg -v error -i " + path + " -ac 1 -ar 8000 -f s16le -");
    const auto* pcm = reinterpret_cast<const int16_t*>(decoded.out.data());
    const size_t count = decoded.out.size() / 2;
    // 800 samples at 8 kHz are a tenth of a second, and an incomplete tenth at the end is dropped.
    // The result is the root mean square on the scale of 16-bit samples.
    for (size_t start = 0; start + 800 <= count; start += 800) {
        double sum = 0;
        for (size_t i = start; i < start + 800; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
        tenths.push_back(std::sqrt(sum / 800));
    }
    return tenths;
}

TEST_F(Failures, SoundThatCannotBeDecodedOrReadIsSilentWhereItLiesAndTold) {
    const struct {
        std::string clip;
        double lostFrom;  ///< seconds
        double lostTo;
    } cases[] = {
        {damageSound("noise.mp4", 1, 2.5, false), 1, 2.5},
        {damageSound("lost.mp4", 1.5, 9, true), 1.5, 3},
        {damageSound("lost-middle.mp4", 1, 2, true), 1, 2},
    };
    for (const auto& [clip, lostFrom, lostTo] : cases) {
        SCOPED_TRACE(clip);
        // As the middle of three items, its losses are its own.
        EXPECT_EQ(edit({good_, {clip, 0, 3000}, good_}), kSuccess);
        EXPECT_EQ(GetLostAudioTime(0), 0U);
        // Chunks hold several samples, and where they start is near the share of the table.
        EXPECT_NEAR(GetLostAudioTime(1), (lostTo - lostFrom) * 1000, 100);
        EXPECT_EQ(GetLostAudioTime(2), 0U);
        const std::vector<double> loudness = loudnessByTenths(output_);
        ASSERT_GE(loudness.size(), 48U);
        for (size_t tenth = 0; tenth < 48; ++tenth) {
            // The item before lasts one second, so tenth 22 of the film is 1.2 s in the clip, and
            // negative times belong to that first item.
            const double time = tenth / 10.0 - 1;  // in the clip
            SCOPED_TRACE(time);
            // Tenths close to an edge of the damage or of an item are judged neither way, as they
            // may hold both tone and silence. For a loss from 1 to 2.5 s, those from 1.2 to 2.3 s
            // must be silent.
            const bool lost = time >= lostFrom + 0.12 && time < lostTo - 0.12;
            const bool heard = (time >= 0.05 && time < 2.95 && (time < lostFrom - 0.12 || time >= lostTo + 0.12)) ||
                               time < -0.1 || time >= 3.05;
            if (lost) {
                EXPECT_LT(loudness[tenth], 30);
            } else if (heard) {
                EXPECT_GT(loudness[tenth], 1500);
            }
        }
    }
    // Sound none of which decodes is refused, as before.
    EXPECT_EQ(edit({{damageSound("all.mp4", 0, 9, false), 0, 3000}}), kNoUsableStream);
}

TEST_F(Failures, EveryAllocationMayFail) {
    for (const uint32_t codec : {VT_AUDIO_AAC, VT_AUDIO_AMR_NB}) {
        failEachAllocation([&](const AllocationWatch& watch) {
            // Set again in each run, as an export may change the codec in the request.
            request_.acodec_type = codec;
            const uint32_t result = edit({{clip_, 0, 150}});
            // An export may survive a refused allocation, but it may fail only if one was refused.
            EXPECT_TRUE(result == kSuccess || watch.failed());
            // Removing the file shows whether it was there, which must be so exactly on success,
            // and clears the path for the next run.
            EXPECT_EQ(wy_remove_file(output_.c_str()) == 1, result == kSuccess) << "result " << result;
        });
    }
}

}  // namespace
}  // namespace nuvorel::test
