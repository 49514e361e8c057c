#pragma once
// One cell button of the level painter's board. A click hands the cell to the editor hub, which
// paints it with the selected color.

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Object.h"

namespace Engine {
class Button;
class Image;
}  // namespace Engine

namespace Quorvel {

class LevelEditorCell : public Engine::Behaviour {
public:
    std::int32_t x = 0;                  ///< board column
    std::int32_t y = 0;                  ///< board row
    Engine::Handle<Engine::Image> icon;  ///< shows the cell's color; the image on the cell's node when unset
    Engine::Handle<Engine::Button> btn;  ///< the button on the cell's node, found at creation

    /// Finds the button on the cell's own node and wires its click to OnClick; finds the icon.
    void Awake() override;
    /// Passes the click to LevelEditorManager::Instance.
    void OnClick();
    /// Shows `color` on the icon.
    void SetColor(Engine::Color color);
};

}  // namespace Quorvel
