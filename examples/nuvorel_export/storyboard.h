#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nuvorel/storyboard.h"
#include "options.h"

/// @return whether the file's name makes it a photograph.
bool isStill(const std::string& path);

/// How long a clip is: where its samples end, by its sample table or index, and not by its header, which may claim
/// more. The one measure of a clip that the checks, the notes and the whole-clip window go by. In milliseconds.
struct ClipLength {
    uint32_t length = 0;            ///< Of its picture: its first video stream, or its first sound without one.
    std::optional<uint32_t> sound;  ///< Of its first sound, beside a picture.
    bool cutShort = false;          ///< The file ends before the last samples that its table lists, so that the
                                    ///< export stops where it ends rather than holding its last picture.
};

/// For a photograph, its recording's. The length is a default for a file that cannot be measured, which the export
/// will then refuse.
ClipLength lengthOf(const std::string& path);

/// Owns a storyboard and all that it points to.
class Storyboard {
public:
    explicit Storyboard(std::vector<Clip> clips);
    Storyboard(const Storyboard&) = delete;
    Storyboard& operator=(const Storyboard&) = delete;

    structTranscodeElement& record() { return record_; }

private:
    std::vector<Clip> clips_;
    std::vector<sElement> elements_;
    structTranscodeElement record_{};
};
