#include "Game/ColorMismatches.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "Game/PigController.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"

namespace Quorvel {

namespace {

struct Tally {
    Engine::Color color;
    std::int64_t blocks = 0;
    std::int64_t bullets = 0;
};

Tally& TallyOf(std::vector<Tally>& tallies, Engine::Color color) {
    auto it = std::find_if(tallies.begin(), tallies.end(), [&](const Tally& t) { return t.color == color; });
    if (it != tallies.end()) return *it;
    tallies.push_back({color, 0, 0});
    return tallies.back();
}

// Typed ammo is any 32-bit number, so a color's sum may leave the 32-bit range: it is held at the end.
std::int32_t Saturate(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::vector<ColorMismatch> FindColorMismatches(const Engine::Node& blockContainer,
                                               const Engine::Node& deckContainer) {
    // Blocks first: their colors lead the list in order of first appearance, then the pigs' own.
    std::vector<Tally> tallies;
    for (const Engine::Node* block : blockContainer.GetChildren()) {
        if (!block->IsActiveSelf()) continue;
        if (const auto* renderer = block->GetComponentInChildren<Engine::MeshRenderer>())
            ++TallyOf(tallies, renderer->GetColor()).blocks;
    }
    for (const Engine::Node* child : deckContainer.GetChildren()) {
        if (!child->IsActiveSelf()) continue;
        const auto* pig = child->GetComponent<PigController>();
        if (!pig) continue;
        if (const auto* renderer = child->GetComponentInChildren<Engine::MeshRenderer>())
            TallyOf(tallies, renderer->GetColor()).bullets += pig->ammo;
    }

    std::vector<ColorMismatch> mismatches;
    for (const Tally& tally : tallies)
        if (tally.blocks != tally.bullets)
            mismatches.push_back({tally.color, Saturate(tally.blocks), Saturate(tally.bullets)});
    return mismatches;
}

}  // namespace Quorvel
