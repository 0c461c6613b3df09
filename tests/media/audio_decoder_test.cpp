#include <random>

#include "media/framework.h"
#include "media/ogg_pages.h"
#include "support/signal.h"

namespace nuvorel::test {
namespace {

// A sweep, so that a shift in time shows.
const std::string kSweep = "-f lavfi -i 'aevalsrc=0.4*sin(900*t*t+600*t)|0.3*sin(400*t*t):s=32000:d=3' ";

Pcm samplesOf(const std::vector<Read>& reads) {
    return reinterpret<int16_t>(joined(reads));
}

Pcm decodeWith(const std::string& path, const std::string& outputOptions) {
    return reinterpret<int16_t>(ffmpeg("-i " + path + " " + outputOptions + " -f s16le -"));
}

struct AudioCase {
    const char* name;
    const char* codec;
    int slack;  ///< Sample frames by which the container's times may be off.
};

class AudioStream : public ::testing::TestWithParam<AudioCase> {};

TEST_P(AudioStream, EqualsFfmpegRepeatsItsStartAndSeeksToTheSample) {
    const std::string path = makeMedia(GetParam().name, kSweep + GetParam().codec);
    // The sound begins where its first frame's stamp places it from the file's start, silent up to there, as a player
    // has it.
    const auto secondsOf = [&](const std::string& entry) {
        const std::string value = probe(path, "a", entry).at(0);
        return value == "N/A" ? 0 : std::max(std::stod(value), 0.0);
    };
    const double late = std::max(secondsOf("frame=pts_time") - secondsOf("format=start_time"), 0.0);
    Pcm reference(2 * std::lround(late * 32000));
    const Pcm decoded = decodeAudio(path);
    reference.insert(reference.end(), decoded.begin(), decoded.end());
    const sp<MediaSource> decoder = openDecoded(path);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->getFormat()->int32Or(kKeyAudioPCMFormat, 0), AUDIO_FORMAT_PCM_16_BIT);

    const Read first = readOne(*decoder);
    std::vector<Read> reads{readOne(*decoder, 0, ReadOptions::SEEK_CLOSEST_SYNC)};
    EXPECT_TRUE(reads[0] == first);
    for (const Read& read : readAll(*decoder)) reads.push_back(read);
    EXPECT_GT(snrDb(reference, samplesOf(reads)), 90);

