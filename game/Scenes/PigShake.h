#pragma once
// A pig's "not yet" wobble: turned a little left and right about its own up axis, the swing dying
// away, then back to how it stood. It answers a tap on a deck pig that may not leave yet; a pig
// that leaves the deck meanwhile stops wobbling at once (its flight turns it from then on).

#include "engine/Behaviour.h"
#include "engine/Quaternion.h"
#include "engine/Routine.h"

namespace Quorvel {

/// Wobbles the pig's node when Shake() is called; sits on the pig template beside its controller.
class PigShake : public Engine::Behaviour {
public:
    float duration = 0.4f;  ///< seconds of one wobble
    float angle = 16.0f;    ///< degrees of the first swing
    float swings = 3.0f;    ///< full left-right swings over the wobble

    /// Starts the wobble, or starts it again from the top if one is under way.
    void Shake();
    /// Whether a wobble is under way.
    bool IsShaking() const { return shaking; }

private:
    Engine::Routine Wobble();
    Engine::RoutineHandle running;
    Engine::Quaternion rest;
    bool shaking = false;
};

}  // namespace Quorvel
