/*
 * Checks how files are recognised, how their tracks are described and how undecoded frames are
 * read and sought. Most tests have ffmpeg make a small clip, open it through an extractor and
 * compare track metadata or reads with values worked out from the ffmpeg options. Changing the
 * length, size or frame rate of the shared inputs therefore means working out the expected numbers
 * again. Others damage a clip's bytes, or put a data source that can fail beneath the extractor.
 */
#include <algorithm>
#include <string_view>
#include <utility>

#include "media/framework.h"

namespace nuvorel::test {
namespace {

using ::testing::ElementsAre;

// 7 s at 25 frames a second are 175 frames, 40 ms apart; the seek tests count on both numbers.
const std::string kVideo = "-f lavfi -i testsrc2=s=64x48:r=25:d=7 ";
const std::string kAudio = "-f lavfi -i sine=d=1 ";

// Lists the tracks in the extractor's order. A file that can't be opened gives an empty list, not
// a crash, so a test that expects types fails with a readable difference.
std::vector<std::string> mimeTypesOf(const std::string& path) {
    std::vector<std::string> types;
    const sp<MediaExtractor> extractor = openExtractor(path);
    for (size_t i = 0; extractor && i < extractor->countTracks(); ++i) {
        types.emplace_back(extractor->getTrackMetaData(i)->cStringOr(kKeyMIMEType, ""));
    }
    return types;
}

TEST(Extractor, GoesByContentAndOpensNothingElse) {
    const std::string clip = makeMedia("clip.ts", kAudio);
    // The playlist names a clip that does exist, so a refusal can't come from a missing file. Its
    // own name ends in mp4, which must not help it either.
    const std::string playlist =
        "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:1,\n" + clip + "\n#EXT-X-ENDLIST\n";
    EXPECT_FALSE(openExtractor(clip));
    EXPECT_FALSE(openExtractor(scratchFile("list.mp4", reinterpret<uint8_t>(playlist))));
    EXPECT_FALSE(openExtractor(scratchFile("empty.mp4", {})));
    // The noise grows from 1000 bytes at seed 1 to 128000 at seed 8. The fixed seeds make a
    // failure repeatable.
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        EXPECT_FALSE(openExtractor(scratchFile("noise.mp3", randomBytes(size_t{500} << seed, seed)))) << seed;
    }
    const std::string renamed = scratchFile("a:b.mp4", readFile(makeMedia("tone.wav", kAudio)));
    EXPECT_THAT(mimeTypesOf(renamed), ElementsAre(MEDIA_MIMETYPE_AUDIO_RAW));
}

TEST(Extractor, HidesCoverArtAndMakesNoDecoderForOtherCodecs) {
    const std::string cover = "-f lavfi -i color=s=16x16:d=0.04 -map 1 -map 0 -c:v mjpeg -disposition:v attached_pic ";
    EXPECT_THAT(mimeTypesOf(makeMedia("song.mp3", kAudio + cover)), ElementsAre(MEDIA_MIMETYPE_AUDIO_MPEG));

    const std::string other = makeMedia("other.mkv", kAudio + kVideo + "-map 0 -map 1 -t 0.2 -c:v mjpeg -c:a flac");
    // Tracks of these codecs are still listed with their types; only the making of a decoder is
    // refused.
    EXPECT_THAT(mimeTypesOf(other), ElementsAre("audio/x-flac", "video/x-mjpeg"));
    EXPECT_FALSE(makeCodec(openTrack(other, 0)));
    EXPECT_FALSE(makeCodec(openTrack(other, 1)));
}

TEST(Extractor, ReportsEncryptionAndClockwiseRotation) {
    const std::string plain = makeMedia("plain.mp4", kVideo + "-t 0.2");
    // 32 hex digits make the 16 bytes that both the key and its id need.
    const std::string key(32, '7');
    const std::string locked =
        makeMedia("locked.mp4", "-i " + plain + " -c copy -encryption_scheme cenc-aes-ctr -encryption_key " + key +
                                    " -encryption_kid " + key);
    EXPECT_EQ(openExtractor(plain)->getMetaData()->int32Or(kKeyIsDRM, 0), 0);
    EXPECT_EQ(openExtractor(locked)->getMetaData()->int32Or(kKeyIsDRM, 0), 1);

    const std::string turned = makeMedia("turned.mp4", "-i " + plain + " -c copy -metadata:s:v rotate=270");
    // ffprobe gives the angle counterclockwise, so its -90 is the 90 clockwise expected below. The
    // assertion makes sure that ffmpeg wrote the rotation at all.
    ASSERT_THAT(probe(turned, "v", "stream_side_data=rotation"), ::testing::Contains("-90"));
    EXPECT_EQ(openExtractor(turned)->getTrackMetaData(0)->int32Or(kKeyRotation, 0), 90);
}

TEST(Extractor, ATrackThatStartsLateLastsUntilItsEnd) {
    for (const char* name : {"late.mp4", "late.mkv", "late.wmv"}) {
        // The trim keeps the picture from 2 s to 3 s without moving its stamps, while the sound
        // starts at 0. The duration must be 3 s, the track's end, and not the 1 s that its frames
        // cover. The tolerance of 50 ms is a little more than one frame.
        const std::string path = makeMedia(name, kVideo + kAudio + "-vf trim=2:3 -vsync passthrough");
        EXPECT_NEAR(openExtractor(path)->getTrackMetaData(0)->int64Or(kKeyDuration, 0), 3'000'000, 50'000) << name;
    }
}

class SyncSeek : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(SyncSeek, FindsThePreviousAndTheClosestByPresentationTime) {
    const auto [name, codec] = GetParam();
    // A key frame every 50 frames at 25 a second puts them at 0, 2, 4 and 6 s.
    const std::string path = makeMedia(name, kVideo + "-g 50 " + codec);
    const sp<MediaExtractor> extractor = openExtractor(path);
    const sp<MediaSource> source = extractor->getTrack(0);
    // A second source on the same track, left unread until the end, to show that the seeks of the
    // first don't move it.
    const sp<MediaSource> bystander = extractor->getTrack(0);
    source->start();
    bystander->start();
    const Read first = readOne(*source);

    // In milliseconds. At 1500 the key frame before is 0, but 2000 is nearer, 500 away against
    // 1500. The pair 999 and 1001 lies on either side of the midpoint, and the tie at 1000 is left
    // out. Goals before the start or past the end go to the first or the last key frame.
    const struct {
        int64_t time, previous, closest;
    } cases[] = {{4500, 4000, 4000}, {1500, 0, 2000}, {1990, 0, 2000},     {2000, 2000, 2000}, {999, 0, 0},
                 {1001, 0, 2000},    {-50, 0, 0},     {90000, 6000, 6000}, {0, 0, 0},          {6990, 6000, 6000}};
    for (const auto& [time, previous, closest] : cases) {
        EXPECT_EQ(readOne(*source, time * 1000).time, previous * 1000) << time;
        EXPECT_EQ(readOne(*source, time * 1000, ReadOptions::SEEK_CLOSEST_SYNC).time, closest * 1000) << time;
    }
    // The last seek read the key frame at 6000 ms, which is frame 150 of 175, so 24 frames are
    // left. The seek after this must also bring the source back from its end.
    EXPECT_EQ(readAll(*source).size(), 24U);
    EXPECT_EQ(readOne(*source, 0), first);
    EXPECT_EQ(readOne(*bystander), first);
}

// B-frames make the decoding order differ from the order of presentation, so a seek that went by
// decoding times could miss. A scene threshold of 0 and a least key frame interval of 50 keep the
// encoders from adding key frames between the expected ones.
INSTANTIATE_TEST_SUITE_P(Containers, SyncSeek,
                         ::testing::Values(std::pair{"a.mp4", "-bf 3 -sc_threshold 0"},
                                           std::pair{"a.mkv", "-bf 3 -sc_threshold 0"},
                                           std::pair{"a.flv", "-c:v libx264 -bf 3 -sc_threshold 0"},
                                           std::pair{"a.avi", "-c:v mpeg4"}, std::pair{"a.wmv", "-c:v wmv2"},
                                           std::pair{"a.webm", "-c:v libvpx -keyint_min 50 -live 1"},
                                           std::pair{"a.ogg", "-c:v libvpx -keyint_min 50"}));

TEST(Extractor, RefusesAnMp4TrackWhoseMediaHeaderGivesATimeScaleOf0) {
    const Bytes clip = readFile(makeMedia("clip.mp4", kVideo + kAudio + "-t 1"));
    EXPECT_THAT(mimeTypesOf(scratchFile("whole.mp4", clip)),
                ElementsAre(MEDIA_MIMETYPE_VIDEO_AVC, MEDIA_MIMETYPE_AUDIO_AAC));
    // The video's media header comes first, the sound's second; the time scale follows version, flags and two times.
    const std::string_view header = "mdhd";
    const auto video = std::search(clip.begin(), clip.end(), header.begin(), header.end());
    // Starts past the first match, which would otherwise be found again.
    const auto sound = std::search(video + 4, clip.end(), header.begin(), header.end());
    ASSERT_NE(sound, clip.end());
    for (const auto& [at, left] :
         {std::pair(video, MEDIA_MIMETYPE_AUDIO_AAC), std::pair(sound, MEDIA_MIMETYPE_VIDEO_AVC)}) {
        Bytes damaged = clip;
        // The time scale lies 16 bytes after the start of the name: 4 for the name, 4 for version
        // and flags, and 4 for each of the two times. The iterator belongs to the whole clip, so
        // it is turned into an offset for the copy.
        std::fill_n(damaged.begin() + (at - clip.begin()) + 16, 4, 0);
        EXPECT_THAT(mimeTypesOf(scratchFile("damaged.mp4", damaged)), ElementsAre(left));
    }
    // Written over at once with bytes of the same length, the file is described as it is now.
    EXPECT_THAT(mimeTypesOf(scratchFile("damaged.mp4", clip)),
                ElementsAre(MEDIA_MIMETYPE_VIDEO_AVC, MEDIA_MIMETYPE_AUDIO_AAC));
}

/// The values that the extractor gives a track, but for its codec's own fields.
std::string describedAs(const MetaData& format) {
    // A missing value shows as a question mark or -1, so it can't pass for a real 0.
    std::string values = format.cStringOr(kKeyMIMEType, "?");
    values += " " + std::to_string(format.int64Or(kKeyDuration, -1));
    for (const uint32_t key :
         {kKeyWidth, kKeyHeight, kKeyRotation, kKeyFrameRate, kKeySampleRate, kKeyChannelCount, kKeyAudioPCMFormat}) {
        values += " " + std::to_string(format.int32Or(key, -1));
    }
    return values;
}

TEST(Extractor, DescribesAFileOpenedAgainAsBeforeWithFormatsOfItsOwn) {
    for (const char* name : {"again.mp4", "again.mkv"}) {
        const std::string path = makeMedia(name, kVideo + kAudio + "-t 1 -bf 2");
        const sp<MediaExtractor> first = openExtractor(path);
        const sp<MediaExtractor> again = openExtractor(path);
        ASSERT_EQ(again->countTracks(), first->countTracks()) << name;
        for (size_t i = 0; i < first->countTracks(); ++i) {
            EXPECT_EQ(describedAs(*again->getTrackMetaData(i)), describedAs(*first->getTrackMetaData(i))) << name;
            // The codec's fields and its configuration come along: the decoded frames are the same.
            const auto decoded = [&](MediaExtractor& extractor) {
                const sp<MediaSource> source = makeCodec(extractor.getTrack(i));
                // Failure gives an empty list. Two failures would compare equal, which is why the
                // frames of the first extractor are also checked not to be empty.
                if (!source || source->start() != OK) return std::vector<Read>{};
                return readAll(*source);
            };
            const std::vector<Read> frames = decoded(*first);
            EXPECT_FALSE(frames.empty()) << name << " " << i;
            EXPECT_EQ(decoded(*again), frames) << name << " " << i;
        }
        // Writes into one extractor's format. Neither a new extractor on the same path nor the one
        // opened earlier may see the 2 in place of 64.
        again->getTrackMetaData(0)->setInt32(kKeyWidth, 2);
        EXPECT_EQ(openExtractor(path)->getTrackMetaData(0)->int32Or(kKeyWidth, 0), 64) << name;
        EXPECT_EQ(first->getTrackMetaData(0)->int32Or(kKeyWidth, 0), 64) << name;
    }
}

TEST(Extractor, TellsAFailedReadOnceAndIsRevivedByASeek) {
    struct FailingFile : DataSource {
        int64_t readAt(int64_t offset, void* data, size_t count) override {
            // While the flag is set, reads fail without reaching the file; the size is still
            // given.
            return failing ? -1 : file->readAt(offset, data, count);
        }
        int64_t size() override { return file->size(); }
        sp<DataSource> file;
        bool failing = false;
    };
    const sp<FailingFile> file = new FailingFile;
    file->file = DataSource::CreateFromURI(makeMedia("a.mp4", kVideo + "-c:v mjpeg").c_str());
    const sp<MediaSource> source = MediaExtractor::Create(file)->getTrack(0);
    source->start();
    // Set only after opening and starting, so that the failure meets the reading of frames and not
    // the parsing of the file.
    file->failing = true;
    readAll(*source, ERROR_IO);
    // The file still fails here, yet the error isn't told again: the source now counts as ended.
    EXPECT_EQ(readOne(*source).status, ERROR_END_OF_STREAM);
    file->failing = false;
    EXPECT_EQ(readOne(*source, 0).time, 0);
}

}  // namespace
}  // namespace nuvorel::test
