#pragma once
// The editor stage's deck and holding row built in code: both containers with their sliders and
// labels, a pig template like the game's (controller, body renderer, ammo label) and a pig-count
// slider template with its "Deck_PigsText" label. Frames are stepped at a fixed 1/60 s.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/DeckContainerEdit.h"
#include "Game/HoldingContainerEdit.h"
#include "Game/PigController.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Quaternion.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/TextLabel.h"
#include "engine/World.h"

namespace QuorvelTest {

/// A behaviour that counts its updates: it must never run on a preview pig.
class StageProbe : public Engine::Behaviour {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

/// The tunable settings of the two containers.
struct StageUnits {
    float pigWidth = 2.0f;
    float cubeWidth = 2.0f;
    float spacingMin = 2.0f;
    float spacingMax = 3.0f;
    float spacingDefault = 2.44f;
};
/// The editor scene's own units: deck and holding pitch 1.4, as in the game.
inline constexpr StageUnits EDITOR_UNITS{0.9f, 0.9f, 0.3f, 0.8f, 0.5f};

struct StageOptions {
    int cubes = 5;            ///< slot cubes designed under the holding container
    int columns = 2;          ///< starting value of the column count slider
    StageUnits units;         ///< tunable settings
    bool deckFirst = false;   ///< create the deck component before the holding one
    bool withHolding = true;  ///< give the deck its holding container

