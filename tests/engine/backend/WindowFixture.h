#pragma once
// A real window for backend tests: skipped without an X display. Events are pushed into SDL's
// queue as the window system would deliver them, then a frame runs.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "GameWindow.h"
#include "engine/World.h"

namespace Engine {

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display";
        window = std::make_unique<GameWindow>();
        GameWindow::Settings settings;
        settings.vsync = false;
        settings.sound = false;
        ASSERT_TRUE(window->Open(settings));
        window->Attach(world);
        // The window system's own first events (the pointer found over the new window) go first.
        SDL_Delay(50);
        Frame(3);
    }
    void TearDown() override { window.reset(); }

    /// Pending events are handled, then one frame of a 60th of a second runs and is shown.
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            window->PumpEvents();
            world.Step(1.0f / 60.0f);
            window->Present();
        }
    }
    void Push(SDL_Event event) {
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void MouseButton(bool down, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    void MouseMove(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        Push(e);
    }
    void Click(int x, int y) {
        MouseMove(x, y);
        MouseButton(true, x, y);
        Frame();
        MouseButton(false, x, y);
        Frame();
    }
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = 1.0f;
        Push(e);
    }
    void Key(bool down, SDL_Scancode code, Uint16 mods = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        e.key.keysym.mod = mods;
        Push(e);
    }
    void Type(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        Push(e);
    }

    World world;
    std::unique_ptr<GameWindow> window;
};

}  // namespace Engine
