/*
 * Runs a compressor on a worker thread between a source and a reader. The worker reads the source,
 * compresses each buffer and queues the units in output_, where read blocks until a unit or a
 * final status arrives. Stopping sets a flag, stops the source and joins the worker.
 */
#include "media/encoders/encoder.h"

#include <pthread.h>

#include <string_view>

namespace nuvorel::host {

bool EncoderOutput::add(ByteView bytes, int64_t time, Marks marks) {
    MediaBufferPtr buffer = lender_.lendCopy(bytes, time);
    if (!buffer) return false;
    for (const auto& [key, value] : marks) {
        if (!buffer->meta_data()->setInt32(key, value)) return false;
    }
    const std::lock_guard lock(mutex_);
    buffers_.push_back(std::move(buffer));
    changed_.notify_all();
    return true;
}

void EncoderOutput::setStatus(status_t status) {
    const std::lock_guard lock(mutex_);
    status_ = status;
    changed_.notify_all();
}

status_t EncoderOutput::take(MediaBuffer** buffer) {
    *buffer = nullptr;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !buffers_.empty() || status_ != OK; });
    // Queued units go out before the status, so an end or a failure hides none already made.
    if (buffers_.empty()) return status_;
    *buffer = buffers_.front().release();
    buffers_.pop_front();
    return OK;
}

Encoder::Encoder(sp<MetaData> format, sp<MediaSource> source, std::unique_ptr<Compressor> compressor)
    : format_(std::move(format)), source_(std::move(source)), compressor_(std::move(compressor)) {}

Encoder::~Encoder() {
    stop();
}

status_t Encoder::start(MetaData*) {
    const std::lock_guard lock(controlMutex_);
    if (!compressor_) return UNKNOWN_ERROR;
    if (const status_t status = source_->start(); status != OK) return status;
    // Set before the thread exists, so that it cannot overwrite a status from the worker.
    output_.setStatus(OK);
    // The compressor goes with the worker, so a second start answers UNKNOWN_ERROR; a source that
    // fails to start leaves it here for another try.
    worker_ = std::thread(&Encoder::run, this, std::move(compressor_));
    const char* type = nullptr;
    const bool isVideo = format_->findCString(kKeyMIMEType, &type) && std::string_view(type).starts_with("video/");
    pthread_setname_np(worker_.native_handle(), isVideo ? "nv-video-enc" : "nv-audio-enc");
    return OK;
}

status_t Encoder::stop() {
    const std::lock_guard lock(controlMutex_);
    if (!worker_.joinable()) return OK;
    // Set before the source stops, so that the worker, once woken, sees it.
    stopping_ = true;
    source_->stop();  // which wakes the worker
    worker_.join();
    return OK;
}

status_t Encoder::read(MediaBuffer** buffer, const ReadOptions*) {
    return output_.take(buffer);
}

void Encoder::run(std::unique_ptr<Compressor> compressor) {
    bool sound = compressor->writeConfiguration(output_);
    status_t status = OK;
    // After a failure the reader is told at once, but the input is still taken: its producer waits for room.
    while (status == OK && !stopping_) {
        if (!sound) output_.setStatus(ERROR_ENCODING_FAILED);
        MediaBuffer* buffer = nullptr;
        status = source_->read(&buffer);
        MediaBufferPtr input(buffer);
        if (sound && status == OK && input) sound = compressor->compress(std::move(input), output_);
    }
    if (stopping_) status = ERROR_END_OF_STREAM;
    // The argument is evaluated first, so the units that finish makes are queued before the reader
    // can see the end. After a failure finish is skipped.
    output_.setStatus(sound && compressor->finish(output_) ? status : ERROR_ENCODING_FAILED);
}

}  // namespace nuvorel::host
