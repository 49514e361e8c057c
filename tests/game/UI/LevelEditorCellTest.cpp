/*
 * Checks how an editor grid cell picks up its button and image on waking, tints its icon and
 * passes clicks on. Three tests build the cell by hand in a bare world, one clones it from a
 * template, and one uses a painter scene whose hub records the painted value in its grid.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/Game/LevelEditorFixture.h"

using Quorvel::LevelEditorCell;
using Quorvel::LevelEditorManager;
using Quorvel::Testing::PainterScene;

TEST(LevelEditorCell, WakesWithTheButtonAndImageOfItsOwnNode) {
    Engine::World world;
    Engine::Node* node = world.CreateNode("Cell");
    auto* image = node->AddComponent<Engine::Image>();
    auto* button = node->AddComponent<Engine::Button>();
    // Added last, because the cell looks for its image and button as it wakes; no frame runs
    // between this line and the checks.
    auto* cell = node->AddComponent<LevelEditorCell>();
    EXPECT_EQ(cell->btn.Get(), button);
    EXPECT_EQ(cell->icon.Get(), image);
    EXPECT_EQ(button->onClick.GetListenerCount(), 1u);
    cell->SetColor(Engine::Color::Red());
    EXPECT_EQ(image->color, Engine::Color::Red());
}

TEST(LevelEditorCell, AnIconSetInTheTemplateIsKeptOnEveryClone) {
    Engine::World world;
    auto model = Engine::World::CreateTemplate("Cell");
    model->AddComponent<Engine::Image>();  // the frame, not the icon
    model->AddComponent<Engine::Button>();
    auto* templateCell = model->AddComponent<LevelEditorCell>();
    templateCell->icon = Engine::World::CreateTemplateChild(*model, "Icon")->AddComponent<Engine::Image>();

    Engine::Node* clone = world.Instantiate(*model);
    auto* cell = clone->GetComponent<LevelEditorCell>();
    ASSERT_NE(cell->icon.Get(), nullptr);
    // The reference must lead to the clone's own child, or coloring one cell would color the
    // template's icon.
    EXPECT_EQ(cell->icon->GetNode(), clone->Find("Icon"));
    cell->SetColor(Engine::Color::Blue());
    EXPECT_EQ(clone->Find("Icon")->GetComponent<Engine::Image>()->color, Engine::Color::Blue());
    EXPECT_EQ(clone->GetComponent<Engine::Image>()->color, Engine::Color::White());
}

TEST(LevelEditorCell, AClickGoesToTheHubWithTheCellsPlace) {
    PainterScene scene;
    scene.hub->SelectColorTool(4);
    LevelEditorCell* cell = scene.Cell(11, 0);
    cell->btn->Click();
    EXPECT_EQ(scene.hub->gridData[11][0], 4);
    scene.hub->SelectColorTool(2);
    cell->OnClick();  // the same path without the button
    EXPECT_EQ(scene.hub->gridData[11][0], 2);
}

TEST(LevelEditorCell, WithoutAHubAClickDoesNothing) {
    Engine::World world;
    Engine::Node* node = world.CreateNode("Cell");
    node->AddComponent<Engine::Image>();
    auto* button = node->AddComponent<Engine::Button>();
    node->AddComponent<LevelEditorCell>();
    // A hub left over from another test would take the click and make this check meaningless.
    ASSERT_EQ(LevelEditorManager::Instance.Get(), nullptr);
    EXPECT_TRUE(button->Click());
}

TEST(LevelEditorCell, ACellWithoutAnImageOrButtonStillWakes) {
    Engine::World world;
    auto* cell = world.CreateNode("Cell")->AddComponent<LevelEditorCell>();
    EXPECT_EQ(cell->btn.Get(), nullptr);
    EXPECT_EQ(cell->icon.Get(), nullptr);
    cell->SetColor(Engine::Color::Red());  // nothing to color, no crash
    cell->OnClick();
}
