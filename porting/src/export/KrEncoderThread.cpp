/*
 * Moves encoded frames from the encoders into the output file, with one thread entry for video and
 * one for audio. Both go through runThread, which checks the context, and then drain, which pulls
 * frame after frame into one buffer and hands each to a writer callback until the stream ends, a
 * step fails or VT_end_flag is set. On the way, timestamps become durations in the writer's time
 * scale. Only the video outcome is kept, for encoderThreadResult.
 */
#include "nuvorel/KrEncoderThread.h"

#include <atomic>

#include "export/encoder_thread.h"
#include "nuvorel/iKrEncoderTrack.h"
#include "nuvorel/trans_audio.h"
#include "nuvorel/trans_video.h"
#include "nuvorel/writer_3gp_RE.h"
#include "services/heap.h"

pthread_t threadID{};
pthread_t audiothreadID{};

namespace nuvorel {
namespace {

// encodeAFrame is told no capacity, so an encoded frame has to fit these 6,266,880 bytes.
constexpr uint32_t kEncodedFrameBytes = 1920 * 1088 * 3;
constexpr uint32_t kStartCodeBytes = 4;

std::atomic<uint32_t> videoThreadResult = kSuccess;

/// Passes every frame of the encoder to `write(data, size, timeStamp)`. @return as encoderThreadResult.
template <class Write>
uint32_t drain(iKrEncoderTrack& encoder, Write write) {
    auto buffer = HeapArray<char>::uninitialized(kEncodedFrameBytes);  // so that only what frames fill becomes resident
    if (!buffer) {
        printf_wy("failed to allocate memory");
        return kOutOfMemory;
    }
    printf_wy("Encoder thread created 1 outEncodedFrame %p", static_cast<void*>(buffer.data()));

    // Tested between frames only: a stop takes effect once the current encode and write have
    // returned.
    while (VT_end_flag == 0) {
        uint32_t timeStamp = 0;
        uint32_t size = 0;
        const uint32_t encoded = encoder.encodeAFrame(nullptr, buffer.data(), &timeStamp, &size);
        if (encoded != kSuccess) {
            printf_wy("return value from encodeAFrame is %d", encoded);
            return encoded == kEndOfStream ? kSuccess : kEncodeFailed;
        }
        if (const uint32_t written = write(buffer.data(), size, timeStamp); written != kSuccess) {
            printf_wy("==== encoderThread Failed Line %d \t Ret=%d=== \n", __LINE__, written);
            return written;
        }
    }
    return kStopped;
}

uint32_t ticksOf(uint32_t milliseconds, uint32_t timeScale) {
    // The product needs 64 bits: 90000 x 50000 already passes 32. The fraction is dropped, so 33
    // ms at 44100 ticks per second gives 1455.
    return static_cast<uint32_t>(uint64_t{timeScale} * milliseconds / 1000);
}

uint32_t drainVideo(iKrEncoderTrack& encoder, writer_info* writer) {
    KrVideoMediaInfo info{};
    encoder.getMediaInfo(&info);
    uint32_t previous = 0;
    return drain(encoder, [&](char* data, uint32_t size, uint32_t timeStamp) -> uint32_t {
        // Success here means skip the frame and go on. Without the time test the unsigned step
        // below could wrap to a huge duration. As `previous` starts at 0, a frame stamped 0 is
        // skipped too.
        if (size == 0 || timeStamp <= previous) {
            printf_wy("encoderThread encodedFrameSize == 0");
            return kSuccess;
        }
        // The file wants a length where the byte stream has a start code.
        if (info.codecType == KR_VIDEO_CODEC_H264 && size >= kStartCodeBytes) {
            // Overwritten in place, so the size stays: a frame of 1004 bytes then begins with 00
            // 00 03 E8, which is 1000.
            write_4_bytes_buf(data, size - kStartCodeBytes);
        }

        const uint32_t step = timeStamp - std::exchange(previous, timeStamp);
        printf_wy("video encoderThread timeStamp - prevTimeStamp is %d, outEncodedFrame %p", step,
                  static_cast<void*>(data));
        return VT_Write_Video_Frame_RE(data, size, ticksOf(step, writer->videoTimeScale), writer);
    });
}

uint32_t drainAudio(iKrEncoderTrack& encoder, writer_info* writer) {
    uint32_t previous = 0;
    return drain(encoder, [&](char* data, uint32_t size, uint32_t timeStamp) {
        const uint32_t step = timeStamp - std::exchange(previous, timeStamp);
        return VT_Write_Audio_Frame_RE(data, size, ticksOf(step, writer->audioTimeScale), writer);
    });
}

uint32_t runThread(void* argument, iKrEncoderTrack* WY_ContextInfo::*encoder,
                   uint32_t (*work)(iKrEncoderTrack&, writer_info*)) {
    printf_wy("Encoder thread created");
    const auto* context = static_cast<const WY_ContextInfo*>(argument);
    if (context == nullptr || context->*encoder == nullptr || context->pFileWriterData == nullptr) {
        printf_wy("Invalid arguments");
        return kBadArgument;
    }
    return work(*(context->*encoder), context->pFileWriterData);
}

}  // namespace

bool startEncoderThread(WY_ContextInfo& context) {
    // Reset before the thread exists; afterwards it could erase the new thread's own result.
    videoThreadResult = kSuccess;
    if (pthread_create(&threadID, nullptr, encoderThread, &context) == 0) {
        pthread_setname_np(threadID, "nv-video-out");  // takes the encoded frames to the file
        return true;
    }
    // A failed pthread_create leaves the handle's contents undefined.
    threadID = {};
    return false;
}

// Also kSuccess while the thread still runs, so the answer is final only after it has ended.
uint32_t encoderThreadResult() {
    return videoThreadResult;
}

}  // namespace nuvorel

using namespace nuvorel;

void* encoderThread(void* context) {
    videoThreadResult = runThread(context, &WY_ContextInfo::videoEncoder, drainVideo);
    return nullptr;
}

void* audioEncoderThread(void* context) {
    runThread(context, &WY_ContextInfo::audioEncoder, drainAudio);
    return nullptr;
}
