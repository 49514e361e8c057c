/*
 * Gives a button one listener that owns the action. SoundManager is looked up at each press, so
 * without one the action still runs, silently.
 */
#include "UI/ClickButton.h"

#include "Core/SoundManager.h"
#include "engine/Button.h"

namespace Quorvel {

void WireClickButton(const Engine::Handle<Engine::Button>& button, std::function<void()> action) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([action = std::move(action)] {
        if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayClick();
        action();
    });
}

}  // namespace Quorvel
