#include "inspection.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>

#include "files.h"
#include "nuvorel/iKrSbUtil.h"
#include "nuvorel/iKrTrack.h"
#include "nuvorel/platform/storage.h"
#include "nuvorel/wys_util.h"
#include "storyboard.h"

namespace {

using Bytes = std::vector<uint8_t>;
using TrackPtr = std::unique_ptr<iKrTrack, decltype(&iKrTrack::delTrackObject)>;

/// A track keeps the path of its file and takes none longer: cut short, it could name another file.
constexpr size_t kLongestPath = 255;

TrackPtr makeTrack(iKrTrack* track) {
    return {track, iKrTrack::delTrackObject};
}

std::optional<std::string> whyUnreadable(const std::string& path) {
    std::array<uint8_t, 1> byte{};
    const Head head = readHead(path, byte);
    if (head.length) return std::nullopt;
    if (head.error == ENOENT) return "it was not found";
    return std::string("it cannot be read (") + std::strerror(head.error) + ")";
}

bool isSameFile(const std::string& a, const std::string& b) {
    return FileStamp::of(a).isSameFileAs(FileStamp::of(b));
}

/// What the platform finds in a file.
struct Contents {
    bool isMediaFile = false;
    std::optional<std::string> video;  ///< The codec of its first stream of the kind, as the platform names it.
    std::optional<std::string> audio;
};

Contents contentsOf(const std::string& path) {
    const MediaFile file = MediaFile::open(path);
    Contents contents;
    contents.isMediaFile = static_cast<bool>(file.extractor);
    if (file.video) contents.video = file.codecOf(*file.video);
    if (file.audio) contents.audio = file.codecOf(*file.audio);
    return contents;
}

std::string extensionOf(const std::string& path) {
    char extension[16];
    wy_getfile_ext(path.c_str(), extension, sizeof extension);
    return extension;
}

/// Says what a clip's sound is, when the engine will not decode it.
std::string silenceNote(const std::string& codec) {
    // The platform's names for a stream whose codec tag names nothing that it knows.
    if (codec == "none" || codec == "unknown_codec") {
        return "is exported silent: the codec of its sound cannot be told from the file, whose codec tag may be "
               "damaged.";
    }
    return "is exported silent: its sound is " + codec + ", which the engine does not decode.";
}

/// As much of a file as the checks of its headers read.
constexpr size_t kHeaderBytes = 64 << 20;

Bytes readStart(const std::string& path) {
    std::ifstream file(nuvorel::platform::systemPath(path.c_str()).c_str(), std::ios::binary | std::ios::ate);
    Bytes bytes(std::min<size_t>(static_cast<size_t>(std::max<std::streamoff>(file.tellg(), 0)), kHeaderBytes));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return bytes;
}

/// @return whether a file whose first box has this type is an MP4 file.
bool startsAsMp4(std::string_view firstType) {
    constexpr std::string_view kFirstBoxes[] = {"ftyp", "moov", "mdat", "free", "wide", "skip"};
    return std::find(std::begin(kFirstBoxes), std::end(kFirstBoxes), firstType) != std::end(kFirstBoxes);
}

/// The boxes of an MP4 file as they follow one another, each media data box by its header alone, so that its samples
/// are neither read nor searched; of another file, its first 8 bytes. @return none when an MP4 file is not laid out in
/// whole boxes, or holds more than the checks read.
std::optional<Bytes> readBoxesButMedia(const std::string& path) {
    std::ifstream file(nuvorel::platform::systemPath(path.c_str()).c_str(), std::ios::binary | std::ios::ate);
    const auto end = static_cast<uint64_t>(std::max<std::streamoff>(file.tellg(), 0));
    Bytes boxes;
    for (uint64_t at = 0; at < end;) {
        std::array<uint8_t, 16> head{};
        file.seekg(static_cast<std::streamoff>(at));
        file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(std::min<uint64_t>(16, end - at)));
        if (!file && !file.eof()) return std::nullopt;
        file.clear();
        const std::string_view type(reinterpret_cast<const char*>(head.data() + 4), 4);
        if (at == 0 && !startsAsMp4(type)) return Bytes(head.begin(), head.begin() + std::min<uint64_t>(8, end));
        const bool isMedia = type == "mdat";
        uint64_t size = uint64_t{head[0]} << 24 | uint64_t{head[1]} << 16 | uint64_t{head[2]} << 8 | head[3];
        size_t headLength = 8;
        if (size == 1) {  // a 64-bit size follows the type
            size = 0;
            for (size_t i = 8; i < 16; ++i) size = size << 8 | head[i];
            headLength = 16;
        }
        // The media data of a file that is cut short runs to its end, as does a box of size 0.
        if (size == 0 || (isMedia && size > end - at)) size = end - at;
        if (size < headLength || size > end - at) return std::nullopt;
        const uint64_t kept = isMedia ? headLength : size;
        if (boxes.size() + kept > kHeaderBytes) return std::nullopt;
        const size_t from = boxes.size();
        boxes.resize(from + kept);
        file.seekg(static_cast<std::streamoff>(at));
        file.read(reinterpret_cast<char*>(boxes.data() + from), static_cast<std::streamsize>(kept));
        if (!file) return std::nullopt;
        at += size;
    }
    return boxes;
}

