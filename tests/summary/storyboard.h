#pragma once

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "nuvorel/storyboard.h"

namespace nuvorel::test {

/// A chunk or an item of a summary: which input it is from, and which part of that.
struct Piece {
    uint32_t group;
    uint32_t start;
    uint32_t end;

    bool operator==(const Piece&) const = default;

    friend std::ostream& operator<<(std::ostream& out, const Piece& piece) {
        return out << piece.group << ": " << piece.start << '-' << piece.end;
    }
};

using Pieces = std::vector<Piece>;

template <class Node>
Pieces piecesFrom(const Node* node) {
    Pieces pieces;
    for (; node != nullptr; node = node->next) pieces.push_back({node->transgroupID, node->Start_time, node->End_time});
    return pieces;
}

/// Fails the test unless the pieces of `group` lie inside the clip, in order and without overlap.
/// @return their length in all.
uint32_t checkedLength(const Pieces& pieces, uint32_t group, uint32_t start, uint32_t end);

/// An application's storyboard. Videos and stills get the group ids 0, 1, 2 and so on.
class Storyboard : public structTranscodeElement {
public:
    Storyboard() : structTranscodeElement{} {}
    Storyboard(const Storyboard&) = delete;

    sElement& add(uint32_t type, const std::string& path, uint32_t start, uint32_t end);
    sElement& addMusic(const std::string& path, uint32_t start, uint32_t end);
    /// In storyboard time.
    void addNarration(uint32_t start, uint32_t end);
    void addEdit(sElement& item, uint32_t type, uint32_t effect, uint32_t seconds = 0);
    char* keep(const std::string& text) { return strings_.emplace_back(text).data(); }

private:
    sElement& append(sElement*& head, const std::string& path, uint32_t start, uint32_t end);

    std::deque<sElement> items_;
    std::deque<sEditList> lists_;
    std::deque<sEditOperation> operations_;
    std::deque<std::string> strings_;
};

}  // namespace nuvorel::test
