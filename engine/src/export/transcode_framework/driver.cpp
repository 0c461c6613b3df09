// VT_Edit: the checks, the set-up, the walk through the list and the tear-down.
#include "export/encoder_thread.h"
#include "export/output.h"
#include "export/progress.h"
#include "export/transcode_framework/control.h"
#include "export/transcode_framework/item.h"
#include "export/transcode_framework/sound_scene.h"
#include "nuvorel/Trans_AudioCodecAbstraction.h"
#include "nuvorel/iKrEncoderTrack.h"
#include "nuvorel/trans_video.h"
#include "nuvorel/writer_3gp_RE.h"
#include "services/file.h"
#include "tracks/Picture.h"
#include "tracks/track_owner.h"

using namespace nuvorel;

namespace {

// Walks the whole list before anything is created. A later clip that is also the output would
// otherwise be overwritten before its turn came.
uint32_t checkRequest(const sElement* first, const char* outputPath, const VT_file_properties& request) {
    // NV12 takes one and a half bytes per pixel, so 1920x1080 needs 3110400 bytes.
    const bool fitsFrameBuffer =
        PictureSize{request.outputWidth, request.outputHeight}.nv12Bytes() <= kFrameBufferBytes;
    if (first == nullptr || request.framerate == 0 || !fitsFrameBuffer) return kBadArgument;

    for (const sElement* item = first; item != nullptr; item = item->next) {
        if (item->pcInpFileName == nullptr || isSameFile(item->pcInpFileName, outputPath)) return kBadArgument;
        if (request.soundScene != 1) continue;
        // In a sound scene the recording that belongs to the clip is read as well, so it must not
        // be the output either.
        const auto recording = SoundScene::recordingOf(item->pcInpFileName);
        if (!recording) return kOutOfMemory;
        if (isSameFile(recording.data(), outputPath)) return kBadArgument;
    }
    return kSuccess;
}

/// @return whether `result` is success; if not, logs the step as failed.
bool stepSucceeded(const char* step, uint32_t result, int line = __builtin_LINE()) {
    // `line` is the caller's line, because a default argument is evaluated where the call stands.
    if (result != kSuccess) printf_wy("==== %s Failed in VT_EDIT Line %d \t Ret=%d=== \n", step, line, result);
    return result == kSuccess;
}

/// One export, from the moment its output description stands.
class Export {
public:
    // Keeps the path and the request by pointer and reference, so both must outlive the object.
    Export(const char* outputPath, VT_file_properties& request) : outputPath_(outputPath), request_(request) {}

    // Tears down after a failed set-up too, so each early return in setUp may leave things half
    // built. An abandoned file is removed only after the tear-down, when the writer has let go of
    // it.
    uint32_t run(const sElement& first) {
        const AcceptingEvents events;
        if (const uint32_t result = setUp(first); result == kSuccess) {
            exportItems(first);
        } else {
            abandon(result);
        }
        tearDown();
        if (!keepsFile_) wy_remove_file(outputPath_);
        return result_;
    }

private:
    /// Notes a step's result. The first failure is the export's.
    void note(uint32_t result) {
        // If an item fails and closing the writer then fails as well, the caller gets the item's
        // code.
        if (result_ == kSuccess) result_ = result;
    }

    /// The same for a step without which the file is worthless.
    void require(uint32_t result) {
        if (result != kSuccess) abandon(result);
    }

    // Nothing sets keepsFile_ back to true, so one call settles the fate of the file.
    void abandon(uint32_t result) {
        note(result);
        keepsFile_ = false;
    }

    // The encoder thread comes last, when the encoder, writer and track already stand in the
    // context that it is given.
    uint32_t setUp(const sElement& first) {
        context_.videoEncoder = iKrEncoderTrack::getVideoEncoderObject();
        if (context_.videoEncoder == nullptr) return kOutOfMemory;
        uint32_t result = VT_Init_AVencoder(outputPath_, &context_);
        if (!stepSucceeded("VT_Init_AVencoder", result)) return result;
        result = VT_Init_Aencoder();
        if (!stepSucceeded("VT_Init_Aencoder", result)) return result;
        result = VT_Init_Writer_RE(outputPath_, WY_AUDIO_AND_VIDEO, &context_.pFileWriterData);
        if (!stepSucceeded("VT_Init_Writer", result)) return result;

        // The first item's type decides which track is created, and that one track serves the
        // whole list.
        track_.reset(first.ElementType == kImageElement ? iKrTrack::getImageTrackObject()
                                                        : iKrTrack::getVideoTrackObject());
        context_.decodingTrack = context_.elementTrack = track_.get();
        return track_ && startEncoderThread(context_) ? kSuccess : kOutOfMemory;
    }

