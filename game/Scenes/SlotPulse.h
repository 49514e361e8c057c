#pragma once
// A warning on the holding row: while exactly one holding slot is free, that slot's crate breathes
// (grows and shrinks a little, glowing warmer), so the player sees that the next pig to come back
// takes the last place. Every other crate, and this one once the warning ends, shows as built.
// With no crate to pulse it sleeps (disabled) until the match controller's onHoldingChanged.

#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Vector.h"

namespace Engine {
class MeshRenderer;
}

namespace Quorvel {

/// Pulses the crate of the last free holding slot of GameManager::Instance.
class SlotPulse : public Engine::Behaviour {
public:
    float period = 0.8f;                          ///< seconds of one breath
    float growth = 0.08f;                         ///< share the crate grows at the top of a breath
    Engine::Color glow{1.0f, 0.78f, 0.3f, 1.0f};  ///< the color the crate warms to

    /// Listens for changes of the holding row.
    void Awake() override;
    /// Finds the last free slot and pulses its crate; settles the others; sleeps with none to pulse.
    void LateUpdate() override;
    /// The holding slot pulsing now, -1 for none.
    int PulsingSlot() const { return pulsing; }
    /// The slot that should pulse: the only free one of the visible slots while the match runs.
    static int LastFreeSlot();

private:
    struct Crate {
        Engine::Handle<Engine::MeshRenderer> renderer;
        Engine::Vector3 scale;
        Engine::Color color;
    };
    void Settle();
    /// Subscribes to GameManager::Instance's holding changes once.
    void Listen();
    /// The holding row changed: look again from this frame's LateUpdate on.
    void Wake();
    std::vector<Crate> touched;  // crates changed from how they were built
    int pulsing = -1;
    float phase = 0.0f;
    std::uint64_t listenedTo = 0;  // instance id of the match controller listened to
};

}  // namespace Quorvel
