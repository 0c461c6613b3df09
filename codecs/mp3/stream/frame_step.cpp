#include "stream/frame_step.h"

#include <optional>
#include <utility>

#include "context.h"
#include "layer12/layers.h"
#include "stream/held_bytes.h"
#include "stream/vbr_tag.h"

namespace nuvorel::mp3 {
namespace {

constexpr int32_t kDone = TOLV_MP3DEC_OK;
constexpr int32_t kUnfinished = TOLV_MP3DEC_HEADER_READ;

/// The bytes that must follow the start of a stream's first header.
constexpr int kProbeBytes = 194;

/// Whether `word` can be the header of the frame that follows one of `stream`. Where a frame's length points, any
/// header will do, as for the lock; a free-format frame ends at the next header of its stream.
bool follows(uint32_t word, const FrameHeader& stream) {
    return passesQuickCheck(word) && (!stream.isFreeFormat() || headerOf(word).isSameStream(stream));
}

/// @return the first offset from `nearest` to `farthest` at which `bytes` hold such a header.
std::optional<size_t> findNextFrame(ByteSpan bytes, size_t nearest, size_t farthest, const FrameHeader& stream) {
    for (size_t at = nearest; at <= farthest && at + kHeaderBytes <= bytes.size(); ++at) {
        if (follows(wordAt(bytes, at), stream)) return at;
    }
    return std::nullopt;
}

class FrameStep {
public:
    /// The window is the start of `input`, whose rest the step only peeks at; the first `held` bytes are the handle's.
    FrameStep(TOLV_MP3DecContext& context, ByteSpan input, int window, int held, int32_t* output)
        : context_(context),
          state_(context.step),
          header_(context.header),
          rest_(input.first(window)),
          inputEnd_(input.data() + input.size()),
          heldEnd_(input.data() + held),
          synthesises_(output != nullptr),
          output_{context.synthesis, output} {}

    int remaining() const { return static_cast<int>(rest_.size()); }
    int samples() const { return output_.position; }
    /// Whether the step has kept the start of a frame in the handle, as the last bytes it consumed.
    bool holds() const { return holds_; }

    /// @return kDone when a frame's main data was reached; kUnfinished; a negative status.
    int32_t tolv_mmc_mp3_decodeMP3() {
        if (state_.stage == Stage::kAncillary) {
            finishFrame();
            return kUnfinished;
        }
        if (state_.stage == Stage::kHeader) {
            if (const int32_t result = readHeader(); result != kDone) return result;
            // The first header ends its step, so that the caller learns the format before any samples come.
            if (!state_.hasPreviousFrame || endsAtHeader_) return kUnfinished;
        }
        if (!synthesises_) return kUnfinished;
        if (state_.stage == Stage::kSideInfo && !readSideInfo()) return kUnfinished;
        if (const int32_t result = settleLengths(); result != kDone) return result;
        if (remaining() < state_.mainLength) return kUnfinished;
        decodeMainData(take(state_.mainLength));
        finishFrame();
        return kDone;
    }

private:
    ByteSpan take(int count) {
        const ByteSpan taken = rest_.first(count);
        rest_ = rest_.subspan(count);
        return taken;
    }

    /// Bytes from the start of the window on, to the end of the caller's input.
    ByteSpan ahead() const { return {rest_.data(), static_cast<size_t>(inputEnd_ - rest_.data())}; }

    enum class Verdict : uint8_t { kRefused, kTaken, kWaits, kHeld };

    /// A header that may not go on the stream is taken only when a header follows where its frame ends, as the lock
    /// demands: sync words turn up in any data, and the frame of a chance header decodes as noise. A free-format frame
    /// ends where the next header of its stream stands, within a window.
    Verdict confirm(int offset, const FrameHeader& found) const {
        const ByteSpan bytes = ahead().subspan(offset);
        const size_t farthest = kHeaderBytes + (found.isFreeFormat() ? kWindowBytes : found.frameLength);
        const size_t nearest = found.isFreeFormat() ? kHeaderBytes + shortestFrameLength(found) : farthest;
        if (findNextFrame(bytes, nearest, farthest, found)) return Verdict::kTaken;
        if (farthest + kHeaderBytes <= bytes.size()) return Verdict::kRefused;
        // The caller may have more. Below a window it is asked for them. From a window on its bytes must be used, so
        // the start of the frame moves into the handle, unless it is there already, and the next window settles it.
        if (bytes.size() < static_cast<size_t>(kWindowBytes)) return Verdict::kWaits;
        if (bytes.data() + kHeldBytes > heldEnd_) return Verdict::kHeld;
        // Only a frame longer than a window ends beyond the held bytes and a window of the caller's.
        return inputEnd_ - heldEnd_ < kWindowBytes ? Verdict::kWaits : Verdict::kRefused;
    }

