// A tap lands on what the player sees: on every shipped level, from both camera places and in a
// phone, a landscape and a square window, the tap ray through the visible middle of each deck pig,
// of each pig in a holding slot and of each empty holding slot meets that pig or slot first, and
// hardly anything a pig shows sends a tap to another pig. What the player sees is found by drawing
// the scene's meshes and the pigs' ammo pills into an owner buffer (ScreenRaster), the way the
// screen shows them, independently of the colliders the ray meets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Core/CameraController.h"
#include "Core/GameManager.h"
#include "Game/PigController.h"
#include "Scenes/GameScene.h"
#include "Scenes/GameUi.h"
#include "UI/MainMenu.h"
#include "Utils/LabelTapArea.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/MeshRenderer.h"
#include "engine/Physics.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "game/Scenes/ScreenRaster.h"
#include "GameWindowFixture.h"

namespace {

using QuorvelTest::WindowSize;
using Engine::Vector2;
using Engine::Vector3;
using Quorvel::GameManager;
using Quorvel::PigController;
using Quorvel::PigState;
using QuorvelTest::ScreenRaster;

constexpr int SCENERY = -1;
constexpr int SLOT_IDS = 1000;  // holding slot i is owner SLOT_IDS + i; pig k is owner k + 1
// Fewer visible pixels than this and a pig could hardly be tapped at all.
constexpr int MIN_VISIBLE_PIXELS = 60;
// Of what a pig shows, at most this share may send a tap to another pig (pill corners, the tail).
constexpr float MAX_STOLEN_SHARE = 0.075f;

class TapTargetTest : public QuorvelTest::GameWindowTest {
protected:

    /// Owner of a renderer or label: a pig of `pigs`, a holding slot, or scenery.
    int OwnerOf(const Engine::Node& node) const {
        if (const PigController* pig = node.GetComponentInParent<PigController>())
            for (std::size_t k = 0; k < pigs.size(); ++k)
                if (pigs[k] == pig) return static_cast<int>(k) + 1;
        for (std::size_t i = 0; i < gm->holdingCubes.size(); ++i)
            for (const Engine::Node* n = &node; n; n = n->GetParent())
                if (n == gm->holdingCubes[i].Get()) return SLOT_IDS + static_cast<int>(i);
        return SCENERY;
    }

    /// What the main camera shows, pixel by pixel.
    ScreenRaster Draw() const {
        const Engine::Camera& camera = *Engine::Camera::Main();
        ScreenRaster raster(world.ScreenWidth(), world.ScreenHeight());
        for (const Engine::MeshRenderer* renderer : world.FindObjectsOfType<Engine::MeshRenderer>())
            if (renderer->IsEnabledFlag())
                raster.DrawRenderer(camera, *renderer, OwnerOf(*renderer->GetNode()));
        // Ammo counters float over everything near them (the renderer pulls them towards the eye),
        // and they belong to their pig: a tap on a counter is a tap on its pig.
        const float focal = static_cast<float>(world.ScreenHeight()) * 0.5f /
                            std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f);
        for (const PigController* pig : pigs) {
            const Engine::TextLabel* label = pig->ammoText.Get();
            if (!label || !label->IsVisible()) continue;
            const Vector3 at = camera.WorldToScreenPoint(label->GetNode()->GetPosition());
            if (at.z <= camera.nearClipPlane) continue;
            const float scale = label->GetNode()->GetLossyScale().y;
            float pillWidth = 0.0f, pillHeight = 0.0f;
            Quorvel::LabelTapArea::PillSize(*label, pillWidth, pillHeight);
            const float pixels = scale * focal / at.z;
            raster.DrawPill({at.x, at.y}, pillWidth * 0.5f * pixels, pillHeight * 0.5f * pixels,
                            at.z - label->fontSize * scale * 5.0f, OwnerOf(*label->GetNode()));
        }
        return raster;
    }

    /// The node the tap ray through a window pixel meets first, or nullptr.
    static const Engine::Node* FirstHit(Vector2 pixel) {
        Engine::RaycastHit hit;
        if (!Engine::Physics::Raycast(Engine::Camera::Main()->ScreenPointToRay(pixel), hit, 1000.0f))
            return nullptr;
        return hit.node;
    }

    void CollectPigs() {
        pigs.clear();
        for (PigController* pig : world.FindObjectsOfType<PigController>()) pigs.push_back(pig);
    }

