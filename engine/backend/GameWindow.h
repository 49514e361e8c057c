#pragma once
// The windowed front end: an SDL2 window with an OpenGL 3.3 core context (WebGL 2 in the browser),
// the scene renderer, the Dear ImGui UI, SDL2_mixer sound and the system clipboard. It turns window
// events into the world's pointer input and draws the world in frame step 7.
//
// Screen points for the world are window coordinates (SDL's window size); on a high-DPI screen
// the framebuffer has more pixels than that and everything is drawn at the framebuffer's size.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Vector.h"

namespace Engine {

class ImGuiLayer;
class SceneRenderer;
class UiRenderer;
class World;

class GameWindow {
public:
    struct Settings {
        std::string title = "Quorvel";
        int width = 540;  ///< window points
        int height = 960;
        bool vsync = true;  ///< wait for the display between frames
        bool sound = true;  ///< open the audio device (silent backend without one)
        int samples = 4;    ///< multisampling of the 3D pass (1: none; the browser's page may choose)
        /// Resolve the multisampled pass with the driver's blit, as the browser does, rather than
        /// with the renderer's own program (the same picture; the program is quicker to start).
        bool driverResolve = false;
        /// Where linked shader programs are kept between runs (empty: compiled every time).
        std::string shaderCacheFolder;
    };
    /// Figures of the last drawn frame.
    struct FrameStats {
        int drawCalls = 0;  ///< scene and UI together
        int sceneDrawCalls = 0;
        int uiDrawCalls = 0;
        int instances = 0;
        int labels = 0;
        int shadowRedraws = 0;  ///< 1 when the cached shadows of still things were redrawn whole
        int shadowPatches = 0;  ///< 1 when only the part of them around changed things was redrawn
        long triangles = 0;     ///< 3D triangles submitted, shadow pass included
        bool unchanged = false; ///< it drew exactly what the frame before it drew
    };

    /// Frame deltas are clamped to this, so a stall (a dragged window, a debugger) is one long
    /// frame rather than a jump that tunnels pigs through blocks.
    static constexpr float MAX_FRAME_DELTA = 0.1f;
    /// Frames in a row that draw the same picture with no window event before the loop idles.
    static constexpr int IDLE_AFTER_FRAMES = 8;
    /// While idle, the longest wait for a window event between two frames (four frames a second).
    static constexpr int IDLE_WAIT_MILLISECONDS = 250;

    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// Opens the window and everything it draws with, installs the SDL clipboard and the audio
    /// backend (one warning and the silent backend when there is no audio device). Logs an error
    /// and returns false when no window or GL 3.3 context can be made.
    bool Open(const Settings& settings);
    /// Draws `world` from now on (frame step 7) and keeps its screen size equal to the window's.
    void Attach(World& world);
    /// Stops drawing the attached world.
    void Detach();

    /// Calls `frame` once per displayed frame until it returns false. In a desktop window it is a
    /// plain loop; in the browser the page's animation frames drive it after the call returns at once.
    static void RunLoop(std::function<bool()> frame);
    /// Handles pending window events; false once the player asked to close the window.
    bool PumpEvents();
    /// Text typed outside the window's own key events (the page's keyboard input), for the text
    /// field being edited; dropped when none is.
    void TypeText(const std::string& text);
    /// A key pressed outside the window's own key events, by its SDL name ("Backspace"); it is
    /// released at the next PumpEvents, so that the UI sees it down for a frame. False for a name
    /// SDL does not know.
    bool PressKey(const std::string& name);
    /// Whether the window is minimised (the app then waits instead of running frames).
    bool IsMinimized() const { return minimized; }
    /// Sleeps until a window event arrives or `milliseconds` pass.
    void WaitForEvent(int milliseconds);
    /// Real seconds since the previous call (the first call: one 60th), at most MAX_FRAME_DELTA.
    float NextFrameDelta();
    /// Draws the world's current state again without running a frame (screenshots between frames).
    void Redraw(World& world) { DrawFrame(world); }
    /// Shows the frame just drawn.
    void Present();
    /// Between two frames of a free-running loop: waits out the rest of the display's frame
    /// interval (nothing where vsync already waited), or, once IDLE_AFTER_FRAMES frames drew the
    /// same picture with no window event, waits for an event for up to IDLE_WAIT_MILLISECONDS.
    void Pace();
    /// Whether a frame that would draw exactly what the window shows is left undrawn (and its
    /// Present does not swap). Off by default: a screenshot reads the frame just drawn.
    void SetSkipUnchanged(bool skip) { skipUnchanged = skip; }
    /// Frames per second the loop is held to: the display's refresh rate, 60 when it names none.
    int DisplayRate() const { return displayRate; }
    /// Writes the frame just drawn (before Present) as a PNG; logs and returns false on failure.
    bool SaveScreenshot(const std::string& path);

    const FrameStats& LastFrameStats() const { return stats; }
    int WindowWidth() const { return windowWidth; }
    int WindowHeight() const { return windowHeight; }

private:
    struct Sdl;  // SDL handles, kept out of this header

    void DrawFrame(World& world);
    void UpdateSizes();

    std::unique_ptr<Sdl> sdl;
    std::unique_ptr<ImGuiLayer> imgui;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<UiRenderer> ui;
    World* world = nullptr;
    FrameStats stats;
    int windowWidth = 0, windowHeight = 0;
    int framebufferWidth = 0, framebufferHeight = 0;
    bool minimized = false;
    bool textInput = false;
    std::vector<int> keysPressed;    // SDL scancodes PressKey pressed since the last pump
    std::vector<int> keysToRelease;  // and those pressed before it, released in the next pump
    bool ownsAudio = false;
    /// The audio device is opened beside the window and the first frame (probing the sound
    /// servers can take a tenth of a second) and installed once it is open.
    void StartAudio();
    void InstallAudio(bool wait);
    struct PendingAudio;
    std::unique_ptr<PendingAudio> audio;
    bool soundAfterFirstFrame = false;  // the audio device waits until the first frame is shown
    bool presentedOnce = false;
    bool ownsClipboard = false;
    bool fingerDown = false;
    std::int64_t primaryFinger = 0;
    // Camera gestures: a drag with the secondary mouse button, and a second finger beside the first.
    Vector2 mouseAt;  // where the mouse was last seen: the wheel zooms there
    bool rightDragging = false;
    Vector2 rightLast;
    bool secondFingerDown = false;
    std::int64_t secondFinger = 0;
    Vector2 primaryAt, secondAt;
    std::uint64_t lastCounter = 0;
    int displayRate = 60;
    std::uint64_t nextFrameAt = 0;       // performance counter at which the next frame may start
    std::uint64_t lastSignature = 0;     // of the frame drawn last
    std::uint64_t lastSceneSignature = 0;  // of the scene of the frame laid out last
    bool drewBefore = false;
    bool drawnOnce = false;  // the first frame is timed in phases for the start trace
    bool eventsSincePace = false;        // a window event arrived since the last Pace
    int unchangedFrames = 0;
    bool skipUnchanged = false;
    bool skippedDraw = false;            // the last DrawFrame drew nothing (unchanged picture)
};

}  // namespace Engine
