#pragma once

#include <cstddef>
#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/platform/media/RefBase.h"

namespace android {

constexpr uint32_t fourCharacterCode(const char (&text)[5]) {
    uint32_t code = 0;
    for (int i = 0; i < 4; ++i) code = code << 8 | static_cast<uint8_t>(text[i]);
    return code;
}

/// The values are 32-bit integers unless another type is given.
enum : uint32_t {
    kKeyMIMEType = fourCharacterCode("mime"),  ///< String.
    kKeyDuration = fourCharacterCode("dura"),  ///< 64 bits, microseconds.
    kKeyBitRate = fourCharacterCode("brte"),   ///< Bits per second.
    kKeyTimeScale = fourCharacterCode("tmsl"),

    kKeyWidth = fourCharacterCode("widt"),
    kKeyHeight = fourCharacterCode("heig"),
    kKeyDisplayWidth = fourCharacterCode("dWid"),
    kKeyDisplayHeight = fourCharacterCode("dHgt"),
    kKeyStride = fourCharacterCode("strd"),
    kKeySliceHeight = fourCharacterCode("slht"),
    kKeyCropRect = fourCharacterCode("crop"),  ///< Rectangle, inclusive.
    kKeyRotation = fourCharacterCode("rotA"),  ///< Degrees, clockwise.
    kKeyFrameRate = fourCharacterCode("frmR"),
    kKeyColorFormat = fourCharacterCode("colf"),
    kKeyIFramesInterval = fourCharacterCode("ifiv"),  ///< Seconds.
    kKeyVideoProfile = fourCharacterCode("vprf"),
    kKeyVideoLevel = fourCharacterCode("vlev"),
    kKeyEncoderD = fourCharacterCode("encd"),  ///< This and the next: vendor switches that the engine leaves off.
    kKeyEncoderP = fourCharacterCode("encp"),

    kKeySampleRate = fourCharacterCode("srte"),
    kKeyChannelCount = fourCharacterCode("#chn"),
    kKeyAudioPCMFormat = fourCharacterCode("frmt"),

    kKeyAVCC = fourCharacterCode("avcc"),  ///< This and the next two: data, a codec's configuration.
    kKeyESDS = fourCharacterCode("esds"),
    kKeyD263 = fourCharacterCode("d263"),

    kKeyIsDRM = fourCharacterCode("idrm"),  ///< Of a file.
    kKeyTitle = fourCharacterCode("titl"),  ///< This and the next two: strings.
    kKeyArtist = fourCharacterCode("arti"),
    kKeyAlbum = fourCharacterCode("albu"),

    kKeyTime = fourCharacterCode("time"),           ///< Of a buffer: 64 bits, its presentation time in microseconds.
    kKeyDecodingTime = fourCharacterCode("decT"),   ///< Of a buffer: 64 bits, microseconds.
    kKeyIsCodecConfig = fourCharacterCode("conf"),  ///< Of a buffer: 1 when it holds a codec's configuration.
    kKeyEncoderDelay = fourCharacterCode("edly"),   ///< Of such a buffer: the samples that precede the audio itself.
    kKeyIsFiller = fourCharacterCode("fill"),  ///< Of a buffer: 1 for silence after the end, which no file is to hold.
};

/// Describes a file, a stream or a buffer. Several threads may find at once, but none beside one that sets.
///
/// A set replaces what the key held and copies its value; it answers false when memory is exhausted. A find answers
/// false, and writes nothing, when the key is absent or of another type. Strings and data that are found stay valid
/// until their key is set again or the object goes.
class NUVOREL_API MetaData final : public RefBase, public FallibleNew {
public:
    MetaData() = default;

    bool setInt32(uint32_t key, int32_t value);
    bool setInt64(uint32_t key, int64_t value);
    bool setCString(uint32_t key, const char* value);
    bool setData(uint32_t key, uint32_t type, const void* data, size_t size);
    bool setRect(uint32_t key, int32_t left, int32_t top, int32_t right, int32_t bottom);

    bool findInt32(uint32_t key, int32_t* value) const;
    bool findInt64(uint32_t key, int64_t* value) const;
    bool findCString(uint32_t key, const char** value) const;
    bool findData(uint32_t key, uint32_t* type, const void** data, size_t* size) const;
    bool findRect(uint32_t key, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;

    /// @return the key's value, or `fallback` when it has none.
    int32_t int32Or(uint32_t key, int32_t fallback) const {
        findInt32(key, &fallback);
        return fallback;
    }
    int64_t int64Or(uint32_t key, int64_t fallback) const {
        findInt64(key, &fallback);
        return fallback;
    }
    const char* cStringOr(uint32_t key, const char* fallback) const {
        findCString(key, &fallback);
        return fallback;
    }

    void clear();

    /// Replaces what this holds with a copy of what `other` holds. @return false when memory is exhausted, which leaves
    /// this empty.
    bool copyFrom(const MetaData& other);

private:
    struct Item;

    ~MetaData() override;

    const Item* find(uint32_t key) const;
    bool findValue(uint32_t key, uint32_t type, void* value, size_t size) const;

    Item* first_ = nullptr;
};

}  // namespace android
