/*
 * Flips a flag on click while interactable, and notifies listeners when it really changes.
 */
#include "engine/Toggle.h"

namespace Engine {

void Toggle::SetIsOn(bool value) {
    if (isOn == value) return;
    isOn = value;
    onValueChanged.Invoke(isOn);
}

bool Toggle::Click() {
    if (!IsInteractable()) return false;
    SetIsOn(!isOn);
    return true;
}

}  // namespace Engine
