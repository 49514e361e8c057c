#pragma once
// A shot in flight: flies straight at its block at constant speed and destroys it on arrival.

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Quorvel {

/// Behaviour of a bullet, cloned from the bullet template by a firing pig or the super pig.
class BulletController : public Engine::Behaviour {
public:
    Engine::Handle<Engine::Node> target;  ///< node carrying the target block's BlockController
    std::int32_t colorCode = 0;           ///< the shooter's color code (99: super pig); stored only
    float speed = 25.0f;                  ///< world units per second
    bool hasHit = false;                  ///< set once the bullet has arrived

    /// Sets target and colorCode (the super pig's way of arming a bullet).
    void Initialize(Engine::Node* targetTransform, std::int32_t cCode);
    /// Flight step: vanish without a target, else move, face the target and hit within 0.2.
    void Update() override;
    /// Arrival: destroys the target's block (with the pop sound) and the bullet itself.
    void HitTarget();
};

}  // namespace Quorvel
