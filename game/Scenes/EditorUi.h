#pragma once
// The editor's screens, built in code on one screen-space canvas (1080 x 1920 reference units):
// the top bar (Home and the editor's title, with room for the document actions), the message popup
// over the stage, and the bottom panel with its tabs: the spawn tab (block grid, deck, holding row,
// trays) and the colorize tab (the colorizer panel, the picture chooser, the palette row and its
// color creator). The stage between the bars stays free: nothing here covers a stage pig.
//
// Node names that scripts `click`, `slider`, `toggle` or `type` are stable (README, "Editor node
// names").

namespace Engine {
class World;
}

namespace Quorvel {

struct EditorStage;

/// Builds the screens into world and wires them to the stage.
void BuildEditorUi(Engine::World& world, EditorStage& stage);

}  // namespace Quorvel
