#pragma once
// The game screens' buttons: a press plays the click, then does the button's one action.

#include <functional>

#include "engine/Object.h"

namespace Engine {
class Button;
}

namespace Quorvel {

/// Replaces the listeners code added to `button` with `action`, run after the click sound;
/// a missing button is skipped.
void WireClickButton(const Engine::Handle<Engine::Button>& button, std::function<void()> action);

}  // namespace Quorvel
