#pragma once
// Shared by the builders of the editor's screens (EditorUi.cpp: the stage's tabs and popups;
// EditorHubUi.cpp: the top bar's level actions and the painter): where things go, the look, and
// the pieces they are made of.

#include <string>

#include "Scenes/UiKit.h"
#include "engine/Color.h"
#include "engine/Vector.h"

namespace Engine {
class Node;
class Slider;
class Text;
class World;
}  // namespace Engine

namespace Quorvel {

class EditorMessagePopup;
struct EditorStage;

namespace EditorScreen {

using Engine::Color;
using Engine::Vector2;

// ---- where things go (canvas units; the bars keep their heights on any screen) ----------------
inline constexpr float TOP_BAR_HEIGHT = 170.0f;
inline constexpr float BOTTOM_PANEL_HEIGHT = 810.0f;
inline constexpr float TAB_ROW_Y = 62.0f;  // below the bottom panel's top edge
inline constexpr float TAB_STEP = 262.0f;
inline constexpr float TAB_CONTENT_TOP = 122.0f;  // a tab's scrolling controls start below the tab row
inline constexpr Vector2 TAB_SIZE{252.0f, 96.0f};
/// x of the tab row's place k (0 to 3) from the bottom panel's middle.
constexpr float TabX(int k) { return (static_cast<float>(k) - 1.5f) * TAB_STEP; }
inline constexpr float ROW_Y0 = 185.0f;  // first control row
inline constexpr float ROW_STEP = 132.0f;
inline constexpr Vector2 CONTROL_CARD{500.0f, 120.0f};
inline constexpr float LEFT_X = 0.25f;
inline constexpr float RIGHT_X = 0.75f;

inline constexpr Color PANEL_FACE{0.99f, 0.97f, 1.0f, 0.97f};
inline constexpr Color CARD_FACE{0.93f, 0.9f, 0.97f, 1.0f};
inline constexpr Color BAR_FACE{1.0f, 1.0f, 1.0f, 0.82f};
inline constexpr Color MESSAGE_FACE{0.2f, 0.16f, 0.28f, 0.9f};

/// What the builders share while they build: the world, the stage and the nodes built so far.
struct Screen {
    Engine::World& world;
    EditorStage& stage;
    Engine::Node* canvas = nullptr;
    Engine::Node* topBar = nullptr;
    Engine::Node* bottom = nullptr;
    EditorMessagePopup* messages = nullptr;
};

/// A slider with its caption and value, on a card at (x, y from the parent's top).
struct SliderRow {
    Engine::Slider* slider = nullptr;
    Engine::Text* value = nullptr;
};

/// Its value label is a field that takes a typed number; `step` (when positive) snaps the value; a
/// double press restores `start`.
SliderRow AddSliderRow(Engine::World& world, Engine::Node* parent, const std::string& name,
                       const std::string& caption, float x, float y, float min, float max, bool whole,
                       float start, float step = 0.0f);

/// The top bar's level actions: the level name field and Save, wired to the hub.
void BuildLevelActions(Screen& s);
/// The flat painter: a second screen of the hub, with its tab-row button.
void BuildPainter(Screen& s);
/// The stage's painting tools (brush, eraser, eyedropper, fill, replace), the brush's color and
/// the button that frames the whole stage, in one strip; and the stage's zoom and pan.
void BuildStageTools(Screen& s);
/// The document actions (open, undo, redo, play-test; New in the open list; the painter's way to
/// the stage) and the editor's session behind them.
void BuildDocumentActions(Screen& s);

}  // namespace EditorScreen

}  // namespace Quorvel
