/*
 * Each frame recomputes which slot should pulse and compares it with the one already pulsing; a
 * change first restores the old crate, then restarts the breath. The crate's original scale and
 * color are saved in touched, and every frame's look is worked out from that copy. The listener
 * enables the component and LateUpdate disables it again.
 */
#include "Scenes/SlotPulse.h"

#include <cmath>

#include "Core/GameManager.h"
#include "Game/PigController.h"
#include "engine/Mathf.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"

namespace Quorvel {

int SlotPulse::LastFreeSlot() {
    const GameManager* gm = GameManager::Instance.Get();
    if (!gm || gm->isGameOver) return -1;
    int free = -1;
    int freeCount = 0;
    for (std::size_t i = 0; i < gm->holdingCubes.size(); ++i) {
        if (!gm->holdingCubes[i]) continue;
        // An index past the end of holdingPigs counts as free. With three crates and pigs in slots
        // 0 and 2, the result is 1; with two slots free it is -1.
        const bool taken = i < gm->holdingPigs.size() && gm->holdingPigs[i];
        if (!taken) {
            free = static_cast<int>(i);
            ++freeCount;
        }
    }
    return freeCount == 1 ? free : -1;
}

void SlotPulse::Settle() {
    for (const Crate& crate : touched) {
        if (Engine::MeshRenderer* renderer = crate.renderer.Get()) {
            renderer->GetNode()->SetLocalScale(crate.scale);
            renderer->SetColor(crate.color);
        }
    }
    touched.clear();
}

void SlotPulse::Awake() { Listen(); }

void SlotPulse::Listen() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm || gm->GetInstanceId() == listenedTo) return;
    listenedTo = gm->GetInstanceId();
    gm->onHoldingChanged.AddListener([self = Engine::Handle<SlotPulse>(this)] {
        if (SlotPulse* pulse = self.Get()) pulse->Wake();
    });
}

void SlotPulse::Wake() {
    if (!IsEnabled() && !GetNode()->IsDestroyPending()) SetEnabled(true);
}

void SlotPulse::LateUpdate() {
    Listen();
    const int slot = LastFreeSlot();
    if (slot != pulsing) {
        Settle();
        pulsing = slot;
        phase = 0.0f;
    }
    // Stays enabled until a match controller has been subscribed to, since nothing else would wake
    // it.
    if (pulsing < 0) {
        // Nothing to show until the holding row changes.
        if (touched.empty() && listenedTo != 0) SetEnabled(false);
        return;
    }
    const GameManager* gm = GameManager::Instance.Get();
    Engine::Node* cube = gm->holdingCubes[static_cast<std::size_t>(pulsing)].Get();
    Engine::MeshRenderer* renderer = cube ? cube->GetComponentInChildren<Engine::MeshRenderer>() : nullptr;
    if (!renderer) return;
    // Saved once per pulse: reading the already scaled crate again would compound the growth.
    if (touched.empty())
        touched.push_back({renderer, renderer->GetNode()->GetLocalScale(), renderer->GetColor()});
    const Crate& built = touched.front();

    // Phase counts breaths: 0.4 s at period 0.8 gives 0.5, so breath is 1 and scale 1.08 times the
    // built one.
    phase += Engine::Time::DeltaTime() / period;
    const float breath = 0.5f - 0.5f * std::cos(2.0f * Engine::Mathf::PI * phase);  // 0 .. 1 .. 0
    renderer->GetNode()->SetLocalScale(built.scale * (1.0f + growth * breath));
    const Engine::Color& c = built.color;
    renderer->SetColor(
        {c.r + (glow.r - c.r) * breath, c.g + (glow.g - c.g) * breath, c.b + (glow.b - c.b) * breath, c.a});
}

}  // namespace Quorvel
