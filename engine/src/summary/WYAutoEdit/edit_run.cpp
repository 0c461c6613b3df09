/*
 * Takes a summarizer from set-up to a finished storyboard. init must succeed first, as it hands
 * over the MediaFeed callbacks and fetches the result that summarize reads. summarize registers
 * the music and then the clips, opening each file in the shared feed only while it is being
 * registered, and then starts the summarizer. Clips are registered under their index in items_,
 * which is how a chunk finds its source element again. A theme run skips the music and uses only
 * the first chunk.
 */
#include "summary/WYAutoEdit/edit_run.h"

#include "services/scope_exit.h"
#include "services/text.h"
#include "summary/linked.h"

namespace nuvorel {
namespace {

/// A theme wants only the best position, and a summary this short has one chunk.
constexpr uint32_t kThemeProbeDuration = 2000;

/// How a clip that is neither a video nor a still is registered.
constexpr uint32_t kWholeElement = 0;
constexpr uint32_t kReservedWord = 3;

// The two weights add up to the maximum: if that were 100, mode 30 would give face 30 and scene
// change 70. A mode equal to the maximum leaves both at zero.
VsThemeWeights transToSummaryMode(uint32_t mode) {
    VsThemeWeights weights{};
    if (mode < SUMMARY_THEME_PARAM_MAX_VAL) {
        weights.face = mode;
        weights.sceneChange = SUMMARY_THEME_PARAM_MAX_VAL - mode;
    }
    printf_wy("WYAutoEdit:  VsThemeWeights = %d.", weights.face + weights.sceneChange);
    return weights;
}

void logInput(const sElement& item) {
    printf_wy("WYAutoEdit::StartProcessingSummary Input File %s", printable(item.pcInpFileName));
    printf_wy("WYAutoEdit::StartProcessingSummary \t Type %d, StartTime %d, EndTime %d", item.ElementType,
              item.Start_time, item.End_time);
}

uint32_t logFailure(const char* operation, uint32_t result) {
    if (result != kSuccess) printf_wy("WYAutoEdit:  summaryObj->%s:ret = %d.", operation, result);
    return result;
}

bool addNewElement(StoryboardBuilder& builder, const sElement& source, TimeRange range) {
    if (builder.append(source, range, vs_copy_video_edit_list)) return true;
    printf_wy("WYAutoEdit: memory not allocated for Element");
    return false;
}

StoryboardPtr createOutTranscodeElement() {
    WYS_rw_logs("WYAutoEdit: createOutTranscodeElement ");
    // Zeroed memory makes an empty storyboard with null list pointers.
    StoryboardPtr storyboard(allocateZeroed<structTranscodeElement>().release());
    if (!storyboard) printf_wy("WYAutoEdit:: structTranscodeElement could not be created.");
    return storyboard;
}

}  // namespace

// Also runs after a failed init, with result_ still null.
EditRun::~EditRun() {
    summarizer_.deInit();
    summarizer_.freeVideoSummaryInfo(result_);
}

uint32_t EditRun::init() {
    // The callbacks get &feed_ back as their last argument, so this object must stay in place
    // while the summarizer uses it.
    const uint32_t result =
        summarizer_.init(config_.theme ? kThemeProbeDuration : config_.duration, transToSummaryMode(config_.mode),
                         MediaFeed::pullRawVideoFrame, MediaFeed::releaseRawVideoFrame, MediaFeed::pullRawAudioFrame,
                         MediaFeed::releaseRawAudioFrame, &feed_);
    // Several clips in theme mode are only logged; the run goes on.
    if (const sElement* first = config_.input->pVideoElements; config_.theme && first && first->next) {
        printf_wy("WYAutoEdit:: Invalid input, for theme mode Multiple input elements not Valid");
    }
    if (result != kSuccess) {
        printf_wy("WYAutoEdit:  summaryObj->init ret = %d.", result);
        return result;
    }
    // Fetched before the run, while the chunks are read through it only after startVideoSummarizer
    // has succeeded.
    result_ = summarizer_.getVideoSummaryInfo();
    return kSuccess;
}

uint32_t EditRun::summarize(StoryboardPtr& output) {
    sElement* music = config_.theme ? nullptr : config_.input->pTrack2_AEffectElements;
    // Shortens the first music element in the caller's own list. Music from 10,000 to 70,000 with
    // a duration of 30,000 then ends at 40,000.
    if (music != nullptr && rangeOf(*music).length() > config_.duration) {
        music->End_time = music->Start_time + config_.duration;
    }
    // The first item that fails ends the run before the summarizer is started.
    for (const sElement& item : Linked(music)) {
        if (const uint32_t result = registerMusic(item); result != kSuccess) return result;
    }
    for (const sElement& item : Linked(config_.input->pVideoElements)) {
        if (const uint32_t result = registerClip(item); result != kSuccess) return result;
    }
    const uint32_t result = logFailure("startVideoSummarizer", summarizer_.startVideoSummarizer());
    return result == kSuccess ? buildOutput((*result_)->first, output) : result;
}

uint32_t EditRun::registerMusic(const sElement& item) {
    logInput(item);
    if (!isUsablePath(item.pcInpFileName)) return kInvalidHandle;
    VsSumAudioMediaInfo info{};
    info.Start_time = item.Start_time;
    info.End_time = item.End_time;
    info.pcInpFileName = item.pcInpFileName;
    info.transgroupID = item.transgroupID;

    // Declared before the open, so the track is also closed when opening or registering fails.
    const ScopeExit close([this] { feed_.close(); });
    // Completes the record with channel count, sampling rate and format, so it must come before
    // the signal call.
    if (const uint32_t result = feed_.open(info); result != kSuccess) return result;
    return logFailure("signalStartOfAudStream", summarizer_.signalStartOfAudStream(&info));
}

uint32_t EditRun::registerClip(const sElement& item) {
    logInput(item);
    if (!isUsablePath(item.pcInpFileName)) return kInvalidHandle;
    const bool isStill = item.ElementType == kImageElement;
    VsSumVideoMediaInfo info{};
    info.ElementType = isStill || item.ElementType == kVideoElement ? item.ElementType : kWholeElement;
    info.Start_time = item.Start_time;
    info.End_time = item.End_time;
    info.reserved = kReservedWord;
    info.pcInpFileName = item.pcInpFileName;
    // Read before the append, so the id equals the item's index: 0 for the first clip, 1 for the
    // second.
    info.transgroupID = static_cast<uint32_t>(items_.size());
    if (!items_.append(item)) return kMissingResource;

    const ScopeExit close([this] { feed_.close(); });
    // A still is never opened, so its width and height stay zero in the record.
    if (const uint32_t result = isStill ? kSuccess : feed_.open(info); result != kSuccess) return result;
    return logFailure("signalStartOfVidStream", summarizer_.signalStartOfVidStream(&info));
}

uint32_t EditRun::buildOutput(const VsVideoSummaryList* chunks, StoryboardPtr& output) const {
    StoryboardPtr storyboard = createOutTranscodeElement();
    if (!storyboard) return kMissingResource;
    // Writes into a local storyboard that is moved to `output` only at the end. When memory runs
    // out midway, the caller's pointer is untouched and the partial storyboard is freed.
    StoryboardBuilder builder(*storyboard, *config_.input);
    if (config_.theme) {
        if (!appendTheme(chunks, builder)) return kMissingResource;
    } else {
        for (const VsVideoSummaryList& chunk : Linked(chunks)) {
            if (!addNewElement(builder, items_[chunk.transgroupID], rangeOf(chunk))) return kMissingResource;
        }
    }
    output = std::move(storyboard);
    return kSuccess;
}

/// Stretches the first chunk to the whole duration, if it belongs to the first item's group.
bool EditRun::appendTheme(const VsVideoSummaryList* chunks, StoryboardBuilder& builder) const {
    // No chunks is not a failure; the storyboard just gets no element from here.
    if (chunks == nullptr) return true;
    const sElement& item = items_[chunks->transgroupID];
    if (item.transgroupID != config_.input->pVideoElements->transgroupID) {
        printf_wy("WYAutoEdit: GroupID from summary not matching any item in Input list");
        return true;
    }
    // The range is laid back from its end. A chunk at 9,000 with duration 5,000 in an item ending
    // at 12,000 gives 7,000 to 12,000. If the item ends at 3,000, the inner minimum keeps the
    // subtraction from wrapping and the range starts at 0.
    const uint32_t end = std::min(addTimes(chunks->Start_time, config_.duration), item.End_time);
    return addNewElement(builder, item, {end - std::min(end, config_.duration), end});
}

}  // namespace nuvorel
