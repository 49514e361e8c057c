#include "Game/BlockController.h"

#include <algorithm>

#include "Core/GameManager.h"
#include "engine/Mathf.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace Quorvel {

void BlockController::Init(std::optional<Engine::Color> forcedColor) {
    Engine::MeshRenderer* renderer = GetComponentInChildren<Engine::MeshRenderer>();
    if (!renderer) return;
    if (forcedColor) {
        renderer->SetColor(*forcedColor);
        return;
    }
    // With the five default colors, codes 1 to 4 recolor the block, while 0, negative codes and 5
    // upward leave it as it is. The sign is tested before the cast, which would turn a negative
    // code into a huge index.
    if (colorCode > 0 && static_cast<std::size_t>(colorCode) < blockColors.size()) {
        renderer->SetColor(blockColors[static_cast<std::size_t>(colorCode)]);
    }
}

void BlockController::DestroyBlock() {
    if (isDying) return;
    isDying = true;
    if (GameManager* gm = GameManager::Instance.Get()) {
        auto& blocks = gm->activeBlocks;
        // A handle to this block shares its liveness record: comparing records finds the same
        // entry without a visit to every other block's record (a picture has thousands).
        const Engine::ObjectLife* own = Life().get();
        auto it = std::find_if(blocks.begin(), blocks.end(), [own](const Engine::Handle<BlockController>& entry) {
            return entry.RawLife().get() == own;
        });
        if (it != blocks.end()) blocks.erase(it);
        // The win is decided now, while this block is still visibly popping.
        gm->CheckWinCondition();
    }
    StartRoutine(PopAndDestroy());
}

Engine::Routine BlockController::PopAndDestroy() {
    Engine::Node* node = GetNode();
    const Engine::Vector3 s0 = node->GetLocalScale();
    const Engine::Vector3 s1 = s0 * 1.2f;
    float elapsed = 0.0f;
    while (elapsed < 0.1f) {
        elapsed += Engine::Time::DeltaTime();
        node->SetLocalScale(s0 + (s1 - s0) * Engine::Mathf::Clamp01(elapsed / 0.1f));
        co_await Engine::NextFrame{};
    }
    node->SetLocalScale(s1);
    elapsed = 0.0f;
    do {
        elapsed += Engine::Time::DeltaTime();
        // The clamp keeps a long frame from turning the scale negative: 0.25 s elapsed gives 1.25,
        // held at 1, so the scale is 0.
        node->SetLocalScale(s1 * (1.0f - Engine::Mathf::Clamp01(elapsed / 0.2f)));
        co_await Engine::NextFrame{};
    } while (elapsed < 0.2f);
    node->SetLocalScale(Engine::Vector3::Zero());
    if (Engine::World* world = GetWorld()) world->Destroy(node);
}

}  // namespace Quorvel