    /// Checks every deck pig, and every holding slot (empty ones, or the pigs standing on them).
    void CheckTaps(const std::string& where) {
        CollectPigs();
        const ScreenRaster raster = Draw();
        int checked = 0;
        for (std::size_t k = 0; k < pigs.size(); ++k) {
            const PigController* pig = pigs[k];
            const bool inDeck = pig->state == PigState::Deck;
            const bool inSlot = pig->state == PigState::Holding;
            if (!inDeck && !inSlot) continue;
            const int id = static_cast<int>(k) + 1;
            const std::string what =
                where + (inDeck ? ", deck pig column " + std::to_string(pig->colIndex) + " row " +
                                      std::to_string(pig->rowIndex)
                                : ", pig in holding slot " + std::to_string(pig->holdingIndex));
            EXPECT_GE(raster.Count(id), MIN_VISIBLE_PIXELS) << what << " hardly shows";
            Vector2 middle;
            ASSERT_TRUE(raster.VisibleMiddle(id, middle)) << what << " does not show";
            const Engine::Node* hit = FirstHit(middle);
            const PigController* tapped = hit ? hit->GetComponentInParent<PigController>() : nullptr;
            EXPECT_EQ(tapped, pig) << what << ": the tap at (" << middle.x << ", " << middle.y << ") meets "
                                   << (hit ? hit->GetName() : std::string("nothing"));
            // Not only the middle: of all it shows (every fourth pixel each way), hardly anything
            // may lead to another pig.
            int shown = 0, stolen = 0;
            const ScreenRaster::Shown& area = raster.ShownOf(id);
            for (int y = area.minY; y <= area.maxY; y += 4)
                for (int x = area.minX; x <= area.maxX; x += 4) {
                    if (raster.OwnerAt(x, y) != id) continue;
                    ++shown;
                    const Engine::Node* other = FirstHit({x + 0.5f, y + 0.5f});
                    const PigController* owner =
                        other ? other->GetComponentInParent<PigController>() : nullptr;
                    stolen += owner && owner != pig;
                }
            EXPECT_LE(stolen, shown * MAX_STOLEN_SHARE)
                << what << ": " << stolen << " of " << shown << " sampled pixels lead to another pig";
            worstShare = std::max(worstShare, shown > 0 ? static_cast<float>(stolen) / shown : 0.0f);
            ++checked;
        }
        for (std::size_t i = 0; i < gm->holdingCubes.size(); ++i) {
            const Engine::Node* cube = gm->holdingCubes[i].Get();
            if (!cube || !cube->IsActiveInHierarchy()) continue;
            const std::string what = where + ", holding slot " + std::to_string(i);
            Vector2 middle;
            if (!raster.VisibleMiddle(SLOT_IDS + static_cast<int>(i), middle)) {
                ADD_FAILURE() << what << " does not show";
                continue;
            }
            const Engine::Node* hit = FirstHit(middle);
            const PigController* resident =
                i < gm->holdingPigs.size() ? gm->holdingPigs[i].Get() : static_cast<PigController*>(nullptr);
            if (resident) {
                // A slot with a pig on it: the slot's own visible middle leads to that pig or slot.
                const bool ok = hit && (hit->GetComponentInParent<PigController>() == resident ||
                                        hit == cube || hit->GetParent() == cube);
                EXPECT_TRUE(ok) << what << ": meets " << (hit ? hit->GetName() : std::string("nothing"));
            } else {
                EXPECT_TRUE(hit && hit->IsChildOf(cube))
                    << what << ": the tap at (" << middle.x << ", " << middle.y << ") meets "
                    << (hit ? hit->GetName() : std::string("nothing"));
            }
            ++checked;
        }
        EXPECT_GT(checked, 0) << where;
    }


    std::vector<const PigController*> pigs;
    float worstShare = 0.0f;
};

TEST_P(TapTargetTest, TheTapThroughTheVisibleMiddleOfEveryPigAndSlotMeetsItFirst) {
    Quorvel::CameraController* rig = Quorvel::CameraController::Instance.Get();
    ASSERT_NE(rig, nullptr);
    ASSERT_GE(gm->levels.size(), 20u);
    const std::string size = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    for (int level = 0; level < static_cast<int>(gm->levels.size()); ++level) {
        const std::string name = gm->levels[static_cast<std::size_t>(level)].levelName + " at " + size;
        // As the player meets it: chosen on the menu, the HUD over the scene, the view fitted to the window.
        menu->OnLevelSelected(level);
        for (int i = 0; i < 3; ++i) world.Step(DT);
        rig->GetNode()->SetPosition(rig->defaultPos);
        world.Step(DT);
        CheckTaps(name);

        // The picker view: the hand picker armed, the camera at its picker place.
        gm->ToggleHandPicker();
        rig->GetNode()->SetPosition(rig->pickerPos);
        world.Step(DT);
        CheckTaps(name + ", picker camera");
        gm->ToggleHandPicker();

        FillHoldingSlots(2);
        rig->GetNode()->SetPosition(rig->defaultPos);
        world.Step(DT);
        CheckTaps(name + ", slots taken");
        rig->GetNode()->SetPosition(rig->pickerPos);
        world.Step(DT);
        CheckTaps(name + ", slots taken, picker camera");
        if (HasFailure()) return;  // one level's report is enough to go on
    }
    std::printf("worst share of a pig's pixels leading to another pig: %.3f\n", worstShare);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, TapTargetTest,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{1280, 720}, WindowSize{960, 960}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
