// A digest of stretches of a file.
#pragma once

#include <cstdint>
#include <span>

namespace nuvorel::host {

/// A 64-bit digest of where each stretch begins and of its bytes, which come in pieces of any size. It tells a file
/// that changed from the one it was; it is not proof against bytes chosen to meet it.
class ByteDigest {
public:
    void startStretch(int64_t offset) {
        flush();
        mix(static_cast<uint64_t>(offset));
    }

    void add(std::span<const uint8_t> bytes) {
        size_t at = 0;
        for (; at < bytes.size() && pendingBytes_ != 0; ++at) addByte(bytes[at]);
        for (; at + sizeof(uint64_t) <= bytes.size(); at += sizeof(uint64_t)) {
            uint64_t word = 0;
            for (size_t i = 0; i < sizeof word; ++i) word |= uint64_t{bytes[at + i]} << (8 * i);
            mix(word);
        }
        for (; at < bytes.size(); ++at) addByte(bytes[at]);
    }

    uint64_t value() const {
        ByteDigest finished = *this;
        finished.flush();
        return finished.state_;
    }

private:
    void addByte(uint8_t byte) {
        pending_ |= uint64_t{byte} << (8 * pendingBytes_);
        if (++pendingBytes_ == sizeof pending_) flush();
    }

    void mix(uint64_t word) {
        state_ = (state_ ^ word) * 0x9E3779B97F4A7C15;
        state_ ^= state_ >> 29;
    }

    /// A word cut short is filled with zeros: digests are compared only of the same stretches.
    void flush() {
        if (pendingBytes_ == 0) return;
        mix(pending_);
        pending_ = 0;
        pendingBytes_ = 0;
    }

    uint64_t state_ = 0x243F6A8885A308D3;
    uint64_t pending_ = 0;
    unsigned pendingBytes_ = 0;
};

}  // namespace nuvorel::host
