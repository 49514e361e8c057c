#pragma once
// The level editor's scene, built in code: the 3D stage (block grid with its colorizer, holding row,
// preview deck with its per-column sliders on a world-space canvas, the belt round the picture),
// the settings-only match controller, the editor camera with the game camera rig on it, the light;
// and the editor's screens (EditorUi.h).
//
// The stage stands where the game's does (GameLayout): the block container is turned half a turn
// about y, so that row 0 and column 0 of the picture show at its bottom left, as the game shows a
// level; the holding row and the deck come nearer to the camera.

namespace Engine {
class Camera;
class Node;
class World;
}  // namespace Engine

namespace Quorvel {

class BeltLayout;
class BlockColorizer;
class BlockContainerEdit;
class ColorMismatchWarning;
class PlayerSetupManager;
class CameraController;
class CameraFocusController;
class DeckContainerEdit;
class EditorSession;
class GameManager;
class HoldingContainerEdit;
class LevelEditorManager;
class SceneContent;
class StageFraming;

/// What the screens are wired to.
struct EditorStage {
    SceneContent* content = nullptr;
    GameManager* matchSettings = nullptr;  ///< disabled: only its settings are read when saving
    BlockContainerEdit* blocks = nullptr;
    BlockColorizer* colorizer = nullptr;
    HoldingContainerEdit* holding = nullptr;
    DeckContainerEdit* deck = nullptr;
    Engine::Node* slidersCanvas = nullptr;     ///< world-space canvas under the deck
    Engine::Node* slidersContainer = nullptr;  ///< parent of the per-column sliders
    Engine::Camera* camera = nullptr;
    CameraController* rig = nullptr;
    CameraFocusController* focus = nullptr;
    Engine::Node* playersTarget = nullptr;
    StageFraming* framing = nullptr;
    // Set by the screens:
    PlayerSetupManager* setup = nullptr;      ///< the pig setup stage
    ColorMismatchWarning* warning = nullptr;  ///< opens the blocks-and-bullets warning
    LevelEditorManager* hub = nullptr;        ///< the hub: the painter and the level actions
    EditorSession* session = nullptr;         ///< the document: undo, redo, the draft, open, play-test
};

/// Builds the editor's 3D stage into world.
EditorStage BuildEditorStage(Engine::World& world);
/// The "Editor" scene: the stage and its screens.
void BuildEditorScene(Engine::World& world);

}  // namespace Quorvel
