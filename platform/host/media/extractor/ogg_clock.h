#pragma once

#include <optional>
#include <vector>

#include "media/libav.h"
#include "nuvorel/platform/media/DataSource.h"

namespace nuvorel::host {

/// Where the sound of Ogg Vorbis packets starts, from the pages' granule positions.
///
/// Ogg gives no packet a time of its own: a page's granule position counts the samples of every packet that ends on it
/// and before it. libavformat works out a time for each packet from the durations that it expects of them, which can
/// be wrong by seconds, for instance among the empty packets that some writers pad their pages with. So this reads the
/// header of each page itself and counts the packets that libavformat gives against its segment table: the packet
/// after the last one that ends on a page starts at that page's granule position. A packet that does not match the
/// table tells nothing, nor do the rest of its page.
///
/// libavformat passes over a page that is missing or fails its checksum, and joins what is left of a packet that
/// went on over it with whatever comes next. The pages' sequence numbers show both: the sound after such a hole does
/// not follow on from the sound before it, and a packet that was cut by it is not to be decoded at all.
class OggClock {
public:
    /// What the pages tell of a packet.
    struct Place {
        std::optional<int64_t> start;  ///< Where its first sample lies, as a granule position.
        bool followsHole = false;      ///< Pages of the stream were lost between the packet before it and this one.
        bool cut = false;              ///< Some of its bytes were lost with a page.
    };

    explicit OggClock(sp<DataSource> file) : file_(std::move(file)) {}

    /// After a seek: the next packet may lie anywhere.
    void restart();

    /// Takes each packet of the track in turn, empty ones too; `packet.pos` is the start of the page that it starts on.
    Place place(const AVPacket& packet);

private:
    /// What a page's header says of the packets on it.
    struct Page {
        int64_t granule = -1;        ///< Negative when no packet ends on the page.
        uint32_t serial = 0;         ///< Of the stream that it belongs to.
        uint32_t sequence = 0;       ///< Its place among the stream's pages.
        int64_t size = 0;            ///< In bytes, with its header.
        std::vector<int64_t> sizes;  ///< Of each piece of a packet on the page, in order.
        bool continued = false;      ///< Its first piece ends a packet that began on an earlier page.
        bool lastGoesOn = false;     ///< Its last piece is continued on a later page.
        size_t lastEnding = 0;       ///< The piece that ends the last packet that ends on the page.
    };

    /// The page that the next packet should start on, by its stream and sequence number.
    struct NextPage {
        uint32_t serial;
        uint32_t sequence;
    };

    std::optional<Page> readPage(int64_t offset) const;
    bool matches(int64_t size) const;
    /// @return whether a packet of `size` bytes, the last piece of the page, holds all that the later pages add to it.
    bool isWhole(int64_t size);
    void forgetPage();

    sp<DataSource> file_;
    int64_t offset_ = -1;  ///< Of the page whose pieces are being counted.
    std::optional<Page> page_;
    size_t piece_ = 0;                ///< The piece of the latest packet.
    std::optional<int64_t> carried_;  ///< The start of the next packet that is not empty.
    std::optional<NextPage> next_;    ///< Unknown after a seek, or where the packets did not match the pages.
};

}  // namespace nuvorel::host
