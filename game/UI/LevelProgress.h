#pragma once
// The player's progress through the catalogue, kept in the preferences store: one key per cleared
// level ("Cleared_" followed by the level's name, 1 once cleared) and the name of the furthest
// level reached ("FurthestLevelName"). Names, not places, are stored, so adding levels to the
// catalogue keeps what was cleared.

#include <string>
#include <vector>

namespace Quorvel {

class LevelData;

/// Reads and records which levels were cleared and how far the player got.
class LevelProgress {
public:
    /// Prefix of the per-level key: "Cleared_Level7" = 1 once Level7 was cleared.
    static constexpr const char* CLEARED_KEY_PREFIX = "Cleared_";
    /// Key of the name of the furthest level reached.
    static constexpr const char* FURTHEST_KEY = "FurthestLevelName";

    /// The preferences key that records whether the level of that name was cleared.
    static std::string ClearedKey(const std::string& levelName);
    /// Whether the level of that name was cleared.
    static bool IsCleared(const std::string& levelName);
    /// Catalogue index of the furthest level reached: the stored name's place, 0 when none is
    /// stored or the name is no longer in the catalogue.
    static int FurthestIndex(const std::vector<LevelData>& levels);
    /// How many catalogue levels were cleared.
    static int ClearedCount(const std::vector<LevelData>& levels);

    /// A level was started: it is reached. Saves the store when something changed.
    static void RecordReached(const std::vector<LevelData>& levels, int index);
    /// A level was cleared: it is marked, and the one after it is reached (the last one reaches
    /// nothing beyond itself). Saves the store.
    static void RecordCleared(const std::vector<LevelData>& levels, int index);
};

}  // namespace Quorvel
