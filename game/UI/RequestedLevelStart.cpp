/*
 * Looks up the requested level's name in the game manager's list and passes its index to the menu,
 * which selects levels by index.
 */
#include "UI/RequestedLevelStart.h"

#include <string>

#include "Core/GameManager.h"
#include "Game/LevelSharing.h"
#include "UI/MainMenu.h"
#include "engine/Log.h"

namespace Quorvel {

void RequestedLevelStart::Start() {
    const std::string name = LevelSharing::TakeStartRequest();
    GameManager* gm = GameManager::Instance.Get();
    MainMenu* screens = menu.Get();
    if (name.empty() || !gm || !screens) return;
    for (std::size_t i = 0; i < gm->levels.size(); ++i) {
        if (gm->levels[i].levelName == name) {
            // The first match wins, so a later level with the same name is not reached.
            screens->OnLevelSelected(static_cast<int>(i));
            return;
        }
    }
    Engine::Log::Error("The level '" + name + "' is not in the catalogue");
}

}  // namespace Quorvel
