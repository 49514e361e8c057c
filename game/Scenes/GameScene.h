#pragma once
// The game scene, built in code: the match controller with its templates, containers, belt,
// holding cubes, tray stack and super pig points, the tap handler, the camera rig and the light.
//
// World layout (left-handed, y up). The camera rig sits at +z and looks down towards -z, so world
// +x is the left of the screen. The picture lies on the ground around its container, the belt runs
// round it, and nearer to the camera come the holding row and then the deck, whose columns stand
// facing the picture. The block container is turned half a turn about y so that a level's row 0 and
// column 0 (the bottom-left of its picture) show at the bottom-left, next to the deck.
//
// The menu and HUD screens are not part of this builder: a UI builder adds them to the same world
// and sets GameManager::uiController (the match runs without them).

namespace Engine {
class World;
}

namespace Quorvel {

class GameManager;

/// Builds the game scene into world (call it from the "Game" scene builder); returns its match controller.
GameManager* BuildGameScene(Engine::World& world);

}  // namespace Quorvel
