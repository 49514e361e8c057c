/*
 * Runs the game scene's side of a play-test, with PlayTest telling whether one is active and
 * SolverService supplying the verdict and the solution. Start wires the buttons in either case,
 * but hides the home buttons and opens the tested level only during a play-test. Update then keeps
 * the verdict line and the solution button in step with the solver. ShowSolution restarts the
 * current level before it asks for the replay.
 */
#include "UI/PlayTestReturn.h"

#include "Core/GameManager.h"
#include "Core/PlayTest.h"
#include "Game/SolverService.h"
#include "UI/MainMenu.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Text.h"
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
    if (Engine::Node* show = showSolutionButton.Get()) {
        if (auto* button = show->GetComponent<Engine::Button>()) {
            Engine::Handle<PlayTestReturn> self(this);
            button->onClick.AddListener([self] {
                if (PlayTestReturn* live = self.Get()) live->ShowSolution();
            });
        }
    }
    // Called before the early return, so that an ordinary game also starts with the solution
    // button hidden and the verdict empty.
    Update();
    if (!PlayTest::IsActive()) return;
    for (const Engine::Handle<Engine::Node>& home : homeButtons)
        if (Engine::Node* node = home.Get()) node->SetActive(false);
    GameManager* gm = GameManager::Instance.Get();
    MainMenu* screens = menu.Get();
    if (!gm || !screens) return;
    // The stage's level joins this scene's catalogue only, among the user's own, and is gone with it.
    gm->levels.push_back(PlayTest::Level());
    // The count must grow together with the list. The new level is the last one: after 40 levels
    // it gets index 40, which is size - 1.
    ++gm->userLevelCount;
    screens->OnLevelSelected(static_cast<int>(gm->levels.size()) - 1);
}

void PlayTestReturn::Update() {
    const bool active = PlayTest::IsActive();
    // Polled before the state is read below, so an answer that arrives now is shown in the same
    // frame.
    if (active && SolverService::Poll())
        Engine::Log::Info("Solver: " + SolverService::LastVerdict());
    // The last verdict may belong to another level or to a run that is being replaced, so it
    // counts only when the names match and no run is going on.
    const bool known = active && SolverService::LastLevel() == PlayTest::LevelName() && !SolverService::IsRunning();
    if (Engine::Node* show = showSolutionButton.Get()) {
        // A verdict can come without a solution, and then there is nothing to replay.
        const bool shown = known && !SolverService::LastSolution().empty();
        if (show->IsActiveSelf() != shown) show->SetActive(shown);
    }
    if (Engine::Text* text = verdictText.Get()) {
        const std::string line = !active                     ? std::string()
                                 : SolverService::IsRunning() ? std::string("Solving...")
                                 : known                      ? SolverService::LastVerdict()
                                                              : std::string();
        if (text->text != line) text->text = line;
    }
}

void PlayTestReturn::ShowSolution() {
    GameManager* gm = GameManager::Instance.Get();
    MainMenu* screens = menu.Get();
    if (!gm || !screens || SolverService::LastSolution().empty()) return;
    // What the author's own taps left in flight must not meet the replay.
    gm->EndFlights();
    // The replay is requested only after the level has been selected again, so that the script
    // meets a fresh board.
    screens->OnLevelSelected(gm->currentLevelIndex);
    SolverService::RequestReplay();
    Engine::Log::Info("Play-test: the solver's solution replays");
}

void PlayTestReturn::ReturnToEditor() {
    if (Engine::World* world = GetWorld()) world->LoadScene("Editor");
}

}  // namespace Quorvel
