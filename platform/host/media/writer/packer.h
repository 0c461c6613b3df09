#pragma once

#include <vector>

#include "media/libav.h"

namespace nuvorel::host {

/// Turns the buffers of one track into what a muxer needs: a configuration, and timed samples that know whether they
/// are sync samples.
class Packer {
public:
    virtual ~Packer() = default;

    /// Appends the buffer's samples, if it holds any. @return false when memory is exhausted.
    virtual bool pack(const MediaBuffer& buffer, std::vector<Packet>& samples) = 0;

    /// Whether the configuration is settled. No sample comes before it is.
    virtual bool configured() const = 0;

    /// Whether pictures came that had to be dropped, and no configuration ever did.
    virtual bool starved() const { return false; }

    /// Of the samples' times.
    virtual AVRational timeBase() const = 0;

    virtual bool describe(AVCodecParameters& parameters) const = 0;
};

/// Both answer null for a codec that the file cannot hold or a format that is not complete.
std::unique_ptr<Packer> makeVideoPacker(AVCodecID codec, const MetaData& format);
std::unique_ptr<Packer> makeAudioPacker(AVCodecID codec, const MetaData& format);

/// kKeyESDS may hold a bare configuration or an ES descriptor around it. @return the bare one.
ByteView decoderSpecificInfoOf(ByteView esds);

}  // namespace nuvorel::host
