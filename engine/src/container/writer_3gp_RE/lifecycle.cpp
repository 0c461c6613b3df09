// Opening a writer's files, and giving them up again.
#include "container/failure.h"
#include "container/writer_3gp_RE/box_builder.h"
#include "container/writer_3gp_RE/writer.h"

using namespace nuvorel;
using namespace nuvorel::container;

namespace {

bool isAudioCodec(rw_codec_type codec) {
    return codec == RW_CODEC_AMR_NB || codec == RW_CODEC_AAC || codec == RW_CODEC_QCELP;
}

bool isVideoCodec(rw_codec_type codec) {
    return codec == RW_CODEC_MPEG4 || codec == RW_CODEC_H263 || codec == RW_CODEC_H264;
}

// The codec of an absent track is not looked at. Later code relies on this check, as buildStsd
// takes a codec it does not list for QCELP.
bool checkTracks(const writer_properties& properties) {
    if (!properties.audioPresent && !properties.videoPresent) {
        return fail("Both Audio Video frames are zero hence no file creation\n");
    }
    if (properties.audioPresent && !isAudioCodec(properties.audioCodec)) return fail("No Valid audio codec type\n");
    if (properties.videoPresent && !isVideoCodec(properties.videoCodec)) return fail("No Valid video codec type\n");
    return true;
}

// Allocates a track's tables before it creates their files. After a failure the tables made so far
// stay with the writer until clean_up_writer_RE removes them.
bool createTracks(Writer& writer) {
    if (writer.properties.videoPresent) writer.video.emplace(TrackKind::kVideo, writer.temporaryPrefix);
    if (writer.properties.audioPresent) writer.audio.emplace(TrackKind::kAudio, writer.temporaryPrefix);
    for (TrackTables* track : writer.tracks()) {
        if (track == nullptr) continue;
        if (!track->eachTable(&SpillTable::allocate)) {
            return fail("writer_3gp:init_%s_writer FAILED FAILED \n", track->name());
        }
        if (!track->eachTable(&SpillTable::createFile)) return false;
    }
    return true;
}

// Writes the major brand, which is repeated as the first compatible brand, and then the older
// brand that the file also conforms to. A 3g2 file thus lists 3g2c and 3gp5, any other 3gp5 and
// isom.
bool write_ftyp(OutputFile& file, bool is3g2) {
    constexpr uint32_t kMinorVersion = 0;
    const uint32_t brand = is3g2 ? fourcc("3g2c") : fourcc("3gp5");
    const uint32_t baseBrand = is3g2 ? fourcc("3gp5") : fourcc("isom");
    // Ties the length of ftyp to kMdatPosition, where the size of mdat is patched at the end.
    uint8_t storage[kMdatPosition];
    BoxBuilder(storage).header(BoxType::kFtyp, sizeof storage).u32(brand).u32(kMinorVersion).u32(brand).u32(baseBrand);
    return file.append(storage) || fail("writer_3gp: ftyp Writing failed\n");
}

// The samples are appended straight after this header. Its size stays 0 until write_info_RE knows
// where they end.
bool writeMdatHeader(OutputFile& file) {
    uint8_t storage[kBoxHeaderBytes];
    BoxBuilder(storage).header(BoxType::kMdat, 0);
    return file.append(storage) || fail("writer_3gp: mdat Writing failed\n");
}

bool createOutput(OutputFile& file, const char* path) {
    if (!file.open(path)) return fail("writer_3gp:File not opened\n");
    if (!write_ftyp(file, rw_wrap_Strstr(path, ".3g2") != nullptr)) {
        return fail("writer_3gp:ftyp writing FAILED FAILED \n");
    }
    return writeMdatHeader(file) || fail("writer_3gp:mdat writing FAILED FAILED \n");
}

}  // namespace

uint32_t init_writer_RE(const char* path, const writer_properties* properties, writer_info* handle) {
    if (path == nullptr || properties == nullptr || handle == nullptr) return 0;
    // applicationStsd later makes a span of this many bytes over audioStsd, so a larger value must
    // not get in.
    if (properties->audioStsdSize > kRwStsdBytes) return 0;
    // Lets a handle be used for another file. It also drops the stored video configuration, so
    // that has to be handed over after this call.
    clean_up_writer_RE(handle);

    Writer& writer = Writer::of(handle);
    rw_wrap_InitRWWriterMutex_RE(&writer.mutex);
    // Copied before createTracks, which reads the properties from the writer.
    writer.properties = *properties;
    writer.videoTimeScale = properties->videoTimeScale;
    writer.audioTimeScale = properties->audioTimeScale;
    // The first step that fails ends the chain. What it had opened by then stays until the next
    // clean-up.
    writer.initDone =
        writer.mutex != nullptr && checkTracks(*properties) && createTracks(writer) && createOutput(writer.file, path);
    return writer.initDone;
}

uint32_t close_and_delete_temp_files_RE(writer_info* handle) {
    if (handle == nullptr) return 0;
    bool removed = true;
    for (TrackTables* track : Writer::of(handle).tracks()) {
        if (track == nullptr) continue;
        // The call stands before `removed`, so that one failure does not keep the remaining files
        // from being closed and removed.
        for (SpillTable& table : track->tables()) removed = table.closeAndRemoveFile() && removed;
    }
    return removed;
}

// The temporary files go first, while the tables that know them still exist; only then are the
// tracks reset. Properties, temporary prefix, slot, aac and qcelp are kept.
uint32_t clean_up_writer_RE(writer_info* handle) {
    if (handle == nullptr) return 0;
    Writer& writer = Writer::of(handle);
    const bool closed = writer.file.close();
    const bool removed = close_and_delete_temp_files_RE(handle);
    rw_wrap_DinitRWWriterMutex_RE(&writer.mutex);
    writer.video.reset();
    writer.audio.reset();
    writer.streams = {};
    writer.initDone = false;
    writer.writeFailed = false;
    return closed && removed;
}

uint32_t dinit_writer_RE(writer_info* handle) {
    if (handle == nullptr) return fail("writer_3gp: dinit_writer_RE g_writer_info invalid \n");
    // Closed here to learn the result of this step alone. The clean-up closes again, which does no
    // harm to a closed file, and a temporary file that could not be removed is not reported.
    const bool closed = Writer::of(handle).file.close();
    clean_up_writer_RE(handle);
    return closed || fail("writer_3gp: dinit writer File Close FAILED \n");
}
