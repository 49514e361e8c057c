#pragma once
// One cube of the level picture: its color code, whether a bullet is on its way to it, and the
// pop that removes it once that bullet has arrived.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Routine.h"

namespace Quorvel {

/// Behaviour of a block, cloned from the block template by level setup or the editor stage.
class BlockController : public Engine::Behaviour {
public:
    std::int32_t colorCode = 0;  ///< color code; 0 empty, k >= 1 palette entry k - 1
    bool isReserved = false;     ///< a shooter has fired at this block; never cleared
    bool isDying = false;        ///< a bullet has hit this block; never cleared
    /// Fallback colors by color code when the level's palette has none (index 0 unused).
    /// The built-in colors of codes 0 to 4 (white, pink, blue, green, yellow).
    static std::vector<Engine::Color> DefaultBlockColors() {
        return {
            Engine::Color{1.0f, 1.0f, 1.0f, 1.0f},
            Engine::Color{1.0f, 0.4f, 0.7f, 1.0f},
            Engine::Color{0.2f, 0.6f, 1.0f, 1.0f},
            Engine::Color{0.0f, 1.0f, 0.0f, 1.0f},
            Engine::Color{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f},
        };
    }

    std::vector<Engine::Color> blockColors = DefaultBlockColors();

    /// Colors the block's color renderer: forcedColor, else blockColors[colorCode], else unchanged.
    void Init(std::optional<Engine::Color> forcedColor = std::nullopt);
    /// A bullet arrived: leaves activeBlocks, asks for the win check and pops. Idempotent.
    void DestroyBlock();
    /// Frame routine: grow to 1.2x over 0.1 s, shrink to zero over 0.2 s, destroy the node.
    Engine::Routine PopAndDestroy();
};

}  // namespace Quorvel
