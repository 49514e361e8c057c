#pragma once
// Turns taps into pig launches: each released pointer casts a ray from the main camera and the
// pig under it leaves for the belt when the deck or holding rules allow.

#include "Core/TapTargets.h"
#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace Quorvel {

class PigController;

/// The tap handler; has no settings of its own.
class InputManager : public Engine::Behaviour {
public:
    /// Raised when a tap on a deck pig behind the front of its column is refused (the hand picker
    /// off), after its log line: the scene answers with feedback that the tap was seen.
    Engine::Event<PigController*> onPigNotAtFront;

    /// Announces itself in the log.
    void Start() override;
    /// The tap check: on a pointer release, ray cast from the main camera and try the pig hit.
    void Update() override;

private:
    void TryActivatePig(PigController* pig);
    TapTargets::Cache tapTargets;
};

}  // namespace Quorvel
