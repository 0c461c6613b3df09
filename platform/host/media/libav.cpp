/*
 * Small helpers between the host's byte views and libav's C interface: they copy bytes into
 * buffers that libav allocates, look up metadata, open codecs and quiet the log.
 */
#include "media/libav.h"

#include <pthread.h>

#include <algorithm>
#include <mutex>

namespace nuvorel::host {

Packet makePacket(ByteView bytes) {
    Packet packet(av_packet_alloc());
    // av_new_packet() takes an int, so a larger size has to be refused before the cast.
    if (!packet || bytes.size() > INT_MAX || av_new_packet(packet.get(), static_cast<int>(bytes.size())) < 0) {
        return nullptr;
    }
    std::copy(bytes.begin(), bytes.end(), packet->data);
    return packet;
}

bool setExtradata(uint8_t*& extradata, int& size, ByteView bytes) {
    if (bytes.empty()) return true;
    // Decoders may read past the end of the extradata, so zeroed padding follows it; size leaves
    // the padding out.
    extradata = static_cast<uint8_t*>(av_mallocz(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (extradata == nullptr) return false;
    std::copy(bytes.begin(), bytes.end(), extradata);
    size = static_cast<int>(bytes.size());
    return true;
}

ByteView findBytes(const MetaData& metaData, uint32_t key) {
    uint32_t type = 0;
    const void* data = nullptr;
    size_t size = 0;
    metaData.findData(key, &type, &data, &size);
    return {static_cast<const uint8_t*>(data), size};
}

int openCodec(AVCodecContext& context, const AVCodec* codec, const char* name) {
    char own[16] = {};
    const bool named = pthread_getname_np(pthread_self(), own, sizeof own) == 0;
    // On Linux a new thread inherits its creator's name, so threads that the codec starts while
    // opening carry this one.
    pthread_setname_np(pthread_self(), name);
    const int result = avcodec_open2(&context, codec, nullptr);
    if (named) pthread_setname_np(pthread_self(), own);
    return result;
}

void silenceLibav() {
    static std::once_flag once;
    std::call_once(once, av_log_set_level, AV_LOG_QUIET);
}

}  // namespace nuvorel::host
