/*
 * Lays out the small boxes of moov in the caller's BoxBuilder, with a TrackSummary as the source
 * of what differs between tracks. The object that open or openFull returns is kept in a local,
 * which holds the box open until the function ends; nested boxes close in the reverse order of
 * their declaration. Durations in mvhd and tkhd use the movie's time scale, while mdhd keeps the
 * track's own.
 */
#include "container/writer_3gp_RE/header_boxes.h"

namespace nuvorel::container {
namespace {

/// Also the modification time. It is fixed, so that the same samples always give the same file.
constexpr uint32_t kCreationTime = 0xBC4D7EEE;
constexpr uint32_t kMovieTimeScale = 1000;
// 1.0 in 8.8 fixed point.
constexpr uint32_t kFullVolume = 0x0100;
constexpr uint32_t kVideoTrackId = 201;
constexpr uint32_t kAudioTrackId = 101;
// Must be above the track IDs in use; it is 65738, against 201 and 101.
constexpr uint32_t kNextTrackId = 0x000100CA;

// Converts to milliseconds: 450000 units at 90000 per second become 5000. A time scale of 0 allows
// no conversion, so the duration passes unchanged.
uint32_t movieDuration(const TrackSummary& track) {
    if (track.timeScale == kMovieTimeScale || track.timeScale == 0) return track.duration;
    return toMilliseconds(track.duration, track.timeScale);
}

void buildMatrix(BoxBuilder& out, uint32_t degrees) {
    constexpr uint32_t kOneIn2Dot30 = 0x40000000;
    // An angle that the table does not list keeps this first entry.
    auto matrix = kRotations[0].matrix;
    for (const Rotation& rotation : kRotations) {
        if (rotation.degrees == degrees) matrix = rotation.matrix;
    }
    out.u32(matrix[0]).u32(matrix[1]).u32(0);
    out.u32(matrix[2]).u32(matrix[3]).u32(0);
    // The last column is in 2.30 fixed point, unlike the 16.16 of the others, so its 1.0 is 1 <<
    // 30.
    out.u32(0).u32(0).u32(kOneIn2Dot30);
}

}  // namespace

// The largest of these boxes: 12 bytes of header, 32 up to the matrix, 36 of matrix and 28 after
// it make the 108 of kLargestHeaderBox.
void buildMovieHeader(BoxBuilder& out, const TrackSummary& track) {
    constexpr uint32_t kNormalRate = kFixedOne;
    const auto box = out.openFull(BoxType::kMvhd);
    out.u32(kCreationTime).u32(kCreationTime).u32(kMovieTimeScale).u32(movieDuration(track));
    out.u32(kNormalRate).u16(kFullVolume).zeros(10);
    buildMatrix(out, 0);
    out.zeros(24).u32(kNextTrackId);
}

void buildTrackHeader(BoxBuilder& out, const TrackSummary& track) {
    constexpr uint32_t kEnabled = 1;
    const auto box = out.openFull(BoxType::kTkhd, kEnabled);
    out.u32(kCreationTime).u32(kCreationTime).u32(track.isVideo ? kVideoTrackId : kAudioTrackId).zeros(4);
    out.u32(movieDuration(track)).zeros(12).u16(track.isVideo ? 0 : kFullVolume).zeros(2);
    buildMatrix(out, track.rotation);
    // In 16.16, so a width of 176 is stored as 0x00B00000. The size is that of the unrotated
    // picture; the matrix does the turning.
    out.u32(track.size.width << 16).u32(track.size.height << 16);
}

void buildMediaHeader(BoxBuilder& out, const TrackSummary& track) {
    // "und" in three groups of five bits, counted from a = 1: 21, 14 and 4 make 0x55C4.
    constexpr uint32_t kUndeterminedLanguage = 0x55C4;
    const auto box = out.openFull(BoxType::kMdhd);
    out.u32(kCreationTime).u32(kCreationTime).u32(track.timeScale).u32(track.duration);
    out.u16(kUndeterminedLanguage).zeros(2);
}

void buildHandler(BoxBuilder& out, const TrackSummary& track) {
    const auto box = out.openFull(BoxType::kHdlr);
    out.zeros(4).u32(track.isVideo ? fourcc("vide") : fourcc("soun")).zeros(12).text("", 1);
}

void buildMediaKindHeader(BoxBuilder& out, const TrackSummary& track) {
    // vmhd always has flag 1; then come its graphics mode and colour, or the balance of smhd.
    const auto box = track.isVideo ? out.openFull(BoxType::kVmhd, 1) : out.openFull(BoxType::kSmhd);
    out.zeros(track.isVideo ? 8 : 4);
}

void buildDataInformation(BoxBuilder& out) {
    constexpr uint32_t kEntryCount = 1;
    // With this flag the url box carries no location string.
    constexpr uint32_t kDataIsInThisFile = 1;
    const auto dinf = out.open(BoxType::kDinf);
    const auto dref = out.openFull(BoxType::kDref);
    const auto url = out.u32(kEntryCount).openFull(BoxType::kUrl, kDataIsInThisFile);
}

void buildUserData(BoxBuilder& out) {
    // The mark that every track of ours carries.
    constexpr uint8_t kExtendedType[] = {0xF7, 0x8C, 0xAA, 0x0C, 0x36, 0xBE, 0x4C, 0xE9,
                                         0x87, 0xD2, 0x03, 0xC2, 0x56, 0xDA, 0xBE, 0xB2};
    constexpr uint32_t kPayload = 0x0001516B;
    const auto udta = out.open(BoxType::kUdta);
    const auto uuid = out.open(BoxType::kUuid);
    out.bytes(kExtendedType).u32(kPayload);
}

}  // namespace nuvorel::container