    Verdict judge(int offset, bool matching) const {
        const uint32_t word = wordAt(rest_, offset);
        // Before the first frame the lock has found the stream, and another layer inside junk is chance.
        const bool layerKnown = matching || (!state_.hasPreviousFrame && offset > 0);
        if (!tolv_mmc_mp3_headCheck(word, layerKnown ? header_.layer : kAnyLayer)) return Verdict::kRefused;
        const FrameHeader found = headerOf(word);
        // Nothing tells how long these two are.
        if (found.isFreeFormat() && (found.layer == 1 || tolv_mp3_GetVbrTag(rest_.subspan(offset)))) {
            return Verdict::kRefused;
        }
        const bool sameStream = found.isSameStream(header_);
        if (matching && !sameStream) return Verdict::kRefused;
        // Before the first frame the lock has found the stream, and behind junk the stream goes on, unless another
        // one began where its next frame was due.
        if (!state_.hasPreviousFrame || (sameStream && !state_.streamEnded)) return Verdict::kTaken;
        return confirm(offset, found);
    }

    struct Found {
        int offset;
        Verdict verdict;
    };

    /// @return the first header that may be taken, or that waits for the rest of its frame; with `matching`, one of
    /// the current stream.
    std::optional<Found> findHeader(bool matching) const {
        for (int offset = 0; offset + kHeaderBytes <= remaining(); ++offset) {
            if (const Verdict verdict = judge(offset, matching); verdict != Verdict::kRefused) {
                return Found{offset, verdict};
            }
        }
        return std::nullopt;
    }

    /// Junk joins the reservoir: after a seek it is the end of a frame, which the next one reaches into.
    void skipJunk(int count) {
        const ByteSpan junk = take(count);
        if (state_.hasPreviousFrame) context_.reservoir.append(junk);
    }

    int32_t readHeader() {
        bool matching = state_.hasPreviousFrame && !state_.resynchronise;
        if (matching && remaining() >= kHeaderBytes) {
            const uint32_t due = wordAt(rest_, 0);
            state_.streamEnded = passesQuickCheck(due) && !headerOf(due).isSameStream(header_);
        }
        std::optional<Found> found = findHeader(matching);
        if (matching && (!found || found->offset > 0)) {
            // The stream's next frame is not where it was due: another stream may begin before it.
            const std::optional<Found> other = findHeader(false);
            if (other && (!found || other->offset < found->offset)) {
                found = other;
                matching = false;
            }
        }
        if (!found) {
            // Where the stream goes on is unknown now, unless the window was too short to tell.
            const int junk = std::max(remaining() - (kHeaderBytes - 1), 0);
            skipJunk(junk);
            state_.resynchronise = state_.resynchronise || junk > 0;
            return kUnfinished;
        }
        if (found->offset > 0) {
            skipJunk(found->offset);
            state_.resynchronise = true;
            state_.freeFormatLength = 0;
        }
        // A header at the end of the window is held by the next step.
        if (found->verdict == Verdict::kHeld && remaining() >= kHeldBytes) {
            context_.held.keep(take(kHeldBytes));
            holds_ = true;
        }
        if (found->verdict != Verdict::kTaken) return kUnfinished;
        state_.streamEnded = false;
        if (!matching) {
            // The next step sees more of this header's frame, unless the stream ends here.
            if (remaining() < kProbeBytes && (found->offset > 0 || !state_.hasPreviousFrame)) return kUnfinished;
            if (const std::optional<int> tagFrameBytes = tolv_mp3_GetVbrTag(rest_)) {
                if (*tagFrameBytes <= remaining()) take(*tagFrameBytes);
                return kUnfinished;
            }
            state_.resynchronise = found->offset > 0;
            // A free-format length belongs to the stream that it was measured in.
            state_.freeFormatLength = 0;
        }
        const uint32_t word = wordAt(take(kHeaderBytes), 0);
        // The lower interface's first step tells the caller of the stream before anything is decoded.
        endsAtHeader_ = std::exchange(context_.firstStepEndsAtHeader, false);
        return beginFrame(word);
    }

