// Finding a stream: a lone header proves little, since its sync word turns up in any data.
#include "context.h"

namespace nuvorel::mp3 {
namespace {

constexpr int kFramesToLock = 4;
/// What a caller that must try again keeps in front of the frames that were found.
constexpr int kKeptBeforeRun = 960;

/// Frames of one stream, each with a header behind it.
struct Run {
    int frames = 0;
    size_t offset = 0;
    FrameHeader header;
};

Run findRun(ByteSpan bytes) {
    const auto isHeader = [&](size_t at) {
        return at + kHeaderBytes <= bytes.size() && passesQuickCheck(wordAt(bytes, at));
    };
    Run run;
    for (size_t at = 0; at < bytes.size() && run.frames < kFramesToLock;) {
        const FrameHeader header = isHeader(at) ? headerOf(wordAt(bytes, at)) : FrameHeader{};
        const size_t next = at + kHeaderBytes + header.frameLength;
        if (header.frameLength == 0 || !isHeader(next)) {
            ++at;
            continue;
        }
        if (run.frames == 0) {
            run = {1, at, header};
        } else {
            run.frames = header.isSameStream(run.header) ? run.frames + 1 : 0;
        }
        at = next;
    }
    return run;
}

void readFirstHeader(TOLV_MP3DecContext& context, ByteSpan bytes, const Run& run, TOLV_MP3FrameInfo& info) {
    context.header = run.header;
    context.step.stage = Stage::kHeader;
    context.step.resynchronise = true;
    context.held.clear();
    info.consumed = static_cast<int32_t>(run.offset);
    tolv_mmc_mp3_mp3Decode(context, bytes, nullptr, info);
    // The first step may have found a VBR tag.
    if (info.status > 0 && context.step.stage == Stage::kHeader) tolv_mmc_mp3_mp3Decode(context, bytes, nullptr, info);
    if (info.status < 0) info.consumed -= static_cast<int32_t>(run.offset);
    context.reportedHeader = context.header;
    describeHeader(context, info);
}

}  // namespace
}  // namespace nuvorel::mp3

int32_t tolv_mmc_mp3_MP3HeaderDecode(TOLV_MP3DecContext* handle, const uint8_t* buffer, TOLV_MP3FrameInfo* info,
                                     int32_t length) {
    using namespace nuvorel::mp3;
    info->consumed = info->status = info->samples = 0;
    const ByteSpan bytes = bytesOf(buffer, length);
    const Run run = findRun(bytes);
    if (run.frames == kFramesToLock) {
        readFirstHeader(*handle, bytes, run, *info);
    } else if (run.header.layer != kAnyLayer) {
        info->status = TOLV_MP3DEC_NEED_MORE_DATA;
        info->consumed = std::max(static_cast<int32_t>(run.offset) - kKeptBeforeRun, 0);
    } else {
        info->status = TOLV_MP3DEC_NO_SYNC;
    }
    return info->status;
}
