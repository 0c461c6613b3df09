#pragma once

#include <cstdint>

#include "nuvorel/KrEncoderTrack.h"
#include "nuvorel/api.h"

/// Encodes 16-bit PCM to AAC or AMR-NB on a platform encoder. It is a base for the application's own class, which
/// supplies the two operations that take a KrVideoMediaInfo.
///
/// The third argument of storeInputFrame counts 16-bit samples. Once samples have gone in, the stream has no end:
/// after the null frame encodeAFrame goes on with silence.
class NUVOREL_API KrEncoderAudioTrack : public KrEncoderTrack {
public:
    using KrEncoderTrack::generateCodecSpecificInfo;
    using KrEncoderTrack::init;

    /// Writes nothing. @return 1.
    uint32_t getMediaInfo(KrVideoMediaInfo* info) override;

    /// Copies the description given to init. @return 1.
    uint32_t getAudioMediaInfo(KrAudioMediaInfo* info) override;

    ~KrEncoderAudioTrack() override;

    /// Starts an encoder of the audio half's codec, channel count, sampling frequency and bit rate; the last is taken
    /// from `reserved` when `bitrate` is 0. @return 1; 2 another codec; 24 the platform made no encoder.
    virtual uint32_t init(KrMediaInfo& info);

    /// Runs init and copies the decoder configuration to `output`; AMR-NB's is empty. The encoder is left stopped, so
    /// encoding needs another init. @return 1; 17 no memory; 24 the encoder gave nothing; or init's code.
    virtual uint32_t generateCodecSpecificInfo(KrMediaInfo& info, void* output, uint32_t* size);

protected:
    KrEncoderAudioTrack();

private:
    KrAudioMediaInfo info_{};
};
