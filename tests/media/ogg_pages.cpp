/*
 * Takes an Ogg file apart into packets, writes packets onto new pages, and looks up or damages
 * single pages. Reading goes by the segment tables: pagesOf finds the pages, and packetsOf joins
 * their segments into packets, each with the granule position of the page it ends on. repage hands
 * these to a PageWriter, which gathers segments and bytes until a flush turns them into a page.
 * The lookups by index walk the file from its start at each call and throw for an index past the
 * last page.
 */
#include "media/ogg_pages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace nuvorel::test {
namespace {

// The fixed part of a page header, up to the segment count at offset 26; the segment table
// follows, then the body.
constexpr size_t kHeaderSize = 27;
constexpr size_t kMostSegments = 255;
constexpr uint8_t kContinued = 0x01;
constexpr uint8_t kFirstPage = 0x02;
constexpr uint8_t kLastPage = 0x04;

struct OggPacket {
    Bytes bytes;
    int64_t granule;  ///< Where it ends.
};

// Ogg's CRC-32 takes the highest bit first, starts at 0 and inverts nothing at the end. The page's
// own checksum field must hold zeros meanwhile.
uint32_t checksum(const Bytes& page) {
    uint32_t crc = 0;
    for (const uint8_t byte : page) {
        crc ^= uint32_t{byte} << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000U) != 0 ? crc << 1 ^ 0x04C11DB7U : crc << 1;
    }
    return crc;
}

/// Of each page: where it starts and its size.
std::vector<std::pair<size_t, size_t>> pagesOf(const Bytes& ogg) {
    std::vector<std::pair<size_t, size_t>> pages;
    for (size_t at = 0; at + kHeaderSize <= ogg.size();) {
        const size_t segments = ogg[at + 26];
        size_t size = kHeaderSize + segments;
        // Each table byte is the length of one segment: a table of 255 and 45 gives 27 + 2 + 300 =
        // 329 bytes.
        for (size_t i = 0; i < segments; ++i) size += ogg[at + kHeaderSize + i];
        pages.emplace_back(at, size);
        at += size;
    }
    return pages;
}

int64_t granuleAt(const Bytes& ogg, size_t page) {
    int64_t granule = 0;
    std::memcpy(&granule, &ogg[page + 6], sizeof granule);
    return granule;
}

std::vector<OggPacket> packetsOf(const Bytes& ogg) {
    std::vector<OggPacket> packets;
    Bytes partial;
    for (const auto& [at, size] : pagesOf(ogg)) {
        const size_t segments = ogg[at + 26];
        size_t body = at + kHeaderSize + segments;
        for (size_t i = 0; i < segments; ++i) {
            const uint8_t piece = ogg[at + kHeaderSize + i];
            partial.insert(partial.end(), ogg.begin() + body, ogg.begin() + body + piece);
            body += piece;
            // A segment below 255 ends its packet, even one of 0; after a 255 the packet stays in
            // `partial`, also across pages. The granule position is the page's, so it is the
            // packet's own only where no other packet ends on that page.
            if (piece < 255) packets.push_back({std::exchange(partial, {}), granuleAt(ogg, at)});
        }
    }
    return packets;
}

class PageWriter {
public:
    /// `packet` of a first page, alone.
    void writeAlone(const OggPacket& packet, uint8_t type) {
        add(packet.bytes, true);
        flush(packet.granule, type);
    }

    /// Adds a packet, or the start of one that goes on when not `ends`.
    void add(const Bytes& packet, bool ends) {
        // An empty head would otherwise push a segment of 0, which ends a packet. For the same
        // reason a head must be a multiple of 255 bytes long.
        if (packet.empty() && !ends) return;
        for (size_t at = 0;;) {
            const size_t size = std::min<size_t>(packet.size() - at, 255);
            segments_.push_back(static_cast<uint8_t>(size));
            body_.insert(body_.end(), packet.begin() + at, packet.begin() + at + size);
            at += size;
            // A packet of 255 bytes goes round once more and gets the segments 255 and 0. The page
            // is left to the caller to flush, who knows the granule position.
            if (size < 255 && ends) return;
            if (segments_.size() == kMostSegments) flush(-1, 0);
            if (at == packet.size() && !ends) return;
        }
    }

