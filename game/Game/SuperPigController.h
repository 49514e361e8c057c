#pragma once
// The super shot power-up: flies in, hovers over the picture firing at random free blocks of any
// color, then flies back out and disappears.

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/Vector.h"

namespace Quorvel {

/// Behaviour of the super pig, cloned from the super pig template by GameManager.ActivateSuperShoot.
class SuperPigController : public Engine::Behaviour {
public:
    std::int32_t ammo = 25;         ///< shots left
    float fireRate = 0.08f;         ///< shots are strictly more than this many seconds apart
    float lastFireTime = 0.0f;      ///< game clock at the last shot
    Engine::Vector3 fightPosition;  ///< world position where it hovers and fires
    Engine::Vector3 exitPosition;   ///< world position it flies back to

    /// Places the pig at its start point and starts the 1.5 s flight to the fight point.
    void Start() override;
    /// Hovers and fires near the fight point; once ammo is spent starts the exit flight (once).
    void Update() override;
    /// One shot attempt at a random entry of activeBlocks; dying or reserved picks cost nothing.
    void Fire();
    /// Frame routine: eased flight to targetPos over duration seconds; destroys the pig unless isIntro.
    Engine::Routine FlyRoutine(Engine::Vector3 targetPos, float duration, bool isIntro);
};

}  // namespace Quorvel
