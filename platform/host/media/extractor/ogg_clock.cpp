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
    forgetPage();
    next_.reset();
}

void OggClock::forgetPage() {
    offset_ = -1;
    page_.reset();
    carried_.reset();
}

OggClock::Place OggClock::place(const AVPacket& packet) {
    Place place;
    if (packet.pos < 0) {
        restart();
        return place;
    }
    if (packet.pos != offset_) {
        offset_ = packet.pos;
        page_ = readPage(offset_);
        piece_ = page_ && page_->continued ? 1 : 0;
        if (page_) {
            place.followsHole = next_ && next_->serial == page_->serial && next_->sequence != page_->sequence;
            next_ = NextPage{page_->serial, page_->sequence + 1};
            // What the pages before the hole counted does not reach past it.
            if (place.followsHole) carried_.reset();
        }
        // When a page ends only the packet that began before it, the first that begins on it follows on from there.
        if (page_ && page_->continued && page_->lastEnding == 0 && page_->granule >= 0) carried_ = page_->granule;
    } else {
        ++piece_;
    }
    // Where libavformat's packets and the pages part ways, nothing tells where the stream goes on.
    if (!page_ || !matches(packet.size)) {
        restart();
        return place;
    }
    if (piece_ + 1 == page_->sizes.size() && page_->lastGoesOn && !isWhole(packet.size)) {
        place.cut = true;
        forgetPage();
        return place;
    }

    if (packet.size > 0) place.start = std::exchange(carried_, std::nullopt);
    if (piece_ == page_->lastEnding && page_->granule >= 0) carried_ = page_->granule;
    return place;
}

bool OggClock::matches(int64_t size) const {
    if (piece_ >= page_->sizes.size()) return false;
    const int64_t onPage = page_->sizes[piece_];
    return piece_ + 1 == page_->sizes.size() && page_->lastGoesOn ? size >= onPage : size == onPage;
}

// Follows the packet over the stream's next pages, past those of other streams, to where it ends.
bool OggClock::isWhole(int64_t size) {
    int64_t whole = page_->sizes.back();
    uint32_t sequence = page_->sequence;
    for (int64_t offset = offset_ + page_->size;;) {
        const std::optional<Page> page = readPage(offset);
        if (!page) return false;
        offset += page->size;
        if (page->serial != page_->serial) continue;
        if (page->sequence != ++sequence || !page->continued) return false;
        whole += page->sizes.front();
        if (page->sizes.size() == 1 && page->lastGoesOn) continue;
        // A page that holds nothing but the packet's end is not one that any packet starts on.
        const bool holdsMore = page->sizes.size() > 1 || page->lastGoesOn;
        next_ = NextPage{page->serial, holdsMore ? sequence : sequence + 1};
        return whole == size;
    }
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
    page.serial = static_cast<uint32_t>(littleEndian(header.take(4)));
    page.sequence = static_cast<uint32_t>(littleEndian(header.take(4)));
    header.take(4);  // checksum
    const size_t segments = header.take(1)[0];
    const ByteView table = header.take(segments);
    if (!std::equal(capture.begin(), capture.end(), "OggS") || version[0] != 0 || table.size() != segments ||
        segments == 0) {
        return std::nullopt;
    }

    page.continued = (type & kContinuedPacket) != 0;
    page.size = static_cast<int64_t>(kHeaderSize + segments);
    int64_t size = 0;
    bool anyEnds = false;
    for (const uint8_t segment : table) {
        size += segment;
        page.size += segment;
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
