/*
 * Turns encoded H.264, MPEG-4 and H.263 buffers into timed packets for the muxer. The shared base
 * class runs the process: it has the codec's parse() pull out a picture and perhaps a
 * configuration, drops pictures until a configuration is held, then stamps and marks the rest. The
 * first configuration or picture buffer that finds a complete configuration settles it, and from
 * then on parse() no longer learns. describe() hands over what was learned, so it belongs after
 * configured() has turned true.
 */
#include <optional>

#include "media/h264_units.h"
#include "media/picture_size.h"
#include "media/writer/byte_reader.h"
#include "media/writer/packer.h"

namespace nuvorel::host {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr AVRational kTimeBase{1, 90'000};
constexpr int kUsualFrameRate = 30;

struct Picture {
    Bytes bytes;  ///< Empty when the buffer held none.
    bool sync = false;
};

/// Times the pictures from the first, in the order in which they come: the profiles on offer never reorder.
class VideoPacker : public Packer {
public:
    VideoPacker(AVCodecID codec, const MetaData& format) : codec_(codec), size_(visibleSizeOf(format)) {
        const int frameRate = format.int32Or(kKeyFrameRate, 0);
        // In ticks of 1/90000 s: 30 frames a second give 3000, 15 give 6000. A missing or negative
        // rate counts as the usual one.
        frameDuration_ = kTimeBase.den / (frameRate > 0 ? frameRate : kUsualFrameRate);
    }

    bool pack(const MediaBuffer& buffer, std::vector<Packet>& samples) final {
        const MetaData& metaData = *buffer.meta_data();
        // Parsing comes before the tests below because any buffer, marked or not, may bring the
        // configuration until one is settled.
        const Picture picture = parse(buffer.range(), !settled_);
        const bool isConfiguration = metaData.int32Or(kKeyIsCodecConfig, 0) != 0;
        // A configuration from the format counts only from here on, so the first buffer can still
        // replace it. Once true this stays true, as the packers replace what they hold only with
        // something that is not empty.
        if (isConfiguration || !picture.bytes.empty()) settled_ = hasConfiguration();
        if (isConfiguration || picture.bytes.empty()) return true;
        sawPicture_ = true;
        // The picture is dropped without an error; starved() reports it if no configuration
        // follows.
        if (!settled_) return true;

        Packet sample = makePacket(picture.bytes);
        if (!sample) return false;
        const int64_t time = av_rescale_q(boundedTime(metaData.int64Or(kKeyTime, 0)), kMicroseconds, kTimeBase);
        // The origin is the first picture that is kept, so dropped ones leave no gap at the start.
        if (!origin_) origin_ = time;
        // Stamps of 1000000 and 1033333 microseconds are 90000 and 93000 ticks, which become 0 and
        // 3000. A third picture with the second's stamp gets 3001, so that decoding times strictly
        // rise, as a muxer demands.
        sample->pts = sample->dts = lastTime_ = std::max(time - *origin_, lastTime_ + 1);
        sample->duration = frameDuration_;  // it counts only for the last
        if (picture.sync) sample->flags |= AV_PKT_FLAG_KEY;
        samples.push_back(std::move(sample));
        return true;
    }

    bool configured() const final { return settled_; }
    bool starved() const final { return sawPicture_ && !settled_; }
    AVRational timeBase() const final { return kTimeBase; }

