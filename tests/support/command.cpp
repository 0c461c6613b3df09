/*
 * Runs shell commands and hands back their exit code and both output streams. run() does the work,
 * runCleanly() adds the test expectations, and the media helpers build argument strings and turn
 * the output into lines, samples or pixels. A failing tool marks the test as failed without
 * stopping it, so callers still get whatever output there was.
 */
#include "support/command.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <sstream>

namespace nuvorel::test {
namespace {

std::string runCleanly(const std::string& command) {
    CommandResult result = run(command);
    // Anything on the error stream fails the test, even with exit code 0.
    EXPECT_TRUE(result.exitCode == 0 && result.err.empty()) << command << "\nexit code " << result.exitCode << "\n"
                                                            << result.err;
    // A member of a local is not moved implicitly, so without this the output would be copied.
    return std::move(result.out);
}

}  // namespace

std::string format(const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    std::string text(std::vsnprintf(nullptr, 0, pattern, arguments), '\0');
    va_end(arguments);
    // The measuring pass used up the list, so it has to be started afresh.
    va_start(arguments, pattern);
    std::vsnprintf(text.data(), text.size() + 1, pattern, arguments);
    va_end(arguments);
    return text;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::istringstream in(text);
    // "a\n\nb\n" gives "a", "" and "b"; an empty text gives no pieces.
    for (std::string piece; std::getline(in, piece, separator);) pieces.push_back(piece);
    return pieces;
}

CommandResult run(const std::string& command) {
    // Gives each run its own error file, also when threads run commands at once.
    static std::atomic<int> serial = 0;
    const std::string errPath = scratchPath(format("stderr-%d", serial++));
    // The parentheses make the redirections cover the whole command, even a pipeline or a list.
    // The pipe carries only standard output, so errors go through a file.
    FILE* pipe = popen(("(" + command + ") </dev/null 2>'" + errPath + "'").c_str(), "r");
    if (pipe == nullptr) return {-1, "", "cannot start a shell"};

    std::string out;
    char block[1 << 16];
    while (const size_t count = std::fread(block, 1, sizeof block, pipe)) out.append(block, count);
    // Waits for the command to end, so the error file is complete when it is read.
    const int status = pclose(pipe);
    const Bytes err = readFile(errPath);
    std::remove(errPath.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::move(out), {err.begin(), err.end()}};
}

std::string ffmpeg(const std::string& arguments) {
    return runCleanly("ffmpeg -v error -nostdin -y " + arguments);
}

std::string ffprobe(const std::string& arguments) {
    return runCleanly("ffprobe -v error " + arguments);
}

std::string makeMedia(const std::string& name, const std::string& arguments) {
    std::string path = scratchPath(name);
    ffmpeg(arguments + " '" + path + "'");
    return path;
}

std::vector<std::string> probe(const std::string& path, const std::string& streams, const std::string& entries) {
    auto lines =
        split(ffprobe("-select_streams " + streams + " -show_entries " + entries + " -of csv=p=0 '" + path + "'"));
    // Side data adds a trailing comma and an empty line.
    for (std::string& line : lines) line.erase(line.find_last_not_of(',') + 1);
    // Lines of nothing but commas are empty by now too, since npos + 1 is 0 and erases from the
    // start.
    std::erase(lines, "");
    return lines;
}

std::vector<int16_t> decodeAudio(const std::string& path, const std::string& inputOptions) {
    return reinterpret<int16_t>(ffmpeg(inputOptions + " -i '" + path + "' -vn -f s16le -"));
}

Bytes decodeVideo(const std::string& path, const std::string& pixelFormat, const std::string& outputOptions) {
    // Passthrough keeps ffmpeg from repeating or dropping frames to reach a constant rate, so the
    // frames can be matched one to one.
    return reinterpret<uint8_t>(ffmpeg("-noautorotate -i '" + path + "' -an -fps_mode passthrough -enc_time_base -1 " +
                                       outputOptions + " -pix_fmt " + pixelFormat + " -f rawvideo -"));
}

Bytes filterPicture(const Bytes& picture, const std::string& from, int width, int height, const std::string& filters,
                    const std::string& to) {
    // Each call in a test overwrites the same picture.raw, which is read before the call returns.
    return reinterpret<uint8_t>(
        ffmpeg(format("-f rawvideo -pix_fmt %s -s %dx%d -i '%s' -vf '%s' -f rawvideo -pix_fmt %s -", from.c_str(),
                      width, height, scratchFile("picture.raw", picture).c_str(), filters.c_str(), to.c_str())));
}

}  // namespace nuvorel::test
