// Phones held upright: the stage (belt, holding row, deck, tray stack) fills the height the HUD
// leaves free better than the scene's own camera place does, level by level, and never less; the
// power-ups stay in the bottom bar, where a thumb reaches them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <memory>
#include <string>

#include "Core/CameraController.h"
#include "Core/GameManager.h"
#include "Scenes/GameScene.h"
#include "Scenes/GameUi.h"
#include "Scenes/GameViewFit.h"
#include "UI/MainMenu.h"
#include "engine/Camera.h"
#include "engine/RectTransform.h"
#include "engine/World.h"
#include "GameWindowFixture.h"

namespace {

using QuorvelTest::WindowSize;
using Engine::Vector3;


class TallFrameTest : public QuorvelTest::GameWindowTest {
protected:

    /// The share of the free frame's height that the stage covers on screen.
    float Fill() const {
        const Engine::Camera& camera = *Engine::Camera::Main();
        float top = FLT_MAX, bottom = -FLT_MAX;
        for (const Vector3& p : Quorvel::GameViewFit::StagePoints(*gm)) {
            const float y = camera.WorldToScreenPoint(p).y;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        const Engine::Rect frame = camera.GetNode()->GetComponent<Quorvel::GameViewFit>()->FrameRect();
        return (bottom - top) / frame.height;
    }

};

TEST_P(TallFrameTest, TheStageFillsMoreOfTheFreeHeightThanFromTheScenesPlace) {
    Quorvel::CameraController* rig = Quorvel::CameraController::Instance.Get();
    auto* fit = rig->GetNode()->GetComponent<Quorvel::GameViewFit>();
    float gained = 0.0f;
    for (int level = 0; level < static_cast<int>(gm->levels.size()); ++level) {
        menu->OnLevelSelected(level);
        for (int i = 0; i < 3; ++i) world.Step(DT);
        rig->GetNode()->SetPosition(rig->defaultPos);
        world.Step(DT);
        const float fitted = Fill();

        // The scene's own place, with the fit's pitch range around the scene's pitch alone.
        const float range = fit->tallPitchRange;
        fit->tallPitchRange = -1.0f;
        float pitch = 0.0f, fov = 0.0f;
        Vector3 place;
        fit->FittingView(pitch, fov, place);
        fit->tallPitchRange = range;
        const Vector3 fittedPlace = rig->GetNode()->GetPosition();
        const Vector3 fittedAngles = rig->GetNode()->GetEulerAngles();
        const float fittedFov = Engine::Camera::Main()->fieldOfView;
        rig->GetNode()->SetPosition(place);
        rig->GetNode()->SetEulerAngles({pitch, fittedAngles.y, 0.0f});
        Engine::Camera::Main()->fieldOfView = fov;
        const float fixedPlace = Fill();
        rig->GetNode()->SetPosition(fittedPlace);
        rig->GetNode()->SetEulerAngles(fittedAngles);
        Engine::Camera::Main()->fieldOfView = fittedFov;

        EXPECT_GE(fitted, fixedPlace - 0.005f) << gm->levels[level].levelName;
        gained = std::max(gained, fitted - fixedPlace);
        std::printf("%s: %.2f of the free height (%.2f from the scene's place)\n",
                    gm->levels[level].levelName.c_str(), fitted, fixedPlace);
    }
    EXPECT_GT(gained, 0.05f) << "no level stands taller";
    // The power-ups stay at the bottom of the window.
    std::array<Engine::Vector2, 4> corners;
    ASSERT_TRUE(Engine::RectTransform::ScreenCornersOf(*world.FindNode("HandPickerButton"), corners));
    EXPECT_GT(std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y}),
              static_cast<float>(GetParam().height) * 0.75f);
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, TallFrameTest,
                         ::testing::Values(WindowSize{360, 800}, WindowSize{390, 844}, WindowSize{540, 1170},
                                           WindowSize{1080, 2340}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
