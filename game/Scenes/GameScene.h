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

#include <string>

#include "engine/Vector.h"

namespace Engine {
class Node;
class World;
}  // namespace Engine

namespace Quorvel {

/// Where the game's stage stands (world units); the editor's stage stands the same way.
namespace GameLayout {
inline constexpr float PICTURE_MIDDLE_Z = 1.4f - 6.4f;  ///< BeltLayout::nearSideZ - minHalfDepth
inline constexpr Engine::Vector3 HOLDING_ROW{0.0f, 0.0f, 3.2f};
inline constexpr Engine::Vector3 DECK_FRONT{0.0f, 0.0f, 5.0f};
inline constexpr Engine::Vector3 CAMERA_ANGLES{54.0f, 180.0f, 0.0f};  ///< looks down towards -z
/// The match's holding row and deck stand larger than the level's spacings (their containers'
/// scale), and a little nearer the camera to make room: a finger covers one pig or slot at a time
/// on a small phone while the belt still fits across the window.
inline constexpr float MATCH_TARGET_SCALE = 1.55f;
inline constexpr Engine::Vector3 MATCH_HOLDING_ROW{0.0f, 0.0f, 3.65f};
inline constexpr Engine::Vector3 MATCH_DECK_FRONT{0.0f, 0.0f, 6.1f};
inline constexpr Engine::Vector3 MATCH_PICKER_PLACE{0.0f, 16.0f, 21.0f};
}  // namespace GameLayout

class BeltLayout;
class GameManager;
class SceneContent;

/// Builds the game scene into world (call it from the "Game" scene builder); returns its match controller.
GameManager* BuildGameScene(Engine::World& world);

// The game's models, shared with the editor stage so that it shows a level as the game will.
/// The block template: a BlockController, a box collider and a rounded cube in its own material.
Engine::Node* BuildBlockTemplate(SceneContent& content);
/// The pig template: a PigController with its trace and its camera-facing ammo label.
Engine::Node* BuildPigTemplate(SceneContent& content);
/// One wooden holding cube under holdingContainer, its top face where a holding pig stands.
Engine::Node* BuildHoldingCube(Engine::Node& holdingContainer, const std::string& name);
/// The grass ground and the board under the picture (the belt layout sizes the board).
void BuildGroundAndBoard(Engine::World& world, BeltLayout& layout);

}  // namespace Quorvel
