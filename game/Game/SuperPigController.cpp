/*
 * Flies a power-up pig from its start point to a fight point, lets it hover there and shoot random
 * blocks, then flies it back and destroys it. Start records both end positions and launches the
 * first FlyRoutine, while Update decides by distance and ammo what happens next. Fire reserves a
 * block in the game manager's shared list before sending a bullet at it. When ammo reaches zero,
 * Update launches the second flight, which ends by destroying the node.
 */
#include "Game/SuperPigController.h"

#include <cmath>

#include "Core/GameManager.h"
#include "Core/SoundManager.h"
#include "Game/BlockController.h"
#include "Game/BulletController.h"
#include "engine/Color.h"
#include "engine/Mathf.h"
#include "engine/MeshRenderer.h"
#include "engine/Quaternion.h"
#include "engine/Random.h"
#include "engine/World.h"

namespace Quorvel {

namespace {
constexpr float FLIGHT_DURATION = 1.5f;
constexpr float FIGHT_RADIUS = 0.5f;
constexpr float HOVER_HEIGHT = 0.25f;
constexpr std::int32_t SUPER_BULLET_CODE = 99;
// Marks the exit as started so that it starts only once; shots still possible near the fight
// point count down from here.
constexpr std::int32_t EXIT_STARTED_AMMO = 999;
constexpr Engine::Color SUPER_BULLET_COLOR{1.0f, 0.84f, 0.0f, 1.0f};
}  // namespace

// A missing scene point is replaced by the position the pig was spawned at. The node is moved to
// the start before the routine is launched, since FlyRoutine reads its starting position from the
// node.
void SuperPigController::Start() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) return;
    Engine::Node* node = GetNode();
    const Engine::Vector3 spawn = node->GetPosition();
    const Engine::Vector3 start = gm->superPigStartPoint ? gm->superPigStartPoint->GetPosition() : spawn;
    fightPosition = gm->superPigFightPoint ? gm->superPigFightPoint->GetPosition() : spawn;
    exitPosition = start;
    node->SetPosition(start);
    StartRoutine(FlyRoutine(fightPosition, FLIGHT_DURATION, true));
}

void SuperPigController::Update() {
    Engine::Node* node = GetNode();
    // The bob moves at most 0.25 from the fight point, inside the 0.5 radius, so hovering cannot
    // take the pig out of firing range.
    if (Engine::Vector3::Distance(node->GetPosition(), fightPosition) < FIGHT_RADIUS && ammo > 0) {
        const float now = Engine::Time::GameTime();
        node->SetPosition(fightPosition + Engine::Vector3{0.0f, HOVER_HEIGHT * std::sin(2.0f * now), 0.0f});
        if (now - lastFireTime > fireRate && ammo > 0) Fire();
    }
    if (ammo <= 0) {
        StartRoutine(FlyRoutine(exitPosition, FLIGHT_DURATION, false));
        ammo = EXIT_STARTED_AMMO;
    }
}

void SuperPigController::Fire() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) return;
    const int n = static_cast<int>(gm->activeBlocks.size());
    if (n == 0) return;
    BlockController* block = gm->activeBlocks[static_cast<std::size_t>(Engine::Random::Range(0, n))].Get();
    // A taken pick costs neither ammo nor time: the next frame simply picks again.
    if (!block || block->isDying || block->isReserved) return;
    // The reservation makes later picks skip this block while the bullet is on its way.
    block->isReserved = true;

    Engine::World* world = GetWorld();
    if (world && gm->bulletTemplate) {
        Engine::Node* bullet =
            world->Instantiate(*gm->bulletTemplate, GetNode()->GetPosition(), Engine::Quaternion::Identity());
        if (bullet) {
            if (auto* renderer = bullet->GetComponentInChildren<Engine::MeshRenderer>()) {
                renderer->SetColor(SUPER_BULLET_COLOR);
            }
            if (auto* controller = bullet->GetComponent<BulletController>()) {
                controller->Initialize(block->GetNode(), SUPER_BULLET_CODE);
            }
        }
    }
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayShoot();
    ammo -= 1;
    lastFireTime = Engine::Time::GameTime();
}

Engine::Routine SuperPigController::FlyRoutine(Engine::Vector3 targetPos, float duration, bool isIntro) {
    Engine::Node* node = GetNode();
    const Engine::Vector3 from = node->GetPosition();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        elapsed += Engine::Time::DeltaTime();
        const float u = elapsed / duration;
        // Smoothstep easing, slow at both ends: u = 0.25 gives about 0.16 and u = 0.5 gives 0.5.
        // The last step can pass u = 1, where the curve falls again, so the exact target is set
        // after the loop. A duration of 0 skips the loop and its division.
        const float e = Engine::Mathf::Clamp01(u * u * (3.0f - 2.0f * u));
        node->SetPosition(from + (targetPos - from) * e);
        co_await Engine::NextFrame{};
    }
    node->SetPosition(targetPos);
    if (!isIntro) {
        if (Engine::World* world = GetWorld()) world->Destroy(node);
    }
}

}  // namespace Quorvel
