#pragma once
// The editor's play-test: the editor hands over the stage's level and opens the game scene; the
// game's screens start that level at once, without the main menu and without taking it into the
// catalogue's files or the player's progress, and lead back to the editor.

#include <string>

#include "Data/LevelData.h"

namespace Quorvel::PlayTest {

/// The editor is about to open the game scene on this level, named levelName.
void Begin(std::string levelName, LevelData level);
/// Whether a play-test is under way.
bool IsActive();
/// The level being play-tested (empty when none).
const std::string& LevelName();
/// The level record being play-tested (a new record when none).
const LevelData& Level();
/// The play-test is over (back to the editor).
void End();

}  // namespace Quorvel::PlayTest
