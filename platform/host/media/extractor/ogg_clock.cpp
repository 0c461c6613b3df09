#include "media/extractor/ogg_clock.h"

#include <algorithm>
#include <array>

#include "media/writer/byte_reader.h"

namespace nuvorel::host {
namespace {

constexpr size_t kHeaderSize = 27;
constexpr size_t kMostSegments = 255;
constexpr uint8_t kContinuedPacket = 0x01;
/// A segment of fewer bytes than this ends its packet.
constexpr int64_t kFullSegment = 255;

uint64_t littleEndian(ByteView bytes) {
    uint64_t value = 0;
    for (size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

}  // namespace

void OggClock::restart() {
    offset_ = -1;
    page_.reset();
    carried_.reset();
}

std::optional<int64_t> OggClock::startOf(const AVPacket& packet) {
    if (packet.pos < 0) {
        restart();
        return std::nullopt;
    }
    if (packet.pos != offset_) {
        offset_ = packet.pos;
        page_ = readPage(offset_);
        piece_ = page_ && page_->continued ? 1 : 0;
        // When a page ends only the packet that began before it, the first that begins on it follows on from there.
        if (page_ && page_->continued && page_->lastEnding == 0 && page_->granule >= 0) carried_ = page_->granule;
    } else {
        ++piece_;
    }
    if (!page_ || !matches(packet.size)) {
        restart();
        return std::nullopt;
    }

    std::optional<int64_t> start;
    if (packet.size > 0) start = std::exchange(carried_, std::nullopt);
    if (piece_ == page_->lastEnding && page_->granule >= 0) carried_ = page_->granule;
    return start;
}

bool OggClock::matches(int64_t size) const {
    if (piece_ >= page_->sizes.size()) return false;
    const int64_t onPage = page_->sizes[piece_];
    return piece_ + 1 == page_->sizes.size() && page_->lastGoesOn ? size >= onPage : size == onPage;
}

std::optional<OggClock::Page> OggClock::readPage(int64_t offset) const {
    std::array<uint8_t, kHeaderSize + kMostSegments> bytes{};
    const int64_t count = file_->readAt(offset, bytes.data(), bytes.size());
    if (count < static_cast<int64_t>(kHeaderSize)) return std::nullopt;
    ByteReader header(ByteView(bytes).first(static_cast<size_t>(count)));
    const ByteView capture = header.take(4);
    const ByteView version = header.take(1);
    const uint8_t type = header.take(1)[0];
    Page page;
    page.granule = static_cast<int64_t>(littleEndian(header.take(8)));
    header.take(12);  // serial number, sequence number, checksum
    const size_t segments = header.take(1)[0];
    const ByteView table = header.take(segments);
    if (!std::equal(capture.begin(), capture.end(), "OggS") || version[0] != 0 || table.size() != segments ||
        segments == 0) {
        return std::nullopt;
    }

    page.continued = (type & kContinuedPacket) != 0;
    int64_t size = 0;
    bool anyEnds = false;
    for (const uint8_t segment : table) {
        size += segment;
        if (segment == kFullSegment) continue;
        page.lastEnding = page.sizes.size();
        anyEnds = true;
        page.sizes.push_back(std::exchange(size, 0));
    }
    page.lastGoesOn = table.back() == kFullSegment;
    if (page.lastGoesOn) page.sizes.push_back(size);
    if (!anyEnds) page.granule = -1;
    return page;
}

}  // namespace nuvorel::host