/// What the checks of a file's headers look at: its boxes but their samples where it is an MP4 file laid out in whole
/// boxes, else its start.
Bytes readHeaders(const std::string& path) {
    std::optional<Bytes> boxes = readBoxesButMedia(path);
    return boxes ? std::move(*boxes) : readStart(path);
}

uint32_t bigEndian(const Bytes& bytes, size_t at) {
    return at + 4 <= bytes.size() ? uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
                                        uint32_t{bytes[at + 2]} << 8 | bytes[at + 3]
                                  : 0;
}

std::string_view textAt(const Bytes& bytes, size_t at, size_t length) {
    if (at + length > bytes.size()) return {};
    return {reinterpret_cast<const char*>(bytes.data() + at), length};
}

/// @return where `tag` next stands in `bytes` from `from`, or the end.
size_t find(const Bytes& bytes, std::string_view tag, size_t from) {
    const auto at = std::search(bytes.begin() + static_cast<ptrdiff_t>(std::min(from, bytes.size())), bytes.end(),
                                tag.begin(), tag.end());
    return static_cast<size_t>(at - bytes.begin());
}

/// The media header of each track of an MP4 file, by the handler that follows it: "vide" or "soun".
struct MediaHeader {
    std::string_view handler;
    uint32_t timeScale;
    std::string_view sampleEntry;  ///< The codec, as the track's first sample description names it.
};

std::vector<MediaHeader> mediaHeadersOf(const Bytes& bytes) {
    std::vector<MediaHeader> headers;
    if (!startsAsMp4(textAt(bytes, 4, 4))) return headers;
    for (size_t at = find(bytes, "mdhd", 0); at < bytes.size(); at = find(bytes, "mdhd", at + 4)) {
        constexpr size_t kVersion = 4;
        const size_t timeScale = at + (bytes[at + kVersion] == 0 ? 16 : 24);
        const size_t handler = find(bytes, "hdlr", at);
        const size_t descriptions = find(bytes, "stsd", handler);
        headers.push_back(
            {textAt(bytes, handler + 12, 4), bigEndian(bytes, timeScale), textAt(bytes, descriptions + 16, 4)});
    }
    return headers;
}

/// @return the codec ID of a Matroska file's first video track, which names its codec: "V_MPEG4/ISO/AVC".
std::string_view matroskaVideoCodecOf(const Bytes& bytes) {
    constexpr uint8_t kCodecId = 0x86;
    for (size_t at = find(bytes, "V_", 0); at < bytes.size(); at = find(bytes, "V_", at + 2)) {
        // The element's ID and its length, of one byte, stand before it.
        if (at < 2 || bytes[at - 2] != kCodecId || (bytes[at - 1] & 0x80) == 0) continue;
        return textAt(bytes, at, bytes[at - 1] & 0x7f);
    }
    return {};
}

/// @return why the headers of an MP4 file do not let its tracks be played.
std::optional<std::string> whyHeadersDamaged(const Bytes& bytes) {
    for (const MediaHeader& header : mediaHeadersOf(bytes)) {
        if (header.timeScale != 0 || (header.handler != "vide" && header.handler != "soun")) continue;
        return std::string("the media header of its ") + (header.handler == "vide" ? "video" : "sound") +
               " gives a time scale of 0, which times nothing; the file is damaged";
    }
    return std::nullopt;
}

/// @return the codec of the clip's video as its file names it, where the platform knows no codec by that name.
std::string videoCodecNamed(const std::string& path, const std::string& platformsName) {
    if (platformsName != "none" && platformsName != "unknown_codec") return platformsName;
    const Bytes bytes = readStart(path);
    for (const MediaHeader& header : mediaHeadersOf(bytes)) {
        if (header.handler == "vide" && !header.sampleEntry.empty()) return std::string(header.sampleEntry);
    }
    const std::string_view codec = matroskaVideoCodecOf(bytes);
    return codec.empty() ? "of a codec that the file does not name" : std::string(codec);
}

