/*
 * Prints a storyboard as text through printf_wy, for tracing what goes into or comes out of the
 * engine. The one function visible outside walks the video list, then the four audio lists, then
 * the two text tracks, handing each record to a small helper for its kind. The helpers keep no
 * state and change nothing in the storyboard. Counts are printed from the storyboard's own fields
 * while the records are found by following the links, so a log shows it when the two disagree.
 */
#include "nuvorel/wys_util.h"
#include "services/text.h"
#include "summary/linked.h"
#include "summary/storyboards.h"

namespace nuvorel {
namespace {

// Shared by video and audio items. Its lines are complete, so callers can add fields of their own
// kind right after it.
void logItem(const char* speaker, const char* kind, const sElement& item) {
    printf_wy("%s: %s: pcInpFileName - %s aud_file_path1 - %s, aud_file_path2 - %s\n", speaker, kind,
              printable(item.pcInpFileName), printable(item.aud_file_path1), printable(item.aud_file_path2));
    printf_wy("%s: \t ElementType - %d, Start_time - %d, End_time - %d\n", speaker, item.ElementType, item.Start_time,
              item.End_time);
}

// An item without an edit list leaves no line at all, while an empty list still leaves its title
// with the stored count. The title brings its own tabs, since the two callers indent differently.
void logEditList(const char* speaker, const char* title, const sEditList* list) {
    if (list == nullptr) return;
    printf_wy("%s: %s: No_of_operations - %d\n", speaker, title, list->No_of_operations);
    for (const sEditOperation& operation : Linked(list->first)) {
        printf_wy("%s: \t\t EditType - %d\n", speaker, operation.EditType);
        printf_wy("%s: \t\t Sub_editType - %d, trans_duration - %d, volumelevel - %d\n", speaker,
                  operation.Sub_editType, operation.trans_duration, operation.volumelevel);
    }
}

void logVideos(const char* speaker, const structTranscodeElement& storyboard) {
    printf_wy("%s: VideoElements: num_elements - %d, rsln_parm - %d, full_movie_dur - %d\n", speaker,
              storyboard.num_elements, storyboard.rsln_parm, storyboard.full_movie_dur);
    for (const sElement& item : Linked(storyboard.pVideoElements)) {
        logItem(speaker, "VideoElement", item);
        printf_wy("%s: \t transgroupID - %d\n", speaker, item.transgroupID);
        logEditList(speaker, "\t\t psEditList", item.psEditList);
    }
}

void logAudio(const char* speaker, const structTranscodeElement& storyboard) {
    printf_wy("%s: AudioElements: num_AaElements - %d, IsAaPreview - %d\t", speaker, storyboard.num_AaElements,
              storyboard.IsAaPreview);
    printf_wy(
        "%s: AudioElements: num_track0_AEffectElement - %d, num_track1_AEffectElement - %d, "
        "num_track2_AEffectElement - %d\t",
        speaker, storyboard.num_track0_AEffectElement, storyboard.num_track1_AEffectElement,
        storyboard.num_track2_AEffectElement);
    // Numbers the lists in the order of the array below, not their items: 0 is pAaElements and 1
    // to 3 are effect tracks 0 to 2, so a logged 2 means track 1. Reordering the array changes
    // what the numbers mean.
    int index = 0;
    for (const sElement* list : {storyboard.pAaElements, storyboard.pTrack0_AEffectElements,
                                 storyboard.pTrack1_AEffectElements, storyboard.pTrack2_AEffectElements}) {
        printf_wy("%s: Additional Audio count value - %d \t", speaker, index++);
        // An empty list still has its number logged above, which keeps the numbering complete.
        for (const sElement& item : Linked(list)) {
            logItem(speaker, "AudioElement", item);
            printf_wy("%s: \t Storyboard Start_time - %d, End_time - %d\n", speaker, item.start_time_in_storyboard,
                      item.end_time_in_storyboard);
            printf_wy("%s: \t MergeFullFile - %d, aud_vid_strip - %d, split_replace_seq - %d\n", speaker,
                      item.MergeFullFile, item.aud_vid_strip, item.split_replace_seq);
            logEditList(speaker, "\t EditList", item.psEditList);
        }
    }
}

// The track number serves only as a label, so the caller must pass the count and head that belong
// to it. The count does not limit the walk, which ends with the links.
void logTexts(const char* speaker, int track, uint32_t count, const sTextElement* head) {
    printf_wy("%s: TextElements %d: num_track%d_TextElements - %d", speaker, track, track, count);
    for (const sTextElement& item : Linked(head)) {
        printf_wy("%s: TextElements: pcInpFileName - %s", speaker, printable(item.pcInpFileName));
        printf_wy("%s: \t clipart_width - %d, clipart_height - %d", speaker, item.clipart_width, item.clipart_height);
        printf_wy("%s: \t clipart_x_pos - %d, clipart_y_pos - %d", speaker, item.clipart_x_pos, item.clipart_y_pos);
    }
}

}  // namespace

void logStoryboard(const char* speaker, const structTranscodeElement& storyboard) {
    logVideos(speaker, storyboard);
    logAudio(speaker, storyboard);
    logTexts(speaker, 1, storyboard.num_track1_TextElements, storyboard.pTrack1_TextElements);
    logTexts(speaker, 2, storyboard.num_track2_TextElements, storyboard.pTrack2_TextElements);
}

}  // namespace nuvorel
