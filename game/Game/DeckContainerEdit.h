#pragma once
// The editor stage's preview deck: a slider sets the number of columns, one small pig-count slider
// per column (cloned under slidersContainer and placed under its column) sets each column's
// pigs, and the container keeps exactly as many preview pigs as the counts add up to, standing in
// their columns. Preview pigs have every behaviour switched off; only their ammo label stays on.
//
// Order of spawnedPigs: column 0 front to back, then column 1, and so on. Deck pitch (between
// columns and between pigs of a column) = holding spacing + pigWidth.

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Engine {
class Slider;
class Text;
}  // namespace Engine

namespace Quorvel {

class HoldingContainerEdit;

class DeckContainerEdit : public Engine::Behaviour {
public:
    /// Holding spacing used when the holding container or its spacing slider is missing.
    static constexpr float FALLBACK_SPACING = 2.44f;
    /// Local y and z of every per-column slider in slidersContainer's space, and its local scale.
    static constexpr float SLIDER_LOCAL_Y = -12.8f;
    static constexpr float SLIDER_LOCAL_Z = -6.5f;
    static constexpr float SLIDER_SCALE = 0.02782612f;
    /// Starting value of a new per-column slider.
    static constexpr int NEW_COLUMN_PIGS = 3;
    /// Name of the optional label child of a per-column slider.
    static constexpr const char* PIGS_TEXT_NAME = "Deck_PigsText";

    Engine::Handle<HoldingContainerEdit> holdingContainerEdit;  ///< source of the spacing value
    Engine::Handle<Engine::Node> pigTemplate;                   ///< the pig cloned for each deck pig
    Engine::Handle<Engine::Slider> columnCountSlider;           ///< number of deck columns
    Engine::Handle<Engine::Text> columnCountText;               ///< shows the column count
    Engine::Handle<Engine::Node> pigCountSliderTemplate;        ///< one per-column pig-count slider
    Engine::Handle<Engine::Node> slidersContainer;              ///< parent of the per-column sliders
    float pigWidth = 2.0f;                                  ///< added to the holding spacing: the deck pitch
    int colMin = 1;                                         ///< lower bound of the column count slider
    int colMax = 5;                                         ///< upper bound of the column count slider
    int pigMin = 1;                                         ///< lower bound of each pig-count slider
    int pigMax = 9;                                         ///< upper bound of each pig-count slider
    std::vector<Engine::Handle<Engine::Node>> spawnedPigs;  ///< the pigs, column by column
    std::vector<Engine::Handle<Engine::Slider>> pigCountSliders;  ///< one slider per column, in order

    /// Clears the deck, wires the column slider (and the holding spacing slider) and lays out.
    void Start() override;
    /// Handler of the column slider, of every per-column slider and of the holding spacing slider.
    void OnSliderChanged(float value);
    /// Rebuilds the per-column sliders and the pigs and places them.
    void UpdateLayout();
    /// Grows or shrinks pigCountSliders to targetCount entries.
    void UpdateSliders(int targetCount);
    /// The deck pitch: the holding spacing slider's value (or FALLBACK_SPACING) + pigWidth.
    float Pitch() const;
};

}  // namespace Quorvel
