/*
 * Puts levels to SolverService, polls for the verdict in Update and shows it in the editor's
 * message popup. SolveStage exports the live stage and hands it to SolveLevel, which a save also
 * calls with its own text. SolveLevel stores the message prefix, which then waits in the object
 * until Update puts it ahead of the verdict.
 */
#include "EditorSolver.h"

#include "Core/PlayTest.h"
#include "Game/LevelEditorManager.h"
#include "Game/SolverService.h"
#include "UI/EditorMessagePopup.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace Quorvel {

Engine::Handle<EditorSolver> EditorSolver::Instance;

void EditorSolver::Awake() { Instance = this; }

void EditorSolver::Start() {
    // Taken before a search can overwrite the label, so that Update and Cancel have the original
    // text to put back.
    if (solveLabel) caption = solveLabel->text;
    if (Engine::Button* button = solveButton.Get()) {
        button->onClick.RemoveAllListeners();
        // The listener holds a handle, not a bare pointer, and looks it up at the click.
        button->onClick.AddListener([self = Engine::Handle<EditorSolver>(this)] {
            if (EditorSolver* solver = self.Get()) solver->SolveStage();
        });
    }
}

void EditorSolver::OnDestroy() {
    if (!PlayTest::IsActive()) SolverService::Cancel();
}

void EditorSolver::Show(const std::string& text, float seconds) {
    if (EditorMessagePopup* popup = messages.Get()) popup->Show(text, seconds);
}

void EditorSolver::SolveStage() {
    const LevelEditorManager* editor = LevelEditorManager::Instance.Get();
    if (!editor) return;
    const std::string name = editor->GetLevelName();
    SolveLevel(editor->BuildLevelData(name).ExportToJson(), name, "");
}

void EditorSolver::SolveLevel(const std::string& levelJson, const std::string& levelName,
                              const std::string& messagePrefix) {
    std::string error;
    // Stored before the question is put, so a refusal is shown under the save's message too.
    prefix = messagePrefix;
    if (!SolverService::Ask(levelJson, levelName, error)) {
        Engine::Log::Warning("Solver: " + error);
        Show((prefix.empty() ? "" : prefix + "\n") + error, 3.0f);
        return;
    }
    spin = 0.0f;
    Engine::Log::Info("Solver: asked about level '" + levelName + "'");
}

void EditorSolver::Cancel() {
    if (!SolverService::IsRunning()) return;
    SolverService::Cancel();
    if (solveLabel) solveLabel->text = caption;
    Engine::Log::Info("Solver: cancelled");
    Show("Solver cancelled", 2.0f);
}

void EditorSolver::Update() {
    if (!SolverService::IsRunning()) return;
    if (Engine::Input::GetBackDown()) {
        Cancel();
        return;
    }
    spin += Engine::Time::DeltaTime();
    if (solveLabel) {
        static const char* const FRAMES[] = {"SOLVING |", "SOLVING /", "SOLVING -", "SOLVING \\"};
        // Eight frames a second: at 0.3 s, 0.3 * 8 = 2.4 is cut to 2, "SOLVING -"; the cycle
        // repeats after half a second.
        solveLabel->text = FRAMES[static_cast<int>(spin * 8.0f) % 4];
    }
    if (!SolverService::Poll()) return;
    if (solveLabel) solveLabel->text = caption;
    const std::string& verdict = SolverService::LastVerdict();
    Engine::Log::Info("Solver: " + verdict);
    Show(prefix.empty() ? verdict : prefix + "\n" + verdict, 4.0f);
}

}  // namespace Quorvel