    size_t bytesOnPage() const { return body_.size(); }
    size_t segmentsOnPage() const { return segments_.size(); }

    void flush(int64_t granule, uint8_t type) {
        if (segments_.empty()) return;
        Bytes page = {'O', 'g', 'g', 'S', 0, static_cast<uint8_t>(type | (continues_ ? kContinued : 0))};
        for (int i = 0; i < 8; ++i) page.push_back(static_cast<uint8_t>(static_cast<uint64_t>(granule) >> (8 * i)));
        for (const uint32_t word : {kSerial, sequence_++, 0U}) {
            for (int i = 0; i < 4; ++i) page.push_back(static_cast<uint8_t>(word >> (8 * i)));
        }
        page.push_back(static_cast<uint8_t>(segments_.size()));
        page.insert(page.end(), segments_.begin(), segments_.end());
        page.insert(page.end(), body_.begin(), body_.end());
        const uint32_t crc = checksum(page);
        for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
        // When this page breaks off inside a packet, the next one must carry the flag for it.
        continues_ = segments_.back() == 255;
        file_.insert(file_.end(), page.begin(), page.end());
        segments_.clear();
        body_.clear();
    }

    Bytes file() const { return file_; }

private:
    static constexpr uint32_t kSerial = 24;
    Bytes file_;
    Bytes segments_;
    Bytes body_;
    uint32_t sequence_ = 0;
    bool continues_ = false;
};

}  // namespace

Bytes repage(const Bytes& ogg, int empties, size_t pageBytes) {
    const std::vector<OggPacket> packets = packetsOf(ogg);
    if (packets.size() < 4) {
        ADD_FAILURE() << "not an Ogg file of one stream";
        return {};
    }
    PageWriter writer;
    writer.writeAlone(packets[0], kFirstPage);
    writer.add(packets[1].bytes, true);
    writer.add(packets[2].bytes, true);
    writer.flush(0, 0);

    // A page ends where it is full: in a packet, when the packet's end does not fit, or after it.
    int64_t granule = -1;  // of the last packet that ended on the page
    for (size_t i = 3; i < packets.size(); ++i) {
        const Bytes& bytes = packets[i].bytes;
        // The tail of a split packet goes onto its page whole and can exceed `pageBytes`; the test
        // keeps the subtraction from wrapping.
        const size_t room = pageBytes > writer.bytesOnPage() ? pageBytes - writer.bytesOnPage() : 0;
        const size_t segmentsLeft = kMostSegments - writer.segmentsOnPage();
        if (bytes.size() > room || bytes.size() / 255 + 1 + empties > segmentsLeft) {
            // With 400 bytes of room, a packet of 700 leaves a head of 255 here and takes 445 to
            // the next page.
            size_t head = std::min(room, bytes.size()) / 255 * 255;
            if (head / 255 > segmentsLeft) head = 0;
            writer.add(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head)), false);
            writer.flush(granule, 0);
            granule = -1;
            writer.add(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(head), bytes.end()), true);
        } else {
            writer.add(bytes, true);
        }
        for (int e = 0; e < empties; ++e) writer.add({}, true);
        granule = packets[i].granule;
    }
    writer.flush(granule, kLastPage);
    return writer.file();
}

size_t pageCount(const Bytes& ogg) {
    return pagesOf(ogg).size();
}

int64_t granuleOf(const Bytes& ogg, size_t index) {
    return granuleAt(ogg, pagesOf(ogg).at(index).first);
}

bool continuesAPacket(const Bytes& ogg, size_t index) {
    return (ogg[pagesOf(ogg).at(index).first + 5] & kContinued) != 0;
}

Bytes damagePage(const Bytes& ogg, size_t index, Damage damage) {
    const auto [at, size] = pagesOf(ogg).at(index);
    Bytes damaged = ogg;
    if (damage == Damage::kRemoved) {
        // The later pages keep their sequence numbers, so the gap shows.
        damaged.erase(damaged.begin() + static_cast<std::ptrdiff_t>(at),
                      damaged.begin() + static_cast<std::ptrdiff_t>(at + size));
    } else {
        damaged[at + size - 1] ^= 0x10;  // the last byte of its last packet
    }
    return damaged;
}

}  // namespace nuvorel::test
