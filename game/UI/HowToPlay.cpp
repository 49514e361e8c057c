/*
 * Opens and closes one panel from buttons and the back key, and remembers in the preferences that
 * it was shown. Start picks the first state from a process-wide switch and that preference.
 */
#include "UI/HowToPlay.h"

#include <functional>

#include "Core/SoundManager.h"
#include "UI/ClickButton.h"
#include "engine/Button.h"
#include "engine/Prefs.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

// Shared by all instances and false at first, so it has to be set before Start runs to have an
// effect.
bool& OpensByItself() {
    static bool opens = false;
    return opens;
}

}  // namespace

void HowToPlay::SetOpensOnFirstStart(bool opens) { OpensByItself() = opens; }
bool HowToPlay::OpensOnFirstStart() { return OpensByItself(); }

void HowToPlay::Start() {
    const Engine::Handle<HowToPlay> self(this);
    WireClickButton(openBtn, [self] {
        if (self) self->Open();
    });
    WireClickButton(closeBtn, [self] {
        if (self) self->Close();
    });
    WireClickButton(backdropBtn, [self] {
        if (self) self->Close();
    });
    // Both branches set the panel's state, so it does not matter how the scene left it.
    if (OpensByItself() && Engine::Prefs::GetInt(SEEN_KEY, 0) != 1)
        Open();
    else
        Close();
}

void HowToPlay::Update() {
    if (IsOpen() && Engine::Input::GetBackDown()) Close();
}

bool HowToPlay::IsOpen() const { return panel && panel->IsActiveInHierarchy(); }

void HowToPlay::Open() {
    if (panel) panel->SetActive(true);
    // Opening by button counts as seen too. Later openings find the 1 and skip the save.
    if (Engine::Prefs::GetInt(SEEN_KEY, 0) != 1) {
        Engine::Prefs::SetInt(SEEN_KEY, 1);
        Engine::Prefs::Save();
    }
}

void HowToPlay::Close() {
    if (panel) panel->SetActive(false);
}

}  // namespace Quorvel
