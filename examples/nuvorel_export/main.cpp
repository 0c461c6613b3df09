// Plays the application: sets the engine up, builds a storyboard from the command line and exports it.
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files.h"
#include "icons.h"
#include "inspection.h"
#include "nuvorel/KrAssetBridge.h"
#include "nuvorel/hw_post_processing.h"
#include "nuvorel/iWYAutoEdit.h"
#include "nuvorel/transcode_framework.h"
#include "options.h"
#include "storyboard.h"
#include "supervise.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;

/// Room for a 4096 x 4096 frame beside the converted one. Only what is used is ever touched.
constexpr uint32_t kConversionMemory = 32 << 20;

/// The 2-D block that scales every frame, and that the photographs' check needs too.
class BackEnd {
public:
    BackEnd() : kind_(createPP()) {}
    BackEnd(const BackEnd&) = delete;
    BackEnd& operator=(const BackEnd&) = delete;
    ~BackEnd() {
        if (found()) destroyPP(kind_);
    }

    bool found() const { return kind_ != HWPP_NONE; }

private:
    uint32_t kind_;
};

/// Watches the room left on the disks that an export writes to: the output's, and the one that holds the engine's
/// table files, which transcode_framework.h names.
class DiskWatch {
public:
    explicit DiskWatch(const std::string& partial)
        : partial_(partial), places_{Place{partial, {}}, Place{"/mnt/sdcard/RW_LIB", {}}} {}

    void sample() {
        for (Place& place : places_) {
            if (const std::optional<uint64_t> free = freeBytesAt(place.path)) {
                place.leastFree = std::min(place.leastFree.value_or(*free), *free);
            }
        }
        const uint64_t size = FileStamp::of(partial_).size;
        largestStep_ = std::max(largestStep_, size > lastSize_ ? size - lastSize_ : 0);
        lastSize_ = size;
    }

    /// @return the disk, by a path that it holds, that came too near to full for the film's next writes; else
    /// nothing. `expected` is about what the whole film takes, for an export that ended before any sample.
    std::optional<std::string> fullDisk(uint64_t expected) const {
        constexpr uint64_t kSlack = 1 << 20;
        for (const Place& place : places_) {
            if (place.leastFree ? *place.leastFree <= largestStep_ + kSlack
                                : freeBytesAt(place.path).value_or(UINT64_MAX) < expected) {
                return place.path;
            }
        }
        return std::nullopt;
    }

private:
    struct Place {
        std::string path;
        std::optional<uint64_t> leastFree;
    };

    std::string partial_;
    std::array<Place, 2> places_;
    uint64_t lastSize_ = 0;
    uint64_t largestStep_ = 0;
};

/// The meaning of a result that no check could pin on a clip, as transcode_framework.h gives it.
const char* explain(uint32_t result) {
    using namespace nuvorel;
    switch (result) {
        case kBadArgument: return "the export found no frame to write";
        case kMissingResource:
        case kOutOfMemory: return "memory ran out";
        case kConfigurationFailed: return "the video encoder does not take that size";
        case kNoUsableStream: return "the sound of a clip cannot be decoded";
        case kTemporaryDirectoryFailed: return "the temporary directory cannot be made";
        case kDecodeFailed: return "a picture could not be analysed";
        case kEncodeFailed: return "converting or encoding a picture or the sound failed";
        case kWriteFailed: return "writing the file failed, or the frame times of a clip jump by more than 3 s";
        case kWriterNotClosed: return "closing the file failed";
        case kWriterNotCreated: return "the file cannot be created; see that its folder exists and can be written";
        case kCodecNotCreated: return "an encoder refused these settings, or the sound of a clip did not open";
        case kStopped:
        case kStoppedInAudioPass: return "it was stopped";
        case kClipNotOpened: return "a clip did not open";
        default: return "the engine failed";
    }
}

/// @return whether the result comes from one clip's pass, rather than from the set-up or the file.
bool isClipsResult(uint32_t result) {
    using namespace nuvorel;
    switch (result) {
        case kBadArgument:
        case kNoUsableStream:
        case kEncodeFailed:
        case kWriteFailed:
        case kCodecNotCreated:
        case kAudioOperationFailed:
        case kClipNotOpened: return true;
        default: return false;
    }
}

/// What an export saw besides its result.
struct Outcome {
    bool kept = false;                    ///< It left a file.
    std::optional<std::string> fullDisk;  ///< A path on the disk that it filled.
    double took = 0;                      ///< Seconds.
};

