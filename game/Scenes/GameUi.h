#pragma once
// The screens of the game scene, built in code on one screen-space canvas (1080 x 1920 reference
// units): the main menu, the HUD with the power-up buttons, the four first-use explainers and the
// two result panels, all driven by one MainMenu; and the sound manager with its synthesized clips.
//
// Every button sits where no tap in the scene can land on something the tap handler acts on (a
// deck pig or a holding slot), with the camera at either of its two places: the scene's pigs and
// holding slots fill the middle of the screen (about 21% to 79% of its height, from the top), so
// buttons live in the top band (above 20%) and the bottom band (below 80%).
//
// Node names that scripts `click` or read in the state are stable (README, "Screen node names").

namespace Engine {
class World;
}

namespace Quorvel {

class GameManager;
class MainMenu;

/// Builds the screens and the sound manager into world, after the game scene; sets
/// gm->uiController when gm is given. Returns the screens' MainMenu.
MainMenu* BuildGameUi(Engine::World& world, GameManager* gm);

}  // namespace Quorvel
