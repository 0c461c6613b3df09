// What a decoding track can tell of the frame that it lends next.
#pragma once

#include <cstdint>
#include <optional>

namespace nuvorel {

/// A track that reads one frame ahead on request, so that its caller can decide what to do with the frame lent last
/// knowing when the next one begins. Reading ahead changes nothing that the track gives: the next decodeAFrame lends
/// the frame read ahead, or answers what its read answered, and an armed seek or a close gives it back unseen.
class NextFrameTime {
public:
    /// Reads the frame that the next decodeAFrame lends, unless it has been read already; the frame lent last stays
    /// lent. On the thread that decodes.
    /// @return that frame's time in milliseconds; nothing when its read failed, ended or changed the format, or when
    /// a seek is armed or the track is closed, which leave the next frame unknown.
    virtual std::optional<uint32_t> nextFrameTime() = 0;

protected:
    NextFrameTime() = default;
    NextFrameTime(const NextFrameTime&) = default;
    NextFrameTime& operator=(const NextFrameTime&) = default;
    ~NextFrameTime() = default;
};

}  // namespace nuvorel
