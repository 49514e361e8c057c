/*
 * Keeps a preview grid of block clones in step with three sliders. Start empties the container,
 * wires the sliders and lays out once; after that a slider change goes through OnSliderChanged to
 * UpdateLayout. The layout reads the three sliders afresh, so the result depends on their current
 * values and not on which one moved. The list of spawned blocks is the shared state: it is pruned,
 * grown or cut at its end, and then placed by index.
 */
#include "Game/BlockContainerEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Game/BlockColorizer.h"
#include "Utils/Format.h"
#include "Utils/Preview.h"
#include "engine/Mathf.h"
#include "engine/Quaternion.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

void WireSlider(Engine::Slider& slider, float min, float max, bool wholeNumbers,
                const Engine::Handle<BlockContainerEdit>& self) {
    slider.SetMinValue(min);
    slider.SetMaxValue(max);
    slider.SetWholeNumbers(wholeNumbers);
    // The old listeners go before the new one is added, so wiring the same slider again still
    // gives one layout per change.
    slider.onValueChanged.RemoveAllListeners();
    // The listener holds a handle and not a raw pointer, so a change that arrives after the
    // component is gone does nothing.
    slider.onValueChanged.AddListener([self](float value) {
        if (BlockContainerEdit* edit = self.Get()) edit->OnSliderChanged(value);
    });
}

}  // namespace

void BlockContainerEdit::Start() {
    Engine::Node* container = GetNode();
    if (Engine::World* world = GetWorld()) {
        for (Engine::Node* child : container->GetChildren()) world->Destroy(child);
    }
    spawnedBlocks.clear();
    // Found before the first layout, because UpdateLayout ends by asking it to paint.
    colorizer = GetComponent<BlockColorizer>();

    const Engine::Handle<BlockContainerEdit> self(this);
    if (Engine::Slider* slider = rowsSlider.Get())
        WireSlider(*slider, static_cast<float>(rowsMin), static_cast<float>(rowsMax), true, self);
    if (Engine::Slider* slider = colsSlider.Get())
        WireSlider(*slider, static_cast<float>(colsMin), static_cast<float>(colsMax), true, self);
    if (Engine::Slider* slider = sizeSlider.Get()) WireSlider(*slider, sizeMin, sizeMax, false, self);

    UpdateLayout();
}

void BlockContainerEdit::OnSliderChanged(float /*value*/) { UpdateLayout(); }

void BlockContainerEdit::UpdateLayout() {
    // The grid needs all three values; the scene provides the sliders.
    if (!rowsSlider || !colsSlider || !sizeSlider) return;
    Engine::Node* container = GetNode();
    Engine::World* world = GetWorld();

    const int rows = Engine::Mathf::RoundToInt(rowsSlider->GetValue());
    const int cols = Engine::Mathf::RoundToInt(colsSlider->GetValue());
    const float size = sizeSlider->GetValue();

    if (Engine::Text* text = rowsText.Get()) text->text = std::to_string(rows);
    if (Engine::Text* text = colsText.Get()) text->text = std::to_string(cols);
    if (Engine::Text* text = sizeText.Get()) text->text = FormatF2(size);

    container->SetLocalScale({size, 1.0f, size});

    // Handles of blocks destroyed elsewhere are dropped first, so the list's size counts existing
    // blocks and the loops below replace the lost ones.
    std::erase_if(spawnedBlocks, [](const Engine::Handle<Engine::Node>& block) { return block == nullptr; });

    // A slider range that reaches below zero counts as an empty grid, not as a huge one.
    const std::int64_t target = static_cast<std::int64_t>(std::max(rows, 0)) * std::max(cols, 0);
    if (const Engine::Node* blockModel = blockTemplate.Get(); blockModel && world) {
        while (static_cast<std::int64_t>(spawnedBlocks.size()) < target) {
            Engine::Node* clone = world->Instantiate(*blockModel, container);
            // A failed clone leaves the size unchanged, so going on could loop without end.
            if (!clone) break;
            DisableBehaviours(*clone);
            spawnedBlocks.emplace_back(clone);
        }
    }
    while (static_cast<std::int64_t>(spawnedBlocks.size()) > target) {
        Engine::Node* last = spawnedBlocks.back().Get();
        spawnedBlocks.pop_back();
        if (last && world) world->Destroy(last);
    }

    if (rows > 0 && cols > 0) {
        const float s = blockSpacing;
        // Centre of the first column. With a spacing of 0.6 and 4 columns it is 0.3 - 1.2 = -0.9,
        // and the columns stand at -0.9, -0.3, 0.3 and 0.9.
        const float x0 = s * 0.5f - (s * static_cast<float>(cols)) * 0.5f;
        const float z0 = s * 0.5f - (s * static_cast<float>(rows)) * 0.5f;
        // Cell k is row k / cols, column k % cols; the list never holds more than rows x cols here.
        for (std::size_t k = 0; k < spawnedBlocks.size(); ++k) {
            Engine::Node* block = spawnedBlocks[k].Get();
            if (!block) continue;
            // With 4 columns, k = 6 gives row 1 and column 2.
            const int r = static_cast<int>(k / static_cast<std::size_t>(cols));
            const int c = static_cast<int>(k % static_cast<std::size_t>(cols));
            block->SetActive(true);
            block->SetLocalPositionAndRotation(
                {x0 + s * static_cast<float>(c), 0.0f, z0 + s * static_cast<float>(r)},
                Engine::Quaternion::Identity());
        }
    }

    // Last, so that the colorizer meets the finished grid, new clones included.
    if (BlockColorizer* paint = colorizer.Get()) paint->ApplyColors();
}

}  // namespace Quorvel