    int32_t beginFrame(uint32_t word) {
        if (const int32_t result = tolv_mmc_mp3_decodeHeader(word, header_); result != kDone) return result;
        if (header_.frameLength > kWindowBytes) return TOLV_MP3DEC_FRAME_TOO_LONG;
        state_.frameLength = header_.frameLength;
        state_.sideLength = header_.layer == 3 ? header_.crcBytes() + header_.sideInfoBytes() : 0;
        state_.mainLength = 0;
        state_.stage = Stage::kSideInfo;
        return kDone;
    }

    bool readSideInfo() {
        if (remaining() < state_.sideLength) return false;
        if (header_.layer == 3) {
            BitReader bits(take(state_.sideLength).subspan(header_.crcBytes()));
            const int ownBits = tolv_mmc_mp3_doLayer3_sideinfo(header_, bits, context_.layer3.sideInfo);
            state_.mainLength = (std::max(ownBits, 0) + 7) / 8;
        }
        state_.stage = Stage::kMainData;
        return true;
    }

    /// Whatever is left of a dropped frame is junk to the next search.
    int32_t dropFrame(int32_t result) {
        state_.stage = Stage::kHeader;
        return result;
    }

    int32_t settleLengths() {
        if (state_.frameLength == 0) {
            if (const int32_t result = measureFreeFormat(); result != kDone) return result;
            // Layer II chooses its allocation by the bit rate that the length gives.
            header_.frameLength = state_.frameLength;
        }
        if (state_.frameLength > kWindowBytes) return dropFrame(TOLV_MP3DEC_FRAME_TOO_LONG);
        if (header_.layer != 3) state_.mainLength = state_.frameLength;
        return state_.sideLength + state_.mainLength <= state_.frameLength ? kDone : dropFrame(kUnfinished);
    }

    /// The first free-format frame reaches to the next header, and the others are as long as it but for their padding.
    int32_t measureFreeFormat() {
        if (state_.freeFormatLength > 0) {
            state_.frameLength = state_.freeFormatLength + header_.padding;
            return kDone;
        }
        const int nearest = std::max(state_.mainLength, shortestFrameLength(header_) - state_.sideLength);
        const std::optional<size_t> next = findNextFrame(rest_, nearest, rest_.size(), header_);
        if (!next) return remaining() < kWindowBytes ? kUnfinished : dropFrame(TOLV_MP3DEC_FRAME_TOO_LONG);
        state_.frameLength = state_.sideLength + static_cast<int>(*next);
        return kDone;
    }

    void decodeMainData(ByteSpan data) {
        const Frame frame{header_, context_.selection, *context_.work, output_};
        if (header_.layer == 3) {
            const int begin = context_.layer3.sideInfo.mainDataBegin;
            if (auto bits = context_.reservoir.tolv_mmc_mp3_setPointer(begin, data)) {
                tolv_mmc_mp3_doLayer3(frame, *bits, context_.layer3);
            }
        } else {
            BitReader bits(data);
            bits.skip(8 * header_.crcBytes());
            (header_.layer == 1 ? tolv_mmc_mp3_doLayer1 : tolv_mmc_mp3_doLayer2)(frame, bits);
        }
        state_.stage = Stage::kAncillary;
    }

    /// What follows the main data is the next frames' main data, or ancillary.
    void finishFrame() {
        const int ancillary = state_.frameLength - state_.sideLength - state_.mainLength;
        if (remaining() < ancillary) return;
        context_.reservoir.append(take(ancillary));
        state_.hasPreviousFrame = true;
        state_.freeFormatLength = header_.isFreeFormat() ? state_.frameLength - header_.padding : 0;
        state_.stage = Stage::kHeader;
    }

    TOLV_MP3DecContext& context_;
    StepState& state_;
    FrameHeader& header_;
    ByteSpan rest_;
    const uint8_t* inputEnd_;
    const uint8_t* heldEnd_;
    bool synthesises_;
    bool holds_ = false;
    bool endsAtHeader_ = false;
    PcmOutput output_;
};

}  // namespace

void tolv_mmc_mp3_mp3Decode(TOLV_MP3DecContext& context, ByteSpan input, int32_t* output, TOLV_MP3FrameInfo& info) {
    const int held = context.held.size();
    const ByteSpan bytes = context.held.inFrontOf(input.subspan(info.consumed));
    const int length = std::min(kWindowBytes, static_cast<int>(bytes.size()));
    FrameStep step(context, bytes, length, held, output);
    const int32_t result = step.tolv_mmc_mp3_decodeMP3();
    const int used = length - step.remaining();
    if (!step.holds()) context.held.drop(std::min(used, held));
    info.consumed += std::max(used - held, 0);
    info.samples = result < 0 && info.status <= 0 ? -1 : step.samples();
    info.status = result;
}

}  // namespace nuvorel::mp3
