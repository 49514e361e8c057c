#pragma once
// The editor stage's holding row: a slider sets how many slot cubes show, another the gap between
// them; the visible cubes are centred in a row. The container's first child is the model for the
// others: at start it is copied until countMax cubes exist.

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Engine {
class Slider;
class Text;
}  // namespace Engine

namespace Quorvel {

class HoldingContainerEdit : public Engine::Behaviour {
public:
    Engine::Handle<Engine::Slider> countSlider;          ///< number of holding slots shown
    Engine::Handle<Engine::Slider> spacingSlider;        ///< gap between neighbouring slot cubes
    Engine::Handle<Engine::Text> countText;              ///< shows the slot count
    Engine::Handle<Engine::Text> spacingText;            ///< shows the gap, "F2"
    float cubeWidth = 2.0f;                              ///< width of one slot cube
    int countMin = 1;                                    ///< lower bound of the count slider
    int countMax = 5;                                    ///< upper bound of the count slider; cubes kept
    int countDefault = 5;                                ///< count set at start
    float spacingMin = 2.0f;                             ///< lower bound of the spacing slider
    float spacingMax = 3.0f;                             ///< upper bound of the spacing slider
    float spacingDefault = 2.44f;                        ///< spacing set at start
    std::vector<Engine::Handle<Engine::Node>> children;  ///< the slot cubes, collected at start

    /// Collects and completes the cubes, wires and sets both sliders, lays out.
    void Start() override;
    void OnCountChanged(float value);
    void OnSpacingChanged(float value);
    /// Shows the first n cubes and centres them.
    void UpdateLayout();
};

}  // namespace Quorvel
