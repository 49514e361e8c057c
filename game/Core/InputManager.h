#pragma once
// Turns taps into pig launches: each released pointer casts a ray from the main camera and the
// pig under it leaves for the belt when the deck or holding rules allow.

#include "engine/Behaviour.h"

namespace Quorvel {

class PigController;

/// The tap handler; has no settings of its own.
class InputManager : public Engine::Behaviour {
public:
    /// Announces itself in the log.
    void Start() override;
    /// The tap check: on a pointer release, ray cast from the main camera and try the pig hit.
    void Update() override;

private:
    void TryActivatePig(PigController* pig);
};

}  // namespace Quorvel
