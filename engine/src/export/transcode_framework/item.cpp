/*
 * Exports one storyboard item, first its pictures and then its sound. The order matters: the video
 * pass finds out how long the pictures play, VT_Op_Elm puts their end into transcoded_video_time,
 * and exportAudio writes sound up to there. A failure in the pictures leaves the sound out.
 */
#include "export/transcode_framework/item.h"

#include "export/output.h"
#include "export/progress.h"
#include "export/trans_audio/audio_pass.h"
#include "export/trans_audio/track.h"
#include "export/transcode_framework/video_pass.h"
#include "nuvorel/iKrTrack.h"
#include "nuvorel/transcode_framework.h"
#include "services/scope_exit.h"

namespace nuvorel {
namespace {

uint32_t exportVideo(const sElement& item, WY_ContextInfo& context, VT_file_properties& request, uint32_t& playedTime) {
    // Set up before the first return, so that a bad end time closes the track too. The track may
    // already be closed here, when a stop came during a pause.
    const ScopeExit closeTrack([&] {
        if (context.elementTrack->isAlive()) context.elementTrack->deInit();
    });
    if (item.End_time == 0) {
        printf_wy("Vt_Op_Elem: End time is zero\n");
        return kBadArgument;
    }
    VideoPass pass(item, context);
    const uint32_t result = pass.run(request);
    playedTime = pass.playedTime();
    return result;
}

uint32_t exportAudio(const sElement& item, writer_info* writer) {
    printf_wy("audio transcoding starts here");
    sAudioTrackProperties* track = createPrimaryTrack();
    if (track == nullptr) return kOutOfMemory;
    const ScopeExit closeTrack([] { VT_Dinit_Audio_Transcoding(); });
    track->itemDuration = windowOf(item);
    track->track_VolumeLevel = kFullVolume;
    track->fadeMode = kNoFade;

    // Has to outlive source, which points into it during a sound scene. Otherwise it stays empty
    // and the item's own file is read.
    const auto recording = isSoundScene() ? SoundScene::recordingOf(item.pcInpFileName) : HeapArray<char>();
    const char* source = isSoundScene() ? recording.data() : item.pcInpFileName;
    if (source == nullptr) return kOutOfMemory;
    uint32_t result = VT_Init_AudioMix_New(source, item.Start_time, item.End_time, 0, 0, item.Start_time, kPrimaryTrack,
                                           &track_frame_size, track);
    if (result != kSuccess) return result;

    // From the item's place on the time line to where its picture ends.
    result = writeFilmSound(track, writer, total_video_time_elapsed, transcoded_video_time);
    // Runs before the result is returned, so sound lost in a failed write is counted as well.
    addLostSound(lostMilliseconds(kPrimaryTrack));
    printf_wy(result == kSuccess ? "audio transcoding completed..\n" : "VT_Start_Audio_Transcoding Fail\n");
    return result;
}

}  // namespace

uint32_t VT_Op_Elm(const sElement* item, WY_ContextInfo* context, VT_file_properties* request) {
    if (item == nullptr || context == nullptr || request == nullptr) {
        printf_wy("Vt_Op_Elem: current_element/contextInfo is NULL\n");
        return kBadArgument;
    }

    startItemRecord();
    // If this stays 0, transcoded_video_time keeps its value. With 5000 ms elapsed before the item
    // and 3000 ms played, it becomes 8000.
    uint32_t playedTime = 0;
    uint32_t result = exportVideo(*item, *context, *request, playedTime);
    if (result != kSuccess) return result;
    // Earlier items took their whole windows on the time line, however little they had to play.
    if (playedTime != 0) transcoded_video_time = total_video_time_elapsed + playedTime;
    result = exportAudio(*item, context->pFileWriterData);
    // The film's sound is finished once, after the last item, and only if that item's own sound
    // was written.
    return result == kSuccess && item->next == nullptr ? finishFilmSound(context->pFileWriterData) : result;
}

}  // namespace nuvorel

uint32_t GetLostAudioTime(uint32_t index) {
    return nuvorel::lostSoundOf(index);
}

uint32_t GetExportedTime() {
    // VideoPass::encode moves this stamp on after a frame has been queued successfully; it
    // includes the time of the earlier items.
    return nuvorel::lastQueuedStamp;
}
