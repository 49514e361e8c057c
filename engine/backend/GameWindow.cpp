#include "GameWindow.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <atomic>
#include <cctype>
#include <system_error>
#include <vector>

#include "Gl.h"
#include "ImGuiLayer.h"
#include "ProgramBinaryCache.h"
#include "SceneRenderer.h"
#include "SdlAudioBackend.h"
#include "SdlClipboard.h"
#include "UiRenderer.h"
#include "WebClipboard.h"
#include "engine/AudioBackend.h"
#include "engine/Clipboard.h"
#include "engine/Log.h"
#include "engine/StartTrace.h"
#include "engine/Texture.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace Engine {

// The handles stay null until Open gets that far, which lets the destructor clean up after an Open
// that failed halfway.
struct GameWindow::Sdl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
};

struct GameWindow::PendingAudio {
    std::thread worker;
    std::atomic<bool> done{false};
    std::unique_ptr<SdlAudioBackend> backend;
    std::string why;
};

GameWindow::GameWindow() : sdl(std::make_unique<Sdl>()) {}

GameWindow::~GameWindow() {
    Detach();
    InstallAudio(true);
    if (ownsAudio) AudioBackend::Install(nullptr);
    if (ownsClipboard) {
        // Keep what was copied for whatever runs after the window (tests, the headless path).
        auto memory = std::make_unique<MemoryClipboard>();
        memory->SetText(Clipboard::Current().GetText());
        Clipboard::Install(std::move(memory));
    }
    if (sdl->context) SDL_GL_MakeCurrent(sdl->window, sdl->context);
    ui.reset();
    scene.reset();
    imgui.reset();
    if (sdl->context) SDL_GL_DeleteContext(sdl->context);
    if (sdl->window) SDL_DestroyWindow(sdl->window);
    if (sdl->videoStarted) SDL_Quit();
}

bool GameWindow::Open(const Settings& settings) {
    // The fonts rasterise while the window and its context are made (one pixel per point is the
    // usual case; a high-DPI window has them rasterised again).
    imgui = std::make_unique<ImGuiLayer>();
    imgui->StartFonts(1.0f);
    // Touch is read from finger events; SDL's mouse copies of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("No window can be opened: ") + SDL_GetError());
        return false;
    }
    sdl->videoStarted = true;
    StartTrace::Mark("video started");
#ifdef __EMSCRIPTEN__
    // A page's audio opens after its first frame is shown (its AudioContext took a tenth of the
    // start), and a browser plays nothing before the first tap anyway.
    soundAfterFirstFrame = settings.sound;
#else
    if (settings.sound) StartAudio();
