#pragma once
// A UI panel that covers the scene (the main menu, a popup, a result panel) must not let taps reach
// the pigs behind it: the tap handler sees every release and casts its ray from the camera. While
// any such panel is shown, a collider just in front of the main camera takes those rays, so a tap
// on the panel hits the curtain (a node without a pig) and launches nothing.

#include "engine/Behaviour.h"
#include "engine/Collider.h"

namespace Quorvel {

/// On the curtain's node: how many covering panels are shown now.
class ScreenCurtainUsers : public Engine::Component {
public:
    int count = 0;
};

/// On a panel node that covers the scene: raises the curtain while the panel is shown.
class ScreenCurtain : public Engine::Behaviour {
public:
    ScreenCurtain() = default;
    /// The curtain is given at creation: OnEnable runs as the component is added.
    explicit ScreenCurtain(Engine::Collider* curtainCollider) : curtain(curtainCollider) {}

    Engine::Handle<Engine::Collider> curtain;   ///< the collider in front of the main camera

    void OnEnable() override { Change(+1); }
    void OnDisable() override { Change(-1); }

    /// Builds the curtain under the camera node: a thin box just beyond the near plane, lowered.
    static Engine::Collider* BuildCurtain(Engine::Node& cameraNode, float nearPlane);

private:
    void Change(int delta);
};

}  // namespace Quorvel
