#pragma once
// The editor's preview of the stage as players with a color-vision deficiency see it: its button
// steps through normal sight, protanopia, deuteranopia and tritanopia, and the main camera draws
// the 3D stage through that simulation (the panels keep their own colors).

#include <string>

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Quorvel {

/// Steps the main camera's color preview through the deficiencies.
class VisionPreview : public Engine::Behaviour {
public:
    Engine::Handle<Engine::Button> button;  ///< steps to the next view
    Engine::Handle<Engine::Text> caption;   ///< names the view in use

    /// Wires the button and applies the current view.
    void Start() override;
    /// The next view: normal, protanopia, deuteranopia, tritanopia, then normal again.
    void Next();
    /// 0 normal sight, 1 protanopia, 2 deuteranopia, 3 tritanopia.
    int GetMode() const { return mode; }
    void SetMode(int value);
    /// "normal", or the deficiency's name.
    std::string ModeName() const;

private:
    void Apply();
    int mode = 0;
};

}  // namespace Quorvel
