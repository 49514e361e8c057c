// The block editor's two tabs: which panel shows and how the tab buttons are tinted.

#include <gtest/gtest.h>

#include <string>

#include "UI/BlockEditorTabManager.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace QuorvelTest {
namespace {

using Engine::Color;
using Quorvel::BlockEditorTabManager;

// Builds a small node tree for each test, steps the world and checks which panel is active and how
// the two tab buttons are tinted. The fixture wires the manager before the first frame, so a test
// can still change references or colors before start-up runs. Clicks travel through the UI module
// and need a frame to arrive, while direct calls such as ShowColorizeTab() are checked at once.
// ExpectOpen() compares with the two constants here, not with the manager's own fields.
constexpr Color YELLOW{1.0f, 0.92f, 0.016f, 1.0f};
constexpr Color GREY{0.5f, 0.5f, 0.5f, 1.0f};

class TabsTest : public ::testing::Test {
protected:
    Engine::World world;
    Engine::LogCapture log;
    BlockEditorTabManager* tabs = nullptr;
    Engine::Button* spawnButton = nullptr;
    Engine::Button* colorizeButton = nullptr;
    Engine::Node* spawnPanel = nullptr;
    Engine::Node* colorizePanel = nullptr;

    // No Step() happens here, so the manager has not started when a test body begins. Tests that
    // step at once get the default start-up state; others first hide a panel or clear a reference.
    TabsTest() {
        Engine::Node* root = world.CreateNode("BlockEditor");
        tabs = root->AddComponent<BlockEditorTabManager>();
        spawnButton = MakeButton("SpawnTab", root);
        colorizeButton = MakeButton("ColorizeTab", root);
        spawnPanel = world.CreateNode("SpawnProperties", root);
        colorizePanel = world.CreateNode("ColorizeProperties", root);
        tabs->spawnTabButton = spawnButton;
        tabs->colorizeTabButton = colorizeButton;
        tabs->spawnPropertiesPanel = spawnPanel;
        tabs->colorizePropertiesPanel = colorizePanel;
    }

    // The Image is required because ExpectOpen() dereferences GetTargetGraphic(), which is null
    // for a button whose node has no image.
    Engine::Button* MakeButton(const std::string& name, Engine::Node* parent) {
        Engine::Node* node = world.CreateNode(name, parent);
        node->AddComponent<Engine::Image>();
        return node->AddComponent<Engine::Button>();
    }

    // The click is only queued, so the frame that follows is what delivers it; expectations placed
    // before the Step() would still see the old tab.
    void Click(Engine::Button* button) {
        world.GetModule<Engine::UiModule>().QueueClick(button);
        world.Step(1.0f / 60.0f);
    }

    /// Which tab is open, as seen on the screen.
    void ExpectOpen(bool spawn, const char* when) {
        // The two panels are checked as opposites, so both open or both closed fails for either
        // value of spawn.
        EXPECT_EQ(spawnPanel->IsActiveSelf(), spawn) << when;
        EXPECT_EQ(colorizePanel->IsActiveSelf(), !spawn) << when;
        EXPECT_EQ(spawnButton->GetTargetGraphic()->color, spawn ? YELLOW : GREY) << when;
        EXPECT_EQ(colorizeButton->GetTargetGraphic()->color, spawn ? GREY : YELLOW) << when;
    }
};

}  // namespace

TEST_F(TabsTest, DefaultsAreAYellowAndAMidGrey) {
    BlockEditorTabManager fresh;
    EXPECT_EQ(fresh.selectedColor, YELLOW);
    EXPECT_EQ(fresh.unselectedColor, GREY);
}

TEST_F(TabsTest, StartOpensTheSpawnTab) {
    // New nodes are active, so without this line the spawn panel would look open even if start-up
    // never touched it.
    spawnPanel->SetActive(false);
    world.Step(1.0f / 60.0f);
    ExpectOpen(true, "after start");
}

TEST_F(TabsTest, TheTabButtonsSwitchPanelsAndTints) {
    world.Step(1.0f / 60.0f);
    Click(colorizeButton);
    ExpectOpen(false, "colorize tab clicked");
    // Clicking the tab that is already open must leave it open; a toggling handler would fail
    // here.
    Click(colorizeButton);
    ExpectOpen(false, "colorize tab clicked again");
    Click(spawnButton);
    ExpectOpen(true, "spawn tab clicked");
    // No frame is stepped after this call, so the panels and tints must change within it.
    tabs->ShowColorizeTab();
    ExpectOpen(false, "opened from code");
}

TEST_F(TabsTest, ATabButtonTintsItsTargetGraphicAndMissingPartsAreSkipped) {
    // The colorize button shows its state on an image of another node.
    Engine::Node* face = world.CreateNode("ColorizeFace", colorizeButton->GetNode());
    auto* faceImage = face->AddComponent<Engine::Image>();
    colorizeButton->targetGraphic = faceImage;
    // Cleared before the first frame, so start-up itself also has to cope with a tab that has no
    // panel.
    tabs->spawnPropertiesPanel = nullptr;
    tabs->selectedColor = {0, 1, 1, 1};
    world.Step(1.0f / 60.0f);

    tabs->ShowColorizeTab();
    EXPECT_EQ(faceImage->color, (Color{0, 1, 1, 1}));
    // The button's own image keeps its initial white, which shows that the tint follows
    // targetGraphic and not the Image on the button's node.
    EXPECT_EQ(colorizeButton->GetNode()->GetComponent<Engine::Image>()->color, Color::White());
    EXPECT_TRUE(colorizePanel->IsActiveSelf());
    EXPECT_TRUE(spawnPanel->IsActiveSelf()) << "no longer the tab's panel";

    // A button without any image and a missing button are left alone.
    tabs->SetTabActive(nullptr, colorizePanel, false);
    EXPECT_FALSE(colorizePanel->IsActiveSelf());
    Engine::Button* bare = world.CreateNode("Bare")->AddComponent<Engine::Button>();
    tabs->SetTabActive(bare, nullptr, true);
    EXPECT_EQ(bare->GetTargetGraphic(), nullptr);
    // Skipping is silent: none of the null references above may leave a log entry.
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace QuorvelTest