/// Probes the clip as the export's video track does, for what it loses.
std::optional<std::string> whyNotPlayable(const std::string& path, std::vector<std::string>& notes) {
    const TrackPtr track = makeTrack(iKrTrack::getVideoTrackObject());
    if (!track) return "it cannot be probed: memory ran out";
    KrMediaInfo info{};
    switch (const uint32_t result = track->getMediaProperties(path.c_str(), &info)) {
        case nuvorel::kSuccess: break;
        case nuvorel::kProtectedContent: return "it is protected";
        case nuvorel::kMissingResource: return "it is not a media file";
        case nuvorel::kNoUsableStream: {
            const Contents contents = contentsOf(path);
            if (contents.isMediaFile && !contents.video && !contents.audio) return "it has neither video nor sound";
            // Else the engine went by the name's extension.
            const std::string extension = extensionOf(path);
            if (extension.empty()) return "it has no extension, by which the engine would know its container";
            return "it is in a container that the engine does not read (." + extension + ")";
        }
        default: return "it cannot be probed (result " + std::to_string(result) + ")";
    }

    const Contents contents = contentsOf(path);
    if (info.video.codecType == KR_VIDEO_CODEC_INVALID) {
        if (!contents.video) return "it has no video";
        return "its video is " + videoCodecNamed(path, *contents.video) + ", a codec that the engine does not decode";
    }
    if (info.audio.codecType == KR_AUDIO_CODEC_INVALID && contents.audio) notes.push_back(silenceNote(*contents.audio));
    return std::nullopt;
}

/// What a window that ends at `end`, after the clip's picture, shows at its end.
std::string whatEndsFirst(uint32_t end, const ClipLength& length) {
    const uint32_t picture = length.length;
    if (length.cutShort) {
        return "ends at " + seconds(picture) + ", where its file is cut short, and its window with it, " +
               seconds(end - picture) + " before the end asked for.";
    }
    // The sound goes on as far as it lasts, whatever the picture does. Less than 50 ms apart, the two end together.
    constexpr uint32_t kTogether = 50;
    const uint32_t sound = length.sound.value_or(picture);
    if (sound + kTogether >= end) {
        return "shows its last picture for the last " + seconds(end - picture) +
               " of its window, which ends after its picture; its sound plays on.";
    }
    if (sound <= picture + kTogether) {
        return "shows its last picture in silence for the last " + seconds(end - std::min(picture, sound)) +
               " of its window, which ends after the clip.";
    }
    return "shows its last picture for the last " + seconds(end - picture) +
           " of its window, which ends after the clip, and is silent for the last " + seconds(end - sound) + ".";
}

/// Tells from its first bytes why the engine takes no picture from a photograph.
std::string whyNotDecoded(const std::string& path) {
    std::array<uint8_t, 26> head{};
    const std::optional<size_t> length = readHead(path, head).length;
    if (length == 0) return "it is empty";

    constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    constexpr size_t kColourType = 25;  // in the header chunk, which comes first
    if (length == head.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), head.begin())) {
        constexpr uint8_t kPalette = 3;
        const uint8_t colourType = head[kColourType];
        if (colourType == kPalette || (colourType & 2) == 0) {
            return std::string("it is a ") + (colourType == kPalette ? "palette" : "grey") +
                   " PNG, which the engine does not take; save it in RGB colour";
        }
        return "it cannot be decoded as a PNG; it may be damaged, or larger than about 3 megapixels";
    }
    return "it cannot be decoded as a JPEG or a PNG; it may be damaged";
}

/// Decodes the photograph as the export's still-image track does.
std::optional<std::string> whyNoPicture(const std::string& path, const VT_file_properties& request) {
    const TrackPtr track = makeTrack(iKrTrack::getImageTrackObject());
    if (!track) return "it cannot be decoded: memory ran out";
    bool decoded = track->setImageOutputProperties(request.outputWidth, request.outputHeight) == nuvorel::kSuccess &&
                   track->init(path.c_str()) == nuvorel::kSuccess;
    if (decoded) {
        void* frame = nullptr;
        uint32_t time = 0;
        uint32_t size = 0;
        uint32_t result = track->decodeAFrame(&frame, &time, &size);
        while (result == nuvorel::kFormatChanged) {
            track->setSeekMode(EXACT_FRAME, 0);
            result = track->decodeAFrame(&frame, &time, &size);
        }
        decoded = result == nuvorel::kSuccess && frame != nullptr &&
                  size >= uint64_t{request.outputWidth} * request.outputHeight * 3 / 2;
        if (frame != nullptr) track->releaseDecodedBuffer(frame);
        track->deInit();
    }
    return decoded ? std::nullopt : std::optional(whyNotDecoded(path));
}