    bool describe(AVCodecParameters& parameters) const final {
        parameters.codec_type = AVMEDIA_TYPE_VIDEO;
        parameters.codec_id = codec_;
        parameters.width = size_.width;
        parameters.height = size_.height;
        return setExtradata(parameters.extradata, parameters.extradata_size, configuration());
    }

protected:
    /// With `learn`, a configuration among the bytes replaces the one that is held.
    virtual Picture parse(ByteView bytes, bool learn) = 0;
    virtual bool hasConfiguration() const = 0;
    virtual Bytes configuration() const = 0;

private:
    AVCodecID codec_;
    PictureSize size_;
    int64_t frameDuration_;
    std::optional<int64_t> origin_;
    // One below the first time, so that the first picture may get 0.
    int64_t lastTime_ = -1;
    bool settled_ = false;
    bool sawPicture_ = false;
};

/// Takes units behind start codes or four-byte lengths, and hands the muxer the former, which it converts.
class H264Packer final : public VideoPacker {
public:
    explicit H264Packer(const MetaData& format) : VideoPacker(AV_CODEC_ID_H264, format) {
        const ByteView avcc = findBytes(format, kKeyAVCC);
        const bool isRecord = !avcc.empty() && avcc[0] == kRecordVersion;
        // A format may hold either an avcC record, whose first byte is 1, or plain units behind
        // start codes, which begin with 0.
        learnFrom(isRecord ? unitsOfRecord(avcc) : h264::splitAtStartCodes(avcc));
    }

private:
    using Units = std::vector<ByteView>;

    static constexpr uint8_t kRecordVersion = 1;

    // The record lists sequence sets and then picture sets, each with a count and two-byte
    // lengths. The first count fills only the low five bits of its byte, so 0xE1 means 1. In a
    // record that is cut short the reader yields zeros and empty units, which are skipped.
    static Units unitsOfRecord(ByteView record) {
        ByteReader reader(record);
        reader.take(5);  // version, profile, compatibility, level and length size
        Units units;
        for (const uint32_t countMask : {0x1FU, 0xFFU}) {
            for (uint32_t count = reader.number(1) & countMask; count > 0; --count) {
                if (const ByteView unit = reader.take(reader.number(2)); !unit.empty()) units.push_back(unit);
            }
        }
        return units;
    }

    // A length can look like a three-byte start code, but lengths also fill the sample exactly.
    static Units unitsOfSample(ByteView bytes) {
        Units units;
        for (ByteReader reader(bytes); !reader.empty();) {
            units.push_back(reader.take(reader.number(4)));
            // A start code 00 00 00 01 reads as length 1, hence the test for a first unit of one
            // byte. 00 00 01 65 reads as 357; if that runs past the end, take() gives nothing.
            // Either way the whole sample is split again at its start codes.
            if (units.back().empty() || (units.size() == 1 && units[0].size() == 1)) {
                return h264::splitAtStartCodes(bytes);
            }
        }
        return units;
    }

    // Each kind is replaced only when the units hold some of it, so sequence and picture sets may
    // arrive in separate buffers. All sets of a kind in one buffer are kept together.
    void learnFrom(const Units& units) {
        Bytes sequenceSets;
        Bytes pictureSets;
        for (const ByteView unit : units) {
            if (h264::typeOf(unit) == h264::kSequenceSet) h264::appendUnit(sequenceSets, unit);
            if (h264::typeOf(unit) == h264::kPictureSet) h264::appendUnit(pictureSets, unit);
        }
        if (!sequenceSets.empty()) sequenceSets_ = std::move(sequenceSets);
        if (!pictureSets.empty()) pictureSets_ = std::move(pictureSets);
    }

    Picture parse(ByteView bytes, bool learn) override {
        const Units units = unitsOfSample(bytes);
        if (learn) learnFrom(units);
        Picture picture;
        // Without a slice there is no picture, but any parameter sets were learned above.
        if (std::none_of(units.begin(), units.end(), h264::isSlice)) return picture;
        for (const ByteView unit : units) {
            h264::appendUnit(picture.bytes, unit);
            picture.sync = picture.sync || h264::typeOf(unit) == h264::kIdrSlice;
        }
        return picture;
    }

    bool hasConfiguration() const override { return !sequenceSets_.empty() && !pictureSets_.empty(); }

    // Sequence sets go first because picture sets refer to them.
    Bytes configuration() const override {
        Bytes sets = sequenceSets_;
        sets.insert(sets.end(), pictureSets_.begin(), pictureSets_.end());
        return sets;
    }

