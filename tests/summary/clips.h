// Real files for the summarizers that decode.
#pragma once

#include <gmock/gmock.h>

#include "nuvorel/hw_post_processing.h"
#include "storyboard.h"
#include "summary/storyboards.h"

namespace nuvorel::test {

/// Where the scenes of threeScenes begin, and where it ends.
inline constexpr uint32_t kFirstCut = 12'400;
inline constexpr uint32_t kSecondCut = 27'600;
inline constexpr uint32_t kScenesLength = 40'000;

/// Three textured scenes at 5 frames a second, with a sync frame every `syncInterval` frames whatever they show.
std::string threeScenes(int syncInterval = 10);

/// Matches a piece that starts at most 1.5 s after `cut`.
::testing::Matcher<Piece> startsAfter(uint32_t cut);

/// The 2-D block is there for the test's length.
class WithPostProcessing : public ::testing::Test {
protected:
    ~WithPostProcessing() override { destroyPP(backEnd_); }

private:
    const uint32_t backEnd_ = createPP();
};

/// What a summarizer answered and made.
struct Outcome {
    uint32_t result;
    StoryboardPtr summary;

    Pieces pieces() const { return piecesFrom(summary ? summary->pVideoElements : nullptr); }
};

Outcome autoEdit(Storyboard& input, uint32_t duration, uint32_t mode = 0, bool theme = false);
Outcome summarizeProcedurally(Storyboard& input, uint32_t duration, uint32_t mode = 100);

}  // namespace nuvorel::test
