#include "UI/PlayTestReturn.h"

#include "Core/GameManager.h"
#include "Core/PlayTest.h"
#include "UI/MainMenu.h"
#include "engine/Button.h"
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
    // The stage's level joins this scene's catalogue only, among the user's own, and is gone with it.
    gm->levels.push_back(PlayTest::Level());
    ++gm->userLevelCount;
    screens->OnLevelSelected(static_cast<int>(gm->levels.size()) - 1);
}

void PlayTestReturn::ReturnToEditor() {
    if (Engine::World* world = GetWorld()) world->LoadScene("Editor");
}

}  // namespace Quorvel
