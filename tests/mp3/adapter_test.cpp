/*
 * Plays files through the adapter functions by way of a small wrapper that owns one track. A test
 * opens a path, then pulls blocks of 1152 samples per channel until the end flag is set or a call
 * fails. The samples are compared with the output of `decode` cut to 16 bits, or after a seek
 * searched for in it. Opening comes first, because the block size follows from the channel count
 * it reports.
 */
#include <gmock/gmock.h>

#include "fixtures.h"
#include "nuvorel/Trans_AudioCodecAbstraction.h"
#include "nuvorel/audio_track_properties.h"
#include "support/allocation_watch.h"
#include "support/command.h"

namespace nuvorel::test {
namespace {

struct Adapter {
    sAudioTrackProperties track{};
    uint32_t rate = 0;
    uint8_t channels = 0;
    uint8_t ended = 0;

    Adapter() { vt_init_mixer_param(0, &track); }
    // Closing must report 1 after a failed open too, as some tests leave the adapter with nothing
    // to play.
    ~Adapter() { EXPECT_EQ(dinit_MP3_Dec_RE(0, &track), 1U); }

    bool open(const std::string& path, uint32_t seekMs = 0) {
        return init_MP3_Dec_RE(path.c_str(), &rate, &channels, seekMs, 0, &track) == 1;
    }

    /// Empty on an error.
    Pcm block() {
        // The fill is not zero, so samples that a call leaves unwritten do not pass for silence.
        Pcm pcm(channels * 1152, 77);
        return Decode_MP3_RE(pcm.data(), &ended, 0, &track) == 1 ? pcm : Pcm();
    }

    // Pulls at least one block, because `ended` may still be set from the stream before. An error
    // on a later block discards what was gathered.
    Pcm rest() {
        Pcm all;
        do {
            const Pcm pcm = block();
            if (pcm.empty()) return {};
            all.insert(all.end(), pcm.begin(), pcm.end());
        } while (ended == 0);
        return all;
    }
};

TEST(Mp3Adapter, DeliversAllButTheFirstFrameAndBlock) {
    const auto hugeTag = id3Tag(id3Frame("APIC", randomBytes(70000)));
    const struct {
        StreamPlan plan;
        size_t frameSamples;
        Bytes tag;
    } cases[] = {
        {{.frames = 70}, 2304, {}},
        {{.rateIndex = 3, .mode = kMono}, 576, id3Tag(Bytes(28272 - 10))},
        {{.layer = 1}, 768, hugeTag},
        {{.layer = 2, .rateIndex = 4, .mode = kMono}, 1152, id3Tag(Bytes(28000))},
    };
    const size_t descriptors = openDescriptorCount();
    {
        // One adapter plays the four files in turn, so an open must also replace a stream that has
        // ended. Its destructor runs before the descriptors are counted again.
        Adapter adapter;
        for (const auto& [plan, frameSamples, tag] : cases) {
            auto frames = writeFrames(plan);
            const Decoded decoded = decode(join(frames));
            frames[10].resize(frames[10].size() + 5000);  // junk that takes the decoder several calls
            const std::string path = scratchFile("song.mp3", join({tag, join(frames)}));
            ASSERT_TRUE(adapter.open(path));
            EXPECT_EQ(path, additionalaudiofile);
            EXPECT_EQ(adapter.rate, decoded.params.sampleRate);
            ASSERT_EQ(adapter.channels, decoded.params.channels);

            const size_t block = adapter.channels * 1152;
            Pcm expected = cutTo16Bits(decoded.samples);
            expected.erase(expected.begin(), expected.begin() + frameSamples + block);
            // The tail is padded with silence, and a whole silent block follows if nothing is left
            // over. In the first case 70 * 2304 samples less 2 * 2304 make 68 full blocks, so 69
            // are expected; in the second 9792 samples make 8.5, so 9 are.
            expected.resize((expected.size() / block + 1) * block);
            EXPECT_TRUE(adapter.rest() == expected) << "layer " << plan.layer;
        }
    }
    EXPECT_EQ(openDescriptorCount(), descriptors);
}

TEST(Mp3Adapter, SeeksToWithinAFrame) {
    for (const char* options :
         {"-ar 44100 -b:a 128k", "-ar 48000 -q:a 4", "-ar 22050 -ac 1 -b:a 16k", "-c:a mp2 -f mp2"}) {
        const std::string path = makeMedia("song.mp3", music(4) + " -metadata title=Song " + options);
        const Pcm whole = cutTo16Bits(decode(readFile(path)).samples);
        const auto times = probe(path, "a", "packet=pts_time");
        for (const uint32_t seekMs : {10, 500, 1234, 2000, 3500}) {
            Adapter adapter;
            ASSERT_TRUE(adapter.open(path, seekMs));
            const Pcm rest = adapter.rest();
            // The samples are exact, and so tell where in the stream they are.
            const auto block = adapter.channels * 1152;
            ASSERT_GT(std::ssize(rest), 3 * block);
            // The last block stays out of the search because silence may pad it.
            const auto found = std::search(whole.begin(), whole.end(), rest.begin(), rest.end() - block);
            ASSERT_NE(found, whole.end()) << options << " at " << seekMs;
            // Decoding resumed a block earlier, with the one that was discarded.
            const size_t resumedAt = (found - whole.begin() - block) / (whole.size() / times.size());
            // The tolerance is the time stamp of the second packet.
            EXPECT_NEAR(std::stod(times.at(resumedAt)), seekMs / 1000.0, std::stod(times[1])) << options;
        }
        Adapter adapter;
        ASSERT_TRUE(adapter.open(path, 5000));
        EXPECT_EQ(adapter.rest(), Pcm(adapter.channels * 1152));
    }
}

TEST(Mp3Adapter, RefusesWhatItCannotPlay) {
    Adapter adapter;
    const Bytes tag = id3Tag(Bytes(40000));
    EXPECT_FALSE(adapter.open(scratchPath("missing.mp3")));
    for (const Bytes& file :
         {Bytes(), randomBytes(5000), tag, Bytes(tag.begin(), tag.end() - 1), writeStream({.frames = 3})}) {
        EXPECT_FALSE(adapter.open(scratchFile("bad.mp3", file))) << file.size();
    }
    EXPECT_EQ(Decode_MP3_RE(nullptr, &adapter.ended, 0, &adapter.track), 0U);

    // Stereo frames never reach blocks that were sized for mono.
    ASSERT_TRUE(
        adapter.open(scratchFile("both.mp3", join({writeStream({.mode = kMono, .frames = 5}), writeStream({})}))));
    // Five mono frames less the first frame and block leave three blocks, so calls 0 to 2 deliver
    // and the later ones meet stereo.
    for (int call = 0; call < 6; ++call) EXPECT_EQ(adapter.block().empty(), call >= 3);
}

TEST(Mp3Adapter, SurvivesEachFailedAllocation) {
    const std::string path = scratchFile("song.mp3", join({id3Tag(Bytes(40000)), writeStream({})}));
    failEachAllocation([&](const AllocationWatch& watch) {
        Adapter adapter;
        const bool opened = adapter.open(path, 100);
        EXPECT_EQ(opened, !watch.failed());
        EXPECT_EQ(adapter.rest().empty(), !opened);
    });
}

}  // namespace
}  // namespace nuvorel::test
