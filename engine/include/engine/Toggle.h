#pragma once
// An on/off switch: a tap flips it; onValueChanged(bool) is raised only when the state changed.

#include "engine/Event.h"
#include "engine/Selectable.h"

namespace Engine {

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;

    bool GetIsOn() const { return isOn; }
    /// Sets the state; raises onValueChanged with the new state when it changed.
    void SetIsOn(bool value);
    /// Sets the state without raising onValueChanged.
    void SetIsOnWithoutNotify(bool value) { isOn = value; }
    /// Flips the state (with the event) when interactable.
    bool Click() override;

private:
    bool isOn = false;
};

}  // namespace Engine
