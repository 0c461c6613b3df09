/*
 * Builds the linked storyboard that an application would pass in, and checks the pieces of a
 * summary. The lists hold raw pointers into deques that the Storyboard owns; appending to a deque
 * does not move its elements, so the pointers last as long as the Storyboard.
 */
#include "storyboard.h"

#include <gmock/gmock.h>

namespace nuvorel::test {
namespace {

template <class Node>
Node& link(Node*& head, Node& node) {
    // Points at head or at a next field alike, so an empty list needs no case of its own. The
    // node's own next must be null, or the list would not end there.
    Node** end = &head;
    while (*end != nullptr) end = &(*end)->next;
    return *(*end = &node);
}

}  // namespace

uint32_t checkedLength(const Pieces& pieces, uint32_t group, uint32_t start, uint32_t end) {
    uint32_t total = 0;
    for (const Piece& piece : pieces) {
        if (piece.group != group) continue;
        EXPECT_TRUE(start <= piece.start && piece.start < piece.end && piece.end <= end)
            << piece << " is not within " << start << '-' << end;
        // The next piece of the group may not begin before this one ends: after 30000-35000, one
        // at 35000 passes and one at 34999 fails.
        start = piece.end;
        total += piece.end - piece.start;
    }
    return total;
}

sElement& Storyboard::add(uint32_t type, const std::string& path, uint32_t start, uint32_t end) {
    sElement& item = append(pVideoElements, path, start, end);
    item.ElementType = type;
    item.transgroupID = num_elements++;
    return item;
}

sElement& Storyboard::addMusic(const std::string& path, uint32_t start, uint32_t end) {
    ++num_track2_AEffectElement;
    return append(pTrack2_AEffectElements, path, start, end);
}

void Storyboard::addNarration(uint32_t start, uint32_t end) {
    ++num_track0_AEffectElement;
    // Narration from 4000 to 9000 plays 0 to 5000 of its own sound.
    sElement& item = append(pTrack0_AEffectElements, "narration", 0, end - start);
    item.start_time_in_storyboard = start;
    item.end_time_in_storyboard = end;
}

void Storyboard::addEdit(sElement& item, uint32_t type, uint32_t effect, uint32_t seconds) {
    if (item.psEditList == nullptr) item.psEditList = &lists_.emplace_back();
    ++item.psEditList->No_of_operations;
    link(item.psEditList->first, operations_.emplace_back(sEditOperation{type, effect, 99, seconds, nullptr, 80}));
}

sElement& Storyboard::append(sElement*& head, const std::string& path, uint32_t start, uint32_t end) {
    sElement& item = link(head, items_.emplace_back());
    item.pcInpFileName = keep(path);
    item.Start_time = start;
    item.End_time = end;
    return item;
}

}  // namespace nuvorel::test
