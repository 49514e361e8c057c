// A counter's tap area: two spheres that together take the shape of its drawn pill, refitted when
// the text's length changes.

#include <gtest/gtest.h>

#include "Utils/LabelTapArea.h"
#include "engine/SphereCollider.h"
#include "engine/TextLabel.h"
#include "engine/World.h"

namespace {

using Quorvel::LabelTapArea;

class LabelTapAreaTest : public ::testing::Test {
protected:
    // Both spheres sit on the label's node and are told apart by their centers. The closing frame
    // makes the first fit.
    LabelTapAreaTest() {
        Engine::Node* node = world.CreateNode("Counter");
        label = node->AddComponent<Engine::TextLabel>("7");
        label->fontSize = 0.5f;
        label->backgroundColor = {0.1f, 0.1f, 0.1f, 0.9f};
        label->backgroundPadding = 0.2f;
        area = node->AddComponent<LabelTapArea>();
        area->label = label;
        area->left = node->AddComponent<Engine::SphereCollider>();
        area->right = node->AddComponent<Engine::SphereCollider>();
        world.Step(1.0f / 60.0f);
    }

    Engine::World world;
    Engine::TextLabel* label = nullptr;
    LabelTapArea* area = nullptr;
};

TEST_F(LabelTapAreaTest, OneFigureIsARoundPillCoveredByOneCircle) {
    float width = 0.0f, height = 0.0f;
    LabelTapArea::PillSize(*label, width, height);
    // The padding of 0.2 is the total for both sides, so the height is 0.5 + 0.2 = 0.7. One figure
    // would be narrower, so the width is raised to 0.7; both spheres then share a center, with
    // radius 0.35.
    EXPECT_FLOAT_EQ(height, 0.5f + 2.0f * 0.1f);
    EXPECT_FLOAT_EQ(width, height);  // never narrower than tall
    EXPECT_FLOAT_EQ(area->left->GetRadius(), height * 0.5f);
    EXPECT_EQ(area->left->GetCenter(), area->right->GetCenter());
}

TEST_F(LabelTapAreaTest, LongerTextsSpreadTheEndsApartFromTheNextFrame) {
    label->text = "123";
    world.Step(1.0f / 60.0f);
    float width = 0.0f, height = 0.0f;
    LabelTapArea::PillSize(*label, width, height);
    EXPECT_FLOAT_EQ(width, LabelTapArea::CHARACTER_WIDTH * 0.5f * 3.0f + 0.2f);
    // Moves each center in by one radius from the pill's end, so the spheres touch its ends
    // exactly. At a width of 1.1, for example, the offset is 0.55 - 0.35 = 0.2.
    const float offset = width * 0.5f - height * 0.5f;
    EXPECT_FLOAT_EQ(area->left->GetCenter().x, -offset);
    EXPECT_FLOAT_EQ(area->right->GetCenter().x, offset);
    EXPECT_FLOAT_EQ(area->right->GetRadius(), height * 0.5f);
}

TEST_F(LabelTapAreaTest, WithoutAPillTheTextBlockIsTheArea) {
    label->backgroundColor.a = 0.0f;
    // The text has not changed length, so the test asks for the fit itself. With no visible
    // background the padding drops out, leaving half the font size: 0.25.
    area->Fit();
    EXPECT_FLOAT_EQ(area->left->GetRadius(), 0.25f);
}

}  // namespace
