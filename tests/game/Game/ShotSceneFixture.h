#pragma once
// A small scene for blocks, bullets and the super pig: a match controller (its catalogue start-up
// switched off) with block, bullet and super pig templates, a sound manager whose clips are
// recorded by the silent audio backend, and helpers to step frames at a fixed 1/60 s.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "Core/SoundManager.h"
#include "Game/BlockController.h"
#include "Game/BulletController.h"
#include "Game/SuperPigController.h"
#include "engine/AudioBackend.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "game/FrameAction.h"

namespace Quorvel::Testing {


class ShotScene {
public:
    static constexpr float DT = 1.0f / 60.0f;

    Engine::World world;
    Engine::LogCapture log;
    Engine::SilentAudioBackend* audio = nullptr;
    GameManager* gm = nullptr;
    SoundManager* sound = nullptr;
    std::unique_ptr<Engine::Node> blockTemplate = Engine::World::CreateTemplate("Block");
    std::unique_ptr<Engine::Node> bulletTemplate = Engine::World::CreateTemplate("Bullet");
    std::unique_ptr<Engine::Node> superPigTemplate = Engine::World::CreateTemplate("SuperPig");

    explicit ShotScene(bool withGameManager = true) {
        Engine::Log::SetConsoleEnabled(false);
        auto backend = std::make_unique<Engine::SilentAudioBackend>();
        audio = backend.get();
        Engine::AudioBackend::Install(std::move(backend));

        blockTemplate->AddComponent<BlockController>();
        blockTemplate->AddComponent<Engine::MeshRenderer>();
        blockTemplate->AddComponent<Engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        bulletTemplate->AddComponent<BulletController>();
        bulletTemplate->AddComponent<Engine::MeshRenderer>();
        superPigTemplate->AddComponent<SuperPigController>();
        superPigTemplate->AddComponent<Engine::MeshRenderer>();

        Engine::Node* soundNode = world.CreateNode("SoundManager");
        sound = soundNode->AddComponent<SoundManager>();
        sound->sfxSource = soundNode->AddComponent<Engine::AudioSource>();
        sound->popClip = Clip("pop");
        sound->shootClip = Clip("shoot");
        sound->jumpClip = Clip("jump");

        if (!withGameManager) return;
        Engine::Node* gmNode = world.CreateNode("GameManager");
        gm = gmNode->AddComponent<GameManager>();
        gm->SetEnabled(false);  // no catalogue start-up: the tests set the match state themselves
        gm->blockContainer = world.CreateNode("Blocks");
        gm->bulletTemplate = bulletTemplate.get();
        gm->superPigTemplate = superPigTemplate.get();
    }

    ~ShotScene() { Engine::Log::SetConsoleEnabled(true); }

    /// A block cloned from the template at a world position, listed in activeBlocks when listed.
    BlockController* AddBlock(int code, Engine::Vector3 position, bool listed = true) {
        Engine::Node* node = world.Instantiate(*blockTemplate, position, Engine::Quaternion::Identity());
        auto* block = node->GetComponent<BlockController>();
        block->colorCode = code;
        block->Init(std::nullopt);
        if (listed && gm) gm->activeBlocks.push_back(block);
        return block;
    }

    /// A bullet cloned as a pig fires one: at `from`, aimed at the block's node.
    BulletController* AddBullet(Engine::Node* target, Engine::Vector3 from) {
        Engine::Node* node = world.Instantiate(*bulletTemplate, from, Engine::Quaternion::Identity());
        auto* bullet = node->GetComponent<BulletController>();
        bullet->target = target;
        bullet->colorCode = 1;
        return bullet;
    }

    /// Runs action inside the next frame's Update pass.
    void RunInFrame(std::function<void()> action) {
        auto* runner = world.CreateNode("FrameAction")->AddComponent<QuorvelTest::FrameAction>();
        runner->action = std::move(action);
        world.Step(DT);
        world.Destroy(runner->GetNode());
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(DT);
    }
    /// Steps until done holds after a frame; the number of frames stepped, or -1 after maxFrames.
    int StepUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 1; i <= maxFrames; ++i) {
            world.Step(DT);
            if (done()) return i;
        }
        return -1;
    }

    int Plays(const std::string& clip) const { return audio->CountPlays(clip); }

    static std::shared_ptr<Engine::AudioClip> Clip(const std::string& name) {
        return Engine::AudioClip::Create(name, 8000, 1, std::vector<float>(80, 0.0f));
    }
};

}  // namespace Quorvel::Testing
