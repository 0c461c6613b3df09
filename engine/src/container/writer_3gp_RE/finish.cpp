// Streams the moov box to the end of the file, and then fills in the sizes that were not known on the way.
#include <array>

#include "container/failure.h"
#include "container/writer_3gp_RE/header_boxes.h"
#include "container/writer_3gp_RE/sample_description.h"
#include "container/writer_3gp_RE/writer.h"

using namespace nuvorel::container;

namespace {

// A null entry stands for a track that the properties did not ask for.
bool hasSamples(const TrackTables* track) {
    return track != nullptr && track->sampleCount() > 0;
}

// An audio track keeps the default picture size and rotation of 0, so its tkhd shows no picture
// area and has the matrix for 0 degrees.
TrackSummary summarize(const Writer& writer, const TrackTables& track) {
    const writer_properties& properties = writer.properties;
    if (!track.isVideo()) return {false, properties.audioTimeScale, track.duration()};
    return {true, properties.videoTimeScale, track.duration(), pictureSize(properties, properties.resolutionClass),
            writer.rotation};
}

/// Appends what `build(out, arguments...)` lays out.
template <class Build, class... Arguments>
bool put(OutputFile& file, const char* name, Build build, const Arguments&... arguments) {
    // The buffer has a fixed size, so `build` must lay out no more than kLargestHeaderBox bytes.
    uint8_t storage[kLargestHeaderBox] = {};
    BoxBuilder out(storage);
    build(out, arguments...);
    return file.append(out.built()) || fail("writer_3gp: %s Writing failed\n", name);
}

// The size of 0 is a placeholder. The box's content follows in later appends, and patchBoxSize
// stores the real size once its end is known.
void buildOpenHeader(BoxBuilder& out, BoxType type) {
    out.header(type, 0);
}

// Writes the box header from memory and then copies the entries from the table's temporary file.
// The size can be final at once, because the table already knows its length.
bool writeTable(OutputFile& file, SpillTable& table, uint32_t constantSize) {
    const TableFormat& format = table.format();
    const bool isStsz = format.type == BoxType::kStsz;
    // An stsz box whose samples all have one size states that size and the number of entries but
    // lists none. With a constant size of 32 and 100 entries, the fields hold 32 and 100, and the
    // body is left out of the box size too.
    const bool listsEntries = !isStsz || constantSize == 0;

    uint8_t storage[kLargestHeaderBox] = {};
    BoxBuilder out(storage);
    out.header(format.type, format.headerBytes + (listsEntries ? table.bodyBytes() : 0)).zeros(4);
    if (isStsz) out.u32(constantSize);
    out.u32(table.entryCount());
    if (!file.append(out.built())) return fail("writer_3gp: %s size_type Writing failed\n", format.name);
    return !listsEntries || table.copy_temp_table(file);
}

/// One trak box, which remembers where its nested boxes came to lie.
class TrakWriter {
public:
    // Keeps references to the writer and the track, and takes the summary here, so the track must
    // have its final duration by now.
    TrakWriter(Writer& writer, TrackTables& track)
        : writer_(writer), file_(writer.file), track_(track), summary_(summarize(writer, track)) {}

    bool write() { return writeTrak() || fail("writer_3gp: %s trak writing failed\n", track_.name()); }

    // To be called after write has succeeded, as the positions are recorded there. The trak box
    // ends later than the others because udta follows mdia.
    bool patchSizes() {
        return patch("trak", trak_, trakEnd_) && patch("mdia", mdia_, tablesEnd_) && patch("minf", minf_, tablesEnd_) &&
               patch("stbl", stbl_, tablesEnd_);
    }

private:
    bool open(const char* name, BoxType type, uint32_t& start) {
        // Taken before the header is appended, so that it points at the size field that
        // patchBoxSize overwrites.
        start = file_.size();
        return put(file_, name, buildOpenHeader, type);
    }

    bool writeTrak() {
        const bool video = track_.isVideo();
        // The chain fixes the order of the boxes, and the first failure stops it.
        const bool written = open(video ? "trak size_type" : "aud trak size_type", BoxType::kTrak, trak_) &&
                             put(file_, video ? "tkhd" : "aud tkhd", buildTrackHeader, summary_) && writeMdia() &&
                             put(file_, "udta ", buildUserData);
        trakEnd_ = file_.size();
        return written;
    }

    bool writeMdia() {
        return open("mdia size_type", BoxType::kMdia, mdia_) && put(file_, "mdhd", buildMediaHeader, summary_) &&
               put(file_, "hdlr", buildHandler, summary_) && open("minf size_type", BoxType::kMinf, minf_) &&
               put(file_, track_.isVideo() ? "vmhd" : "smhd", buildMediaKindHeader, summary_) &&
               put(file_, "dinf size_type", buildDataInformation) && writeStbl();
    }

