#pragma once

#include <cstdint>

namespace nuvorel {

/// What the tracks, the export and the summarizers answer. Each function's comment says which it can give and when.
/// The container library, frame processing and the codecs have conventions of their own.
enum Result : uint32_t {
    kSuccess = 1,
    kBadArgument = 2,          ///< Also: this kind of object does not offer the operation.
    kMissingResource = 3,      ///< A required pointer is null, or something needed could not be made.
    kProtectedContent = 4,     ///< From a track.
    kConfigurationFailed = 4,  ///< From the export: the output description could not be worked out.
    kNoUsableStream = 5,
    kConverterFailed = 9,
    kTemporaryDirectoryFailed = 10,
    kOutOfMemory = 17,
    kDecodeFailed = 18,
    kEncodeFailed = 19,
    kReadFailed = 20,
    kWriteFailed = 21,
    kReaderNotCreated = 22,
    kWriterNotCreated = 23,
    kCodecNotCreated = 24,
    kCodecNotReleased = 25,
    kNoAudioLeft = 26,
    kSeekFailed = 27,
    kStopped = 28,
    kStoppedInAudioPass = 29,
    kWriterNotClosed = 35,
    kAudioOperationFailed = 43,
    kClipNotOpened = 44,
    kAudioTrackEnded = 45,
    kInvalidHandle = 47,  ///< From a summarizer: also invalid input or state.
    kEndOfStream = 48,
    kFormatChanged = 49,
    kMalformedStream = 50,
    kWrongState = 51,
    kInvalidPicture = 52,
};

}  // namespace nuvorel
