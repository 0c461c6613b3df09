// Where the engine's requests turn into the host's objects, or into a test's substitutes.
#include <mutex>

#include "nuvorel/host/media.h"
#include "nuvorel/platform/media/OMXCodec.h"

namespace nuvorel::host {
namespace {

// Guards substitutesInForce, which is touched only through the two functions below.
std::mutex substitutesMutex;
MediaSubstitutes substitutesInForce;
std::atomic<int> connections{0};

// Hands out a copy, so the lock is released before any substitute runs, and one that calls back
// into these factories does not deadlock on the non-recursive mutex.
MediaSubstitutes currentSubstitutes() {
    const std::lock_guard lock(substitutesMutex);
    return substitutesInForce;
}

MediaSubstitutes exchangeSubstitutes(MediaSubstitutes substitutes) {
    const std::lock_guard lock(substitutesMutex);
    return std::exchange(substitutesInForce, std::move(substitutes));
}

// Counted for as long as it lives: the number falls when the last reference goes, which can be
// later than disconnect() if someone else still holds one.
class Connection final : public android::IOMX {
public:
    Connection() { ++connections; }
    ~Connection() override { --connections; }
};

}  // namespace

// Scopes have to end in the reverse order of their start. If scope B starts within scope A but A
// ends first, B's destructor puts A's substitutes back in force.
ScopedMediaSubstitutes::ScopedMediaSubstitutes(MediaSubstitutes substitutes)
    : previous_(exchangeSubstitutes(std::move(substitutes))) {}

ScopedMediaSubstitutes::~ScopedMediaSubstitutes() {
    exchangeSubstitutes(std::move(previous_));
}

int codecServiceConnections() {
    return connections;
}

}  // namespace nuvorel::host

namespace android {

namespace host = nuvorel::host;

IOMX::~IOMX() = default;

status_t OMXClient::connect() {
    if (host::currentSubstitutes().codecServiceDown) return UNKNOWN_ERROR;
    interface_ = new host::Connection;
    return OK;
}

void OMXClient::disconnect() {
    interface_.clear();
}

sp<MediaExtractor> MediaExtractor::Create(const sp<DataSource>& source, const char*) {
    if (!source) return nullptr;
    const auto substitute = host::currentSubstitutes().extractor;
    return substitute ? substitute(source) : host::makeExtractor(source);
}

sp<MediaSource> OMXCodec::Create(const sp<IOMX>& service, const sp<MetaData>& format, bool createEncoder,
                                 const sp<MediaSource>& source, const char*, uint32_t flags, ANativeWindow*) {
    // The service is only checked for null. It is not part of the request, so neither a substitute
    // nor makeCodec() gets to see it.
    if (!service || !format || !source) return nullptr;
    const host::CodecRequest request{format, createEncoder, source, flags};
    const auto substitute = host::currentSubstitutes().codec;
    return substitute ? substitute(request) : host::makeCodec(request);
}

MPEG4Writer::MPEG4Writer(const char* path) {
    const auto substitute = host::currentSubstitutes().writer;
    // A constructor returns no status, so a backend that could not be made stays null here;
    // initCheck() tells of it, and the other calls then give UNKNOWN_ERROR.
    backend_ = substitute ? substitute(path) : host::makeWriter(path);
}

MPEG4Writer::~MPEG4Writer() = default;

status_t MPEG4Writer::initCheck() const {
    return backend_ ? OK : UNKNOWN_ERROR;
}

status_t MPEG4Writer::addSource(const sp<MediaSource>& source) {
    return backend_ ? backend_->addSource(source) : UNKNOWN_ERROR;
}

status_t MPEG4Writer::start(MetaData* parameters) {
    return backend_ ? backend_->start(parameters) : UNKNOWN_ERROR;
}

status_t MPEG4Writer::stop() {
    return backend_ ? backend_->stop() : UNKNOWN_ERROR;
}

}  // namespace android