    bool writeStbl() {
        if (!open("stbl size_type", BoxType::kStbl, stbl_)) return false;
        // The stsd box is not among the spilled tables, so it is written on its own ahead of them.
        if (!writeStsd(writer_, track_)) return fail("writer_3gp: stsd writing failed\n");
        for (SpillTable& table : track_.tables()) {
            if (!writeTable(file_, table, track_.constantSize())) return false;
        }
        tablesEnd_ = file_.size();
        return true;
    }

    bool patch(const char* box, uint32_t start, uint32_t end) {
        if (file_.patchBoxSize(start, end)) return true;
        WYS_rw_logs("writer_3gp: %s %s size modify failed\n", track_.name(), box);
        return fail("writer_3gp: resize %s failed\n", box);
    }

    Writer& writer_;
    OutputFile& file_;
    TrackTables& track_;
    TrackSummary summary_;
    uint32_t trak_ = 0;
    uint32_t mdia_ = 0;
    uint32_t minf_ = 0;
    uint32_t stbl_ = 0;
    uint32_t tablesEnd_ = 0;  ///< Where stbl, minf and mdia all end.
    uint32_t trakEnd_ = 0;
};

// Lays out moov in two passes: write appends all boxes with open sizes, then the modify calls go
// back and fill those in. Appending has to be over before the first modify call.
class MoovWriter {
public:
    // The end of the file at this moment is both the end of mdat and the start of moov, so nothing
    // may be appended between construction and write.
    explicit MoovWriter(Writer& writer) : file_(writer.file), start_(writer.file.size()) {
        auto next = traks_.begin();
        for (TrackTables* track : writer.tracks()) {
            // Players take a trak without samples for a damaged file.
            if (!hasSamples(track)) continue;
            // The first track with samples gives mvhd its duration. Without such a track the
            // default summary stays, and the duration is 0.
            if (next == traks_.begin()) leadingTrack_ = summarize(writer, *track);
            (next++)->emplace(writer, *track);
        }
    }

    bool write() {
        return put(file_, "moov size_type", buildOpenHeader, BoxType::kMoov) &&
               put(file_, "mvhd", buildMovieHeader, leadingTrack_) && eachTrak(&TrakWriter::write);
    }

    bool modify_mdat_size() {
        return file_.patchBoxSize(kMdatPosition, start_) || fail("writer_3gp: mdat size modify failed\n");
    }

    bool modify_moov_size() {
        // Patching does not change the counted size, so size() is still the end of moov even
        // though mdat has been patched before.
        if (!file_.patchBoxSize(start_, file_.size())) return fail("writer_3gp: moov size modify failed\n");
        return eachTrak(&TrakWriter::patchSizes);
    }

private:
    // Runs one step on the tracks that are there, skips empty places and stops at the first
    // failure.
    bool eachTrak(bool (TrakWriter::*step)()) {
        return std::all_of(traks_.begin(), traks_.end(), [&](auto& trak) { return !trak || (*trak.*step)(); });
    }

    OutputFile& file_;
    uint32_t start_;
    TrackSummary leadingTrack_;
    std::array<std::optional<TrakWriter>, 2> traks_;
};

// Has to come before MoovWriter, which reads the tables' lengths and copies their files.
bool write_close_buf_files(Writer& writer) {
    for (TrackTables* track : writer.tracks()) {
        if (track != nullptr && !track->eachTable(&SpillTable::finish)) return false;
    }
    return true;
}

}  // namespace

uint32_t write_info_RE(writer_info* handle) {
    if (handle == nullptr) return fail("writer_3gp: write_info_RE g_writer_info invalid \n");
    Writer& writer = Writer::of(handle);
    if (!writer.initDone) return fail("Init Writer not done Properly\n");
    for (const TrackTables* track : writer.tracks()) {
        // Asked before any state changes, so after this refusal initDone is still set. The caller
        // can hand over the missing configuration and call again.
        if (hasSamples(track) && !canDescribe(writer, *track)) return 0;
    }

    // From here on there is no second attempt: another call, or a late video configuration, finds
    // the writer no longer initialised.
    writer.initDone = false;
    // An earlier write has failed, so no moov is put behind the samples.
    if (writer.writeFailed) return 0;
    if (!write_close_buf_files(writer)) return fail("writer_3gp: write_close_buf_files failed\n");
    MoovWriter moov(writer);
    if (!moov.write()) return fail("writer_3gp: moov Writing failed\n");
    if (!moov.modify_mdat_size()) return fail("writer_3gp: modify_mdat_size failed\n");
    return moov.modify_moov_size() || fail("writer_3gp: modify_moov_size failed\n");
}
