/*
 * Chooses the stsd box of a track by its codec and the application's ID. canDescribe is asked
 * before the file is finished, and writeStsd later makes the same choice through applicationStsd,
 * so the two agree. A box from the application is appended as it came; otherwise buildStsd lays
 * one out in scratch memory.
 */
#include "container/writer_3gp_RE/sample_description.h"

#include "container/application.h"
#include "container/failure.h"
#include "container/writer_3gp_RE/sample_entries.h"

namespace nuvorel::container {
namespace {

rw_codec_type codecOf(const Writer& writer, const TrackTables& track) {
    return track.isVideo() ? writer.properties.videoCodec : writer.properties.audioCodec;
}

/// @return the box, empty when it was not handed over; nothing when the application does not bring this codec's box.
std::optional<std::span<const uint8_t>> applicationStsd(const Writer& writer, rw_codec_type codec) {
    const bool passesThrough = writer.applicationId == kPassThroughApplication;
    if (codec == RW_CODEC_MPEG4 && passesThrough) return writer.streams.mp4v_stsd.span();
    if ((codec == RW_CODEC_AAC && passesThrough) ||
        (codec == RW_CODEC_QCELP && bringsQcelpStsd(writer.applicationId))) {
        return std::span(writer.properties.audioStsd, writer.properties.audioStsdSize);
    }
    return std::nullopt;
}

void buildStsd(BoxBuilder& out, const Writer& writer, rw_codec_type codec) {
    const writer_properties& properties = writer.properties;
    switch (codec) {
        case RW_CODEC_H263: return buildH263Stsd(out, properties);
        case RW_CODEC_MPEG4: return buildMpeg4Stsd(out, properties, writer.streams.vol.span());
        // Reads the optional without a test, so canDescribe must have accepted the track.
        case RW_CODEC_H264: return buildH264Stsd(out, properties, *writer.streams.h264);
        case RW_CODEC_AMR_NB: return buildAmrStsd(out, properties);
        case RW_CODEC_AAC: return buildAacStsd(out, properties, writer.aac);
        // Only QCELP is left here, as checkTracks let no other codec through.
        default: return buildQcelpStsd(out, properties, writer.qcelp, writer.streams.qcelpRates);
    }
}

// The codec only decides the wording of the failure message.
bool append(OutputFile& file, rw_codec_type codec, std::span<const uint8_t> stsd) {
    if (file.append(stsd)) return true;
    const char* piece = "stsd";
    if (codec == RW_CODEC_AAC) piece = "aac_stsd";
    if (codec == RW_CODEC_QCELP) piece = "QCELP aac_stsd";
    if (codec == RW_CODEC_H263 || codec == RW_CODEC_AMR_NB) piece = "h263_spec";
    return fail("writer_3gp: %s alone Writing failed\n", piece);
}

}  // namespace

bool canDescribe(const Writer& writer, const TrackTables& track) {
    const rw_codec_type codec = codecOf(writer, track);
    // An application that brings its own box must have handed it over, and ours is no substitute.
    // Otherwise only H.264 can lack something: its parameter sets.
    if (const auto own = applicationStsd(writer, codec)) return !own->empty();
    return codec != RW_CODEC_H264 || writer.streams.h264.has_value();
}

bool writeStsd(Writer& writer, const TrackTables& track) {
    const rw_codec_type codec = codecOf(writer, track);
    if (const auto own = applicationStsd(writer, codec)) return append(writer.file, codec, *own);

    // The VOL is the one part without a small fixed limit, so its length is added for a video
    // track. It can reach 2^27 bytes, which is too much for the stack.
    auto scratch = HeapArray<uint8_t>::zeroed(kLargestFixedStsd + (track.isVideo() ? writer.streams.vol.size() : 0));
    if (!scratch) return fail(track.isVideo() ? "\n bitBuf  NULL  " : "writer_3gp: write_audio_stsdRWMalloc FAIL \n");
    BoxBuilder out(scratch.span());
    buildStsd(out, writer, codec);
    return append(writer.file, codec, out.built());
}

}  // namespace nuvorel::container