/// The checks of one clip on its own. `notes` receives what it loses.
std::optional<std::string> whyUnusable(const Clip& clip, const Options& options, std::vector<std::string>& notes) {
    const std::string& path = clip.path;
    const bool soundScene = options.request.soundScene == 1;
    if (path.size() > kLongestPath) return "its path is longer than " + std::to_string(kLongestPath) + " characters";
    if (std::optional<std::string> problem = whyUnreadable(path)) return problem;
    if (isSameFile(path, options.output)) return "it is also the output; name another file with -o";

    if (isStill(path)) {
        if (!soundScene) {
            return "it is a photograph, and photographs give frames only with --sound-scene, where every clip must be "
                   "one";
        }
        const std::string recording = path + ".wav";
        if (isSameFile(recording, options.output)) {
            return "its recording, " + recording + ", is also the output; name another file with -o";
        }
        return whyNoPicture(path, options.request);
    }
    if (soundScene) return "it is not a photograph, and --sound-scene takes only photographs; leave one of them out";

    if (std::optional<std::string> problem = whyHeadersDamaged(readHeaders(path))) return problem;
    if (std::optional<std::string> problem = whyNotPlayable(path, notes)) return problem;
    const ClipLength length = lengthOf(path);
    if (clip.start >= length.length) {
        return "its window starts at " + seconds(clip.start) + ", but the clip ends at " + seconds(length.length) +
               "; start it before that";
    }
    if (clip.end && *clip.end > length.length) notes.push_back(whatEndsFirst(*clip.end, length));
    return std::nullopt;
}

/// Opens and decodes the sound that the export takes for the clip, as far as the window's start.
std::optional<std::string> whySilent(const Clip& clip, bool soundScene) {
    const std::string source = soundScene ? clip.path + ".wav" : clip.path;
    const TrackPtr track = makeTrack(iKrTrack::getAudioTrackObject());
    if (!track) return std::nullopt;
    KrMediaInfo info{};
    info.audio.codecType = KR_AUDIO_CODEC_INVALID;
    track->getMediaProperties(source.c_str(), &info);
    if (info.audio.codecType == KR_AUDIO_CODEC_INVALID) return std::nullopt;  // exported silent, as the note said
    if (track->init(source.c_str()) != nuvorel::kSuccess ||
        (clip.start != 0 && track->setSeekMode(EXACT_FRAME, clip.start) != nuvorel::kSuccess)) {
        return "its sound cannot be opened";
    }
    uint32_t result = nuvorel::kFormatChanged;
    uint32_t time = 0;
    while (result == nuvorel::kFormatChanged || (result == nuvorel::kSuccess && time < clip.start)) {
        void* block = nullptr;
        uint32_t size = 0;
        result = track->decodeAFrame(&block, &time, &size);
        if (block != nullptr) track->releaseDecodedBuffer(block);
    }
    track->deInit();
    if (result == nuvorel::kSuccess || result == nuvorel::kEndOfStream) return std::nullopt;
    return "its sound cannot be decoded";
}

std::optional<std::string> whyNotOpened(const Clip& clip, const Options& options) {
    const bool still = isStill(clip.path);
    const TrackPtr track = makeTrack(still ? iKrTrack::getImageTrackObject() : iKrTrack::getVideoTrackObject());
    if (!track) return std::nullopt;
    if (still) track->setImageOutputProperties(options.request.outputWidth, options.request.outputHeight);
    if (track->init(clip.path.c_str()) != nuvorel::kSuccess) return "it cannot be opened";
    track->deInit();
    return std::nullopt;
}

}  // namespace

std::string seconds(uint32_t milliseconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f s", milliseconds / 1000.0);
    return text;
}

std::string nameOf(const Options& options, size_t clip) {
    return "clip " + std::to_string(clip + 1) + ", " + options.clips[clip].path;
}

Inspection inspect(const Options& options) {
    Inspection inspection;
    for (size_t index = 0; index < options.clips.size(); ++index) {
        std::vector<std::string> notes;
        if (std::optional<std::string> problem = whyUnusable(options.clips[index], options, notes)) {
            inspection.fault = Fault{index, std::move(*problem)};
            return inspection;
        }
        for (const std::string& note : notes) inspection.notes.push_back(nameOf(options, index) + " " + note);
    }
    return inspection;
}

std::optional<Fault> findFailedClip(const Options& options, uint32_t result) {
    for (size_t index = 0; index < options.clips.size(); ++index) {
        const Clip& clip = options.clips[index];
        std::optional<std::string> problem;
        switch (result) {
            case nuvorel::kNoUsableStream:
            case nuvorel::kCodecNotCreated: problem = whySilent(clip, options.request.soundScene == 1); break;
            case nuvorel::kClipNotOpened: problem = whyNotOpened(clip, options); break;
            default: return std::nullopt;
        }
        if (problem) return Fault{index, std::move(*problem)};
    }
    return std::nullopt;
}

uint32_t filmLengthOf(const std::string& path) {
    KrMediaInfo info{};
    if (iKrSbUtil* utility = iKrSbUtil::getObject()) {
        if (utility->getFileInfo(path.c_str(), &info) != nuvorel::kSuccess) info = {};
        iKrSbUtil::delObject(utility);
    }
    return info.video.duration;
}