#endif
#ifdef QUORVEL_GLES
    // WebGL 2. The page's canvas has alpha, so that the multisampled scene (RGBA) can be resolved
    // into it: WebGL resolves only between equal formats. Everything drawn is opaque.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The 3D pass has its own depth and multisampled target; the window needs colour only.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    sdl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   settings.width, settings.height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl->window) {
        Log::Error(std::string("No window can be opened: ") + SDL_GetError());
        return false;
    }
    StartTrace::Mark("window made");
    sdl->context = SDL_GL_CreateContext(sdl->window);
    if (!sdl->context) {
        Log::Error(std::string("No OpenGL 3.3 context: ") + SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(sdl->window, sdl->context);
    StartTrace::Mark("GL context made");
#ifdef QUORVEL_GLES
    // The browser paces the frames (RunLoop); there is no swap interval to set.
#else
    if (epoxy_gl_version() < 33) {
        Log::Error("OpenGL 3.3 is needed; this driver offers " + std::to_string(epoxy_gl_version() / 10) +
                   "." + std::to_string(epoxy_gl_version() % 10));
        return false;
    }
    if (settings.vsync) {
        // Adaptive sync where the driver has it, else plain vsync.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
#endif
    UpdateSizes();
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(sdl->window, &mode) == 0 && mode.refresh_rate > 0)
        displayRate = mode.refresh_rate;

    ProgramBinaryCache::SetFolder(settings.shaderCacheFolder);
    int samples = settings.samples;
    bool softwareRaster = false;
#ifdef __EMSCRIPTEN__
    // The page chooses for the context it was given: one sample, and cheaper shadows, where WebGL
    // is drawn on the CPU (its address may ask for other samples).
    const int graphics = EM_ASM_INT(
        {
            if (!Module.quorvelGraphics) return $0;
            var chosen = Module.quorvelGraphics(GLctx);
            return chosen.samples | (chosen.software ? 256 : 0);
        },
        settings.samples);
    samples = graphics & 255;
    softwareRaster = (graphics & 256) != 0;
#endif
    const float pixelScale = windowWidth > 0 ? static_cast<float>(framebufferWidth) / windowWidth : 1.0f;
    if (!imgui->Init(sdl->window, pixelScale)) {
        Log::Error("The UI layer cannot be set up");
        return false;
    }
    StartTrace::Mark("fonts and UI layer ready");
    scene = std::make_unique<SceneRenderer>();
    scene->SetSoftwareRaster(softwareRaster);
    if (!scene->Init(&imgui->Fonts(), samples, settings.driverResolve)) {
        Log::Error("The scene renderer cannot be set up");
        return false;
    }
    ui = std::make_unique<UiRenderer>(imgui->Fonts());
    StartTrace::Mark("renderers ready");

#ifdef __EMSCRIPTEN__
    Clipboard::Install(std::make_unique<WebClipboard>());
#else
    Clipboard::Install(std::make_unique<SdlClipboard>());
#endif
    ownsClipboard = true;
    SDL_StopTextInput();
    lastCounter = 0;
    StartTrace::Mark("clipboard ready");
    return true;
}

void GameWindow::StartAudio() {
    audio = std::make_unique<PendingAudio>();
#ifndef __EMSCRIPTEN__
    try {
        audio->worker = std::thread([pending = audio.get()] {
            pending->backend = SdlAudioBackend::Open(pending->why);
            pending->done = true;
        });
        return;
    } catch (const std::system_error&) {
        // no thread to be had: opened here
    }
#endif
    audio->backend = SdlAudioBackend::Open(audio->why);
    audio->done = true;
}

void GameWindow::InstallAudio(bool wait) {
    if (!audio || (!wait && !audio->done)) return;
    if (audio->worker.joinable()) audio->worker.join();
    if (audio->backend) {
        AudioBackend::Install(std::move(audio->backend));
        ownsAudio = true;
    } else {
        Log::Warning("No audio device (" + audio->why + "); the game runs silent");
    }
    audio.reset();
}

// A world attached earlier is released first, so it no longer draws into this window. The callback
// holds a plain pointer to the window, and the destructor removes it through Detach.
void GameWindow::Attach(World& target) {
    Detach();
    world = &target;
    UpdateSizes();
    // The world works in window points, the unit in which mouse events arrive, so pointer
    // positions need no conversion.
    world->SetScreenSize(windowWidth, windowHeight);
    world->SetDrawer([this](World& w) { DrawFrame(w); });
}

// Does nothing when no world is attached, so Attach and the destructor can call it freely. An
// attached world must still be alive here, because its callback is cleared.
void GameWindow::Detach() {
    if (world) world->SetDrawer({});
    world = nullptr;
}

void GameWindow::UpdateSizes() {
    if (!sdl->window) return;
    SDL_GetWindowSize(sdl->window, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(sdl->window, &framebufferWidth, &framebufferHeight);
}

namespace {

void PushKey(Uint32 type, SDL_Scancode key) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key;
    event.key.keysym.sym = SDL_GetKeyFromScancode(key);
    SDL_PushEvent(&event);
}

}  // namespace

void GameWindow::TypeText(const std::string& text) {
    // SDL's text events hold up to 31 bytes: longer text goes in pieces cut between characters.
    constexpr std::size_t PIECE = sizeof(SDL_TextInputEvent::text) - 1;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = std::min(text.size(), at + PIECE);
        while (end > at && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        if (end == at) break;
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        text.copy(event.text.text, end - at, at);
        SDL_PushEvent(&event);
        at = end;
    }
}

bool GameWindow::PressKey(const std::string& name) {
    const SDL_Scancode key = SDL_GetScancodeFromName(name.c_str());
    if (key == SDL_SCANCODE_UNKNOWN) return false;
    PushKey(SDL_KEYDOWN, key);
    keysPressed.push_back(key);
    return true;
}

bool GameWindow::PumpEvents() {
    // A key pressed and released within one frame would never be seen down by the UI: a key
    // PressKey pressed goes down in this pump and up in the next one.
    for (const int key : keysToRelease) PushKey(SDL_KEYUP, static_cast<SDL_Scancode>(key));
    keysToRelease.swap(keysPressed);
    keysPressed.clear();
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        eventsSincePace = true;
        switch (event.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        open = false;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateSizes();
                        if (world && windowWidth > 0 && windowHeight > 0)
                            world->SetScreenSize(windowWidth, windowHeight);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        minimized = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_EXPOSED:
                        minimized = (SDL_GetWindowFlags(sdl->window) & SDL_WINDOW_MINIMIZED) != 0;
                        drewBefore = false;  // what the window showed may be gone: draw the next frame
                        break;
                    case SDL_WINDOWEVENT_LEAVE:
                        imgui->PointerLeave();
                        break;
                    default:
                        break;
                }
                imgui->ProcessEvent(event);
                break;
            case SDL_MOUSEWHEEL: {
                imgui->ProcessEvent(event);
                if (event.wheel.which == SDL_TOUCH_MOUSEID || !world) break;
                const float steps = static_cast<float>(event.wheel.y) *
                                    (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
                // The same steps scroll a list under the pointer; the stage's view leaves gestures
                // over the UI alone.
                if (steps != 0.0f) world->QueueViewGesture({ViewGesture::Kind::Wheel, mouseAt, steps, {}});
                world->QueueWheel(steps);
                break;
            }
            case SDL_MOUSEMOTION:
                if (event.motion.which == SDL_TOUCH_MOUSEID) break;
                mouseAt = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
                if (rightDragging && world) {
                    const Vector2 at{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
                    world->QueueViewGesture({ViewGesture::Kind::Pan, at, 0.0f, at - rightLast});
                    rightLast = at;
                }
                imgui->PointerMove(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
                if (world)
                    world->QueuePointerMove(
                        {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (event.button.which == SDL_TOUCH_MOUSEID) break;
                mouseAt = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
                if (event.button.button == SDL_BUTTON_RIGHT) {
                    rightDragging = event.type == SDL_MOUSEBUTTONDOWN;
                    rightLast = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
                    break;
                }
                if (event.button.button != SDL_BUTTON_LEFT) break;
                const Vector2 at{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
                const bool down = event.type == SDL_MOUSEBUTTONDOWN;
                imgui->PointerMove(at.x, at.y);
                imgui->PointerButton(down);
                if (world) {
                    if (down)
                        world->QueuePointerDown(at);
                    else
                        world->QueuePointerUp(at);
                }
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // The first finger down is the primary pointer until it lifts; a second one beside it
                // makes a pinch and a pan of the two (the pointer stays where it was meanwhile);
                // others are ignored.
                const std::int64_t finger = static_cast<std::int64_t>(event.tfinger.fingerId);
                const Vector2 fingerAt{event.tfinger.x * static_cast<float>(windowWidth),
                                       event.tfinger.y * static_cast<float>(windowHeight)};
                auto pinch = [&](Vector2 first, Vector2 second) {
                    const Vector2 middleBefore = (primaryAt + secondAt) * 0.5f;
                    const float apartBefore = (secondAt - primaryAt).Magnitude();
                    const Vector2 middle = (first + second) * 0.5f;
                    const float apart = (second - first).Magnitude();
                    if (world && apartBefore > 1.0f && apart > 1.0f)
                        world->QueueViewGesture(
                            {ViewGesture::Kind::Pinch, middle, apart / apartBefore, middle - middleBefore});
                    primaryAt = first;
                    secondAt = second;
                };
                if (fingerDown && finger != primaryFinger) {
                    if (event.type == SDL_FINGERDOWN && !secondFingerDown) {
                        secondFingerDown = true;
                        secondFinger = finger;
                        secondAt = fingerAt;
                    } else if (secondFingerDown && finger == secondFinger) {
                        if (event.type == SDL_FINGERUP)
                            secondFingerDown = false;
                        else if (event.type == SDL_FINGERMOTION)
                            pinch(primaryAt, fingerAt);
                    }
                    break;
                }
                if (fingerDown && finger == primaryFinger && secondFingerDown) {
                    if (event.type == SDL_FINGERMOTION) {
                        pinch(fingerAt, secondAt);
                        break;
                    }
                    if (event.type == SDL_FINGERUP) secondFingerDown = false;
                }
                if (event.type == SDL_FINGERDOWN ? !fingerDown : finger == primaryFinger)
                    primaryAt = fingerAt;
                if (event.type == SDL_FINGERDOWN) {
                    if (fingerDown) break;
                    fingerDown = true;
                    primaryFinger = finger;
                } else if (!fingerDown || finger != primaryFinger) {
                    break;
                }
                const Vector2 at{event.tfinger.x * static_cast<float>(windowWidth),
                                 event.tfinger.y * static_cast<float>(windowHeight)};
                imgui->PointerMove(at.x, at.y);
                if (event.type == SDL_FINGERDOWN) {
                    imgui->PointerButton(true);
                    if (world) world->QueuePointerDown(at);
                } else if (event.type == SDL_FINGERUP) {
                    fingerDown = false;
                    imgui->PointerButton(false);
                    if (world) world->QueuePointerUp(at);
                } else if (world) {
                    world->QueuePointerMove(at);
                }
                break;
            }
            case SDL_KEYDOWN: {
                imgui->ProcessEvent(event);
                if (!world) break;
                const SDL_Keycode code = event.key.keysym.sym;
                // Escape on a keyboard, the back button on a phone: one press, not its repeats.
                if (!event.key.repeat && (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE || code == SDLK_AC_BACK))
                    world->QueueBackPress();
                // Keys typed into a text field are the field's; Escape still leaves it to the game.
                if (imgui->WantsTextInput() && code != SDLK_ESCAPE) break;
                Engine::KeyPress press;
                for (const char* c = SDL_GetKeyName(code); c && *c; ++c)
                    press.key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
                if (press.key == "return") press.key = "enter";
                const Uint16 mods = event.key.keysym.mod;
                press.ctrl = (mods & (KMOD_CTRL | KMOD_GUI)) != 0;
                press.shift = (mods & KMOD_SHIFT) != 0;
                press.alt = (mods & KMOD_ALT) != 0;
                if (!press.key.empty()) world->GetModule<UiModule>().QueueKeyPress(std::move(press));
                break;
            }
            case SDL_DROPFILE:
                if (event.drop.file) {
                    if (world) world->GetModule<UiModule>().QueueFileDrop(event.drop.file);
                    SDL_free(event.drop.file);
                }
                break;
            default:
                imgui->ProcessEvent(event);
                break;
        }
    }
    return open;
}

#ifdef __EMSCRIPTEN__
namespace {
void RunBrowserFrame(void* frame) {
    if (!(*static_cast<std::function<bool()>*>(frame))()) emscripten_cancel_main_loop();
}
}  // namespace
#endif

void GameWindow::RunLoop(std::function<bool()> frame) {
#ifdef __EMSCRIPTEN__
    // The browser calls back once per animation frame; this returns at once, and the caller keeps
    // what the frames use alive. (Leaving by emscripten's unwinding exception instead would run the
    // destructors of the whole stack under native wasm exceptions, which catch it.)
    static std::function<bool()> browserFrame;
    browserFrame = std::move(frame);
    emscripten_set_main_loop_arg(&RunBrowserFrame, &browserFrame, 0, 0);
#else
    while (frame()) {}
#endif
}

void GameWindow::WaitForEvent(int milliseconds) {
    // With a null event SDL only waits and leaves what arrived in the queue for PumpEvents.
    SDL_WaitEventTimeout(nullptr, milliseconds);
    // The pause is not game time: the next frame starts from now.
    lastCounter = 0;
}

float GameWindow::NextFrameDelta() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    float delta = 1.0f / 60.0f;
    // The ticks are subtracted as integers and divided as doubles, because the counter can be too
    // large for a float to hold exactly.
    if (lastCounter != 0)
        delta = static_cast<float>(static_cast<double>(now - lastCounter) /
                                   static_cast<double>(SDL_GetPerformanceFrequency()));
    lastCounter = now;
    // After a long stall the game advances by at most MAX_FRAME_DELTA. The rest is dropped, not
    // made up later, since the counter has already moved on.
    return std::clamp(delta, 0.0f, MAX_FRAME_DELTA);
}

void GameWindow::DrawFrame(World& target) {
    UpdateSizes();
    skippedDraw = false;
    if (framebufferWidth <= 0 || framebufferHeight <= 0) return;
    // Only the first frame's phases belong to the start.
    const bool first = !drawnOnce;
    drawnOnce = true;
    scene->Prepare(target, framebufferWidth, framebufferHeight);
    if (first) StartTrace::Mark("first frame: scene gathered");
    // A changed scene is drawn at once and sent off before the UI is laid out: a software
    // rasteriser's threads shade it while this thread lays the UI out (an unchanged one waits for
    // the UI's verdict, as the frame may not be drawn at all).
    const std::uint64_t sceneSignature = scene->LastStats().signature;
    const bool sceneFirst = !drewBefore || sceneSignature != lastSceneSignature;
    lastSceneSignature = sceneSignature;
    if (sceneFirst) {
        scene->Draw();
        glFlush();
        if (first) StartTrace::Mark("first frame: scene drawn");
    }

    const float pixelScale = windowWidth > 0 ? static_cast<float>(framebufferWidth) / windowWidth : 1.0f;
    imgui->NewFrame(target.Time().unscaledDeltaTime, windowWidth, windowHeight, framebufferWidth,
                    framebufferHeight);
    ui->Draw(target, pixelScale);
    imgui->Finish();
    if (first) StartTrace::Mark("first frame: UI laid out");

    // A phone shows its on-screen keyboard only while a text field is being edited.
    const bool wantsText = imgui->WantsTextInput();
    if (wantsText != textInput) {
        textInput = wantsText;
        if (wantsText)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
#ifdef __EMSCRIPTEN__
        // SDL's web backend opens no keyboard: the page focuses a text input of its own instead.
        EM_ASM(
            {
                if (Module.quorvelTextInput) Module.quorvelTextInput($0 != 0);
            },
            wantsText);
#endif
    }

    const std::uint64_t signature = sceneSignature * 0x9E3779B97F4A7C15ull ^ imgui->LastSignature();
    const bool unchanged = drewBefore && signature == lastSignature;
    lastSignature = signature;
    drewBefore = true;
    if (unchanged && skipUnchanged) {
        // What the window shows is this very picture: nothing to draw, nothing to swap.
        skippedDraw = true;
        stats.unchanged = true;
        return;
    }
    if (!sceneFirst) scene->Draw();
    scene->Resolve();
    if (first) StartTrace::Mark("first frame: scene resolved");
    const int uiCalls = imgui->Submit();
    if (first) StartTrace::Mark("first frame: UI drawn");

    const SceneRenderer::Stats& sceneStats = scene->LastStats();
    stats.sceneDrawCalls = sceneStats.drawCalls;
    stats.uiDrawCalls = uiCalls;
    stats.drawCalls = sceneStats.drawCalls + uiCalls;
    stats.instances = sceneStats.instances;
    stats.labels = sceneStats.labels;
    stats.shadowRedraws = sceneStats.shadowRedraws;
    stats.shadowPatches = sceneStats.shadowPatches;
    stats.triangles = sceneStats.triangles;
    stats.unchanged = unchanged;
}

void GameWindow::Present() {
    if (sdl->window && !skippedDraw) SDL_GL_SwapWindow(sdl->window);
    if (soundAfterFirstFrame && drawnOnce) {
        // The frame presented before this one is on the page by now.
        if (presentedOnce) {
            soundAfterFirstFrame = false;
            StartAudio();
        }
        presentedOnce = true;
    }
    InstallAudio(false);
}

void GameWindow::Pace() {
#ifndef __EMSCRIPTEN__
    const bool quiet = stats.unchanged && !eventsSincePace && !textInput;
    eventsSincePace = false;
    unchangedFrames = quiet ? unchangedFrames + 1 : 0;
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (unchangedFrames >= IDLE_AFTER_FRAMES) {
        // Nothing to show that is not on screen already: a few frames a second, or at once on input.
        SDL_WaitEventTimeout(nullptr, IDLE_WAIT_MILLISECONDS);
        nextFrameAt = SDL_GetPerformanceCounter();
        return;
    }
    const std::uint64_t interval = frequency / static_cast<std::uint64_t>(std::max(displayRate, 1));
    if (nextFrameAt == 0 || now > nextFrameAt + interval) nextFrameAt = now;  // late: no catching up
    nextFrameAt += interval;
    while (now < nextFrameAt) {
        const std::uint64_t left = (nextFrameAt - now) * 1000 / frequency;
        if (left >= 1) {
            SDL_Delay(static_cast<Uint32>(left));
        } else {
            SDL_Delay(0);
        }
        now = SDL_GetPerformanceCounter();
        if (left < 1) break;  // under a millisecond left: close enough
    }
#endif
}

// Reads the window's back buffer, so call it after a frame is drawn and before Present.
bool GameWindow::SaveScreenshot(const std::string& path) {
    UpdateSizes();
    const int width = framebufferWidth, height = framebufferHeight;
    if (width <= 0 || height <= 0) {
        Log::Error("No screenshot: the window has no pixels");
        return false;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // Framebuffer 0 is the window itself; the scene pass has a target of its own that might still
    // be bound for reading.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; the file's run top-down.
    std::vector<std::uint8_t> flipped(pixels.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // With 960 rows, file row 0 is taken from GL row 959 and the last file row from GL row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                    flipped.data() + y * row);
    // Every fourth byte is alpha. It is forced to opaque so that what the framebuffer holds there
    // cannot make the picture see-through.
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!Texture2D::SavePng(path, width, height, flipped)) return false;
    Log::Info("Screenshot " + path + " (" + std::to_string(width) + "x" + std::to_string(height) + ")");
    return true;
}

}  // namespace Engine
