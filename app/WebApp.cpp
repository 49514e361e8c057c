// The browser run and the functions the page calls (see WebApp.h and tools/web/pre.js).
#if defined(__EMSCRIPTEN__) && defined(QUORVEL_HAS_BACKEND)

#include "WebApp.h"

#include <emscripten.h>

#include <charconv>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Core/GameManager.h"
#include "Game/PigController.h"
#include "GameAutomation.h"
#include "GameWindow.h"
#include "ScriptRunner.h"
#include "Windowed.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Collider.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/StartTrace.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

/// Everything the page's frames and calls reach; made once and kept for the page's life.
struct BrowserRun {
    Engine::GameWindow window;
    Engine::World* world = nullptr;
    AppOptions options;
    ScriptRunner* script = nullptr;       ///< the script running now, if any
    std::unique_ptr<ScriptRunner> owned;  ///< a script the page started (the first one is the app's)
    std::string status = "idle";          ///< "idle", "running", "finished" or "failed: REASON"
    std::string reply;                    ///< the text last handed to the page
    std::string scene;                    ///< the scene the page was last told of
    bool shown = false;                   ///< whether the first frame was presented
};

BrowserRun* run = nullptr;

bool Frame() {
    // A page is not closed from inside: the close request of the canvas is ignored.
    run->window.PumpEvents();
    if (run->script) {
        const ScriptRunner::Status status = run->script->Advance();
        if (status == ScriptRunner::Status::Failed) {
            Engine::Log::Error(run->script->Error());
            run->status = "failed: " + run->script->Error();
            run->script = nullptr;
        } else if (status == ScriptRunner::Status::Finished) {
            run->status = "finished";
            run->script = nullptr;
        }
    }
    run->world->Step(run->options.fixedStep ? run->options.dt : run->window.NextFrameDelta());
    run->window.Present();
    if (!run->shown) {
        // The page's ?trace asks for the phases of the start; the browser's run has no end to print
        // them at.
        run->shown = true;
        Engine::StartTrace::Mark("first frame shown");
        Engine::StartTrace::Flush();
    }
    if (run->world->GetSceneName() != run->scene) {
        // The page shows what belongs to one scene only (the editor's download button).
        run->scene = run->world->GetSceneName();
        EM_ASM(
            {
                if (Module.quorvelScene) Module.quorvelScene(UTF8ToString($0));
            },
            run->scene.c_str());
    }
    EM_ASM({
        if (Module.quorvelFrame) Module.quorvelFrame();
    });
    return true;
}

// Where a tap on a 3D node lands: the middle of its collider (what the tap ray meets), else its origin.
bool ProjectNode(const Engine::Node& node, Engine::Vector2& at) {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return false;
    const auto* collider = node.GetComponentInChildren<Engine::Collider>();
    const Engine::Vector3 p =
        camera->WorldToScreenPoint(collider ? collider->GetWorldVolume().center : node.GetPosition());
    if (!(p.z > 0.0f)) return false;
    at = {p.x, p.y};
    return true;
}

/// "node NAME" (a UI element's centre, a 3D node's projection) or "pig COL ROW" (a deck pig).
bool FindScreenPoint(const std::string& target, Engine::Vector2& at) {
    std::istringstream words(target);
    std::string kind;
    words >> kind;
    if (kind == "node") {
        std::string name;
        words >> name;
        Engine::Node* node = run->world->FindNode(name);
        if (!node) return false;
        if (Engine::Canvas::FindRootCanvas(*node))
            return run->world->GetModule<Engine::UiModule>().TryGetScreenCenter(*node, at);
        return ProjectNode(*node, at);
    }
    if (kind == "pig") {
        std::size_t col = 0, row = 0;
        if (!(words >> col >> row)) return false;
        const GameManager* gm = GameManager::Instance.Get();
        if (!gm || col >= gm->deckColumns.size() || row >= gm->deckColumns[col].size()) return false;
        const PigController* pig = gm->deckColumns[col][row].Get();
        return pig && ProjectNode(*pig->GetNode(), at);
    }
    return false;
}

}  // namespace

