#pragma once
// A test helper shared by the game fixtures.

#include <functional>

#include "engine/Behaviour.h"

namespace QuorvelTest {

/// Runs its action once, from Update: code that must act inside a frame (deferred destruction).
class FrameAction : public Engine::Behaviour {
public:
    std::function<void()> action;

    void Update() override {
        if (!action) return;
        std::function<void()> run = std::move(action);
        action = nullptr;
        run();
    }
};

}  // namespace QuorvelTest
