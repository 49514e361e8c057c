// The editor's view of the stage through a deficiency: its button steps the main camera's color
// matrix through protanopia, deuteranopia and tritanopia and back to normal sight.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "UI/VisionPreview.h"
#include "Utils/ColorVision.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Text.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace {

TEST(VisionPreview, EachPressShowsTheStageThroughTheNextDeficiency) {
    Engine::World world;
    auto* camera = world.CreateNode("MainCamera")->AddComponent<Engine::Camera>();
    camera->isMain = true;
    Engine::Node* node = world.CreateNode("VisionButton");
    auto* button = node->AddComponent<Engine::Button>();
    auto* caption = world.CreateNode("Label", node)->AddComponent<Engine::Text>();
    auto* preview = node->AddComponent<Quorvel::VisionPreview>();
    preview->button = button;
    preview->caption = caption;
    // This frame runs before any click, so the next two checks pin the starting state: filter off
    // and the caption already reading normal sight.
    world.Step(1.0f / 60.0f);
    EXPECT_FALSE(camera->filterColors);
    EXPECT_EQ(caption->text, "SEEN: NORMAL");

    struct Step {
        bool filtered;
        const float* matrix;
        std::string caption;
    };
    // The rows are successive presses on one button, not separate cases: camera and preview keep
    // their state through the loop, so the order matters and the fourth press has to come back to
    // normal.
    const Step steps[] = {
        {true, Quorvel::ColorVision::Matrix(Quorvel::Deficiency::Protanopia), "SEEN: PROTANOPIA"},
        {true, Quorvel::ColorVision::Matrix(Quorvel::Deficiency::Deuteranopia), "SEEN: DEUTERANOPIA"},
        {true, Quorvel::ColorVision::Matrix(Quorvel::Deficiency::Tritanopia), "SEEN: TRITANOPIA"},
        {false, nullptr, "SEEN: NORMAL"},
    };
    for (const Step& step : steps) {
        // The click is only queued here; the step that follows must both deliver it and update the
        // camera and caption.
        world.GetModule<Engine::UiModule>().QueueClick(button);
        world.Step(1.0f / 60.0f);
        EXPECT_EQ(camera->filterColors, step.filtered) << step.caption;
        // The last row has no matrix, since only the switched-off filter counts there; the others
        // must match in all nine floats exactly.
        if (step.matrix)
            EXPECT_TRUE(std::equal(step.matrix, step.matrix + 9, camera->colorMatrix.begin()))
                << step.caption;
        EXPECT_EQ(caption->text, step.caption);
    }
}

}  // namespace
