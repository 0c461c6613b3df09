// Hand-built blocks: every codeword, the tools that encoders seldom use, and each refusal.
#include <gmock/gmock.h>

#include <cmath>

#include "common/bands.h"
#include "common/codebooks.h"
#include "decoder/spectral_tools.h"
#include "stream_builder.h"

namespace nuvorel::test {
namespace {

using namespace nuvorel::aac;
using ::testing::ElementsAre;

// The scalefactor bands of a long window at sampling index 4, which is 44100 Hz; a stream with 50
// must be refused.
constexpr int kLongBands = 49;
constexpr uint32_t kRaw = TOLV_AACDEC_HEADER_RAW;

/// Frame by frame, so that a loud one cannot hide a faulty one.
void expectAlike(const Pcm& expected, const Pcm& actual, int channels, double snr = 60) {
    // Fatal, since the loop below indexes both vectors by the size of one.
    ASSERT_EQ(actual.size(), expected.size());
    // One frame of all channels together.
    const size_t step = channels * kFrame;
    for (size_t at = 0; at < actual.size(); at += step) {
        // A silent reference would make the ratio below meaningless, so the expected frame must be
        // audible.
        EXPECT_GT(levelDb({&expected[at], step}), -60) << "frame " << at / step;
        EXPECT_GT(snrDb({&expected[at], step}, {&actual[at], step}), snr) << "frame " << at / step;
    }
}

void expectLikeFfmpeg(const Frames& blocks, int channels, double snr = 60) {
    // Both decoders get the same bytes. ADTS headers carry the rate and channel count, so neither
    // needs outside parameters.
    const Bytes stream = adtsStream(blocks, channels);
    expectAlike(referenceDecode(stream), decodeStream(stream), channels, snr);
}

/// Appends a program of one single element, with every mixdown option, a data element and a comment.
Bits withMonoProgram(const Bits& before) {
    const Bits program("0000 01 0100 0001 0000 0000 00 001 0000 1 1111 1 1111 1 111 00000 1111");
    // The comment, one length byte and one character, starts at a byte border counted from the
    // first bit of `before`. `before` must therefore itself begin at such a border.
    return (before + program).aligned() + Bits("00000001 11111111");
}

Pcm decodeBlocks(const Frames& blocks) {
    return Decoder(decoderParams(kRaw, 1)).decode(join(blocks));
}

Pcm decodeSingle(const Channel& channel) {
    return decodeBlocks({rawBlock(singleElement(channel))});
}

/// All 1024 `lines` in one book.
Channel channelOfLines(int book, int scalefactor, const std::vector<int>& lines) {
    Channel channel{.bands = {}, .globalGain = scalefactor};
    const auto edges = bandLayout(4, ONLY_LONG_SEQUENCE).edges;
    for (int band = 0; band < kLongBands; ++band) {
        // The band edges cut the flat list into bands, so `lines` has to reach the last edge,
        // 1024.
        channel.bands.push_back({book, scalefactor, {lines.begin() + edges[band], lines.begin() + edges[band + 1]}});
    }
    return channel;
}

// Writes each codebook's tuples in turn and then escapes of each length, and compares the sound
// with ffmpeg's.
TEST(AacDecoderSyntax, EverySpectralCodeword) {
    Frames blocks;
    const Bytes random = randomBytes(kFrame);
    for (int book = 1; book <= ESC_HCB; ++book) {
        const SpectralBook& shape = kSpectralBooks[book];
        std::vector<int> lines(kFrame);
        for (size_t i = 0; i < kFrame; ++i) {
            // The number of the tuple, wrapped at the book's size. A block holds 256 tuples of
            // four or 512 pairs, enough for AAC's largest books of 81 and 289 codewords.
            int rest = static_cast<int>(i / shape.dimension % shape.codes.size());
            for (size_t j = 0; j < i % shape.dimension; ++j) rest /= shape.radix();
            const int value = rest % shape.radix() - shape.digitOfZero();
            // Unsigned books send signs as separate bits, which the random bytes vary.
            lines[i] = !shape.isSigned && (random[i] & 1) != 0 ? -value : value;
        }
        blocks.push_back(rawBlock(singleElement(channelOfLines(book, shape.largest < 4 ? 160 : 146, lines))));
    }
    for (int ones = 0; ones <= 8; ++ones) {
        // An escape with this many leading ones covers `lowest` to 2 * `lowest` - 1: 16 to 31 for
        // none, 4096 to 8191 for eight. The band below holds both ends and values between.
        const int lowest = 16 << ones;
        // Doubling a line raises its level by 2^(4/3), which is 16/3 scalefactor steps of 2^(1/4).
        // Lowering by that much keeps the loudness about equal.
        const int scalefactor = 150 - 16 * ones / 3;
        const Band band{ESC_HCB, scalefactor, {lowest, 1 - 2 * lowest, -lowest - 5, 3, 0, 3 * lowest / 2 + 1}};
        blocks.push_back(rawBlock(singleElement({.bands = std::vector(20, band), .globalGain = scalefactor})));
    }
    expectLikeFfmpeg(blocks, 1);
}

TEST(AacDecoderSyntax, EveryScalefactorCodeword) {
    Frames blocks;
    // Four blocks whose offsets start at 0, 16, 32 and 48.
    for (int first = 0; first <= 60; first += 16) {
        Channel channel = noisyChannel(first, 33);
        channel.globalGain = 155;
        for (int band = 0; band < 33; ++band) {
            // Even bands stay at 155 and odd ones drop by an offset, so the coded difference goes
            // down and back up by the same amount. The block from 16 gives -16, +16, -17, +17 up
            // to 31; together the blocks reach each difference from -60 to +60, the limit of the
            // codebook.
            channel.bands[band].value = 155 - band % 2 * std::min(first + band / 2, 60);
        }
        blocks.push_back(rawBlock(singleElement(channel)));
    }
    expectLikeFfmpeg(blocks, 1);
}

TEST(AacDecoderSyntax, EveryChangeOfWindowShapeAndGrouping) {
    // Window counts per group; each list adds up to the eight short windows.
    const std::vector<int> groupings[] = {{8}, {1, 1, 1, 1, 1, 1, 1, 1}, {3, 1, 4}, {1, 2, 5}};
    Frames blocks;
    // One bit per block of the sequence below, lowest first. A block's first half overlaps with
    // the shape of the block before it, so constant and alternating patterns together give each
    // change of shape.
    for (const int shapes : {0b00000, 0b11111, 0b01010, 0b10101}) {
        int place = 0;
        // The order matters: a start window must lead into short ones and a stop window out of
        // them, or the overlapping halves would not fit.
        for (const auto sequence : {ONLY_LONG_SEQUENCE, LONG_START_SEQUENCE, EIGHT_SHORT_SEQUENCE, EIGHT_SHORT_SEQUENCE,
                                    LONG_STOP_SEQUENCE}) {
            const int seed = static_cast<int>(blocks.size());
            // Short blocks have the indices 2, 3, 7, 8, 12, 13, 17 and 18, whose remainders by 4
            // use each grouping twice.
            Channel channel = isShort(sequence) ? noisyChannel(seed, 14, sequence, groupings[seed % 4])
                                                : noisyChannel(seed, kLongBands, sequence);
            channel.shape = shapes >> place++ & 1;
            for (size_t i = 0; i < channel.bands.size(); ++i) {
                channel.bands[i].value += static_cast<int>(i % 5) + (isShort(sequence) ? -4 : 8);
            }
            blocks.push_back(rawBlock(singleElement(channel)));
        }
    }
    expectLikeFfmpeg(blocks, 1);
}

TEST(AacDecoderSyntax, MidSideAndIntensity) {
    Frames blocks;
    for (const auto sequence : {ONLY_LONG_SEQUENCE, LONG_START_SEQUENCE, EIGHT_SHORT_SEQUENCE, LONG_STOP_SEQUENCE}) {
        // Steps of two give left and right seeds that no other block in this loop shares.
        const int seed = 2 * static_cast<int>(blocks.size());
        const auto make = [&](int n) {
            return isShort(sequence) ? noisyChannel(n, 12, sequence, {2, 5, 1}) : noisyChannel(n, 45, sequence);
        };
        Channel left = make(seed);
        Channel right = make(seed + 1);
        const int mask = sequence == ONLY_LONG_SEQUENCE   ? kMsAllBands
                         : sequence == LONG_STOP_SEQUENCE ? kMsOff
                                                          : kMsPerBand;
        Bits midSide{{mask, 2}};
        for (int i = 0; i < static_cast<int>(right.bands.size()); ++i) {
            left.bands[i].value += isShort(sequence) ? 0 : 8;
            // The flags are one bit per band, present only with this mask. On an intensity band a
            // set flag inverts the phase instead of meaning mid/side.
            if (mask == kMsPerBand) midSide += Bits{{i % 5 < 2, 1}};
            // Bands 0 to 3 already give the four combinations under kMsPerBand: flagged plain,
            // flagged intensity, unflagged intensity, unflagged plain. The two intensity books
            // alternate for both phases, and positions run from -4 to 6. With kMsAllBands the
            // right channel keeps its own lines.
            if (mask != kMsAllBands && i % 3 != 0) right.bands[i] = {INTENSITY_HCB2 + i % 2, i % 11 - 4};
        }
        blocks.push_back(rawBlock(pairElement(left, right, midSide)));
    }
    // The channels differ in band count, which a common window could not express, as it has one
    // max_sfb for both.
    blocks.push_back(rawBlock(pairElement(noisyChannel(20, 49), noisyChannel(21, 30))));
    expectLikeFfmpeg(blocks, 2);

    const auto withMask = [](int mask) {
        return decodeBlocks({rawBlock(pairElement(noisyChannel(1, 9), noisyChannel(2, 9), {{mask, 2}}))});
    };
    // The mask value 3 is reserved; the decoder is expected to treat it as no mid/side at all and
    // not to refuse the block.
    EXPECT_EQ(withMask(3), withMask(kMsOff));
}

/// `order` coefficients of `bits` bits that keep the filter's gain moderate.
Bits tnsCoefficients(int order, int bits) {
    Bits coefficients;
    // The first coefficient is the lowest value plus one, the rest repeat -1, 0, 1. Order 4 with 3
    // bits gives -3, 0, 1, -1.
    for (int i = 0; i < order; ++i) coefficients += Bits{{i == 0 ? -(1 << (bits - 1)) + 1 : i % 3 - 1, bits}};
    return coefficients;
}

TEST(AacDecoderSyntax, PulsesAndNoiseShapingFilters) {
    Channel pulsed = noisyChannel(1, kLongBands);
    pulsed.bands[30].lines = {0, -3, 2, 0};
    pulsed.pulses = {{3, 2}, {30, 6}, {1, 5}, {15, 4}, {1, 5}, {9, 4}, {0, 5}, {4, 4}, {31, 5}, {15, 4}};
    for (Band& band : pulsed.bands) band.value = 148;
    expectLikeFfmpeg({rawBlock(singleElement(pulsed))}, 1);

    Frames blocks;
    for (const int highResolution : {0, 1}) {
        // The first filter lies above the highest band that may be filtered, the last reaches below the lowest.
        Channel channel = noisyChannel(2, 45, highResolution ? LONG_START_SEQUENCE : ONLY_LONG_SEQUENCE);
        // Three filters, each with length, order, direction and compression, counted down from the
        // top band. Lengths 5 and 14 cover bands 44 to 48 and 30 to 43; 63 runs past the bottom.
        // Compression drops one bit per coefficient, hence 2 + `highResolution` in the last
        // filter.
        channel.tns = Bits{{3, 2}, {highResolution, 1}, {5, 6}, {2, 5}, {0, 2}} +
                      tnsCoefficients(2, 3 + highResolution) + Bits{{14, 6}, {12, 5}, {1, 1}, {0, 1}} +
                      tnsCoefficients(12, 3 + highResolution) + Bits{{63, 6}, {5, 5}, {0, 1}, {1, 1}} +
                      tnsCoefficients(5, 2 + highResolution);
        blocks.push_back(rawBlock(singleElement(channel)));
    }
    Channel channel = noisyChannel(3, 13, EIGHT_SHORT_SEQUENCE, {4, 4});
    for (int w = 0; w < 7; ++w) {
        // Short windows use narrower fields: 1 bit for the filter count, 4 for the length and 3
        // for the order. Seven windows get orders 1 to 7 with alternating direction; compression
        // leaves 3 of the 4 coefficient bits.
        channel.tns += Bits{{1, 1}, {1, 1}, {7 + w, 4}, {w + 1, 3}, {w % 2, 1}, {1, 1}} + tnsCoefficients(w + 1, 3);
    }
    // The eighth window has no filter, but its count must still be written.
    channel.tns += Bits{{0, 1}};
    blocks.push_back(rawBlock(singleElement(channel)));
    expectLikeFfmpeg(blocks, 1, 50);
}

// An order above the limit is cut and not refused. With 31 coefficients sent, object type 1
// applies the first 12 and type 0 the first 20, yet the surplus must still be read or the bits
// after it would be misplaced.
TEST(AacDecoderSyntax, NoiseShapingOrderIsLimitedByTheObjectType) {
    const auto decode = [](int order, uint32_t objectType) {
        Channel channel = noisyChannel(1, 30);
        channel.tns = Bits{{1, 2}, {1, 1}, {49, 6}, {order, 5}, {0, 2}} + tnsCoefficients(order, 4);
        return Decoder(decoderParams(kRaw, 1, 44100, objectType)).decode(rawBlock(singleElement(channel)));
    };
    EXPECT_EQ(decode(31, 1), decode(12, 2));
    EXPECT_EQ(decode(31, 0), decode(20, 0));
    // Shows that the coefficients past the twelfth are audible, so that the equalities above prove
    // something.
    EXPECT_NE(decode(20, 0), decode(12, 0));
    // With object type 5 the filter has no effect: the sound equals that of the same channel
    // without one.
    EXPECT_EQ(decode(12, 5), decodeSingle(noisyChannel(1, 30)));
}

// The two decoders draw different random numbers, so samples cannot be compared. Only the level
// is, over 100 equal blocks to even out the chance.
TEST(AacDecoderSyntax, NoiseBandsHaveTheirEnergy) {
    for (const int band : {3, 20, 48}) {
        Channel channel{std::vector<Band>(band + 1, {ZERO_HCB, 0})};
        channel.bands[band] = {NOISE_HCB, 70 + band % 3};
        channel.bands[band - 1] = {NOISE_HCB, 61};
        const Bytes stream = adtsStream(Frames(100, rawBlock(singleElement(channel))), 1);
        EXPECT_NEAR(levelDb(decodeStream(stream)), levelDb(referenceDecode(stream)), 0.5) << band;
    }
}

TEST(AacDecoderSyntax, GainsAtTheirLimitsGiveSilenceOrClip) {
    // The result is value^(4/3) with 13 fraction bits: 8^(4/3) is 16, so -8 gives -16 * 8192 =
    // -131072. For 512 the exact result would be 33554432; the expected 33555156 pins the
    // decoder's approximation.
    EXPECT_THAT((std::vector{inverse_quantization(1), inverse_quantization(-8), inverse_quantization(511),
                             inverse_quantization(512), inverse_quantization(513), inverse_quantization(-8191)}),
                ElementsAre(8192, -131072, 33467079, 33555156, 33642992, -1352639526));

    const auto linesAt = [](int scalefactor) {
        ics_channel_info channel{{ONLY_LONG_SEQUENCE, 0, 1, 1, {1}, &bandLayout(4, ONLY_LONG_SEQUENCE)},
                                 {ESC_HCB},
                                 {static_cast<int16_t>(scalefactor)},
                                 0,
                                 {},
                                 {8, -8191}};
        Spectrum spectrum;
        dec_quant_to_spec(channel, spectrum);
        return std::vector{spectrum[0], spectrum[1]};
    };
    // Scalefactor 100 is a gain of 1 and four steps double it, so 8 gives 16 there. At 24 the gain
    // is 2^-19: -165118 shrinks to about -0.3, which is rounded down to -1, while 16 becomes 0.
    // One step lower the whole band is silent, and at 255 both lines saturate.
    EXPECT_THAT(linesAt(23), ElementsAre(0, 0));
    EXPECT_THAT(linesAt(24), ElementsAre(0, -1));
    EXPECT_THAT(linesAt(100), ElementsAre(16, -165118));
    EXPECT_THAT(linesAt(255), ElementsAre(INT32_MAX, INT32_MIN));

    const auto rightPeak = [](int step, int bands) {
        Channel left{.bands = std::vector<Band>(bands, {ZERO_HCB, 0}), .globalGain = 200};
        left.bands.back() = {7, 200, {7}};
        Channel right;
        // Positions are coded as differences of at most 60, so larger ones need several bands: two
        // steps of 31 reach 62 and ten of -60 reach -600. Only the last band has sound on the
        // left.
        for (int band = 1; band <= bands; ++band) right.bands.push_back({INTENSITY_HCB, step * band});
        const Pcm pcm = channelOf(decodeBlocks({rawBlock(pairElement(left, right, {{kMsOff, 2}}))}), 1, 2);
        return *std::max_element(pcm.begin(), pcm.end());
    };
    // Each four positions halve the right channel. At 60 it is still audible, at 62 it is silent,
    // and at -600 the gain is so large that the samples clip.
    EXPECT_GT(rightPeak(60, 1), 0);
    EXPECT_EQ(rightPeak(31, 2), 0);
    EXPECT_EQ(rightPeak(-60, 10), INT16_MAX);
}

TEST(AacDecoderSyntax, ElementsWithoutSoundAreSteppedOver) {
    const Bits sound = singleElement(noisyChannel(1, kLongBands));
    // 265 bytes, the payload of a data element whose count is 255 plus an extra count of 10.
    const Bits ones(std::string(8 * 265, '1'));
    const Bits everyRangeField(
        "1011 1 01010000 1 10101011 00000000 1 0010 0000 11111111 11111111 11111111 1 11111110 11111111 11111111 "
        "11111111");
    // Data elements with and without byte alignment, then fill elements, then a program. A fill
    // count of 15 adds the next byte less one: 15 + 0 - 1 = 14 bytes of plain fill, and 15 + 2 - 1
    // = 16 bytes for the three payloads of 12, 2 and 2 bytes. A wrong size would shift the sound
    // behind it.
    const Bits prefixes[] = {
        Bits("100 0000 1 11111111 00001010").aligned() + ones,
        Bits("100 0000 0 00000001 11111111"),
        Bits("110 0000"),
        Bits("110 1111 00000000 0001") + Bits(std::string(4 + 8 * 13, '1')),
        Bits("110 1111 00000010") + everyRangeField + Bits("1011 0000 11111111 0001 1111 11111111"),
        withMonoProgram(Bits("101")),
    };
    Frames blocks;
    // A one-byte fill element follows the sound too, so elements are stepped over on both sides of
    // it.
    for (const Bits& prefix : prefixes) blocks.push_back(rawBlock(prefix + sound + Bits("110 0001 00001111")));
    expectLikeFfmpeg(blocks, 1);

    // What ffmpeg would act on: SBR data, and a program that names other channels than the block holds.
    const Bits sbr = Bits("110 0011 1101") + Bits(std::string(4 + 8 * 2, '1'));
    const Bits crowded("101 0000 01 0100 0001 0000 0001 01 001 0001 0 0 0 01111 11111 1111 1111 11111");
    EXPECT_EQ(decodeBlocks({rawBlock(crowded.aligned() + Bits::zeros(8) + sound + sbr)}),
              decodeBlocks({rawBlock(sound)}));

    // Only a reader that sizes the first payload rightly finds the second, which is one byte too long.
    const Bits tooLong = Bits("110 1101") + everyRangeField + Bits("1011 0000 00000000");
    EXPECT_EQ(Decoder(decoderParams(kRaw, 1)).decodeBlock(rawBlock(tooLong + sound)).status, TOLV_AACDEC_MALFORMED);
}

TEST(AacDecoderSyntax, SingleElementsKeepTheirSlots) {
    const Channel a = noisyChannel(1, 20);
    const Channel b = noisyChannel(2, 25);
    const auto alone = [](const Channel& channel) { return decodeBlocks(Frames(3, rawBlock(singleElement(channel)))); };
    // `a` comes first, then second, then first again, but its tag 5 keeps it in channel 1. In the
    // last block `b` also has tag 5, and still goes to channel 0. A mix-up would join one
    // channel's overlap to the other's sound.
    const Pcm dual = decodeBlocks({rawBlock(singleElement(a, 5) + singleElement(b, 2)),
                                   rawBlock(singleElement(b, 2, ID_LFE) + singleElement(a, 5)),
                                   rawBlock(singleElement(a, 5) + singleElement(b, 5))});
    EXPECT_EQ(channelOf(dual, 1, 2), alone(a));
    EXPECT_EQ(channelOf(dual, 0, 2), alone(b));
    // A lone element keeps its history even when its tag changes from block to block.
    EXPECT_EQ(
        decodeBlocks({rawBlock(singleElement(a, 1)), rawBlock(singleElement(a, 2)), rawBlock(singleElement(a, 3))}),
        alone(a));

    auto params = decoderParams(kRaw, 1);
    params.duplicateMono = 1;
    // A block with no sound element is valid but gives no samples, also when mono is to be
    // duplicated.
    const auto empty = Decoder(params).decodeBlock(rawBlock({}));
    EXPECT_EQ(empty.status, 0);
    EXPECT_TRUE(empty.pcm.empty());
}

TEST(AacDecoderSyntax, EachFaultHasItsStatusAndSparesTheHistory) {
    const Channel plain = noisyChannel(1, 4);
    const Bits single = singleElement(plain);
    const Bits pair = pairElement(plain, plain);
    // The header of a single element: its id, tag 0 and a global gain of 128. The cases append
    // window information and flags bit by bit.
    const Bits start("000 0000 10000000");
    const auto withPulses = [](Channel channel, const Bits& pulses) {
        channel.pulses = pulses;
        return singleElement(channel);
    };
    // Each case holds one fault and the status expected for it. "empty sections" repeats a section
    // of length 0, which never advances. The pulse beyond the lines starts at 928 and adds 3 * 31
    // + 3 = 96, giving 1024, one past the last line. The pulse on 8191 adds 1 and passes the
    // largest value.
    const struct {
        const char* name;
        Bits elements;
        int status;
    } cases[] = {
        {"prediction", start + Bits("0 00 0 000000 1"), 3},
        {"a program for SSR", Bits("101 0000 10") + Bits::zeros(48), 3},
        {"three channels", single + single + single, 10},
        {"a single behind a pair", pair + single, 10},
        {"a pair behind a single", single + pair, -14},
        {"two pairs", pair + pair, -14},
        {"the reserved book", singleElement({{{RESERVED_HCB, 140}}}), 14},
        {"scalefactor -1", singleElement({.bands = {{1, -1, {0}}}, .globalGain = 5}), 15},
        {"scalefactor 256", singleElement({.bands = {{1, 256, {0}}}, .globalGain = 250}), 15},
        {"gain control", start + Bits("0 00 0 000000 0 0 0 1"), 16},
        {"pulses in a short block", withPulses(noisyChannel(1, 4, EIGHT_SHORT_SEQUENCE, {8}), Bits::zeros(17)), 17},
        {"coupling", Bits("010"), 18},
        {"50 long bands", start + Bits("0 00 0 110010 0"), 20},
        {"15 short bands", start + Bits("0 10 0 1111 1111111"), 20},
        {"a section beyond max_sfb", start + Bits("0 00 0 000011 0 0000 00100"), 20},
        {"empty sections", start + Bits("0 00 0 000011 0") + Bits::zeros(2000), 20},
        {"pulses beyond the bands", withPulses(plain, {{0, 2}, {63, 6}, {0, 9}}), 20},
        {"a pulse beyond the lines", withPulses(plain, {{3, 2}, {48, 6}, {-1, 27}, {3, 5}, {1, 4}}), 20},
        {"a pulse on 8191", withPulses({{{ESC_HCB, 140, {8191}}}}, {{0, 13}, {1, 4}}), 20},
        {"an escape of 8192", singleElement({{{ESC_HCB, 140, {8192, 0}}}}), 20},
    };
    // The second block overlaps with the first, so its samples show whether the history is intact.
    const Pcm undisturbed = decodeBlocks({rawBlock(single), rawBlock(single)});
    for (const auto& [name, elements, status] : cases) {
        SCOPED_TRACE(name);
        Decoder decoder(decoderParams(kRaw, 1));
        const Pcm first = decoder.decode(rawBlock(single));
        const auto failed = decoder.decodeBlock(rawBlock(elements));
        EXPECT_EQ(failed.status, status);
        // A failed block must still consume something, or a caller that steps by this count would
        // stand still.
        EXPECT_GE(failed.consumed, 1U);
        EXPECT_TRUE(failed.pcm.empty());
        // The failed block leaves no trace: the next good one sounds like the second of two good
        // blocks in a row.
        EXPECT_EQ(decoder.decode(rawBlock(single)), Pcm(undisturbed.begin() + kFrame, undisturbed.end()));
    }

    // No 3-bit element id in front: the error-resilient types take the element from the channel
    // configuration. The same bits are accepted for kErAacLc with one channel, but the start
    // window is refused for kErAacLd and three channels are refused before any sound.
    const Bytes startWindow = Bits("0000 10000000 0 01 0 000000 0 000").bytes();
    EXPECT_EQ(Decoder(decoderParams(kRaw, 1, 44100, kErAacLc)).decodeBlock(startWindow).status, 0);
    EXPECT_EQ(Decoder(decoderParams(kRaw, 1, 44100, kErAacLd)).decodeBlock(startWindow).status, 13);
    EXPECT_EQ(Decoder(decoderParams(kRaw, 3, 44100, kErAacLc)).decodeBlock(startWindow).status, 10);
}

TEST(AacDecoderSyntax, FramingDoesNotChangeTheSound) {
    Frames blocks;
    for (int seed = 0; seed < 4; ++seed) blocks.push_back(rawBlock(singleElement(noisyChannel(seed, kLongBands))));
    const Pcm expected = decodeStream(adtsStream(blocks, 1));
    ASSERT_EQ(expected.size(), 4 * kFrame);

    Frames checked;
    // The same blocks, one per frame, now with CRC words.
    for (const Bytes& block : blocks) checked.push_back(adtsFrame({block}, 1, true));
    // Four blocks in one ADTS frame, and four frames of one block each.
    for (const Bytes& stream : {adtsFrame(blocks, 1), join(checked)}) {
        EXPECT_EQ(decodeStream(stream), expected);
        expectAlike(referenceDecode(stream), expected, 1);
    }

    // LC, Main without prediction, and LC with a program in place of the channel configuration.
    for (const Bytes& config : {Bytes{0x12, 0x08}, {0x0A, 0x08}, withMonoProgram({{0x1200, 16}}).bytes()}) {
        // In bits, 0x12 0x08 is 00010 0100 0001 000: object type 2, sampling index 4, one channel.
        // 0x0A changes the object type to 1. 0x1200 has channel configuration 0, which announces
        // the program behind it.
        EXPECT_EQ(decodeStream(join({config, join(blocks)})), expected);
        expectAlike(referenceDecode(config, blocks), expected, 1);
    }

    // ffmpeg reads neither a frame of several blocks with CRC words nor ADIF.
    EXPECT_EQ(decodeStream(join({adtsFrame({blocks[0], blocks[1], blocks[2]}, 1, true), checked[3]})), expected);
    // The ADIF header: its four letters, four cleared flags, a bit rate of 64000, a program count
    // stored less one, and 20 bits of buffer fullness, followed by the program without an element
    // id.
    const Bytes adif = withMonoProgram(Bits{{0x41444946, 32}, {0, 4}, {64000, 23}, {0, 4}, {-1, 20}}).bytes();
    EXPECT_EQ(decodeStream(join({adif, join(blocks)})), expected);

    // The rest of a frame is given up with its damaged block.
    Decoder decoder(decoderParams(TOLV_AACDEC_HEADER_ADTS, 1));
    EXPECT_EQ(decoder.decodeBlock(adtsFrame({rawBlock(Bits("010")), blocks[0]}, 1)).status, 18);
    // The full output matches from its first sample, so the good block behind the damaged one was
    // neither decoded nor left over for this call.
    EXPECT_EQ(decoder.decode(adtsFrame(blocks, 1)), expected);
}

}  // namespace
}  // namespace nuvorel::test
