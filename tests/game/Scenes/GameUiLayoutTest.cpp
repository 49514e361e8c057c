// The screens at every window shape the game is played in (phones held upright at three sizes, a
// landscape and a square window): every element inside the window, no two buttons or texts over
// each other, no HUD button over a pig or holding slot from either camera place, and the whole
// belt, holding row and deck in the part of the window the HUD leaves free.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Core/CameraController.h"
#include "Core/GameManager.h"
#include "Game/PigController.h"
#include "Scenes/GameScene.h"
#include "Scenes/GameUi.h"
#include "Scenes/GameViewFit.h"
#include "UI/HowToPlay.h"
#include "UI/LevelsScreen.h"
#include "UI/MainMenu.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/UiModule.h"
#include "engine/World.h"
#include "GameWindowFixture.h"

namespace {

using QuorvelTest::WindowSize;
using Engine::Rect;
using Engine::Vector2;
using Engine::Vector3;
using Quorvel::GameManager;
using Quorvel::MainMenu;

// Slack for both checks below: a rectangle may run this far past a window edge, and two may share
// a strip this wide, before either counts as a fault.
constexpr float TOLERANCE = 1.0f;  // pixels

class GameUiLayoutTest : public QuorvelTest::GameWindowTest {
protected:
    GameUiLayoutTest() { Settle(); }

    /// A few frames: the layout places the blocks, then the camera fits the scene into its frame.
    void Settle() {
        for (int i = 0; i < 3; ++i) world.Step(DT);
        // One more layout pass after the last step, so the rectangles read next include whatever
        // that step changed.
        world.GetModule<Engine::UiModule>().UpdateLayout();
    }

    std::string Size() const {
        return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    }

    /// Every screen by name, each shown alone over the scene.
    std::vector<Engine::Node*> Screens() const {
        std::vector<Engine::Node*> screens;
        for (const auto* handle :
             {&menu->mainMenuPanel, &menu->gameHUDPanel, &menu->levelClearedPanel, &menu->gameOverPanel,
              &menu->handPickerPopup, &menu->shufflePopup, &menu->superShootPopup, &menu->trayPopup})
            screens.push_back(handle->Get());
        screens.push_back(world.FindObjectOfType<Quorvel::LevelsScreen>()->panel.Get());
        // The main menu's card, over the menu it belongs to.
        screens.push_back(world.FindObjectOfType<Quorvel::HowToPlay>()->panel.Get());
        return screens;
    }

    void ShowOnly(Engine::Node* screen) {
        for (Engine::Node* other : Screens()) other->SetActive(other == screen || screen->IsChildOf(other));
        // The levels screen shows its tiles once opened.
        auto* levels = world.FindObjectOfType<Quorvel::LevelsScreen>();
        if (screen == levels->panel.Get()) levels->Open();
        Settle();
    }

    // The node must carry a RectTransform; the result is dereferenced unchecked.
    static Rect ScreenRectOf(const Engine::Node& node) {
        return node.GetComponent<Engine::RectTransform>()->GetScreenRect();
    }

