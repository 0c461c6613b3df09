// The ES_Descriptor of an esds box (ISO/IEC 14496-1). Whether a step stayed inside the box shows in the reader's ok().
#pragma once

#include <algorithm>
#include <cstdint>

#include "container/bounded_bits.h"
#include "container/file_format.h"

namespace nuvorel::container {

struct DescriptorHeader {
    DescriptorTag tag;
    uint32_t length;
};

inline DescriptorHeader readDescriptorHeader(BoundedBits& in) {
    const auto tag = static_cast<DescriptorTag>(in.read(8));
    uint64_t length = 0;
    for (bool more = true; more;) {
        more = in.flag();
        length = std::min<uint64_t>(length << 7 | in.read(7), UINT32_MAX);
    }
    return {tag, static_cast<uint32_t>(length)};
}

/// Goes from the descriptor's tag to the objectTypeIndication of its DecoderConfigDescriptor. Tags are not compared.
inline ObjectType readObjectType(BoundedBits& in) {
    constexpr uint32_t kIdBits = 16;
    constexpr uint32_t kPriorityBits = 5;
    readDescriptorHeader(in);
    in.skip(kIdBits);
    const bool dependsOnStream = in.flag();
    const bool hasUrl = in.flag();
    const bool hasClockStream = in.flag();
    in.skip(kPriorityBits);
    if (dependsOnStream) in.skip(kIdBits);
    if (hasUrl) in.skipBytes(in.read(8));
    if (hasClockStream) in.skip(kIdBits);
    readDescriptorHeader(in);
    return static_cast<ObjectType>(in.read(8));
}

/// Goes on from there to the payload of the DecoderSpecificInfo.
inline DescriptorHeader readSpecificInfoHeader(BoundedBits& in) {
    constexpr uint32_t kStreamTypeAndRateBytes = 12;
    in.skipBytes(kStreamTypeAndRateBytes);
    return readDescriptorHeader(in);
}

}  // namespace nuvorel::container
