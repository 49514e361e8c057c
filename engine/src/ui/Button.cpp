/*
 * Invokes the click callbacks only while the button is interactable, and reports whether it did.
 */
#include "engine/Button.h"

namespace Engine {

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace Engine