    /// Where a text's lines are drawn: its rectangle's middle, a line of its font size high per
    /// line and about 0.62 of it wide per character, never more than the rectangle.
    static Rect InkOf(const Engine::Text& text) {
        const Rect box = ScreenRectOf(*text.GetNode());
        const float unitsTall = text.GetNode()->GetComponent<Engine::RectTransform>()->GetRect().height;
        // The screen rectangle is in pixels and GetRect() in layout units, so their ratio scales
        // the font size. A box 50 units tall shown 100 pixels tall gives 2, and a font size of 20
        // then means 40 pixel lines. A box without height gives 0, hence empty ink, instead of a
        // division by zero.
        const float pixelsPerUnit = unitsTall > 0.0f ? box.height / unitsTall : 0.0f;
        // Counts chars, not glyphs, so a multi-byte character widens the estimate. "AB\nCDE" gives
        // 2 lines and a longest line of 3.
        std::size_t lines = 1, longest = 0, current = 0;
        for (const char c : text.text) {
            if (c == '\n') {
                ++lines;
                current = 0;
            } else {
                longest = std::max(longest, ++current);
            }
        }
        // Ten characters at font size 20 and 2 pixels per unit come to 0.62 * 20 * 2 * 10 = 248
        // pixels, cut to the box if that is narrower.
        const float width =
            std::min(box.width, 0.62f * text.fontSize * pixelsPerUnit * static_cast<float>(longest));
        const float height = std::min(box.height, text.fontSize * pixelsPerUnit * static_cast<float>(lines));
        const Vector2 centre = box.Center();
        return {centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
    }

    static bool Overlap(const Rect& a, const Rect& b) {
        // True only when the shared area is more than TOLERANCE deep on both axes. With a spanning
        // x 0 to 100, a b starting at 99.5 does not count (100.5 < 100 fails), while one starting
        // at 98 does (99 < 100), provided y overlaps too.
        return a.x + TOLERANCE < b.x + b.width && b.x + TOLERANCE < a.x + a.width &&
               a.y + TOLERANCE < b.y + b.height && b.y + TOLERANCE < a.y + a.height;
    }

    bool InsideWindow(const Rect& r) const {
        return r.x >= -TOLERANCE && r.y >= -TOLERANCE && r.x + r.width <= world.ScreenWidth() + TOLERANCE &&
               r.y + r.height <= world.ScreenHeight() + TOLERANCE;
    }

    /// Screen rectangles of every deck pig and of a pig standing on every holding slot.
    std::vector<Rect> TappableRects() const {
        // The rectangles hold only for the camera's place at the time of the call, so callers
        // gather them again after moving it.
        const Engine::Camera* camera = Engine::Camera::Main();
        std::vector<Rect> rects;
        auto add = [&](Vector3 centre, float r) {
            // The bounds start inside out, so the first projected corner replaces both.
            Vector2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
            // The three low bits of i choose the side on each axis, which visits all eight corners
            // of the cube: i = 5 is +x, -y, +z.
            for (int i = 0; i < 8; ++i) {
                const Vector3 s =
                    camera->WorldToScreenPoint({centre.x + ((i & 1) ? r : -r), centre.y + ((i & 2) ? r : -r),
                                                centre.z + ((i & 4) ? r : -r)});
                min = {std::min(min.x, s.x), std::min(min.y, s.y)};
                max = {std::max(max.x, s.x), std::max(max.y, s.y)};
            }
            rects.push_back(Rect::MinMax(min, max));
        };
        // With the half size of 0.5 used below, the tested cube reaches from 0.05 to 1.05 above
        // the pig's or slot's position.
        constexpr Vector3 body{0.0f, 0.55f, 0.0f};
        for (const auto& column : gm->deckColumns)
            for (const auto& pig : column) add(pig->GetNode()->GetPosition() + body, 0.5f);
        // Holding slots that are missing or hidden take no taps and are left out.
        for (const auto& cube : gm->holdingCubes)
            if (cube && cube->IsActiveInHierarchy()) add(cube->GetPosition() + body, 0.5f);
        return rects;
    }

};

TEST_P(GameUiLayoutTest, EveryScreenStaysInsideTheWindowAndNothingOnItOverlaps) {
    for (Engine::Node* screen : Screens()) {
        ShowOnly(screen);
        const std::string where = screen->GetName() + " at " + Size();
        std::vector<const Engine::Node*> buttons;
        for (const Engine::Button* button : screen->GetComponentsInChildren<Engine::Button>()) {
            const Engine::Node* node = button->GetNode();
            const Rect r = ScreenRectOf(*node);
            // A backdrop fills the window on purpose: it takes the taps around an explainer's card.
            if (node->GetName().ends_with("Backdrop")) continue;
            EXPECT_TRUE(InsideWindow(r)) << where << ": " << node->GetName() << " runs off the window";
            buttons.push_back(node);
        }
        for (const Engine::Image* image : screen->GetComponentsInChildren<Engine::Image>())
            EXPECT_TRUE(InsideWindow(ScreenRectOf(*image->GetNode())))
                << where << ": " << image->GetNode()->GetName() << " runs off the window";

        for (std::size_t i = 0; i < buttons.size(); ++i)
            for (std::size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(Overlap(ScreenRectOf(*buttons[i]), ScreenRectOf(*buttons[j])))
                    << where << ": " << buttons[i]->GetName() << " and " << buttons[j]->GetName()
                    << " overlap";

        // Texts: none over another, none over a button it is not part of.
        std::vector<const Engine::Text*> texts;
        for (const Engine::Text* text : screen->GetComponentsInChildren<Engine::Text>())
            if (!text->text.empty() && text->GetNode()->GetName() != "TitleShadow") texts.push_back(text);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const Rect a = InkOf(*texts[i]);
            EXPECT_TRUE(InsideWindow(a))
                << where << ": the text '" << texts[i]->text << "' runs off the window";
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(Overlap(a, InkOf(*texts[j]))) << where << ": the texts '" << texts[i]->text
                                                           << "' and '" << texts[j]->text << "' overlap";
            for (const Engine::Node* button : buttons)
                if (!texts[i]->GetNode()->IsChildOf(button))
                    EXPECT_FALSE(Overlap(a, ScreenRectOf(*button)))
                        << where << ": the text '" << texts[i]->text << "' lies on " << button->GetName();
        }
        // Every screen has its buttons; the card's only own one is GOT IT.
        EXPECT_GE(buttons.size(), screen->GetName() == "HowToPlayPanel" ? 1u : 2u) << where;
        if (HasFailure()) return;
    }
}

TEST_P(GameUiLayoutTest, TheWholeStageShowsInTheFreePartOfTheWindowAndNoHudButtonCoversAPig) {
    Quorvel::CameraController* rig = Quorvel::CameraController::Instance.Get();
    const auto* fit = Engine::Camera::Main()->GetNode()->GetComponent<Quorvel::GameViewFit>();
    ASSERT_NE(fit, nullptr);
    // The HUD has to be the screen on show before SceneFrame is measured, since ShowOnly also runs
    // the layout that places it.
    ShowOnly(menu->gameHUDPanel.Get());
    const Engine::Node* frame = world.FindNode("SceneFrame");
    ASSERT_NE(frame, nullptr);
    // The camera must fit the scene into the same node that is measured here; otherwise the checks
    // below would compare against the wrong area.
    ASSERT_EQ(fit->frame.Get(), frame);

    std::vector<Rect> hud;  // what the HUD draws over the scene
    for (const Engine::Image* image : menu->gameHUDPanel->GetComponentsInChildren<Engine::Image>())
        hud.push_back(ScreenRectOf(*image->GetNode()));
    // The free area and the HUD rectangles are measured once, before any level is loaded, and
    // serve for every level and both camera places.
    const Rect free = ScreenRectOf(*frame);
    for (const Rect& r : hud)
        EXPECT_FALSE(Overlap(free, r)) << Size() << ": the free part lies under the HUD";

    for (int level = 0; level < static_cast<int>(gm->levels.size()); ++level) {
        const std::string where = gm->levels[static_cast<std::size_t>(level)].levelName + " at " + Size();
        gm->LoadLevel(level);
        // Levels can differ in what has to be visible, so the camera gets a few frames to fit the
        // new one.
        Settle();
        for (const bool picker : {false, true}) {
            // The rig is put straight at its place instead of gliding there; the step after it
            // lets the scene's components react to the move.
            rig->GetNode()->SetPosition(picker ? rig->pickerPos : rig->defaultPos);
            world.Step(DT);
            // From the picker place only the deck has to be in view; from the default place the
            // whole stage does.
            const std::vector<Vector3> points =
                picker ? Quorvel::GameViewFit::DeckPoints(*gm) : Quorvel::GameViewFit::StagePoints(*gm);
            ASSERT_FALSE(points.empty());
            for (const Vector3& p : points) {
                const Vector3 s = Engine::Camera::Main()->WorldToScreenPoint(p);
                // A point behind the camera can still project to x and y inside the frame, so
                // depth is checked on its own.
                EXPECT_GT(s.z, 0.0f);
                EXPECT_TRUE(s.x >= free.x - TOLERANCE && s.x <= free.x + free.width + TOLERANCE &&
                            s.y >= free.y - TOLERANCE && s.y <= free.y + free.height + TOLERANCE)
                    << where << (picker ? ", picker camera" : "") << ": (" << p.x << ", " << p.y << ", "
                    << p.z << ") shows at (" << s.x << ", " << s.y << "), outside the free part";
            }
            const std::vector<Rect> tappable = TappableRects();
            for (const Engine::Button* button : menu->gameHUDPanel->GetComponentsInChildren<Engine::Button>())
                for (const Rect& t : tappable)
                    EXPECT_FALSE(Overlap(ScreenRectOf(*button->GetNode()), t))
                        << where << (picker ? ", picker camera" : "") << ": " << button->GetNode()->GetName()
                        << " covers a pig or holding slot";
        }
        if (HasFailure()) return;
    }
}

// Both tests run once per size, ten runs in all. The lambda names each run, such as 540x960,
// because GoogleTest accepts only letters, digits and underscores in parameter names.
INSTANTIATE_TEST_SUITE_P(WindowSizes, GameUiLayoutTest,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{720, 1280},
                                           WindowSize{1080, 1920}, WindowSize{1280, 720},
                                           WindowSize{960, 960}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
