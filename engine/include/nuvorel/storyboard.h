// The storyboard: what the application or a summarizer builds and the export reads. Every record, string and list
// belongs to whoever built it. Times are in milliseconds; reserved members are zero.
#pragma once

#include <cstdint>

#include "nuvorel/KBFrameRect.h"

namespace nuvorel {

/// Values of sElement::ElementType. The export treats everything but a still image as a video clip.
enum ElementKind : uint32_t {
    kVideoElement = 1,
    kImageElement = 2,
};

/// The size of the buffers that builders give to an item's strings.
inline constexpr int32_t kElementPathBytes = 1024;

}  // namespace nuvorel

/// One operation of an item's edit list. The export does not read these.
struct sEditOperation {
    uint32_t EditType;
    uint32_t Sub_editType;
    uint32_t reserved;
    uint32_t trans_duration;  ///< Seconds.
    sEditOperation* next;
    uint32_t volumelevel;  ///< Percent.
};

struct sEditList {
    uint32_t No_of_operations;
    sEditOperation* first;
};

/// One video clip, still image or piece of audio.
struct sElement {
    uint32_t ElementType;
    char* pcInpFileName;
    uint32_t applicationValue;    ///< Copied by builders, never interpreted.
    char* applicationStrings[2];  ///< Likewise; each may be null.
    uint32_t start_time_in_storyboard;
    uint32_t end_time_in_storyboard;
    uint32_t Start_time;    ///< Where the used window begins in the file.
    uint32_t End_time;      ///< Where it ends. The export refuses 0.
    sEditList* psEditList;  ///< May be null.
    sElement* next;
    char* aud_file_path1;  ///< Companion audio files; each may be null.
    char* aud_file_path2;
    uint8_t MergeFullFile;
    uint32_t aud_vid_strip;
    uint32_t split_replace_seq;
    KBFrameRect kenBurnsReference;  ///< The frame that the two placements of a still image's pan refer to.
    KBFrameRect kenBurnsStart;
    KBFrameRect kenBurnsEnd;
    uint32_t reserved1[2];
    uint32_t transgroupID;
    uint32_t reserved2[2];
};

/// One text or clip-art overlay. Sizes and positions are in pixels.
struct sTextElement {
    uint32_t applicationValue;
    uint32_t clipart_width;
    uint32_t clipart_height;
    uint32_t clipart_x_pos;
    uint32_t clipart_y_pos;
    uint32_t start_time_in_storyboard;
    uint32_t end_time_in_storyboard;
    char* pcInpFileName;
    sTextElement* next;
};

/// A storyboard: counted lists in play order. The export reads only pVideoElements.
struct structTranscodeElement {
    uint32_t num_elements;
    sElement* pVideoElements;
    uint32_t num_AaElements;
    sElement* pAaElements;
    uint32_t num_track0_AEffectElement;
    sElement* pTrack0_AEffectElements;
    uint32_t num_track1_AEffectElement;
    sElement* pTrack1_AEffectElements;
    uint32_t num_track2_AEffectElement;
    sElement* pTrack2_AEffectElements;
    uint32_t reserved[2];
    uint32_t num_track1_TextElements;
    sTextElement* pTrack1_TextElements;
    uint32_t num_track2_TextElements;
    sTextElement* pTrack2_TextElements;
    uint32_t rsln_parm;
    uint8_t IsAaPreview;
    uint32_t full_movie_dur;  ///< The sum of End_time - Start_time over pVideoElements.
};