/// Names the clip behind a failure where a check finds it; else the clips that it may be.
std::string causeOf(uint32_t result, const Options& options, const Outcome& outcome) {
    const bool kept = outcome.kept;
    if (result == nuvorel::kWriteFailed && outcome.fullDisk) {
        const std::string folder = std::filesystem::path(*outcome.fullDisk).parent_path().string();
        return "the disk that holds " + (folder.empty() ? std::string(".") : folder) + " is full";
    }
    if (const std::optional<Fault> fault = findFailedClip(options, result)) {
        return nameOf(options, fault->clip) + ": " + fault->reason;
    }
    if (!isClipsResult(result)) return explain(result);
    // A failure in the last clip, or one that ends the export, leaves no file.
    const size_t suspects = kept ? options.clips.size() - 1 : options.clips.size();
    if (suspects == 1) return nameOf(options, 0) + ": " + explain(result);
    if (kept && suspects > 1) return "one of clips 1 to " + std::to_string(suspects) + ": " + explain(result);
    return explain(result);
}

/// Names each item whose sound the export passed over in part, where it could not be read or decoded.
/// @return whether there was one.
bool reportLostSound(const std::vector<std::string>& items) {
    bool lostAny = false;
    for (size_t index = 0; index < items.size(); ++index) {
        const uint32_t lost = GetLostAudioTime(static_cast<uint32_t>(index));
        if (lost == 0) continue;
        lostAny = true;
        constexpr uint32_t kShortest = 50;  // what "0.1 s" stands for
        const std::string length = lost < kShortest ? "less than 0.1 s" : seconds(lost);
        std::fprintf(stderr, "nuvorel-export: %s: %s of its sound could not be decoded and is silent.\n",
                     items[index].c_str(), length.c_str());
    }
    return lostAny;
}

std::string sizeText(uint64_t bytes) {
    constexpr double kMegabyte = 1e6;
    char text[32];
    if (bytes >= kMegabyte / 10) {
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / kMegabyte);
    } else {
        std::snprintf(text, sizeof text, "%.0f kB", static_cast<double>(bytes) / 1e3);
    }
    return text;
}

/// Says how it went; `items` names the storyboard's items. @return the program's exit code.
int report(uint32_t result, const Options& options, uint32_t filmLength, const Outcome& outcome,
           const std::vector<std::string>& items) {
    const bool kept = outcome.kept;
    const double took = outcome.took;
    const char* output = options.output.c_str();
    const bool lostSound = kept && reportLostSound(items);
    if (result == nuvorel::kSuccess && !lostSound) {
        const VT_file_properties& request = options.request;
        std::printf("Wrote %s: %s, %ux%u at %u fps, %s in %.1f s\n", output,
                    seconds(filmLengthOf(options.output)).c_str(), request.outputWidth, request.outputHeight,
                    request.framerate, sizeText(FileStamp::of(options.output).size).c_str(), took);
        return 0;
    }
    // An item that fails before the last one leaves the others in the file. A refused request leaves an older file.
    if (kept) {
        const std::string held = seconds(filmLengthOf(options.output));
        const std::string whole = seconds(filmLength);
        const std::string holds = held == whole ? "all " + whole + " of the film" : held + " of the film's " + whole;
        if (result == nuvorel::kSuccess) {
            std::fprintf(stderr, "nuvorel-export: %s holds %s, with silence where its sound was lost.\n", output,
                         holds.c_str());
            return kExitFailure;
        }
        std::fprintf(stderr, "nuvorel-export: %s holds %s; %s (result %u).\n", output, holds.c_str(),
                     causeOf(result, options, outcome).c_str(), result);
    } else {
        std::fprintf(stderr, "nuvorel-export: %s was not exported: %s (result %u).\n", output,
                     causeOf(result, options, outcome).c_str(), result);
    }
    return result == nuvorel::kStopped || result == nuvorel::kStoppedInAudioPass ? kExitInterrupted : kExitFailure;
}

/// "42% of 7.0 s, 2.9 s done at 3.1x": how far an export of `filmLength` has come after `took` seconds.
std::string progressText(uint32_t filmLength, double took) {
    const uint32_t done = std::min(GetExportedTime(), filmLength);
    char text[96];
    std::snprintf(text, sizeof text, "%.0f%% of %s, %s done at %.1fx",
                  filmLength == 0 ? 0.0 : 100.0 * done / filmLength, seconds(filmLength).c_str(), seconds(done).c_str(),
                  took > 0 ? done / 1000.0 / took : 0.0);
    return text;
}

