/*
 * Builds storyboards out of pieces of other storyboards, and frees them again. The builder links a
 * zeroed item into the output, then has it filled with the source's fields, private copies of its
 * strings and a filtered edit list. Since an item hangs in the list before it is filled, a failure
 * halfway leaves nothing loose: the deleter walks the same lists and frees whatever was made.
 * Copying and freeing must therefore agree on which pointers an item owns.
 */
#include "summary/storyboards.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "services/heap.h"
#include "services/text.h"
#include "summary/linked.h"

namespace nuvorel {
namespace {

// Operations with any other EditType are dropped from the copies.
constexpr std::array<uint32_t, 2> kCarriedEditTypes = {1, 7};

/// Stills have every effect below the first of these, and the rest.
constexpr uint32_t kFirstVideoEffect = 39;
// With the limit above, 38 is kept, 39 is not, 40 to 42 are, 43 and 44 are not, and nothing above
// 46 is.
constexpr std::array<uint32_t, 5> kLaterImageEffects = {40, 41, 42, 45, 46};

bool isOneOf(uint32_t value, std::span<const uint32_t> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The strings that an item owns, used both to copy and to free them. An owned string left out here
// would be shared between source and copy, and freed with neither.
std::array<char**, 5> stringsOf(sElement& item) {
    return {&item.pcInpFileName, &item.aud_file_path1, &item.aud_file_path2, &item.applicationStrings[0],
            &item.applicationStrings[1]};
}

/// `trace`, if given, is logged for each item.
void freeItems(sElement* head, const char* trace = nullptr) {
    // The body frees the record that the loop stands on, so Linked must have read the link to the
    // next one before the body runs.
    for (sElement& item : Linked(head)) {
        if (trace != nullptr) printf_wy("%s", trace);
        if (item.psEditList != nullptr) {
            for (sEditOperation& operation : Linked(item.psEditList->first)) wy_free(&operation);
            wy_free(item.psEditList);
        }
        for (char** text : stringsOf(item)) wy_free(*text);
        wy_free(&item);
    }
}

void freeTexts(sTextElement* head) {
    for (sTextElement& item : Linked(head)) {
        wy_free(item.pcInpFileName);
        wy_free(&item);
    }
}

}  // namespace

char* copyPath(const char* text) {
    auto copy = HeapArray<char>::zeroed(kElementPathBytes);
    if (copy) copyText(copy.span(), text);
    return copy.release();
}

bool isUsablePath(const char* path) {
    // Less than, not equal, because the terminator needs a byte too: the longest path accepted has
    // kElementPathBytes - 1 characters.
    return path != nullptr && std::strlen(path) < kElementPathBytes;
}

// A unique_ptr does not call its deleter for null, so the pointer is used untested. The lists go
// first, as their heads are stored in the record freed last.
void StoryboardDeleter::operator()(structTranscodeElement* storyboard) const {
    printf_wy("\nVideoSummary:  In Free_Video_Summary_Elements 1\n");
    freeItems(storyboard->pVideoElements);
    freeItems(storyboard->pAaElements, "\nVideoSummary:  In Free_Video_Summary_Elements 2\n");
    freeItems(storyboard->pTrack0_AEffectElements, "\nVideoSummary:  In Free_Video_Summary_Elements 3\n");
    freeItems(storyboard->pTrack1_AEffectElements);
    freeItems(storyboard->pTrack2_AEffectElements);
    freeTexts(storyboard->pTrack1_TextElements);
    freeTexts(storyboard->pTrack2_TextElements);
    *storyboard = {};
    wy_free(storyboard);
}

void freeStoryboard(structTranscodeElement** storyboard) {
    // The caller's pointer is cleared before anything is freed, so a second call finds null and
    // does nothing.
    if (storyboard != nullptr) StoryboardPtr(std::exchange(*storyboard, nullptr)).reset();
}

bool add_sub_element(const sElement& source, sElement& copy, TimeRange range) {
    // Takes over the plain fields, but also the source's pointers. The edit list and the link are
    // cleared below and the strings replaced, or freeing the copy would free parts of the source.
    copy = source;
    copy.start_time_in_storyboard = 0;
    copy.end_time_in_storyboard = 0;
    copy.Start_time = range.start;
    copy.End_time = range.end;
    copy.psEditList = nullptr;
    copy.next = nullptr;
    std::fill_n(copy.reserved1, std::size(copy.reserved1), 0);
    std::fill_n(copy.reserved2, std::size(copy.reserved2), 0);

    // Every string is replaced, also after a failure: none of the source's may stay behind to be freed.
    bool complete = true;
    for (char** text : stringsOf(copy)) {
        // A string the source lacks stays null and does not count as a failure.
        if (*text == nullptr) continue;
        *text = copyPath(*text);
        complete = complete && *text != nullptr;
    }
    return complete;
}

bool vs_copy_video_edit_list(const sEditList* list, sElement& copy) {
    if (list == nullptr) return true;
    copy.psEditList = allocateZeroed<sEditList>().release();
    if (copy.psEditList == nullptr) return false;

    // Points at the link that the next operation goes into: first the list's head, then the `next`
    // of the last one. This keeps the source's order without a special case for the first.
    sEditOperation** end = &copy.psEditList->first;
    for (const sEditOperation& operation : Linked(list->first)) {
        if (!isOneOf(operation.EditType, kCarriedEditTypes)) continue;
        *end = allocateZeroed<sEditOperation>().release();
        if (*end == nullptr) return false;
        **end = {operation.EditType,   operation.Sub_editType, 0, operation.trans_duration, nullptr,
                 operation.volumelevel};
        end = &(*end)->next;
        // Counts what was copied rather than taking the source's number: operations of types 1, 3
        // and 7 give 2.
        ++copy.psEditList->No_of_operations;
    }
    return true;
}

bool vs_copy_image_edit_list(const sEditList* list, sElement& copy) {
    if (!vs_copy_video_edit_list(list, copy)) return false;
    // Without a source list the copy has none either, so this test must come before the copy's
    // list is used.
    if (list == nullptr) return true;
    // Works on the copy, so the source keeps its effects. An operation whose effect stills lack
    // stays in the list with effect 0, and the count remains right.
    for (sEditOperation& operation : Linked(copy.psEditList->first)) {
        uint32_t& effect = operation.Sub_editType;
        if (effect >= kFirstVideoEffect && !isOneOf(effect, kLaterImageEffects)) effect = 0;
    }
    return true;
}

StoryboardBuilder::StoryboardBuilder(structTranscodeElement& output, const structTranscodeElement& input)
    : output_(output), end_(&output.pVideoElements) {
    // Clears without freeing, so lists still hanging from `output` would be lost. `input` must be
    // another storyboard, or its settings would be wiped before they are read.
    output = {};
    output.rsln_parm = input.rsln_parm;
    output.IsAaPreview = input.IsAaPreview;
}

bool StoryboardBuilder::append(const sElement& source, TimeRange range, EditListCopier copyEditList) {
    sElement* item = allocateZeroed<sElement>().release();
    if (item == nullptr) return false;
    *std::exchange(end_, &item->next) = item;
    ++output_.num_elements;
    // Pieces of 2000 to 7000 and 10000 to 12500 add up to 7500. A range that ends before it starts
    // adds 0.
    output_.full_movie_dur = addTimes(output_.full_movie_dur, range.length());
    // The order matters: add_sub_element clears the edit list pointer that the copier then fills.
    return add_sub_element(source, *item, range) && copyEditList(source.psEditList, *item);
}

}  // namespace nuvorel
