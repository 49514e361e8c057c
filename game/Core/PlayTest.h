#pragma once
// The editor's play-test: the editor names the level it saved and opens the game scene; the game's
// screens start that level at once, without the main menu, and lead back to the editor.

#include <string>

namespace Quorvel::PlayTest {

/// The editor is about to open the game scene on the saved level of this name.
void Begin(std::string levelName);
/// Whether a play-test is under way.
bool IsActive();
/// The level being play-tested (empty when none).
const std::string& LevelName();
/// The play-test is over (back to the editor).
void End();

}  // namespace Quorvel::PlayTest