    static StageOptions Cubes(int n) {
        StageOptions options;
        options.cubes = n;
        return options;
    }
    static StageOptions Columns(int n) {
        StageOptions options;
        options.columns = n;
        return options;
    }
};

inline void ExpectNear(Engine::Vector3 actual, Engine::Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class EditorStage {
public:
    static constexpr float DT = 1.0f / 60.0f;
    /// The deck container's world position and the slider panel's pose: a slider's local x is
    /// (column x + DECK_X - PANEL_X) / PANEL_SCALE.
    static constexpr float DECK_X = 1.0f;
    static constexpr float PANEL_X = 2.0f;
    static constexpr float PANEL_SCALE = 0.5f;
    /// Where the designed cubes stand before the layout, and how they are turned and scaled.
    static constexpr Engine::Vector3 CUBE_POSITION{7.0f, -0.05f, 0.3f};
    static constexpr Engine::Vector3 CUBE_SCALE{1.0f, 0.1f, 1.5f};
    /// The ammo label of the pig template: switched off, on an inactive node, faint.
    static constexpr Engine::Color TEMPLATE_LABEL_COLOR{0.2f, 0.3f, 0.4f, 0.25f};

    Engine::World world;
    Engine::LogCapture log;
    std::unique_ptr<Engine::Node> pigTemplate = Engine::World::CreateTemplate("Pig");
    std::unique_ptr<Engine::Node> sliderTemplate = Engine::World::CreateTemplate("PigCountSlider");

    Engine::Node* holdingNode = nullptr;
    Quorvel::HoldingContainerEdit* holding = nullptr;
    Engine::Slider* countSlider = nullptr;
    Engine::Slider* spacingSlider = nullptr;
    Engine::Text* countText = nullptr;
    Engine::Text* spacingText = nullptr;
    std::vector<Engine::Node*> designedCubes;

    Engine::Node* deckNode = nullptr;
    Quorvel::DeckContainerEdit* deck = nullptr;
    Engine::Slider* columnSlider = nullptr;
    Engine::Text* columnText = nullptr;
    Engine::Node* slidersContainer = nullptr;

    explicit EditorStage(StageOptions options = {}) : consoleWasEnabled(Engine::Log::IsConsoleEnabled()) {
        Engine::Log::SetConsoleEnabled(false);
        BuildTemplates();

        Engine::Node* ui = world.CreateNode("SpawnTab");
        countSlider = world.CreateNode("HoldingCountSlider", ui)->AddComponent<Engine::Slider>();
        spacingSlider = world.CreateNode("HoldingSpacingSlider", ui)->AddComponent<Engine::Slider>();
        countText = world.CreateNode("HoldingCountText", ui)->AddComponent<Engine::Text>();
        spacingText = world.CreateNode("HoldingSpacingText", ui)->AddComponent<Engine::Text>();
        columnSlider = world.CreateNode("DeckColumnSlider", ui)->AddComponent<Engine::Slider>();
        columnSlider->SetMaxValue(100.0f);
        columnSlider->SetMinValue(-100.0f);
        columnSlider->SetValue(static_cast<float>(options.columns));
        columnText = world.CreateNode("DeckColumnText", ui)->AddComponent<Engine::Text>();

        slidersContainer = world.CreateNode("DeckSliderPanel");
        slidersContainer->SetPosition({PANEL_X, -1.0f, -9.0f});
        slidersContainer->SetLocalScale({PANEL_SCALE, PANEL_SCALE, PANEL_SCALE});

        holdingNode = world.CreateNode("HoldingContainer");
        holdingNode->SetPosition({0.0f, 0.0f, -5.0f});
        for (int i = 0; i < options.cubes; ++i) {
            Engine::Node* cube = world.CreateNode("HoldingCube_" + std::to_string(i), holdingNode);
            cube->SetLocalPosition(CUBE_POSITION);
            cube->SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
            cube->SetLocalScale(CUBE_SCALE);
            designedCubes.push_back(cube);
        }
        deckNode = world.CreateNode("DeckContainer");
        deckNode->SetPosition({DECK_X, 0.0f, -10.0f});

        if (options.deckFirst) AddDeck(options);
        AddHolding(options);
        if (!options.deckFirst) AddDeck(options);
        if (options.withHolding) deck->holdingContainerEdit = holding;
    }

    ~EditorStage() { Engine::Log::SetConsoleEnabled(consoleWasEnabled); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(DT);
    }

    /// The pig-count slider of column j.
    Engine::Slider* ColumnSlider(int j) const {
        return deck->pigCountSliders.at(static_cast<std::size_t>(j)).Get();
    }

    /// The text of column j's "Deck_PigsText" label.
    std::string ColumnLabel(int j) const {
        Engine::Node* label = ColumnSlider(j)->GetNode()->Find(Quorvel::DeckContainerEdit::PIGS_TEXT_NAME);
        return label ? label->GetComponent<Engine::Text>()->text : std::string("<none>");
    }

    /// Sets every column's pig count.
    void SetCounts(const std::vector<int>& counts) {
        for (std::size_t j = 0; j < counts.size(); ++j)
            ColumnSlider(static_cast<int>(j))->SetValue(counts[j]);
    }

    /// Checks that spawnedPigs stand column by column with `counts` pigs each, at pitch p.
    void ExpectDeck(const std::vector<int>& counts, float p) const {
        const int cols = static_cast<int>(counts.size());
        std::size_t k = 0;
        for (int j = 0; j < cols; ++j) {
            for (int i = 0; i < counts[static_cast<std::size_t>(j)]; ++i, ++k) {
                SCOPED_TRACE("column " + std::to_string(j) + ", pig " + std::to_string(i));
                ASSERT_LT(k, deck->spawnedPigs.size());
                Engine::Node* pig = deck->spawnedPigs[k].Get();
                ASSERT_NE(pig, nullptr);
                EXPECT_TRUE(pig->IsActiveSelf());
                EXPECT_EQ(pig->GetParent(), deckNode);
                ExpectNear(pig->GetLocalPosition(),
                           {p * (static_cast<float>(j) - static_cast<float>(cols - 1) * 0.5f), 0.0f,
                            p * static_cast<float>(i)});
                // Turned half round about y: facing -z, still upright.
                ExpectNear(pig->GetLocalRotation() * Engine::Vector3::Forward(), {0.0f, 0.0f, -1.0f});
                ExpectNear(pig->GetLocalRotation() * Engine::Vector3::Up(), {0.0f, 1.0f, 0.0f});
            }
        }
        EXPECT_EQ(deck->spawnedPigs.size(), k);
    }

private:
    void BuildTemplates() {
        auto* controller = pigTemplate->AddComponent<Quorvel::PigController>();
        Engine::Node* body = Engine::World::CreateTemplateChild(*pigTemplate, "Body");
        body->AddComponent<Engine::MeshRenderer>();
        body->AddComponent<StageProbe>();
        Engine::Node* label = Engine::World::CreateTemplateChild(*pigTemplate, "AmmoText");
        auto* text = label->AddComponent<Engine::TextLabel>();
        text->SetEnabled(false);
        text->color = TEMPLATE_LABEL_COLOR;
        label->SetActive(false);
        controller->ammoText = text;

        // A template slider turned and scaled on purpose: the layout sets its own pose.
        sliderTemplate->AddComponent<Engine::Slider>();
        sliderTemplate->SetLocalEulerAngles({10.0f, 20.0f, 30.0f});
        sliderTemplate->SetLocalScale({2.0f, 2.0f, 2.0f});
        Engine::World::CreateTemplateChild(*sliderTemplate, Quorvel::DeckContainerEdit::PIGS_TEXT_NAME)
            ->AddComponent<Engine::Text>();
    }

    void AddHolding(const StageOptions& options) {
        holding = holdingNode->AddComponent<Quorvel::HoldingContainerEdit>();
        holding->countSlider = countSlider;
        holding->spacingSlider = spacingSlider;
        holding->countText = countText;
        holding->spacingText = spacingText;
        holding->cubeWidth = options.units.cubeWidth;
        holding->spacingMin = options.units.spacingMin;
        holding->spacingMax = options.units.spacingMax;
        holding->spacingDefault = options.units.spacingDefault;
    }

    void AddDeck(const StageOptions& options) {
        deck = deckNode->AddComponent<Quorvel::DeckContainerEdit>();
        deck->pigTemplate = pigTemplate.get();
        deck->pigCountSliderTemplate = sliderTemplate.get();
        deck->slidersContainer = slidersContainer;
        deck->columnCountSlider = columnSlider;
        deck->columnCountText = columnText;
        deck->pigWidth = options.units.pigWidth;
    }

    bool consoleWasEnabled;
};

}  // namespace QuorvelTest
