// The example program against the ffmpeg command doing the same job with the same x264 settings.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "support/command.h"
#include "support/comparison.h"

using namespace nuvorel::bench;
using namespace nuvorel::test;

namespace {

const std::string& fullHdClip() {
    // Made on the first call and kept for later ones. The benchmarks ask for the path while
    // building their commands, so making the clip is not part of the measured time.
    static const std::string path = makeMedia("1080p.mp4",
                                              "-f lavfi -i testsrc2=s=1920x1080:r=30:d=20,noise=alls=6:allf=t -f lavfi "
                                              "-i anoisesrc=r=48000:d=20:c=pink:a=0.3 "
                                              "-ac 2 -preset veryfast -b:v 12M");
    return path;
}

// Twice the output's rate, so that every other frame is left out.
const std::string& fullHd60Clip() {
    static const std::string path = makeMedia("1080p60.mp4",
                                              "-f lavfi -i testsrc2=s=1920x1080:r=60:d=10,noise=alls=6:allf=t -f lavfi "
                                              "-i anoisesrc=r=48000:d=10:c=pink:a=0.3 "
                                              "-ac 2 -preset veryfast -b:v 16M");
    return path;
}

std::string ourCommand(const std::string& arguments) {
    // NUVOREL_EXAMPLE must be a string literal, because the compiler joins it to the text that
    // follows. Options in `arguments` have to stand before the clip.
    return NUVOREL_EXAMPLE " -o " + scratchPath("ours.mp4") + " " + arguments + " >/dev/null";
}

std::string peerCommand(const std::string& clip = fullHdClip(), const std::string& filters = "") {
    // `filters` goes directly in front of the scaler, so it must be empty or end with a comma:
    // "fps=30," gives "fps=30,scale=1280:720". The fixed interval of 30 with scene cuts turned off
    // puts a key frame at every second of the output. A thread count of 0, which the standard
    // library may return, leaves the choice to ffmpeg.
    return format(
        "ffmpeg -v error -nostdin -y -i %s -vf %sscale=1280:720:flags=bilinear -c:v libx264 -preset veryfast "
        "-profile:v baseline -b:v 4194304 -g 30 -sc_threshold 0 -threads %u -c:a aac -b:a 64k %s",
        clip.c_str(), filters.c_str(), std::thread::hardware_concurrency(), scratchPath("peer.mp4").c_str());
}

/// The same job at 30 frames per second. The rate is set before the scaler, so that ffmpeg scales only the frames that
/// it keeps.
std::string halvingPeerCommand() {
    return peerCommand(fullHd60Clip(), "fps=30,");
}

/// Runs a command. @return its peak memory in megabytes.
double execute(benchmark::State& state, const std::string& command) {
    // With exec the command takes the place of the shell, so the process waited for is the program
    // itself. This works for a single command, with redirections, but not for a chain joined by
    // &&.
    const std::string replacingTheShell = "exec " + command;
    const pid_t child = fork();
    // execl returns only when it fails. The child then leaves through _exit, so it neither carries
    // on with the benchmark nor runs the parent's exit handlers.
    if (child == 0) _exit(execl("/bin/sh", "sh", "-c", replacingTheShell.c_str(), nullptr));
    // Starts out as a failure, so a wait4 that fails is reported as well.
    int status = -1;
    rusage usage{};
    // Gives the usage of this one child. getrusage would report the largest of all children so
    // far, mixing up the two programs.
    wait4(child, &status, 0, &usage);
    if (status != 0) state.SkipWithError(("failed: " + command).c_str());
    // Linux counts the peak in kilobytes, so 204800 becomes 200 MB.
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

/// Times our export of `clip` against `peer` on `clock`.
void compareExports(benchmark::State& state, Clock clock, double target, const std::string& clip,
                    const std::string& peer) {
    const std::string ours = ourCommand(clip);
    compare(
        state, clock, target, [&] { execute(state, ours); }, [&] { execute(state, peer); });
}

}  // namespace

NUVOREL_COMPARISON(Export1080pTo720p) {
    compareExports(state, Clock::kWall, 0.9, fullHdClip(), peerCommand());
}

NUVOREL_COMPARISON(Export1080pTo720pCpu) {
    compareExports(state, Clock::kCpu, 1.05, fullHdClip(), peerCommand());
}

NUVOREL_COMPARISON(Export1080pTo720pMemory) {
    // The two runs do not depend on each other, so it does not matter which argument is evaluated
    // first.
    report(state, 1.0, execute(state, ourCommand(fullHdClip())), execute(state, peerCommand()), "MB");
}

NUVOREL_COMPARISON(Export1080p60To720p30) {
    compareExports(state, Clock::kWall, 0.9, fullHd60Clip(), halvingPeerCommand());
}

NUVOREL_COMPARISON(Export1080p60To720p30Cpu) {
    compareExports(state, Clock::kCpu, 1.05, fullHd60Clip(), halvingPeerCommand());
}

NUVOREL_COMPARISON(Export1080p60To720p30Memory) {
    report(state, 1.0, execute(state, ourCommand(fullHd60Clip())), execute(state, halvingPeerCommand()), "MB");
}

NUVOREL_COMPARISON(ExportMemoryOfTenMinutesToOne) {
    const std::string minute =
        makeMedia("1.mp4", "-f lavfi -i testsrc2=s=640x360:r=30:d=60 -f lavfi -i sine=d=60 -preset ultrafast");
    // Nine repeats after the first play make ten minutes, and copying the coded samples keeps the
    // content the same as in the short clip.
    const std::string tenMinutes = makeMedia("10.mp4", "-stream_loop 9 -i " + minute + " -c copy");
    const std::string options = "--size 640x360 --bitrate 1024 ";
    // Both runs are of our own program. Memory that grew with the length of the clip would show as
    // a ratio well above 1.
    report(state, 1.1, execute(state, ourCommand(options + tenMinutes)), execute(state, ourCommand(options + minute)),
           "MB");
}
