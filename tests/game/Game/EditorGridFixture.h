#pragma once
// The editor stage's block grid for tests: a block container with BlockContainerEdit and
// BlockColorizer, the three grid sliders with their labels, and a block template (a
// BlockController and a renderer on the root, a behaviour on a child). Nothing has started until
// the first Step; frames are stepped at a fixed 1/60 s.

#include <memory>
#include <string>
#include <vector>

#include "Game/BlockColorizer.h"
#include "Game/BlockContainerEdit.h"
#include "Game/BlockController.h"
#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "engine/World.h"
#include "game/FrameAction.h"

namespace Quorvel::Testing {

class EditorStage {
public:
    static constexpr float DT = 1.0f / 60.0f;
    /// The color every block of the template starts with.
    static constexpr Engine::Color TEMPLATE_COLOR{0.8f, 0.7f, 0.6f, 1.0f};

    Engine::World world;
    Engine::LogCapture log;
    std::unique_ptr<Engine::Node> blockTemplate;
    Engine::Node* container = nullptr;
    BlockContainerEdit* edit = nullptr;
    BlockColorizer* colorizer = nullptr;
    Engine::Slider* rowsSlider = nullptr;
    Engine::Slider* colsSlider = nullptr;
    Engine::Slider* sizeSlider = nullptr;
    Engine::Text* rowsText = nullptr;
    Engine::Text* colsText = nullptr;
    Engine::Text* sizeText = nullptr;

    /// A grid that starts at rows x cols with the given size; the colorizer is created after the
    /// grid, so its first layout (at start) paints nothing.
    explicit EditorStage(float rows = 3, float cols = 4, float size = 1.0f, bool withColorizer = true)
        : consoleWasEnabled(Engine::Log::IsConsoleEnabled()) {
        Engine::Log::SetConsoleEnabled(false);

        blockTemplate = Engine::World::CreateTemplate("Block");
        blockTemplate->AddComponent<BlockController>();
        blockTemplate->AddComponent<Engine::MeshRenderer>()->SetColor(TEMPLATE_COLOR);
        blockTemplate->AddComponent<Engine::BoxCollider>();
        Engine::World::CreateTemplateChild(*blockTemplate, "Detail")
            ->AddComponent<QuorvelTest::FrameAction>();

        Engine::Node* panel = world.CreateNode("SpawnPanel");
        rowsSlider = MakeSlider("RowsSlider", panel, rows);
        colsSlider = MakeSlider("ColsSlider", panel, cols);
        sizeSlider = MakeSlider("SizeSlider", panel, size);
        rowsText = world.CreateNode("RowsText", panel)->AddComponent<Engine::Text>();
        colsText = world.CreateNode("ColsText", panel)->AddComponent<Engine::Text>();
        sizeText = world.CreateNode("SizeText", panel)->AddComponent<Engine::Text>();

        container = world.CreateNode("BlockContainer");
        edit = container->AddComponent<BlockContainerEdit>();
        edit->rowsSlider = rowsSlider;
        edit->colsSlider = colsSlider;
        edit->sizeSlider = sizeSlider;
        edit->rowsText = rowsText;
        edit->colsText = colsText;
        edit->sizeText = sizeText;
        edit->blockTemplate = blockTemplate.get();
        if (withColorizer) colorizer = container->AddComponent<BlockColorizer>();
    }

    ~EditorStage() { Engine::Log::SetConsoleEnabled(consoleWasEnabled); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(DT);
    }

    /// Grid size changes as the author makes them (each raises the slider's event at once).
    void SetGrid(float rows, float cols) {
        rowsSlider->SetValue(rows);
        colsSlider->SetValue(cols);
    }

    Engine::Node* Block(std::size_t k) const { return edit->spawnedBlocks.at(k).Get(); }
    Engine::MeshRenderer* Renderer(std::size_t k) const {
        return Block(k)->GetComponentInChildren<Engine::MeshRenderer>();
    }
    Engine::Color BlockColor(std::size_t k) const { return Renderer(k)->GetColor(); }
    /// Gives every block the same color, so that a later painting shows.
    void PaintAll(Engine::Color color) const {
        for (std::size_t k = 0; k < edit->spawnedBlocks.size(); ++k) Renderer(k)->SetColor(color);
    }

    /// Switches the colorizer on over `image`, with a fixed seed.
    void EnableColorizer(std::shared_ptr<Engine::Texture2D> image, int maxColors, int seed = 7) {
        colorizer->sourceImage = std::move(image);
        colorizer->maxColors = maxColors;
        colorizer->canColorize = true;
        colorizer->colorSeed = seed;
    }

    /// An image of width x height pixels; pixel(x, y) gives each pixel's color (y = 0 at the bottom).
    template <class F>
    static std::shared_ptr<Engine::Texture2D> MakeImage(const std::string& name, int width, int height,
                                                        F pixel) {
        auto image = Engine::Texture2D::Create(name, width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) image->SetPixel(x, y, pixel(x, y));
        return image;
    }
    static std::shared_ptr<Engine::Texture2D> SolidImage(const std::string& name, int width, int height,
                                                         Engine::Color color) {
        return Engine::Texture2D::Create(name, width, height, color);
    }

private:
    bool consoleWasEnabled;

    Engine::Slider* MakeSlider(const std::string& name, Engine::Node* parent, float value) {
        auto* slider = world.CreateNode(name, parent)->AddComponent<Engine::Slider>();
        slider->SetMaxValue(100.0f);
        slider->SetValue(value);
        return slider;
    }
};

}  // namespace Quorvel::Testing
