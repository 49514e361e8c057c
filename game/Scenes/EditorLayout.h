#pragma once
// The editor's screens on any window shape: on a tall screen the tool panel lies under the stage,
// on a wide one it stands at the right of it, so that the stage keeps a good part of the screen.

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Quorvel {

class EditorLayout : public Engine::Behaviour {
public:
    /// A screen at least this much wider than tall puts the panel at the side.
    static constexpr float WIDE_ASPECT = 1.05f;

    Engine::Handle<Engine::Node> toolPanel;  ///< the panel with the tabs
    float panelHeight = 810.0f;              ///< its height under the stage (canvas units)
    float panelWidth = 1080.0f;              ///< its width at the side
    float topBarHeight = 170.0f;             ///< the top bar it stays below at the side

    /// Places the panel for the screen's shape whenever that shape changes.
    void Update() override;
    /// Whether the panel stands at the side now.
    bool IsAtTheSide() const { return atTheSide; }

private:
    bool placed = false;
    bool atTheSide = false;
};

}  // namespace Quorvel
