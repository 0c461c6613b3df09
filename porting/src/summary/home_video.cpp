/*
 * Tells whether an MP4-style file carries a marker that its recorder or editor left in a `udta`
 * box. isHomeVideo opens the file and hands the descriptor to isRecordedByCorvane, which checks
 * the first box, walks on to a `moov` or `trak` and lets searchUserData look through what follows.
 * Box headers are read by getNextAtomType at an explicit offset, so no step relies on where the
 * last one left the file position. Offsets are 32-bit, and a box that would end beyond them stops
 * the walk.
 */
#include "nuvorel/home_video.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

#include "nuvorel/VsOsal.h"
#include "nuvorel/result_codes.h"
#include "services/file.h"

namespace {

// Each code is the type's four ASCII characters read as a big-endian number: 0x66747970 is `ftyp`.
enum BoxType : uint32_t {
    kFtyp = 0x66747970,
    kMoov = 0x6D6F6F76,
    kMdat = 0x6D646174,
    kTrak = 0x7472616B,
    kUdta = 0x75647461,
    kKqrd = 0x6B717264,  ///< The recorder's marker.
    kKqme = 0x6B716D65,  ///< The editor's marker.
};

/// In place of a size: the real one follows the type, in 64 bits.
constexpr uint32_t kLargeSize = 1;

/// A plain header, a large size and a marker are all this long.
constexpr int32_t kFieldBytes = 8;
using Field = std::array<char, kFieldBytes>;

/// @return how many bytes were there.
int32_t readField(int32_t descriptor, uint64_t offset, Field& field) {
    int32_t count = 0;
    // A zero from vs_lseek counts as a failed seek and leaves the count at 0, which callers treat
    // as a short read.
    if (vs_lseek(descriptor, static_cast<int64_t>(offset), SEEK_SET) != 0) {
        vs_read(descriptor, field.data(), kFieldBytes, &count);
    }
    return count;
}

uint64_t ntoh64(const Field& field) {
    // The high half must be widened before the shift, since shifting a 32-bit value by 32 is
    // undefined.
    return uint64_t{vs_read_4_bytes_buf(&field[0])} << 32 | vs_read_4_bytes_buf(&field[4]);
}

struct Box {
    uint32_t type;
    uint32_t data;
    uint32_t end;
};

// A box at 100 with a plain header and size 40 gives data = 108 and end = 140. The sum cannot
// wrap, and end lies beyond offset, because getNextAtomType refuses other sizes; the loops below
// rely on that to move forward.
std::optional<Box> boxAt(int32_t descriptor, uint32_t offset) {
    Box box{.type = 0, .data = offset, .end = 0};
    uint32_t size = 0;
    if (!getNextAtomType(descriptor, &box.data, &size, &box.type)) return std::nullopt;
    box.end = offset + size;
    return box;
}

bool isMarker(uint32_t type, const Field& field) {
    const std::string_view data(field.data(), field.size());
    if (type == kKqrd) {
        // The field has no terminating zero, so the precision keeps the print within its 8 bytes.
        printf_vs("isHomeVideo: data = %.8s", field.data());
        if (data != "TRUEBLUE") return false;
        printf_vs("corvane target recorded");
        return true;
    }
    if (!data.starts_with("WYXT")) return false;
    printf_vs("its wyxt");
    // The last four bytes affect the log only; the prefix alone decides the result.
    if (data.ends_with("LKRS") || data.ends_with("SWYA")) printf_vs("trim/videoeditor");
    return true;
}

/// Searches every `udta` box from `offset` to the end of the file, each as far as its first marker box.
bool searchUserData(int32_t descriptor, uint32_t offset, int64_t fileSize) {
    bool found = false;
    // No box can end at 0, as its header alone takes 8 bytes, so 0 is free to mean "not inside a
    // `udta`".
    constexpr uint32_t kOutside = 0;
    uint32_t userDataEnd = kOutside;
    while (offset < fileSize) {
        const std::optional<Box> box = boxAt(descriptor, offset);
        if (!box) break;
        offset = box->end;
        if (userDataEnd == kOutside && box->type == kUdta) {
            printf_vs("isHomeVideo:(chunk_type == FOURCC('u', 'd', 't', 'a'))");
            userDataEnd = box->end;
            // Steps into the `udta` instead of over it. Other boxes are skipped whole, so a `udta`
            // nested in a `trak` that the walk meets is not seen.
            offset = box->data;
        } else if (userDataEnd != kOutside && (box->type == kKqrd || box->type == kKqme)) {
            Field field{};
            // A marker cut short makes the whole answer false, even after an earlier match,
            // whereas an unreadable box header only ends the walk and keeps what was found.
            if (readField(descriptor, box->data, field) < kFieldBytes) return false;
            found = isMarker(box->type, field) || found;
            userDataEnd = kOutside;
        }
        if (userDataEnd != kOutside && offset >= userDataEnd) {
            // Resumes at the parent's end even if a child claims to reach past it. An empty `udta`
            // is left here at once.
            offset = std::exchange(userDataEnd, kOutside);
        }
    }
    return found;
}

}  // namespace

