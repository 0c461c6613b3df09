// Between the framework's MIME types and libavcodec's codecs.
#pragma once

#include <string>

#include "media/libav.h"

namespace nuvorel::host {

bool isPcm(AVCodecID codec);

/// A codec that the framework does not offer gets a type of its kind that no constant names.
std::string mimeTypeOf(const AVCodecParameters& stream);

/// @return the first codec of the format's MIME type; AV_CODEC_ID_NONE when it has none or one that is not offered.
AVCodecID codecOf(const MetaData& format);

/// Mono, stereo and six channels are delivered as they are; anything else is folded to stereo.
constexpr int deliveredChannels(int channels) {
    return channels <= 2 || channels == 6 ? channels : 2;
}

}  // namespace nuvorel::host
