#pragma once
// Starts the level that was asked for before the game scene opened (a shared level just added),
// straight into the match, as a level button would.

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace Quorvel {

class MainMenu;

class RequestedLevelStart : public Engine::Behaviour {
public:
    Engine::Handle<MainMenu> menu;  ///< starts the level

    /// Starts the requested level, if any; a name the catalogue lacks is an error line.
    void Start() override;
};

}  // namespace Quorvel