/// Exports to `path`, watching its disks, and names the items in `items`.
uint32_t exportStoryboard(const structTranscodeElement& storyboard, Options& options, const std::string& path,
                          std::vector<std::string>& items, DiskWatch& disks) {
    size_t index = 0;
    for (const sElement* item = storyboard.pVideoElements; item != nullptr; item = item->next, ++index) {
        items.push_back(index < options.clips.size() && options.summaryLength == 0
                            ? nameOf(options, index)
                            : "item " + std::to_string(index + 1) + ", " + item->pcInpFileName);
    }
    const auto started = std::chrono::steady_clock::now();
    return supervise(
        "Exporting", [&] { return VT_Edit(&storyboard, path.c_str(), &options.request); }, VT_end_av_transcoding,
        [&] {
            disks.sample();
            return progressText(storyboard.full_movie_dur,
                                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        });
}

/// Auto-edit passes on what a clip's track answers, where the export has one code for all of that.
uint32_t asExportResult(uint32_t result) {
    using namespace nuvorel;
    switch (result) {
        case kMissingResource:
        case kProtectedContent:
        case kNoUsableStream:
        case kCodecNotCreated:
        case kInvalidHandle:
        case kMalformedStream: return kClipNotOpened;
        default: return result;
    }
}

uint32_t exportSummary(structTranscodeElement& storyboard, Options& options, const std::string& path,
                       std::vector<std::string>& items, DiskWatch& disks) {
    const std::unique_ptr<iWYAutoEdit, decltype(&iWYAutoEdit::deleteInstanceAutoEdit)> editor(
        iWYAutoEdit::createInstanceAutoEdit(), iWYAutoEdit::deleteInstanceAutoEdit);
    if (!editor) return nuvorel::kOutOfMemory;
    editor->setConfig(&storyboard, options.summaryLength, /*inMode=*/0, /*Theme=*/0);
    const uint32_t analysed = supervise(
        "Summarizing", [&] { return editor->startProcessing(); }, [&] { editor->stopProcessing(); });
    if (analysed != nuvorel::kSuccess) return asExportResult(analysed);

    structTranscodeElement* summary = editor->Get_Video_Summary();
    for (const sElement* item = summary->pVideoElements; item != nullptr; item = item->next) {
        std::printf("%s@%u-%u\n", item->pcInpFileName, item->Start_time, item->End_time);
    }
    const uint32_t result = exportStoryboard(*summary, options, path, items, disks);
    iWYAutoEdit::Free_Video_Summary_Elements(&summary);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> options = parseOptions({argv + 1, argv + argc});
    if (!options) return kExitUsage;
    if (options->help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    deferInterrupts();
    IonMemorySize = kConversionMemory;
    const BackEnd backEnd;
    if (!backEnd.found()) {
        std::fputs("nuvorel-export: no 2-D back end was found beside the library.\n", stderr);
        return kExitFailure;
    }

    if (FileStamp::of(options->output).isFolder) {
        std::fprintf(stderr, "nuvorel-export: %s was not exported: it is a folder; name a file in it with -o.\n",
                     options->output.c_str());
        return kExitFailure;
    }
    const Inspection inspection = inspect(*options);
    if (inspection.fault) {
        std::fprintf(stderr, "nuvorel-export: %s was not exported: %s: %s.\n", options->output.c_str(),
                     nameOf(*options, inspection.fault->clip).c_str(), inspection.fault->reason.c_str());
        return kExitFailure;
    }
    for (const std::string& note : inspection.notes) std::fprintf(stderr, "nuvorel-export: %s\n", note.c_str());

    nuvorel::host::AssetPackage assets;
    if (options->request.soundScene == 1 && !addSoundSceneIcons(assets)) {
        return report(nuvorel::kTemporaryDirectoryFailed, *options, 0, {}, {});
    }
    KrLoadAssetManager(assets.manager());

    // The film takes the output's name only once the export has ended, so that a failure leaves an older file as it
    // was.
    const PartialFile partial(options->output);
    Storyboard storyboard(options->clips);
    std::vector<std::string> items;
    DiskWatch disks(partial.path());
    const auto started = std::chrono::steady_clock::now();
    const uint32_t result = options->summaryLength != 0
                                ? exportSummary(storyboard.record(), *options, partial.path(), items, disks)
                                : exportStoryboard(storyboard.record(), *options, partial.path(), items, disks);
    const uint32_t filmLength =
        options->summaryLength != 0 ? options->summaryLength : storyboard.record().full_movie_dur;
    Outcome outcome;
    outcome.took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    outcome.kept = FileStamp::of(partial.path()).exists;
    // The bit rates of the picture and, at most, of the sound.
    constexpr uint64_t kSoundBitRate = 64;
    outcome.fullDisk = disks.fullDisk((options->request.vid_bitrate + kSoundBitRate) * 1000 / 8 * filmLength / 1000);
    if (outcome.kept && !partial.rename()) {
        std::fprintf(stderr,
                     "nuvorel-export: %s was not exported: the film, written as %s, could not take its name (%s).\n",
                     options->output.c_str(), partial.path().c_str(), std::strerror(errno));
        return kExitFailure;
    }
    return report(result, *options, filmLength, outcome, items);
}
