#include "Core/InputManager.h"

#include <algorithm>
#include <string>

#include "Core/GameManager.h"
#include "Core/SoundManager.h"
#include "Core/TapTargets.h"
#include "Game/PigController.h"
#include "engine/Camera.h"
#include "engine/Haptics.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/World.h"

namespace Quorvel {

namespace {
constexpr float TAP_RAY_DISTANCE = 1000.0f;
// Buzz lengths on a phone: a crisp tick when a pig leaves, a longer one when a tap is refused.
constexpr int LAUNCH_BUZZ_MS = 15;
constexpr int REFUSED_BUZZ_MS = 40;
}

void InputManager::Start() { Engine::Log::Info("✅ InputManager Script has started running!"); }

void InputManager::Update() {
    // A press alone does nothing: the tap acts when the finger is lifted.
    if (!Engine::Input::GetPointerUp()) return;
    Engine::Log::Info("🖱️ Mouse Click Released!");

    GameManager* gm = GameManager::Instance.Get();
    if (!gm) {
        Engine::Log::Error("❌ GameManager.Instance is NULL!");
        return;
    }
    if (gm->isGameOver) {
        Engine::Log::Info("⚠️ Click ignored: Game Over state is true.");
        return;
    }
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) {
        Engine::Log::Error("❌ CRITICAL: No Camera tagged 'MainCamera' found!");
        return;
    }

    const Engine::Vector2 pointer = Engine::Input::PointerPosition();
    const Engine::Ray ray = camera->ScreenPointToRay(pointer);
    // A finger is wider than a pig: a press inside a front pig's or a holding slot's rectangle
    // means that pig (TapTargets), where the ray meets the crate, the pig behind or nothing.
    const TapTargets::Layout& targets = tapTargets.Get(*gm, *camera);
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(ray, hit, TAP_RAY_DISTANCE) || !hit.node) {
        if (PigController* pig = TapTargets::PigAt(*gm, targets, pointer)) {
            Engine::Log::Info("🐷 Found PigController on: " + pig->GetNode()->GetName());
            TryActivatePig(pig);
            return;
        }
        Engine::Log::Info("💨 Raycast hit nothing (Air).");
        return;
    }
    Engine::Log::Info("🎯 RAY HIT: " + hit.node->GetName());

    PigController* pig = hit.node->GetComponentInParent<PigController>();
    // A collider riding on the camera is a curtain that a panel over the scene raises: the press
    // stays on the panel.
    const bool onCurtain = hit.node->GetComponentInParent<Engine::Camera>() != nullptr;
    if (!pig && !onCurtain) pig = TapTargets::PigAt(*gm, targets, pointer);
    if (!pig) {
        Engine::Log::Info("⚠️ Hit object '" + hit.node->GetName() + "' has no PigController.");
        return;
    }
    // The pig behind a front pig, pressed inside the front pig's rectangle, means the front pig;
    // with the hand picker armed the pig itself is meant.
    if (pig->state == PigState::Deck && !gm->isHandPickerActive) {
        const int column = TapTargets::ColumnAt(targets, pointer);
        if (column >= 0 && column == pig->colIndex)
            if (PigController* front = TapTargets::PigAt(*gm, targets, pointer)) pig = front;
    }
    Engine::Log::Info("🐷 Found PigController on: " + pig->GetNode()->GetName());
    TryActivatePig(pig);
}

void InputManager::TryActivatePig(PigController* pig) {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm || !pig) return;

    if (pig->state == PigState::Holding) {
        auto& slots = gm->holdingPigs;
        auto it = std::find_if(slots.begin(), slots.end(), [pig](const Engine::Handle<PigController>& entry) {
            return entry.Get() == pig;
        });
        if (it != slots.end()) *it = nullptr;
        gm->HoldingChanged();
        // A holding pig leaves without a trace check and without the hand picker.
    } else if (pig->state == PigState::Deck) {
        if (gm->availableTraces <= 0) {
            Engine::Log::Info("No traces left!");
            Engine::Haptics::Vibrate(REFUSED_BUZZ_MS);
            return;
        }
        const int columnCount = static_cast<int>(gm->deckColumns.size());
        // A colIndex outside the deck (an odd level or a stale pig) never counts as the front.
        const bool validColumn = pig->colIndex >= 0 && pig->colIndex < columnCount;
        const bool atFront = validColumn &&
                             !gm->deckColumns[static_cast<std::size_t>(pig->colIndex)].empty() &&
                             gm->deckColumns[static_cast<std::size_t>(pig->colIndex)].front().Get() == pig;
        if (!atFront && !gm->isHandPickerActive) {
            Engine::Log::Info("Pig is not at front of line.");
            Engine::Haptics::Vibrate(REFUSED_BUZZ_MS);
            onPigNotAtFront.Invoke(pig);
            return;
        }
        // An armed picker is spent on the next deck pig launched, front pig or not.
        if (gm->isHandPickerActive) gm->UseHandPicker();

        if (validColumn) {
            auto& column = gm->deckColumns[static_cast<std::size_t>(pig->colIndex)];
            auto it = std::find_if(
                column.begin(), column.end(),
                [pig](const Engine::Handle<PigController>& entry) { return entry.Get() == pig; });
            if (it != column.end()) column.erase(it);
            for (std::size_t k = 0; k < column.size(); ++k) {
                if (PigController* behind = column[k].Get()) {
                    behind->rowIndex = static_cast<int>(k);
                    behind->UpdateDeckPosition();
                }
            }
        }
        gm->holdingPigs.emplace_back(pig);
        gm->HoldingChanged();
    } else {
        return;
    }

    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlaySFX(sound->popClip, 1.0f);
    Engine::Haptics::Vibrate(LAUNCH_BUZZ_MS);
    pig->JumpToBelt();
}

}  // namespace Quorvel