    // Opens and exports the items in order. A failure to open an item or in the encoder thread
    // ends the walk and gives up the file.
    void exportItems(const sElement& first) {
        for (const sElement* item = &first; item != nullptr && keepsFile_; item = item->next) {
            require(openItem(*item));
            if (!keepsFile_) return;

            const uint32_t result = VT_Op_Elm(item, &context_, &request_);
            // Advances by the item's window whatever the result, so the time of a failed item
            // still counts for those after it.
            total_video_time_elapsed += windowOf(*item);
            note(result);
            // A failure in the middle is noted but does not end the walk. With three clips, a
            // failure in the second still exports the third and keeps the file, while one in the
            // third, or a stop, gives the file up.
            if (item->next == nullptr || result == kStopped || result == kStoppedInAudioPass) require(result);
            require(encoderThreadResult());
        }
    }

    uint32_t openItem(const sElement& item) {
        printf_wy("VT_Edit: current_element->pcInpFileName %s\n", item.pcInpFileName);
        printf_wy("VT_Edit: start time %d , end time %d\n", item.Start_time, item.End_time);
        if (item.ElementType == kImageElement) {
            const uint32_t result =
                track_->setImageOutputProperties(VtOutFileProperties.outputWidth, VtOutFileProperties.outputHeight);
            if (result != kSuccess) {
                printf_wy("failed to setImageOutputProperties with error: 0x%x", result);
                return result;
            }
        }
        // The track's own code is dropped here; the caller sees kClipNotOpened.
        if (track_->init(item.pcInpFileName) != kSuccess) {
            printf_wy("failed to intilaize the track component for file %s", item.pcInpFileName);
            return kClipNotOpened;
        }
        track_->setSeekMode(EXACT_FRAME, item.Start_time);
        return kSuccess;
    }

    void tearDown() {
        // Closing the video encoder joins its thread, so the thread result and the frame count
        // below are read after it has ended.
        VT_Dinit_Vencoder(&context_);
        VT_Dinit_Aencoder();
        if (keepsFile_) require(encoderThreadResult());
        // A file without a single video frame is not worth keeping. The check on keepsFile_ also
        // avoids the query after a failed set-up, when there may be no writer.
        if (keepsFile_ && getNoFramesWrtVid_RE(context_.pFileWriterData) == 0) abandon(kBadArgument);

        // Finishing and closing run for an abandoned file too, because the writer still has to be
        // released.
        const uint32_t completed = VT_write_info_RE(context_.pFileWriterData);
        if (!stepSucceeded("VT_Init_Writer", completed)) abandon(completed);
        const uint32_t closed = VT_dinit_writer_RE(context_.pFileWriterData);
        if (!stepSucceeded("VT_Init_Writer", closed)) abandon(closed);

        iKrEncoderTrack::delTrackObject(context_.videoEncoder);
        track_.reset();
    }

    const char* outputPath_;
    VT_file_properties& request_;
    // Holds plain pointers: the track in it belongs to track_, and tearDown releases the encoder
    // and the writer.
    WY_ContextInfo context_{};
    TrackPtr track_;
    uint32_t result_ = kSuccess;
    // Independent of result_: an export can report a failed item and still keep its file.
    bool keepsFile_ = true;
};

}  // namespace

uint32_t VT_Edit(const structTranscodeElement* storyboard, const char* outputPath, VT_file_properties* request) {
    // Declared first so that it is destroyed last, on each return. Threads waiting in
    // VT_end_av_transcoding therefore wake only after the export has been torn down.
    const RunningExport running;
    if (!running.claimed()) return kWrongState;
    if (storyboard == nullptr || outputPath == nullptr || request == nullptr) return kBadArgument;
    const sElement* first = storyboard->pVideoElements;
    if (const uint32_t result = checkRequest(first, outputPath, *request); result != kSuccess) return result;

    resetProgress();
    const uint32_t startTick = vt_get_system_tick();
    if (RW_CREATE_DIR(kTemporaryDirectory) == 0) {
        printf_wy("opening temp directory failed");
        return kTemporaryDirectoryFailed;
    }

    printf_wy("current_element->elmType %d", first->ElementType);
    uint8_t configured = 0;
    // May change the request's audio codec, and the same request then goes to the export. Its
    // failures are all reported as kConfigurationFailed.
    if (VT_getTrascodeInfo(request, first->pcInpFileName, &configured) != kSuccess) {
        printf_wy("configuring encoder failed");
        return kConfigurationFailed;
    }

    // The Export object is a temporary that ends with this statement, so its writer and track are
    // gone before the temporary directory is removed.
    const uint32_t result = Export(outputPath, *request).run(*first);
    wy_remove_dir(kTemporaryDirectory);
    printf_wy("time taken for transcode is %d", vt_get_system_tick() - startTick);
    return result;
}
