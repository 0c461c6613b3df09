#include "media/writer/byte_reader.h"
#include "media/writer/packer.h"

namespace nuvorel::host {
namespace {

enum Tag : uint8_t { kEsDescriptor = 3, kDecoderConfig = 4, kDecoderSpecificInfo = 5 };
enum EsFlag : uint8_t { kDependsOnStream = 0x80, kHasUrl = 0x40, kHasClockStream = 0x20 };

/// Object type, stream type, buffer size and two bit rates.
constexpr size_t kDecoderConfigFields = 13;

/// @return the content of the next descriptor; nothing when it has another tag.
ByteView takeDescriptor(ByteReader& reader, Tag tag) {
    if (reader.number(1) != tag) return {};
    uint32_t length = 0;
    uint32_t byte = 0;
    do {
        byte = reader.number(1);
        length = length << 7 | (byte & 0x7F);
    } while ((byte & 0x80) != 0);
    return reader.take(length);
}

}  // namespace

// Neither an AudioSpecificConfig nor a video object layer can begin with the descriptor's tag.
ByteView decoderSpecificInfoOf(ByteView esds) {
    if (esds.empty() || esds[0] != kEsDescriptor) return esds;
    ByteReader whole(esds);
    ByteReader stream(takeDescriptor(whole, kEsDescriptor));
    stream.take(2);  // the stream's id
    const uint32_t flags = stream.number(1);
    if ((flags & kDependsOnStream) != 0) stream.take(2);
    if ((flags & kHasUrl) != 0) stream.take(stream.number(1));
    if ((flags & kHasClockStream) != 0) stream.take(2);
    ByteReader config(takeDescriptor(stream, kDecoderConfig));
    config.take(kDecoderConfigFields);
    return takeDescriptor(config, kDecoderSpecificInfo);
}

}  // namespace nuvorel::host
