#pragma once
// The main menu's "How to play" card: three pictures with a line each. The ? button opens it; in a
// run a person plays (not a script's) it opens by itself the first time the menu shows (kept in
// the preferences as Seen_HowToPlay); GOT IT!, a tap beside the card or the back key close it.

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Engine {
class Button;
}

namespace Quorvel {

class HowToPlay : public Engine::Behaviour {
public:
    /// Preference set to 1 once the card was shown.
    static constexpr const char* SEEN_KEY = "Seen_HowToPlay";

    Engine::Handle<Engine::Button> openBtn;      ///< the main menu's ? button
    Engine::Handle<Engine::Node> panel;          ///< the card and its dimmed backdrop, inside the main menu
    Engine::Handle<Engine::Button> closeBtn;     ///< GOT IT!
    Engine::Handle<Engine::Button> backdropBtn;  ///< the dimmed window around the card

    /// Whether the card opens by itself when it was never shown: the app turns it on for runs a
    /// person plays; scripted and test runs start on the bare menu.
    static void SetOpensOnFirstStart(bool opens);
    static bool OpensOnFirstStart();

    /// Wires the buttons; opens the card when it was never shown (and opening by itself is on).
    void Start() override;
    /// The back key closes the card while it shows.
    void Update() override;

    void Open();
    void Close();
    /// Whether the card shows (the main menu showing too).
    bool IsOpen() const;
};

}  // namespace Quorvel
