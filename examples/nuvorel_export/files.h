#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "nuvorel/platform/media/MediaExtractor.h"

/// Which file a path names, so that one file can be told from another, or one written anew from the one before.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    uint64_t size = 0;  ///< In bytes.
    bool isFolder = false;

    /// Of the file that the device path names, as the platform maps it.
    static FileStamp of(const std::string& path);

    bool isSameFileAs(const FileStamp& other) const {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
    bool operator==(const FileStamp& other) const {
        return exists == other.exists && device == other.device && inode == other.inode &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

/// A name beside a file's, under which that file is written until it is whole. What is left under it goes with it.
class PartialFile {
public:
    explicit PartialFile(std::string final);
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;
    ~PartialFile();

    /// The device path to write.
    const std::string& path() const { return path_; }
    /// Gives the file its final name, in place of any file of that name. @return false, with errno set, when it fails.
    bool rename() const;

private:
    std::string final_;
    std::string path_;
};

/// @return the bytes free to the user on the file system that holds the device path, or its folder when it does not
/// exist; nothing when that cannot be told.
std::optional<uint64_t> freeBytesAt(const std::string& path);

/// What reading the start of a file gave.
struct Head {
    std::optional<size_t> length;  ///< Of what was read into the buffer; nothing when the file did not open or read.
    int error = 0;                 ///< The errno of that failure.
};

/// Reads the first `buffer.size()` bytes, or fewer, of the file that the device path names.
Head readHead(const std::string& path, std::span<uint8_t> buffer);

/// A media file as the platform's extractor reads it, with the first stream of each kind, which the engine takes.
struct MediaFile {
    android::sp<android::MediaExtractor> extractor;  ///< Null when the file is no media file that the platform reads.
    std::optional<size_t> video;
    std::optional<size_t> audio;

    static MediaFile open(const std::string& path);

    /// @return the codec of the track, as the platform names it without its kind: "avc", "mp4a-latm".
    std::string codecOf(size_t track) const;
};
