#pragma once
// Levels shared as codes and links: made from a level, and added to the user's levels from a
// code or link someone sent.

#include <string>
#include <string_view>

#include "Data/LevelData.h"

namespace Quorvel {

class LevelSharing {
public:
    /// The name a shared level gets when the name it carries cannot be a file name.
    static constexpr const char* FALLBACK_NAME = "Shared Level";
    /// Most numbered names tried ("NAME 2", "NAME 3", ...) before giving up.
    static constexpr int MAX_NAME_NUMBER = 9999;

    /// What links start with: the build's QUORVEL_SHARE_BASE, else the page the game runs in,
    /// else empty (the link is then its "#level=CODE" part alone).
    static std::string ShareBase();
    /// The link of a level: ShareBase(), "#level=", its code.
    static std::string LinkFor(const LevelData& level);

    /// Decodes a code or link and adds its level to the user's levels folder, under the name it
    /// carries, or that name with a number when a level of that name (in any letter case) exists.
    /// The same level already there is not written again. Returns the level's name in `name`;
    /// false with the reason in `error`, and nothing written.
    static bool AddToUserLevels(std::string_view codeOrLink, std::string& name, std::string& error);

    /// Asks the game screens to start the level of this name when the game scene next starts.
    static void RequestStart(std::string levelName);
    /// The level asked for (empty when none), and the request is gone.
    static std::string TakeStartRequest();
};

}  // namespace Quorvel
