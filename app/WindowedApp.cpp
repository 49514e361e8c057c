// The windowed run on the engine's SDL2 / OpenGL / Dear ImGui front end.
#ifdef QUORVEL_HAS_BACKEND

#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "CommandLine.h"
#include "GameAutomation.h"
#include "GameWindow.h"
#include "ScriptRunner.h"
#include "WebApp.h"
#include "Windowed.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/StartTrace.h"
#include "engine/Texture.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

/// The window of the run in progress, for script commands registered before it opened.
Engine::GameWindow* activeWindow = nullptr;

/// Draws the current state once more (no frame passes) and writes it as a PNG.
bool CaptureWindow(Engine::GameWindow& window, Engine::World& world, const std::string& path) {
    window.Redraw(world);
    return window.SaveScreenshot(path);
}

}  // namespace

void RegisterWindowCommands(ScriptRunner& runner, Engine::World& world, const AppOptions& options) {
    if (options.headless) {
        runner.Register(
            "screenshot", 1, 1,
            [](const ScriptLine&, std::string& error) {
                error = "screenshot needs a window; leave out --headless";
                return false;
            },
            false);
        return;
    }
    runner.Register(
        "screenshot", 1, 1,
        [&world](const ScriptLine& line, std::string& error) {
            if (!activeWindow) {
                error = "screenshot needs a window";
                return false;
            }
            if (!CaptureWindow(*activeWindow, world, line.args[0])) {
                error = "cannot write screenshot " + line.args[0];
                return false;
            }
            return true;
        },
        false);
}

int RunWindowed(Engine::World& world, const AppOptions& options, ScriptRunner* script,
                const std::function<bool()>& buildScene) {
#ifdef __EMSCRIPTEN__
    if (!buildScene()) return 1;
    return RunInBrowser(world, options, script);
#endif
    // The scene is built on a thread of its own while the window, its GL context and the fonts are
    // made: the window does not touch the world before Attach, and the scene needs no window.
    bool built = false;
    std::thread builder;
    try {
        builder = std::thread([&built, &buildScene, &world] {
            built = buildScene();
            // The pictures the first screen shows are painted here too, rather than in its frame.
            if (built)
                for (const Engine::Image* image : world.FindObjectsOfType<Engine::Image>())
                    if (image->texture) image->texture->GetPixelData();
            Engine::StartTrace::Mark("first screen's pictures painted");
        });
    } catch (const std::system_error&) {
        built = buildScene();  // no thread to be had: built here, first
    }
    Engine::GameWindow window;
    Engine::GameWindow::Settings settings;
    settings.title = options.editor ? "Quorvel Level Editor" : "Quorvel";
    settings.width = options.width;
    settings.height = options.height;
    settings.shaderCacheFolder = options.cacheDir;
    const bool opened = window.Open(settings);
    if (builder.joinable()) builder.join();
    if (!opened || !built) return 1;
    window.Attach(world);
    activeWindow = &window;

    // Like the headless run: until the script ends, or for --frames frames; a bare --screenshot
    // pictures the first frame.
    const long limit = options.frames ? *options.frames : (script || options.screenshotPath.empty() ? -1 : 1);
    // A player's run is held to the display's rate and idles when nothing changes; a scripted or
    // counted run goes as fast as the machine draws.
    const bool paced = !script && limit < 0;
    window.SetSkipUnchanged(paced);
    long frame = 0;
    int code = 0;
    std::unique_ptr<ScriptRunner> replay;
    for (;;) {
        if (!window.PumpEvents()) break;
        if (window.IsMinimized()) {
            window.WaitForEvent(100);
            continue;
        }
        if (script) {
            const auto status = script->Advance();
            if (status == ScriptRunner::Status::Failed) {
                Engine::Log::Error(script->Error());
                code = 1;
                break;
            }
            if (status == ScriptRunner::Status::Finished && !options.frames) break;
        }
        if (limit >= 0 && frame >= limit) break;
        // SHOW SOLUTION replays at the step the solver played at, whatever the display does.
        const bool replaying = AdvanceSolutionReplay(world, replay);
        const float delta = window.NextFrameDelta();
        world.Step(replaying ? 1.0f / 60.0f : options.fixedStep ? options.dt : delta);
        if (frame == 0) Engine::StartTrace::Mark("first frame stepped and drawn");
        ++frame;
        window.Present();
        if (frame == 1) Engine::StartTrace::Mark("first frame shown");
        if (paced) window.Pace();
    }
    if (code == 0 && !options.screenshotPath.empty() && !CaptureWindow(window, world, options.screenshotPath))
        code = 1;
    activeWindow = nullptr;
    window.Detach();
    return code;
}

}  // namespace Quorvel

#endif  // QUORVEL_HAS_BACKEND
