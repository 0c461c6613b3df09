/*
 * Answers questions about a file by its device path: which file it is, how much room there is for
 * it, how it begins and which tracks it holds. Paths pass through systemPath just as a system call
 * needs them, so the ones kept and handed back stay device paths. A PartialFile spans one write:
 * the constructor picks a temporary name, the caller writes there and calls rename() once the file
 * is whole, and the destructor clears up.
 */
#include "files.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

#include "nuvorel/platform/media/MetaData.h"
#include "nuvorel/platform/storage.h"

namespace {

std::string_view typeOf(const android::sp<android::MetaData>& format) {
    return format ? format->cStringOr(android::kKeyMIMEType, "") : "";
}

}  // namespace

FileStamp FileStamp::of(const std::string& path) {
    struct stat status {};
    // A failed stat gives the default stamp: two such stamps compare equal, yet isSameFileAs
    // denies that they are one file.
    if (stat(nuvorel::platform::systemPath(path.c_str()).c_str(), &status) != 0) return {};
    return {true,
            status.st_dev,
            status.st_ino,
            status.st_mtim,
            static_cast<uint64_t>(status.st_size),
            S_ISDIR(status.st_mode)};
}

PartialFile::PartialFile(std::string final) : final_(std::move(final)) {
    const size_t slash = final_.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = final_.rfind('.');
    // The extension stays last, where it tells the file's kind.
    const size_t extension = dot != std::string::npos && dot > nameStart ? dot : final_.size();
    // Staying in the same folder keeps the rename within one file system. In process 412,
    // "/sdcard/film.mp4" is written as "/sdcard/.film.partial-412.mp4".
    path_.assign(final_, 0, nameStart).append(".");
    path_.append(final_, nameStart, extension - nameStart).append(".partial-").append(std::to_string(getpid()));
    path_.append(final_, extension);
}

PartialFile::~PartialFile() {
    // After a successful rename() this name is gone and the call fails harmlessly.
    unlink(nuvorel::platform::systemPath(path_.c_str()).c_str());
}

bool PartialFile::rename() const {
    return std::rename(nuvorel::platform::systemPath(path_.c_str()).c_str(),
                       nuvorel::platform::systemPath(final_.c_str()).c_str()) == 0;
}

std::optional<uint64_t> freeBytesAt(const std::string& path) {
    std::filesystem::path place = nuvorel::platform::systemPath(path.c_str()).c_str();
    struct statvfs system {};
    // A file yet to be written has no file system of its own, so the search climbs: for
    // "/a/b/c.mp4" with only "/a" present, the third try answers.
    while (statvfs(place.c_str(), &system) != 0) {
        if (!place.has_relative_path()) return std::nullopt;
        place = place.parent_path();
        if (place.empty()) place = ".";
    }
    return uint64_t{system.f_bavail} * system.f_frsize;
}

Head readHead(const std::string& path, std::span<uint8_t> buffer) {
    class Descriptor {
    public:
        explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        ~Descriptor() {
            if (descriptor_ >= 0) close(descriptor_);
        }
        int get() const { return descriptor_; }

    private:
        int descriptor_;
    };

    const Descriptor file(open(nuvorel::platform::systemPath(path.c_str()).c_str(), O_RDONLY | O_CLOEXEC));
    // errno is copied into the result before the descriptor's destructor runs, as close could
    // change it.
    if (file.get() < 0) return {std::nullopt, errno};
    const ssize_t length = read(file.get(), buffer.data(), buffer.size());
    if (length < 0) return {std::nullopt, errno};
    return {static_cast<size_t>(length), 0};
}

MediaFile MediaFile::open(const std::string& path) {
    android::DataSource::RegisterDefaultSniffers();
    const android::sp<android::DataSource> source = android::DataSource::CreateFromURI(path.c_str());
    MediaFile file;
    if (source) file.extractor = android::MediaExtractor::Create(source);
    for (size_t index = 0; file.extractor && index < file.extractor->countTracks(); ++index) {
        const std::string_view type = typeOf(file.extractor->getTrackMetaData(index));
        if (type.starts_with("video/") && !file.video) file.video = index;
        if (type.starts_with("audio/") && !file.audio) file.audio = index;
    }
    return file;
}

std::string MediaFile::codecOf(size_t track) const {
    std::string_view type = typeOf(extractor->getTrackMetaData(track));
    // Without a slash, find gives npos, and adding 1 wraps to 0, so nothing is cut.
    type.remove_prefix(type.find('/') + 1);
    if (type.starts_with("x-")) type.remove_prefix(2);  // a codec without a type of its own
    return std::string(type);
}
