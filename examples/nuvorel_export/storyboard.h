#pragma once

#include <string>
#include <vector>

#include "nuvorel/storyboard.h"
#include "options.h"

/// @return whether the file's name makes it a photograph.
bool isStill(const std::string& path);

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
