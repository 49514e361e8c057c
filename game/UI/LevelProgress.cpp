/*
 * Reads and writes progress as level names in the preferences and turns them into catalogue
 * positions on demand. Both record methods go through Reach(), which moves the furthest level only
 * forward and leaves saving to its caller.
 */
#include "UI/LevelProgress.h"

#include "Data/LevelData.h"
#include "engine/Prefs.h"

namespace Quorvel {

namespace {

bool InCatalogue(const std::vector<LevelData>& levels, int index) {
    return index >= 0 && index < static_cast<int>(levels.size());
}

/// Stores `index` as the furthest level when it lies beyond the one stored; true when it did.
bool Reach(const std::vector<LevelData>& levels, int index) {
    if (!InCatalogue(levels, index)) return false;
    const bool stored = Engine::Prefs::HasKey(LevelProgress::FURTHEST_KEY);
    // FurthestIndex() returns 0 both for the first level and for no stored name. Without the
    // HasKey test, reaching level 0 on an empty store would fail on 0 >= 0 and its name would
    // never be written.
    if (stored && LevelProgress::FurthestIndex(levels) >= index) return false;
    Engine::Prefs::SetString(LevelProgress::FURTHEST_KEY, levels[static_cast<std::size_t>(index)].levelName);
    return true;
}

}  // namespace

std::string LevelProgress::ClearedKey(const std::string& levelName) { return CLEARED_KEY_PREFIX + levelName; }

bool LevelProgress::IsCleared(const std::string& levelName) {
    return Engine::Prefs::GetInt(ClearedKey(levelName), 0) != 0;
}

int LevelProgress::FurthestIndex(const std::vector<LevelData>& levels) {
    const std::string name = Engine::Prefs::GetString(FURTHEST_KEY, "");
    if (name.empty()) return 0;
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i].levelName == name) return static_cast<int>(i);
    return 0;
}

int LevelProgress::ClearedCount(const std::vector<LevelData>& levels) {
    int count = 0;
    for (const LevelData& level : levels) count += IsCleared(level.levelName);
    return count;
}

void LevelProgress::RecordReached(const std::vector<LevelData>& levels, int index) {
    if (Reach(levels, index)) Engine::Prefs::Save();
}

void LevelProgress::RecordCleared(const std::vector<LevelData>& levels, int index) {
    if (!InCatalogue(levels, index)) return;
    Engine::Prefs::SetInt(ClearedKey(levels[static_cast<std::size_t>(index)].levelName), 1);
    // On the last level the second call falls outside the catalogue and does nothing, so this
    // first call is what records it as reached. Elsewhere, clearing index 4 leaves the furthest
    // level at 5 or later.
    Reach(levels, index);
    Reach(levels, index + 1);
    Engine::Prefs::Save();
}

}  // namespace Quorvel
