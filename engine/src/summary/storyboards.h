// Making, logging and freeing the storyboards that the engine builds. Every record and string is a block of its own.
#pragma once

#include <cstdint>
#include <memory>

#include "nuvorel/storyboard.h"
#include "summary/times.h"

namespace nuvorel {

/// @return a copy of `text`, which is not null, in a block of kElementPathBytes and cut to fit it; null when memory
/// is exhausted.
char* copyPath(const char* text);

/// @return whether `path` is there and fits such a block.
bool isUsablePath(const char* path);

struct StoryboardDeleter {
    void operator()(structTranscodeElement* storyboard) const;
};

using StoryboardPtr = std::unique_ptr<structTranscodeElement, StoryboardDeleter>;

/// Frees `*storyboard` and clears the pointer. Either may be null.
void freeStoryboard(structTranscodeElement** storyboard);

/// Logs all of the storyboard through printf_wy, each line beginning with `speaker`.
void logStoryboard(const char* speaker, const structTranscodeElement& storyboard);

// The three copies below answer false when memory is exhausted. What they have made until then hangs from `copy`.

/// Makes the zeroed `copy` show `range` of what `source` shows. It gets no edit list and no place in a storyboard.
bool add_sub_element(const sElement& source, sElement& copy, TimeRange range);

/// Gives `copy` the operations of `list`, which may be null, that apply to any piece of a clip: no transitions.
bool vs_copy_video_edit_list(const sEditList* list, sElement& copy);
/// The same, without the effects that stills do not have.
bool vs_copy_image_edit_list(const sEditList* list, sElement& copy);

using EditListCopier = bool (*)(const sEditList* list, sElement& copy);

/// Fills the video list of an empty storyboard.
class StoryboardBuilder {
public:
    /// Takes the settings of `input` over.
    StoryboardBuilder(structTranscodeElement& output, const structTranscodeElement& input);

    /// Appends `range` of `source`. @return false when memory is exhausted; the storyboard can then only be freed.
    bool append(const sElement& source, TimeRange range, EditListCopier copyEditList);

private:
    structTranscodeElement& output_;
    sElement** end_;
};

}  // namespace nuvorel