    for (const int milliseconds : {2010, 230}) {
        const Read read = readOne(*decoder, milliseconds * 1000, ReadOptions::SEEK_CLOSEST_SYNC);
        EXPECT_EQ(read.time, milliseconds * 1000);
        const Pcm samples = samplesOf({read, readOne(*decoder)});
        double best = 0;
        for (int shift = -GetParam().slack; shift <= GetParam().slack; ++shift) {
            const size_t offset = 2 * ((milliseconds - first.time / 1000) * 32 + shift);
            best = std::max(best, snrDb(std::span(reference).subspan(offset, samples.size()), samples));
        }
        EXPECT_GT(best, 35) << milliseconds;
    }
    EXPECT_GT(readOne(*decoder, 60'000'000).time, 2'800'000);
    EXPECT_EQ(readOne(*decoder).status, ERROR_END_OF_STREAM);
}

INSTANTIATE_TEST_SUITE_P(Codecs, AudioStream,
                         ::testing::Values(AudioCase{"a.m4a", "", 0}, AudioCase{"a.aac", "", 0},
                                           AudioCase{"a.mp3", "-b:a 32k", 0}, AudioCase{"a.ogg", "", 0},
                                           AudioCase{"ac3.mkv", "-c:a ac3", 32}, AudioCase{"a.wma", "", 0},
                                           AudioCase{"mp2.avi", "-c:a mp2", 0}, AudioCase{"u8.wav", "-c:a pcm_u8", 0},
                                           AudioCase{"float.wav", "-c:a pcm_f32le", 0},
                                           AudioCase{"alaw.wav", "-c:a pcm_alaw", 0},
                                           AudioCase{"big.mov", "-c:a pcm_s24be", 0}),
                         [](const auto& test) {
                             std::string name = test.param.name;
                             return name.replace(name.find('.'), 1, "_");
                         });

constexpr int kChannels = 2;

/// Of sample frames: the first, and the one after the last.
struct Span {
    int64_t from = 0;
    int64_t to = 0;
};

bool isSilent(const Pcm& samples) {
    return std::all_of(samples.begin(), samples.end(), [](int16_t sample) { return sample == 0; });
}

/// Expects every buffer to hold ffmpeg's samples at its stamp, and to follow on from the one before. Only a buffer
/// within `silence` may be silent instead, and the sound after it comes `early` samples before its place.
void expectInPlace(const std::vector<Read>& reads, const Pcm& reference, int rate, double leastSnrDb,
                   const std::string& what, Span silence = {}, int64_t early = 0) {
    int64_t next = reads.empty() ? 0 : std::llround(static_cast<double>(reads[0].time) * rate / 1e6);
    for (const Read& read : reads) {
        const int64_t first = std::llround(static_cast<double>(read.time) * rate / 1e6);
        const Pcm samples = samplesOf({read});
        ASSERT_EQ(first, next) << what << " at " << read.time;
        next = first + static_cast<int64_t>(samples.size() / kChannels);
        ASSERT_LE(static_cast<size_t>(next * kChannels), reference.size()) << what;
        if (first >= silence.from && next <= silence.to && isSilent(samples)) continue;
        const size_t from = static_cast<size_t>((first + (first >= silence.from ? early : 0)) * kChannels);
        const size_t count = std::min(samples.size(), reference.size() - std::min(from, reference.size()));
        EXPECT_GE(snrDb(std::span(reference).subspan(from, count), std::span(samples).first(count)), leastSnrDb)
            << what << " at " << read.time;
    }
}

/// @return the samples of the silent buffers, all of which lie between the first and the last of them.
Span silenceIn(const std::vector<Read>& reads, int rate) {
    std::optional<Span> silence;
    for (const Read& read : reads) {
        const Pcm samples = samplesOf({read});
        if (!isSilent(samples)) continue;
        const int64_t first = std::llround(static_cast<double>(read.time) * rate / 1e6);
        const int64_t end = first + static_cast<int64_t>(samples.size() / kChannels);
        silence = silence ? Span{silence->from, end} : Span{first, end};
    }
    return silence.value_or(Span{});
}

// A sweep against clicks ten times a second, which Vorbis codes with short blocks among long ones.
const std::string kClicks =
    "-f lavfi -i 'aevalsrc=0.3*sin(900*t*t+600*t)+0.6*lt(mod(t\\,0.1)\\,0.0004)|0.3*sin(400*t*t):s=44100:d=4' ";

/// Which page of an Ogg file is damaged.
enum class Lost {
    kMiddle,
    kFirstSound,  ///< The first after the pages of the stream's headers.
    kLastButOne,
};

struct SeekCase {
    const char* name;
    const char* codec;
    double leastSnrDb;
    int empties = 0;  ///< Ogg only: empty packets after each when the file is written again.
    int rate = 44100;
    /// Ogg only: of a page. Where packets are split over pages, of the first that goes on with a packet from the page
    /// before.
    std::optional<Damage> damage = std::nullopt;
    Lost lost = Lost::kMiddle;
    size_t pageBytes = 0;  ///< Ogg only: when not 0, the file is written again on pages of about this many bytes.
};

/// After the pages of the stream's headers.
constexpr size_t kFirstSoundPage = 2;

/// Vorbis's longest block at 44.1 kHz decodes to this many samples: the packet after a hole gives none but primes the
/// codec, as the first one of a file does.
constexpr int64_t kPrimingSamples = 1024;

class AudioSeek : public ::testing::TestWithParam<SeekCase> {};

TEST_P(AudioSeek, EveryBufferHoldsWhatFfmpegDecodesAtItsStamp) {
    const int rate = GetParam().rate;
    std::string path = makeMedia(GetParam().name, kClicks + GetParam().codec + format(" -ar %d", rate));
    const bool padded = GetParam().empties > 0;
    const bool repaged = GetParam().pageBytes > 0;
    if (repaged) path = scratchFile("repaged.ogg", repage(readFile(path), GetParam().empties, GetParam().pageBytes));
    // ffmpeg's decoder refuses each empty packet, and decodes the rest. Where packets go on over pages, its times
    // can fall, which it tells of.
    const Pcm reference = decodeAudio(path, padded ? "-v fatal -max_error_rate 1" : repaged ? "-v fatal" : "");
    if (padded) {
        const std::vector<std::string> sizes = probe(path, "a", "packet=size");
        EXPECT_GT(std::count(sizes.begin(), sizes.end(), "0"), static_cast<std::ptrdiff_t>(sizes.size() * 4 / 5));
    }
    // The sound of the damaged page is lost, and so is that of the first packet after it; the rest of the file keeps
    // its place, and the track its length. Only the last page, when it follows the hole, is placed to end where the
    // track ends, and so comes early by the padding of its last packet, which only the lost page could tell.
    Span hole;
    int64_t early = 0;
    std::optional<int64_t> duration;
    if (const std::optional<Damage> damage = GetParam().damage) {
        const Bytes ogg = readFile(path);
        const Lost lost = GetParam().lost;
        size_t page = lost == Lost::kLastButOne   ? pageCount(ogg) - 2
                      : lost == Lost::kFirstSound ? kFirstSoundPage
                                                  : pageCount(ogg) / 2;
        if (repaged) {
            page = kFirstSoundPage;
            while (page < pageCount(ogg) && !continuesAPacket(ogg, page)) ++page;
            ASSERT_LT(page, pageCount(ogg)) << "no packet goes on over two pages";
        }
        hole = {granuleOf(ogg, page - 1), granuleOf(ogg, page) + kPrimingSamples};
        if (lost == Lost::kLastButOne) {
            const std::vector<std::string> padding = probe(path, "a", "packet_side_data=discard_padding");
            early = std::stoll(padding.back());
        }
        duration = openTrack(path)->getFormat()->int64Or(kKeyDuration, -1);
        path = scratchFile("damaged.ogg", damagePage(ogg, page, *damage));
    }
    const sp<MediaSource> decoder = openDecoded(path);
    ASSERT_TRUE(decoder);
    if (duration) {
        EXPECT_EQ(decoder->getFormat()->int64Or(kKeyDuration, -1), *duration);
    }
    const std::vector<Read> whole = readAll(*decoder);
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(whole[0].time, 0);
    expectInPlace(whole, reference, rate, GetParam().leastSnrDb, "from the start", hole, early);
    EXPECT_EQ(samplesOf(whole).size(), reference.size()) << "every sample";
    // A seek finds silence only where reading from the start did.
    const Span silence = silenceIn(whole, rate);

    for (int64_t target = 0; target < 3'900'000; target += 97'001) {
        std::vector<Read> reads{readOne(*decoder, target, ReadOptions::SEEK_CLOSEST_SYNC)};
        while (reads.back().status == OK && reads.back().time < target + 50'000) reads.push_back(readOne(*decoder));
        ASSERT_EQ(reads.back().status, OK) << target;
        EXPECT_GE(reads[0].time, target);
        // The first sample at or after the goal lies less than a sample after it; its stamp is rounded.
        EXPECT_LE(reads[0].time, target + (1'000'000 + rate - 1) / rate) << "more than a sample after the goal";
        expectInPlace(reads, reference, rate, GetParam().leastSnrDb,
                      format("after a seek to %lld", static_cast<long long>(target)), silence, early);
    }
}

const char kPagesOf100Ms[] = "-c:a libvorbis -page_duration 100000";
const char kPagesOf1S[] = "-c:a libvorbis -page_duration 1000000";

INSTANTIATE_TEST_SUITE_P(
    Codecs, AudioSeek,
    ::testing::Values(
        SeekCase{"clicks.ogg", "-c:a libvorbis", 60},
        // Pages of many empty packets and of packets that go on over two pages.
        SeekCase{.name = "padded.ogg",
                 .codec = "-c:a libvorbis -oggpagesize 1",
                 .leastSnrDb = 60,
                 .empties = 8,
                 .pageBytes = 600},
        SeekCase{"8k.ogg", "-c:a libvorbis", 60, 0, 8000},
        // Among pages of pictures.
        SeekCase{"vp8.ogg",
                 "-f lavfi -i testsrc2=s=64x48:r=25:d=4 -map 0 -map 1 -c:a libvorbis "
                 "-c:v libvpx",
                 60, 0, 32000},
        SeekCase{"48k.ogg", "-c:a libvorbis", 60, 0, 48000},
        // After a hole in the pages.
        SeekCase{.name = "cut.ogg", .codec = kPagesOf100Ms, .leastSnrDb = 60, .damage = Damage::kRemoved},
        SeekCase{.name = "broken.ogg", .codec = kPagesOf100Ms, .leastSnrDb = 60, .damage = Damage::kBrokenChecksum},
        SeekCase{.name = "cutLast.ogg",
                 .codec = kPagesOf100Ms,
                 .leastSnrDb = 60,
                 .damage = Damage::kRemoved,
                 .lost = Lost::kLastButOne},
        SeekCase{.name = "cutFirst.ogg",
                 .codec = kPagesOf100Ms,
                 .leastSnrDb = 60,
                 .damage = Damage::kRemoved,
                 .lost = Lost::kFirstSound},
        SeekCase{.name = "brokenFirst1s.ogg",
                 .codec = kPagesOf1S,
                 .leastSnrDb = 60,
                 .damage = Damage::kBrokenChecksum,
                 .lost = Lost::kFirstSound},
        SeekCase{.name = "cut1s.ogg", .codec = kPagesOf1S, .leastSnrDb = 60, .damage = Damage::kRemoved},
        SeekCase{.name = "broken1s.ogg", .codec = kPagesOf1S, .leastSnrDb = 60, .damage = Damage::kBrokenChecksum},
        // Where the page is lost in the middle of a packet.
        SeekCase{.name = "cutSplit.ogg",
                 .codec = "-c:a libvorbis -q:a 10 -oggpagesize 1",
                 .leastSnrDb = 60,
                 .damage = Damage::kRemoved,
                 .pageBytes = 1600},
        SeekCase{.name = "brokenSplit.ogg",
                 .codec = "-c:a libvorbis -q:a 10 -oggpagesize 1",
                 .leastSnrDb = 60,
                 .damage = Damage::kBrokenChecksum,
                 .pageBytes = 1600},
        SeekCase{.name = "cutLast1s.ogg",
                 .codec = kPagesOf1S,
                 .leastSnrDb = 60,
                 .damage = Damage::kRemoved,
                 .lost = Lost::kLastButOne},
        SeekCase{.name = "brokenLast1s.ogg",
                 .codec = kPagesOf1S,
                 .leastSnrDb = 60,
                 .damage = Damage::kBrokenChecksum,
                 .lost = Lost::kLastButOne},
        SeekCase{"clicks.mp3", "", 60}, SeekCase{"clicks.m4a", "-aac_pns 0", 60},
        SeekCase{"clicks.aac", "-aac_pns 0", 60}, SeekCase{"clicks.wav", "", INFINITY}),
    [](const auto& test) {
        const std::string name = test.param.name;
        const bool named = test.param.empties > 0 || test.param.rate != 44100 || test.param.damage;
        return named ? "ogg_" + name.substr(0, name.find('.')) : name.substr(name.find('.') + 1);
    });

/// Counts the bytes read from a file.
struct CountingFile : DataSource {
    explicit CountingFile(const std::string& path) : file(DataSource::CreateFromURI(path.c_str())) {}
    int64_t readAt(int64_t offset, void* data, size_t count) override {
        const int64_t read = file->readAt(offset, data, count);
        bytes += std::max<int64_t>(read, 0);
        return read;
    }
    int64_t size() override { return file->size(); }
    sp<DataSource> file;
    int64_t bytes = 0;
};

TEST(AudioDecoder, AnOggSeekReadsAboutAsMuchInALongFileAsInAShortOne) {
    const std::string minute = makeMedia(
        "minute.ogg", "-f lavfi -i 'aevalsrc=0.3*sin(900*t*t+600*t)|0.3*sin(400*t*t):s=44100:d=60' -c:a libvorbis");
    const std::string tenMinutes = makeMedia("ten.ogg", "-stream_loop 9 -i " + minute + " -c copy");
    const auto bytesPerSeek = [](const std::string& path, int64_t length) {
        const sp<CountingFile> file = new CountingFile(path);
        const sp<MediaSource> decoder = makeCodec(MediaExtractor::Create(file)->getTrack(0));
        decoder->start();
        std::mt19937 random(24);
        std::uniform_int_distribution<int64_t> place(0, length - 1'000'000);
        constexpr int kSeeks = 20;
        int64_t bytes = 0;
        for (int i = 0; i < kSeeks; ++i) {
            const int64_t target = place(random);
            const int64_t before = file->bytes;
            const Read read = readOne(*decoder, target, ReadOptions::SEEK_CLOSEST_SYNC);
            bytes += file->bytes - before;
            EXPECT_GE(read.time, target);
            EXPECT_LT(read.time, target + 23);
        }
        return bytes / kSeeks;
    };
    const int64_t inAMinute = bytesPerSeek(minute, 60'000'000);
    const int64_t inTen = bytesPerSeek(tenMinutes, 600'000'000);
    EXPECT_LT(inTen, 2 * inAMinute) << inAMinute;
}

TEST(AudioDecoder, PutsAStreamThatStartsBeforeZeroOnTheVideosOrigin) {
    // At 32 kHz an AAC frame lasts exactly 32 ms, so that Matroska's millisecond stamps are exact. The sound starts at
    // -1.032 s, the picture at 0.
    const std::string path = makeMedia(
        "early.mkv",
        "-itsoffset -1 " + kClicks +
            "-f lavfi -i color=s=16x16:d=3 -map 0 -map 1 -ar 32000 -c:a aac -aac_pns 0 -avoid_negative_ts disabled");
    const Pcm reference = reinterpret<int16_t>(ffmpeg("-copyts -i " + path + " -map 0:a -af atrim=start=0 -f s16le -"));
    EXPECT_EQ(readOne(*openDecoded(path, 1)).time, 0) << "the picture";
    const sp<MediaSource> decoder = openDecoded(path);
    ASSERT_TRUE(decoder);
    const std::vector<Read> whole = readAll(*decoder);
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(whole[0].time, 0);
    expectInPlace(whole, reference, 32000, 60, "from the start");
    for (const int64_t target : {0, 300'000, 1'200'000, 2'500'000}) {
        std::vector<Read> reads{readOne(*decoder, target)};
        EXPECT_EQ(reads[0].time, target);
        for (int i = 0; i < 10; ++i) reads.push_back(readOne(*decoder));
        expectInPlace(reads, reference, 32000, 60, format("after a seek to %lld", static_cast<long long>(target)));
    }
}

TEST(AudioDecoder, KeepsSixChannelsAndFoldsOtherCountsToStereo) {
    for (const auto& [coded, delivered] : {std::pair{6, 6}, std::pair{4, 2}}) {
        const std::string path = makeMedia(format("%d.m4a", coded), kSweep + format("-t 0.2 -ac %d", coded));
        EXPECT_EQ(openExtractor(path)->getTrackMetaData(0)->int32Or(kKeyChannelCount, 0), delivered);
        EXPECT_GT(snrDb(decodeWith(path, format("-ac %d", delivered)), samplesOf(readAll(*openDecoded(path)))), 70);
    }
}

TEST(AudioDecoder, AnnouncesAChangeOnceAndKeepsItsFrame) {
    const std::string bare = "-t 1 -write_xing 0 -id3v2_version 0 ";
    const std::string second = makeMedia("b.mp3", kSweep + bare + "-ac 1 -ar 48000");
    Bytes stream = readFile(makeMedia("a.mp3", kSweep + bare + "-t 3"));
    const Bytes tail = readFile(second);
    stream.insert(stream.end(), tail.begin(), tail.end());

    const sp<MediaSource> decoder = openDecoded(scratchFile("both.mp3", stream));
    EXPECT_FALSE(readAll(*decoder, INFO_FORMAT_CHANGED).empty());
    EXPECT_EQ(decoder->getFormat()->int32Or(kKeySampleRate, 0), 48000);
    EXPECT_EQ(decoder->getFormat()->int32Or(kKeyChannelCount, 0), 1);
    EXPECT_EQ(samplesOf(readAll(*decoder)).size(), decodeAudio(second).size());
}

TEST(AudioDecoder, KeepsTimeThroughALateStartAndAGap) {
    // The sound starts late, by more or less than the jitter between two stamps, lasts to 1.024 s and goes on from
    // 2.048 s; the picture starts at 0. The sweep comes in blocks of 32 ms.
    for (const int late : {512, 96, 32}) {
        SCOPED_TRACE(late);
        const std::string sparse =
            kSweep + "-f lavfi -i color=s=16x16:d=3 -map 0 -map 1 " +
            format("-af 'aselect=between(t\\,%.3f\\,1)+gte(t\\,2.04)' -c:a pcm_s16le", (late - 10) / 1000.0);
        Pcm expected = reinterpret<int16_t>(ffmpeg(kSweep + "-f s16le -"));
        const auto at = [&](int milliseconds) { return expected.begin() + 2 * 32 * milliseconds; };
        std::fill(at(0), at(late), 0);
        std::fill(at(1024), at(2048), 0);

        const sp<MediaSource> decoder = openDecoded(makeMedia("sparse.mkv", sparse));
        EXPECT_TRUE(samplesOf(readAll(*decoder)) == expected);
        for (const int milliseconds : {0, 200, 1300, 1900}) {
            std::vector<Read> reads{readOne(*decoder, milliseconds * 1000)};
            EXPECT_EQ(reads[0].time, milliseconds * 1000);
            for (const Read& read : readAll(*decoder)) reads.push_back(read);
            EXPECT_TRUE(samplesOf(reads) == Pcm(at(milliseconds), expected.end())) << milliseconds;
        }
    }
}

TEST(AudioDecoder, GivesSilenceForThePausesOfAmr) {
    Bytes file = reinterpret<uint8_t>(std::string("#!AMR\n"));
    // 12.2 kbit/s speech, comfort noise, no data twice, speech.
    for (const auto& [header, size] : {std::pair{0x3C, 32}, {0x44, 6}, {0x7C, 1}, {0x7C, 1}, {0x3C, 32}}) {
        Bytes frame = randomBytes(size);
        frame[0] = header;
        file.insert(file.end(), frame.begin(), frame.end());
    }
    const std::vector<Read> reads = readAll(*openDecoded(scratchFile("a.amr", file)));
    ASSERT_EQ(reads.size(), 5U);
    for (size_t i = 0; i < reads.size(); ++i) {
        EXPECT_EQ(reads[i].time, static_cast<int64_t>(i) * 20'000);
        EXPECT_EQ(reads[i].bytes == Bytes(320), i >= 1 && i <= 3) << i;
    }
}

}  // namespace
}  // namespace nuvorel::test