    Bytes sequenceSets_;
    Bytes pictureSets_;
};

class Mpeg4Packer final : public VideoPacker {
public:
    explicit Mpeg4Packer(const MetaData& format) : VideoPacker(AV_CODEC_ID_MPEG4, format) {
        const ByteView headers = decoderSpecificInfoOf(findBytes(format, kKeyESDS));
        headers_.assign(headers.begin(), headers.end());
    }

private:
    enum StartCode : uint8_t { kFirstLayer = 0x20, kLastLayer = 0x2F, kGroup = 0xB3, kPlane = 0xB6 };

    /// @return where the first start code within the range is; the size of `bytes` when there is none.
    static size_t find(ByteView bytes, StartCode first, StartCode last) {
        for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
            const bool prefixed = bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1;
            if (prefixed && bytes[i + 3] >= first && bytes[i + 3] <= last) return i;
        }
        return bytes.size();
    }

    Picture parse(ByteView bytes, bool learn) override {
        const size_t plane = find(bytes, kPlane, kPlane);
        // The headers end at the first group or, without one, at the first plane. If neither
        // occurs, both searches return the size and the whole buffer counts as headers.
        const ByteView headers = bytes.first(find(bytes.first(plane), kGroup, kGroup));
        // Headers without a layer code cannot configure a decoder, so they do not displace those
        // that are held.
        if (learn && find(headers, kFirstLayer, kLastLayer) < headers.size()) {
            headers_.assign(headers.begin(), headers.end());
        }
        const size_t codingType = plane + 4;
        // This also covers a buffer without a plane, where `plane` is the buffer's size.
        if (codingType >= bytes.size()) return {};
        // The top two bits behind the plane's start code are its coding type, and 0 is intra
        // coded: 0x10 gives a sync sample, 0x50 does not.
        return {Bytes(bytes.begin(), bytes.end()), bytes[codingType] >> 6 == 0};
    }

    bool hasConfiguration() const override { return !headers_.empty(); }
    Bytes configuration() const override { return headers_; }

    Bytes headers_;
};

/// Baseline H.263 has no configuration that its pictures do not repeat.
class H263Packer final : public VideoPacker {
public:
    explicit H263Packer(const MetaData& format) : VideoPacker(AV_CODEC_ID_H263, format) {}

private:
    Picture parse(ByteView bytes, bool) override {
        // The coding type is bit 39 of the picture header.
        constexpr size_t kTypeByte = 4;
        // Bits count from 1 here: four whole bytes hold 32, so bit 39 is the seventh of the fifth
        // byte, whose mask is 0x02. When set, the picture depends on another.
        constexpr uint8_t kInterCoded = 0x02;
        if (bytes.size() <= kTypeByte) return {};
        return {Bytes(bytes.begin(), bytes.end()), (bytes[kTypeByte] & kInterCoded) == 0};
    }

    // The first picture therefore settles the packer, and none is dropped for want of a
    // configuration.
    bool hasConfiguration() const override { return true; }
    Bytes configuration() const override { return {}; }
};

}  // namespace

// A format without a usable size is refused, since describe() has to state one. Missing parameter
// sets or headers are no obstacle, as the buffers may still bring them.
std::unique_ptr<Packer> makeVideoPacker(AVCodecID codec, const MetaData& format) {
    const auto [width, height] = visibleSizeOf(format);
    if (width <= 0 || height <= 0) return nullptr;
    switch (codec) {
        case AV_CODEC_ID_H264: return std::make_unique<H264Packer>(format);
        case AV_CODEC_ID_MPEG4: return std::make_unique<Mpeg4Packer>(format);
        case AV_CODEC_ID_H263: return std::make_unique<H263Packer>(format);
        default: return nullptr;
    }
}

}  // namespace nuvorel::host
