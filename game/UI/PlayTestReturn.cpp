/*
 * Switches the game scene between normal play and a play-test. Start wires the return buttons and
 * shows or hides them in both cases, then during a play-test hides the home buttons and opens the
 * tested level through the menu. A return button's click loads the editor scene.
 */
#include "UI/PlayTestReturn.h"

#include "Core/GameManager.h"
#include "Core/PlayTest.h"
#include "UI/MainMenu.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace Quorvel {

void PlayTestReturn::Start() {
    for (const Engine::Handle<Engine::Node>& handle : returnButtons) {
        Engine::Node* back = handle.Get();
        if (!back) continue;
        if (auto* button = back->GetComponent<Engine::Button>()) {
            Engine::Handle<PlayTestReturn> self(this);
            button->onClick.AddListener([self] {
                if (PlayTestReturn* live = self.Get()) live->ReturnToEditor();
            });
        }
        back->SetActive(PlayTest::IsActive());
    }
    if (!PlayTest::IsActive()) return;
    for (const Engine::Handle<Engine::Node>& home : homeButtons)
        if (Engine::Node* node = home.Get()) node->SetActive(false);
    GameManager* gm = GameManager::Instance.Get();
    MainMenu* screens = menu.Get();
    if (!gm || !screens) return;
    int index = -1;
    // The search does not stop at a match, so of several levels with the same name the last one is
    // chosen; -1 remains when none matches.
    for (std::size_t i = 0; i < gm->levels.size(); ++i)
        if (gm->levels[i].levelName == PlayTest::LevelName()) index = static_cast<int>(i);
    if (index < 0) {
        Engine::Log::Error("Play-test: the level '" + PlayTest::LevelName() + "' is not in the catalogue");
        return;
    }
    screens->OnLevelSelected(index);
}

void PlayTestReturn::ReturnToEditor() {
    if (Engine::World* world = GetWorld()) world->LoadScene("Editor");
}

}  // namespace Quorvel
