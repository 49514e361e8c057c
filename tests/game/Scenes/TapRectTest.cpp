// Finger-sized taps: on every shipped level, at two phone sizes and the five window shapes of the
// screen tests (a pixel taken as a density-independent pixel), from the camera's default place and
// from its picker place, every front deck pig, every holding slot and every HUD button takes
// presses over at least 44 x 44 pixels inside the window, no two of these rectangles overlap, and a press at
// any corner of a pig's or slot's rectangle launches that pig.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Core/CameraController.h"
#include "Core/GameManager.h"
#include "Core/TapTargets.h"
#include "Game/PigController.h"
#include "Scenes/GameScene.h"
#include "Scenes/GameUi.h"
#include "UI/MainMenu.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/RectTransform.h"
#include "engine/UiModule.h"
#include "engine/World.h"
#include "GameWindowFixture.h"

namespace {

using QuorvelTest::WindowSize;
using Engine::Rect;
using Engine::Vector2;
using Engine::Vector3;
using Quorvel::GameManager;
using Quorvel::PigController;
using Quorvel::PigState;
using Quorvel::TapTargets;

constexpr float FINGER = 44.0f;

struct Target {
    std::string name;
    Rect rect;
};

class TapRectTest : public QuorvelTest::GameWindowTest {
protected:

    /// Level `level` as the player meets it: chosen on the menu, the view fitted, the camera home.
    void Start(int level) {
        menu->OnLevelSelected(level);
        for (int i = 0; i < 3; ++i) world.Step(DT);
        Quorvel::CameraController* rig = Quorvel::CameraController::Instance.Get();
        rig->GetNode()->SetPosition(rig->defaultPos);
        world.Step(DT);
    }

    TapTargets::Layout Targets() const { return TapTargets::Compute(*gm, *Engine::Camera::Main()); }

    Rect ButtonRect(const std::string& name) {
        const Engine::Node* node = world.FindNode(name);
        std::array<Vector2, 4> corners;
        if (!node || !Engine::RectTransform::ScreenCornersOf(*node, corners)) return {};
        Vector2 lo = corners[0], hi = corners[0];
        for (const Vector2& c : corners) {
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
        }
        return Rect::MinMax(lo, hi);
    }


    void Press(Vector2 at) {
        world.QueuePointerMove(at);
        world.QueuePointerDown(at);
        world.QueuePointerUp(at);
        world.Step(DT);
    }

    /// A corner of `r`, two pixels inside it: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
    static Vector2 Corner(const Rect& r, int k) {
        const float x = (k == 1 || k == 2) ? r.x + r.width - 2.0f : r.x + 2.0f;
        const float y = (k >= 2) ? r.y + r.height - 2.0f : r.y + 2.0f;
        return {x, y};
    }

};

TEST_P(TapRectTest, EveryTargetIsFingerSizedInsideTheWindowAndApartFromTheOthers) {
    const float width = static_cast<float>(GetParam().width), height = static_cast<float>(GetParam().height);
    ASSERT_GE(gm->levels.size(), 20u);
    for (int level = 0; level < static_cast<int>(gm->levels.size()); ++level)
        for (const bool picker : {false, true}) {
            Start(level);
            if (picker) {
                // The hand picker armed: the camera at its picker place.
                gm->ToggleHandPicker();
                Quorvel::CameraController* rig = Quorvel::CameraController::Instance.Get();
                rig->GetNode()->SetPosition(rig->pickerPos);
                world.Step(DT);
            }
            const std::string where =
                gm->levels[static_cast<std::size_t>(level)].levelName + (picker ? ", picker camera" : "");
            const TapTargets::Layout layout = Targets();
            std::vector<Target> targets;
            for (std::size_t c = 0; c < layout.columns.size(); ++c)
                if (!gm->deckColumns[c].empty())
                    targets.push_back({"deck column " + std::to_string(c), layout.columns[c]});
            for (std::size_t i = 0; i < layout.slots.size(); ++i)
                targets.push_back({"holding slot " + std::to_string(i), layout.slots[i]});
            EXPECT_EQ(layout.slots.size(), static_cast<std::size_t>(gm->levels[level].holdingCount)) << where;
            for (const char* button : {"HandPickerButton", "ShuffleButton", "SuperShootButton", "TrayButton",
                                       "HomeButton", "SoundButton", "SymbolsButton"})
                targets.push_back({button, ButtonRect(button)});
            for (const Target& t : targets) {
                EXPECT_GE(t.rect.width, FINGER) << where << ": " << t.name;
                EXPECT_GE(t.rect.height, FINGER) << where << ": " << t.name;
                EXPECT_TRUE(t.rect.x >= 0.0f && t.rect.y >= 0.0f && t.rect.x + t.rect.width <= width &&
                            t.rect.y + t.rect.height <= height)
                    << where << ": " << t.name << " leaves the window";
            }
            for (std::size_t a = 0; a < targets.size(); ++a)
                for (std::size_t b = a + 1; b < targets.size(); ++b) {
                    const Rect& p = targets[a].rect;
                    const Rect& q = targets[b].rect;
                    const float w = std::min(p.x + p.width, q.x + q.width) - std::max(p.x, q.x);
                    const float h = std::min(p.y + p.height, q.y + q.height) - std::max(p.y, q.y);
                    EXPECT_FALSE(w > 0.01f && h > 0.01f)
                        << where << ": " << targets[a].name << " overlaps " << targets[b].name;
                }
            if (HasFailure()) return;  // one level's report is enough to go on
        }
}

TEST_P(TapRectTest, APressAtAnyCornerOfARectangleLaunchesItsPig) {
    for (int level = 0; level < static_cast<int>(gm->levels.size()); ++level) {
        const std::string where = gm->levels[static_cast<std::size_t>(level)].levelName;
        for (int corner = 0; corner < 4; ++corner) {
            Start(level);
            const TapTargets::Layout deck = Targets();
            // One column per corner in turn, so every corner of some column is pressed.
            const std::size_t c = static_cast<std::size_t>(corner) % gm->deckColumns.size();
            PigController* front = gm->deckColumns[c].front().Get();
            Press(Corner(deck.columns[c], corner));
            EXPECT_NE(front->state, PigState::Deck) << where << ": corner " << corner << " of column " << c;

            Start(level);
            FillHoldingSlots();
            const TapTargets::Layout slots = Targets();
            const std::size_t i = static_cast<std::size_t>(corner) % slots.slots.size();
            PigController* resident = gm->holdingPigs[i].Get();
            Press(Corner(slots.slots[i], corner));
            EXPECT_NE(resident->state, PigState::Holding)
                << where << ": corner " << corner << " of slot " << i;
        }
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, TapRectTest,
                         ::testing::Values(WindowSize{360, 800}, WindowSize{390, 844}, WindowSize{540, 960},
                                           WindowSize{720, 1280}, WindowSize{1080, 1920},
                                           WindowSize{1280, 720}, WindowSize{960, 960}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