int RunInBrowser(Engine::World& world, const AppOptions& options, ScriptRunner* script) {
    run = new BrowserRun();
    run->world = &world;
    run->options = options;
    run->script = script;
    if (script) run->status = "running";
    Engine::GameWindow::Settings settings;
    settings.title = options.editor ? "Quorvel Level Editor" : "Quorvel";
    settings.width = options.width;
    settings.height = options.height;
    if (!run->window.Open(settings)) return 1;
    run->window.Attach(world);
    Engine::GameWindow::RunLoop(&Frame);
    return 0;
}

}  // namespace Quorvel

// The page's calls. Returned texts stay valid until the next call.
extern "C" {

/// The state snapshot as JSON (the --state file's contents), or "null" before the run starts.
EMSCRIPTEN_KEEPALIVE const char* quorvel_state() {
    using Quorvel::run;
    if (!run) return "null";
    run->reply = Quorvel::CaptureState(*run->world).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return run->reply.c_str();
}

/// Starts a script (the text of a script file) from the next frame on, in place of one running;
/// 0 when it does not load (the status then says why).
EMSCRIPTEN_KEEPALIVE int quorvel_run_script(const char* text) {
    using Quorvel::run;
    if (!run || !text) return 0;
    auto runner = std::make_unique<Quorvel::ScriptRunner>(*run->world);
    if (run->options.fixedStep) runner->SetFrameStep(run->options.dt);
    Quorvel::RegisterGameCommands(*runner, *run->world);
    Quorvel::RegisterWindowCommands(*runner, *run->world, run->options);
    std::string error;
    if (!runner->LoadText(text, error)) {
        Engine::Log::Error(error);
        run->status = "failed: " + error;
        return 0;
    }
    run->owned = std::move(runner);
    run->script = run->owned.get();
    run->status = "running";
    return 1;
}

/// "idle", "running", "finished" or "failed: script line N: REASON".
EMSCRIPTEN_KEEPALIVE const char* quorvel_script_status() {
    return Quorvel::run ? Quorvel::run->status.c_str() : "idle";
}

/// The window point ("X Y", in CSS pixels of the canvas) of "node NAME" or "pig COL ROW", or an
/// empty text when it is not on screen.
EMSCRIPTEN_KEEPALIVE const char* quorvel_screen_point(const char* target) {
    using Quorvel::run;
    Engine::Vector2 at;
    if (!run || !target || !Quorvel::FindScreenPoint(target, at)) return "";
    run->reply = std::to_string(at.x) + " " + std::to_string(at.y);
    return run->reply.c_str();
}

/// Text typed or pasted into the page's keyboard input, for the text field being edited (dropped
/// when none is, as SDL drops text events then).
EMSCRIPTEN_KEEPALIVE void quorvel_type_text(const char* text) {
    if (Quorvel::run && text) Quorvel::run->window.TypeText(text);
}

/// A key the page's keyboard input sent as an edit rather than as a key ("Backspace", "Enter").
EMSCRIPTEN_KEEPALIVE void quorvel_press_key(const char* name) {
    if (Quorvel::run && name) Quorvel::run->window.PressKey(name);
}

/// 1 when a tap at (x, y), in CSS pixels of the canvas, lands on a text field that takes typing,
/// else 0. A phone opens its keyboard only for a focus given inside the tap's own event, so the
/// page asks here from that event, before the program sees the tap a frame later.
EMSCRIPTEN_KEEPALIVE int quorvel_text_field_at(float x, float y) {
    using Quorvel::run;
    if (!run) return 0;
    Engine::Node* node = run->world->GetModule<Engine::UiModule>().HitTest({x, y});
    const auto* field = dynamic_cast<const Engine::InputField*>(Engine::UiModule::FindHandler(node));
    return field && field->IsInteractable() ? 1 : 0;
}

/// Saves the preferences now (the page calls it when it is hidden or closed).
EMSCRIPTEN_KEEPALIVE void quorvel_save() { Engine::Prefs::Save(); }
}

#endif
