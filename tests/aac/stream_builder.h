// Builds 44100 Hz streams bit by bit, with what no encoder at hand writes. It shares only tables with the codec.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "common/syntax.h"
#include "fixtures.h"

namespace nuvorel::test {

class Bits {
public:
    struct Field {
        int value;
        int width;
    };

    Bits() = default;
    Bits(std::initializer_list<Field> fields);
    /// From ones and zeros; spaces are for the eye.
    explicit Bits(std::string_view digits);
    static Bits zeros(size_t count);

    Bits& operator+=(const Bits& other);
    friend Bits operator+(Bits first, const Bits& second) { return first += second; }

    bool empty() const { return bits_.empty(); }
    Bits aligned() const { return *this + zeros(-bits_.size() % 8); }
    Bytes bytes() const;

private:
    std::vector<bool> bits_;
};

struct Band {
    int book;
    int value;  ///< The scalefactor, the intensity position or the noise energy.
    /// Of all windows of the group, repeated as often as needed.
    std::vector<int> lines = {};
};

struct Channel {
    std::vector<Band> bands;  ///< Group after group.
    aac::WindowSequence sequence = aac::ONLY_LONG_SEQUENCE;
    int shape = 0;
    std::vector<int> groups = {1};
    Bits pulses = {};
    Bits tns = {};
    int globalGain = 140;
};

/// `bands` bands in each group, all in book 7 at scalefactor 140, with random lines.
Channel noisyChannel(int seed, int bands, aac::WindowSequence sequence = aac::ONLY_LONG_SEQUENCE,
                     std::vector<int> groups = {1});

Bits singleElement(const Channel& channel, int tag = 0, aac::ElementId id = aac::ID_SCE);
/// `midSide` is ms_mask_present with its flags; without it each channel has a window of its own.
Bits pairElement(const Channel& left, const Channel& right, const Bits& midSide = {});
/// Adds the END element.
Bytes rawBlock(const Bits& elements);
/// The CRC words are not true.
Bytes adtsFrame(const Frames& blocks, int channels, bool withCrc = false);
/// One frame for each block.
Bytes adtsStream(const Frames& blocks, int channels);

}  // namespace nuvorel::test
