// Plays the application: sets the engine up, builds a storyboard from the command line and exports it.
#include <cstdio>
#include <memory>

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

const char* explain(uint32_t result) {
    using namespace nuvorel;
    switch (result) {
        case kBadArgument:
            return "the clips give no frames, mix in photographs or include the output, or the size is too large";
        case kMissingResource:
        case kOutOfMemory: return "memory ran out";
        case kConfigurationFailed: return "the video encoder does not take that size";
        case kNoUsableStream: return "the sound of a clip cannot be decoded";
        case kTemporaryDirectoryFailed: return "the temporary directory cannot be made";
        case kDecodeFailed: return "a picture could not be analysed";
        case kEncodeFailed: return "a picture could not be converted or encoded";
        case kWriteFailed:
        case kWriterNotClosed: return "writing the file failed";
        case kWriterNotCreated: return "the file cannot be created";
        case kCodecNotCreated: return "an encoder refused these settings, or a clip's sound cannot be opened";
        case kStopped:
        case kStoppedInAudioPass: return "it was stopped";
        case kClipNotOpened: return "a clip is missing or cannot be played";
        default: return "the engine failed";
    }
}

/// Says how it went. @return the program's exit code.
int report(uint32_t result, const Options& options) {
    if (result == nuvorel::kSuccess) {
        std::printf("Wrote %s\n", options.output.c_str());
        return 0;
    }
    std::fprintf(stderr, "nuvorel-export: %s was not exported because %s (result %u).\n", options.output.c_str(),
                 explain(result), result);
    return result == nuvorel::kStopped || result == nuvorel::kStoppedInAudioPass ? kExitInterrupted : kExitFailure;
}

uint32_t exportStoryboard(const structTranscodeElement& storyboard, Options& options) {
    return supervise(
        "Exporting", [&] { return VT_Edit(&storyboard, options.output.c_str(), &options.request); },
        VT_end_av_transcoding);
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

uint32_t exportSummary(structTranscodeElement& storyboard, Options& options) {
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
    const uint32_t result = exportStoryboard(*summary, options);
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
    if (const std::optional<std::string> problem = findUnusableClip(options->clips)) {
        std::fprintf(stderr, "nuvorel-export: %s was not exported because %s.\n", options->output.c_str(),
                     problem->c_str());
        return kExitFailure;
    }

    nuvorel::host::AssetPackage assets;
    if (options->request.soundScene == 1 && !addSoundSceneIcons(assets)) {
        return report(nuvorel::kTemporaryDirectoryFailed, *options);
    }
    KrLoadAssetManager(assets.manager());

    IonMemorySize = kConversionMemory;
    const uint32_t backEnd = createPP();
    if (backEnd == HWPP_NONE) {
        std::fputs("nuvorel-export: no 2-D back end was found beside the library.\n", stderr);
        return kExitFailure;
    }
    Storyboard storyboard(options->clips);
    const uint32_t result = options->summaryLength != 0 ? exportSummary(storyboard.record(), *options)
                                                        : exportStoryboard(storyboard.record(), *options);
    destroyPP(backEnd);
    return report(result, *options);
}