bool getNextAtomType(int32_t descriptor, uint32_t* offset, uint32_t* size, uint32_t* type) {
    Field header{};
    int32_t count = readField(descriptor, *offset, header);
    int32_t headerBytes = kFieldBytes;
    uint64_t boxSize = vs_read_4_bytes_buf(&header[0]);
    if (count == kFieldBytes && boxSize == kLargeSize) {
        Field large{};
        count += readField(descriptor, uint64_t{*offset} + kFieldBytes, large);
        headerBytes += kFieldBytes;
        boxSize = ntoh64(large);
    }
    // With a large size both reads must succeed, so count has to reach 16. A size smaller than its
    // own header, 0 included, is refused.
    if (count < headerBytes || boxSize < static_cast<uint64_t>(headerBytes) || boxSize > UINT32_MAX - *offset) {
        printf_vs("getNextAtomType - read error %d ", count);
        return false;
    }
    *offset += headerBytes;
    *size = static_cast<uint32_t>(boxSize);
    *type = vs_read_4_bytes_buf(&header[4]);
    return true;
}

int32_t isRecordedByCorvane(int32_t descriptor, unsigned long offset) {
    const auto start = static_cast<uint32_t>(offset);
    // The comparison with start refuses an offset that does not fit in 32 bits.
    if (descriptor < 0 || start != offset || vs_lseek(descriptor, 0, SEEK_END) == 0) return 0;
    const int64_t fileSize = vs_tell(descriptor);

    std::optional<Box> box = boxAt(descriptor, start);
    if (!box) return 0;
    if (box->type != kFtyp && box->type != kMoov && box->type != kMdat) {
        printf_vs("isRecordedByCorvane - not mp4 file");
        return 0;
    }
    printf_vs("isRecordedByCorvane - curOff = %d, maxOffset = %d", box->end, static_cast<int32_t>(fileSize));
    if (box->end >= fileSize) return 0;

    do {
        const uint32_t lastType = box->type;
        box = boxAt(descriptor, box->end);
        if (!box) {
            printf_vs("isRecordedByCorvane - getNextAtomType error -type : %d", lastType);
            return 0;
        }
    } while (box->type != kMoov && box->type != kTrak);
    printf_vs("isHomeVideo:chunk_type == FOURCC('m', 'o', 'o', 'v') || chunk_type == FOURCC('t', 'r', 'a', 'k')");
    return searchUserData(descriptor, box->data, fileSize) ? 1 : 0;
}

int32_t isHomeVideo(const char* path, unsigned char* result) {
    // The return value only says whether the check could run; the answer is in `result`, which is
    // already 0 if the open fails.
    if (result == nullptr) return nuvorel::kMissingResource;
    *result = 0;
    const nuvorel::Descriptor file(vs_open_file(path, WY_FILE_READ));
    if (!file) return nuvorel::kOutOfMemory;
    printf_vs("isHomeVideo : file handle = %d", file.get());
    if (isRecordedByCorvane(file.get(), 0) == 1) {
        *result = 1;
        printf_vs("isHomeVideo : isRecordedByCorvane true");
    }
    return nuvorel::kSuccess;
}
