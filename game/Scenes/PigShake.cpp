/*
 * Runs the wobble as a routine that turns the node by a sine swing whose size falls linearly to
 * zero. Shake() keeps the standing rotation that the swing is applied to, and the shaking flag
 * decides whether a new call may replace it.
 */
#include "Scenes/PigShake.h"

#include <cmath>

#include "Game/PigController.h"
#include "engine/Mathf.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace Quorvel {

void PigShake::Shake() {
    Engine::Node* node = GetNode();
    if (!node || !GetWorld()) return;
    if (shaking) {
        StopRoutine(running);
    } else {
        // Taken only when no wobble is under way; in mid-swing the turned pose would become the
        // new rest.
        rest = node->GetLocalRotation();
    }
    shaking = true;
    running = StartRoutine(Wobble());
}

Engine::Routine PigShake::Wobble() {
    const PigController* pig = GetComponent<PigController>();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        // A pig that left the deck belongs to its flight now.
        if (pig && pig->state != PigState::Deck) {
            shaking = false;
            co_return;
        }
        const float t = elapsed / duration;
        // With the defaults, elapsed 0.1 gives t = 0.25 and a swing of 16 * 0.75 * sin(1.5 pi) =
        // -12 degrees.
        const float swing = angle * (1.0f - t) * std::sin(2.0f * Engine::Mathf::PI * swings * t);
        GetNode()->SetLocalRotation(rest * Engine::Quaternion::Euler(0.0f, swing, 0.0f));
        co_await Engine::NextFrame{};
        elapsed += Engine::Time::DeltaTime();
    }
    if (!pig || pig->state == PigState::Deck) GetNode()->SetLocalRotation(rest);
    shaking = false;
}

}  // namespace Quorvel
