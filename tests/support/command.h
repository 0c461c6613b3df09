// Running ffmpeg and ffprobe, which make the fixtures and judge the results. Arguments pass through the shell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nuvorel/api.h"
#include "support/files.h"

namespace nuvorel::test {

/// printf into a string.
std::string format(const char* pattern, ...) NUVOREL_PRINTF(1);

/// Splits at every `separator`; one at the very end starts no further piece.
std::vector<std::string> split(const std::string& text, char separator = '\n');

struct CommandResult {
    int exitCode;  ///< -1 when a signal ended the command.
    std::string out;
    std::string err;
};

CommandResult run(const std::string& command);

/// Both fail the test when the tool fails or reports an error. @return its standard output.
std::string ffmpeg(const std::string& arguments);
std::string ffprobe(const std::string& arguments);

/// Has ffmpeg write scratchPath(name). @return that path.
std::string makeMedia(const std::string& name, const std::string& arguments);

/// @return ffprobe's `entries`, such as "stream=width,height", of `streams`, such as "v" or "a": a line of
/// comma-separated values for each stream, packet or frame.
std::vector<std::string> probe(const std::string& path, const std::string& streams, const std::string& entries);

/// @return the file's audio as interleaved 16-bit samples. `inputOptions` can choose the decoder.
std::vector<int16_t> decodeAudio(const std::string& path, const std::string& inputOptions = "");

/// @return every frame of the file, unrotated, one after another. `outputOptions` can add filters.
Bytes decodeVideo(const std::string& path, const std::string& pixelFormat = "nv12",
                  const std::string& outputOptions = "");

/// @return what ffmpeg's `filters` make of one packed picture, in the pixel format `to`.
Bytes filterPicture(const Bytes& picture, const std::string& from, int width, int height, const std::string& filters,
                    const std::string& to);

}  // namespace nuvorel::test
