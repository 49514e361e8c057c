/*
 * Drives a real window with SDL events and checks what the world sees of them after a frame.
 * Mouse, touch and wheel events are queued first, then Frame runs, and only then are the pointer
 * and the camera gestures read, since both describe that frame. The last tests check the way out:
 * a drawn frame saved as a picture, and text handed to the system clipboard.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "WindowFixture.h"
#include "engine/Camera.h"
#include "engine/Clipboard.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/Texture.h"

using namespace Engine;

namespace {

class GameWindowTest : public WindowFixture {};

// Compares each colour channel by itself and leaves alpha out.
bool Near(Color a, Color b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

}  // namespace

TEST_F(GameWindowTest, WorldScreenIsTheWindowInPoints) {
    EXPECT_EQ(world.ScreenWidth(), window->WindowWidth());
    EXPECT_EQ(world.ScreenHeight(), window->WindowHeight());
    // The positions expected by the touch and screenshot tests are worked out from this size of
    // 540 x 960.
    EXPECT_EQ(world.ScreenWidth(), 540);
    EXPECT_EQ(world.ScreenHeight(), 960);
}

TEST_F(GameWindowTest, MouseReachesTheWorldAsThePrimaryPointer) {
    MouseMove(100, 200);
    Frame();
    EXPECT_EQ(world.Pointer().position, (Vector2{100, 200}));
    EXPECT_FALSE(world.Pointer().held);
    MouseButton(true, 120, 220);
    Frame();
    EXPECT_TRUE(world.Pointer().pressedThisFrame);
    EXPECT_TRUE(world.Pointer().held);
    MouseButton(false, 130, 230);
    Frame();
    EXPECT_TRUE(world.Pointer().releasedThisFrame);
    EXPECT_EQ(world.Pointer().position, (Vector2{130, 230}));
}

TEST_F(GameWindowTest, FingerLiftIsAPrimaryReleaseAtItsPoint) {
    // SDL gives finger positions as fractions of the window: 0.5 of 540 is 270 and 0.25 of 960 is
    // 240. The id 7 shows that the first finger down becomes the pointer whatever its number.
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    Frame();
    EXPECT_TRUE(world.Pointer().pressedThisFrame);
    EXPECT_EQ(world.Pointer().position, (Vector2{270, 240}));
    Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    Frame();
    EXPECT_TRUE(world.Pointer().held);
    EXPECT_EQ(world.Pointer().position, (Vector2{135, 480}));
    // The lift is at another point than the last motion, so the release must take its position
    // from the lift event: 0.75 of 540 is 405, not the earlier 135.
    Finger(SDL_FINGERUP, 7, 0.75f, 0.5f);
    Frame();
    EXPECT_TRUE(world.Pointer().releasedThisFrame);
    EXPECT_FALSE(world.Pointer().held);
    EXPECT_EQ(world.Pointer().position, (Vector2{405, 480}));
}

TEST_F(GameWindowTest, OtherFingersAndMouseCopiesOfTouchAreIgnored) {
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    Frame();
    ASSERT_TRUE(world.Pointer().held);
    // A second finger, and the mouse events SDL may make from touches, press nothing more.
    Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f);
    // SDL marks mouse events made from touches with this id. Taken as real ones, they would press
    // a finger's touch a second time and move the pointer to (10, 10).
    MouseButton(true, 10, 10, SDL_TOUCH_MOUSEID);
    MouseButton(false, 10, 10, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERUP, 2, 0.1f, 0.1f);
    Frame();
    EXPECT_FALSE(world.Pointer().pressedThisFrame);
    EXPECT_FALSE(world.Pointer().releasedThisFrame);
    EXPECT_TRUE(world.Pointer().held);
    EXPECT_EQ(world.Pointer().position, (Vector2{270, 480}));
    Finger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    Frame();
    EXPECT_TRUE(world.Pointer().releasedThisFrame);
}

TEST_F(GameWindowTest, WheelSecondaryDragAndASecondFingerAreCameraGestures) {
    // Expects exactly one gesture of the given kind and returns it. ASSERT macros cannot be used
    // in a function that returns a value, so an empty list gives a default gesture and the checks
    // after it fail without reading past the end.
    auto only = [&](ViewGesture::Kind kind) {
        const auto& gestures = world.ViewGesturesThisFrame();
        EXPECT_EQ(gestures.size(), 1u);
        EXPECT_TRUE(!gestures.empty() && gestures[0].kind == kind);
        return gestures.empty() ? ViewGesture{} : gestures[0];
    };
    // The wheel, where the mouse is.
    MouseMove(100, 200);
    // The event sets no position of its own, so the gesture's position has to come from the mouse
    // move before it.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(wheel);
    Frame();
    ViewGesture g = only(ViewGesture::Kind::Wheel);
    EXPECT_EQ(g.position, (Vector2{100, 200}));
    EXPECT_FLOAT_EQ(g.amount, 2.0f);

    // A drag with the right button pans and presses nothing.
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    right.button.state = SDL_PRESSED;
    right.button.x = 100;
    right.button.y = 100;
    Push(right);
    MouseMove(130, 90);
    Frame();
    g = only(ViewGesture::Kind::Pan);
    EXPECT_EQ(g.position, (Vector2{130, 90}));
    // Measured from the press at (100, 100), not from where the mouse was last seen: from (100,
    // 200) the drag would be -110 high.
    EXPECT_EQ(g.delta, (Vector2{30, -10}));
    EXPECT_FALSE(world.Pointer().held);
    right.type = SDL_MOUSEBUTTONUP;
    right.button.state = SDL_RELEASED;
    Push(right);
    MouseMove(150, 90);
    Frame();
    // With the button up again, the same kind of move pans no more.
    EXPECT_TRUE(world.ViewGesturesThisFrame().empty());

    // A second finger beside the first: spreading them pinches about their middle; the pointer
    // stays where the first finger pressed.
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    // The first finger gets a frame of its own, so it is already the pointer when the second one
    // lands.
    Frame();
    Finger(SDL_FINGERDOWN, 2, 0.6f, 0.5f);
    Finger(SDL_FINGERMOTION, 2, 0.7f, 0.5f);
    Frame();
    g = only(ViewGesture::Kind::Pinch);
    // The fingers go from 54 points apart (270 and 324) to 108 (270 and 378), a factor of 2. Their
    // middle moves from 297 to 324, which gives the position and the delta of 27.
    EXPECT_NEAR(g.amount, 2.0f, 1e-4f);
    EXPECT_NEAR(g.position.x, 324.0f, 1e-3f);
    EXPECT_NEAR(g.delta.x, 27.0f, 1e-3f);
    EXPECT_TRUE(world.Pointer().held);
    EXPECT_EQ(world.Pointer().position, (Vector2{270, 480}));
    Finger(SDL_FINGERUP, 2, 0.7f, 0.5f);
    Finger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    Frame();
    EXPECT_TRUE(world.Pointer().releasedThisFrame);
}

TEST_F(GameWindowTest, ScreenshotIsTheDrawnFrameTopRowFirst) {
    // An unlit red quad fills the upper half of the view and a green one the lower half.
    Node* cameraNode = world.CreateNode("Camera");
    auto* camera = cameraNode->AddComponent<Camera>();
    camera->isMain = true;
    for (auto [name, y, color] :
         {std::tuple{"Top", 0.6f, Color::Red()}, std::tuple{"Bottom", -0.6f, Color::Green()}}) {
        Node* quad = world.CreateNode(name);
        // One unit high and centred at 0.6 and -0.6, the quads leave a thin gap around the middle.
        // The rows sampled below lie 180 above and below the centre row 480, clear of it.
        quad->SetPosition({0.0f, y, 2.0f});
        quad->SetLocalScale({4.0f, 1.0f, 1.0f});
        Material material;
        material.color = color;
        // Without lighting the saved pixels can be compared with the plain material colour.
        material.unlit = true;
        quad->AddComponent<MeshRenderer>(Mesh::Quad(), material);
    }
    Frame();
    const std::string path = (std::filesystem::temp_directory_path() / "quorvel_window_shot.png").string();
    ASSERT_TRUE(window->SaveScreenshot(path));
    auto shot = Texture2D::LoadFromFile(path);
    // Removed before the checks, so that a failed one leaves no picture behind.
    std::filesystem::remove(path);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->GetWidth(), 540);
    ASSERT_EQ(shot->GetHeight(), 960);
    // Texture rows count from the bottom: the window's top is the texture's last row.
    EXPECT_TRUE(Near(shot->GetPixel(270, 960 - 300), Color::Red(), 0.02f));
    EXPECT_TRUE(Near(shot->GetPixel(270, 960 - 660), Color::Green(), 0.02f));
    // A row just under the window's top edge, above the red quad, where the background shows.
    const Color sky = shot->GetPixel(270, 960 - 2);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sky.b, 0.8f);
}

TEST_F(GameWindowTest, ClipboardGoesThroughTheSystemAndOutlivesTheWindow) {
    Clipboard::Current().SetText("blocks \xC3\xA9 pigs");
    EXPECT_EQ(Clipboard::Current().GetText(), "blocks \xC3\xA9 pigs");
    // Asks SDL directly, to show that the text reached the system and not just a copy kept by the
    // engine. SDL allocates the string and the caller has to free it with SDL_free.
    char* system = SDL_GetClipboardText();
    ASSERT_NE(system, nullptr);
    EXPECT_STREQ(system, "blocks \xC3\xA9 pigs");
    SDL_free(system);
    // Destroys the window while the clipboard is still in use: Current must go on answering with
    // the same text, the two byte UTF-8 letter included.
    window.reset();
    EXPECT_EQ(Clipboard::Current().GetText(), "blocks \xC3\xA9 pigs");
}
