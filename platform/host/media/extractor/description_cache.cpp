#include "media/extractor/description_cache.h"

#include <algorithm>
#include <list>
#include <memory>
#include <mutex>

namespace nuvorel::host {
namespace {

/// Enough for the clips of an export and a summary beside it; each takes a few kilobytes.
constexpr size_t kMostKept = 16;

/// Stretches longer than this are read again in pieces.
constexpr size_t kPieceSize = 64 * 1024;

/// @return the digest of the stretches as the source holds them now; nothing when one cannot be read whole.
std::optional<uint64_t> digestOf(DataSource& source, std::span<const ByteRange> read) {
    std::unique_ptr<uint8_t[]> piece(new (std::nothrow) uint8_t[kPieceSize]);
    if (!piece) return std::nullopt;
    ByteDigest digest;
    for (const ByteRange& range : read) {
        digest.startStretch(range.offset);
        for (int64_t done = 0; done < range.size;) {
            const size_t wanted = static_cast<size_t>(std::min<int64_t>(range.size - done, kPieceSize));
            if (source.readAt(range.offset + done, piece.get(), wanted) != static_cast<int64_t>(wanted)) {
                return std::nullopt;
            }
            digest.add({piece.get(), wanted});
            done += static_cast<int64_t>(wanted);
        }
    }
    return digest.value();
}

struct Kept {
    int64_t fileSize;
    BytesRead read;
    Description description;  ///< Its formats are never changed, so any thread may copy them.
};

std::mutex keptMutex;
std::list<std::shared_ptr<const Kept>> kept;  ///< The latest first.

/// @return a description whose formats are copies; nothing when memory ran out.
std::optional<Description> copyOf(const Description& description) {
    Description copy{.tracks = description.tracks, .encrypted = description.encrypted};
    for (Track& track : copy.tracks) {
        const sp<MetaData> format = track.format;
        track.format = new MetaData;
        if (!track.format || !track.format->copyFrom(*format)) return std::nullopt;
    }
    return copy;
}

}  // namespace

std::optional<Description> findDescription(DataSource& source) {
    const int64_t size = source.size();
    std::vector<std::shared_ptr<const Kept>> candidates;
    {
        const std::lock_guard lock(keptMutex);
        for (const auto& entry : kept) {
            if (entry->fileSize == size) candidates.push_back(entry);
        }
    }
    // The bytes are read again without the lock, so that threads opening other files do not wait.
    for (const auto& candidate : candidates) {
        if (digestOf(source, candidate->read.stretches) != candidate->read.digest) continue;
        {
            const std::lock_guard lock(keptMutex);
            const auto at = std::find(kept.begin(), kept.end(), candidate);
            if (at != kept.end()) kept.splice(kept.begin(), kept, at);
        }
        return copyOf(candidate->description);
    }
    return std::nullopt;
}

void keepDescription(DataSource& source, const Description& description, BytesRead read) {
    const int64_t size = source.size();
    std::optional<Description> copy = copyOf(description);
    if (size < 0 || !copy) return;
    auto entry =
        std::make_shared<const Kept>(Kept{.fileSize = size, .read = std::move(read), .description = std::move(*copy)});
    const std::lock_guard lock(keptMutex);
    kept.push_front(std::move(entry));
    if (kept.size() > kMostKept) kept.pop_back();
}

}  // namespace nuvorel::host
