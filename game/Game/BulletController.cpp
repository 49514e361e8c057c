#include "Game/BulletController.h"

#include "Core/SoundManager.h"
#include "Game/BlockController.h"
#include "engine/Quaternion.h"
#include "engine/World.h"

namespace Quorvel {

namespace {
constexpr float HIT_DISTANCE = 0.2f;
}

void BulletController::Initialize(Engine::Node* targetTransform, std::int32_t cCode) {
    target = targetTransform;
    colorCode = cCode;
}

void BulletController::Update() {
    Engine::Node* node = GetNode();
    Engine::Node* targetNode = target.Get();
    if (!targetNode) {
        // Its block is gone (level teardown): the bullet has nothing left to reach.
        if (Engine::World* world = GetWorld()) world->Destroy(node);
        return;
    }

    // A bullet flies as a root, whose world position is its local one: reading it so leaves its
    // world matrix unbuilt until something draws it.
    const bool root = node->GetParent() == nullptr;
    const Engine::Vector3 p = root ? node->GetLocalPosition() : node->GetPosition();
    const Engine::Vector3 q = targetNode->GetPosition();
    const float step = speed * Engine::Time::DeltaTime();
    const Engine::Vector3 toTarget = q - p;
    const float distance = toTarget.Magnitude();
    Engine::Vector3 next;
    // Landing exactly on the target within one step guarantees the arrival.
    if (p == q || (step >= 0.0f && distance <= step)) {
        next = q;
    } else {
        next = p + toTarget / distance * step;
    }
    node->SetPosition(next);
    if (root) {
        // Node::LookAt from the position just set.
        const Engine::Vector3 toward = q - next;
        if (!(toward.SqrMagnitude() < 1e-12f))
            node->SetRotation(Engine::Quaternion::LookRotation(toward, Engine::Vector3::Up()));
    } else {
        node->LookAt(q, Engine::Vector3::Up());
    }

    if (Engine::Vector3::Distance(next, q) < HIT_DISTANCE && !hasHit) HitTarget();
}

void BulletController::HitTarget() {
    // Set first, so that another Update before the node is gone cannot hit a second time.
    hasHit = true;
    if (Engine::Node* targetNode = target.Get()) {
        if (BlockController* block = targetNode->GetComponent<BlockController>()) {
            block->DestroyBlock();
            if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlaySFX(sound->popClip, 1.0f);
        }
    }
    if (Engine::World* world = GetWorld()) world->Destroy(GetNode());
}

}  // namespace Quorvel
