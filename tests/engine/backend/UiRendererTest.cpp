/*
 * Drives real input events through a window and checks what the UI controls do with them and what
 * lands on the screen. Events only sit in SDL's queue until Frame pumps them, so a check made
 * before a Frame would see the old state. Results are read from a field's text, from listeners, or
 * from a screenshot written to a temporary file and loaded back. The controls of a test share one
 * canvas, built by Control.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Clipboard.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Texture.h"

using namespace Engine;

namespace {

// A screen canvas (1080 x 1920 reference on a 540 x 960 window: half a window point per unit)
// with one control of 600 x 160 units centred at (0, y) canvas units.
class UiRendererTest : public WindowFixture {
protected:
    Node* Control(const char* name, float y) {
        // The canvas is made on the first call and reused after that, so the controls of one test
        // are siblings. Each test gets a new fixture object, so the pointer starts out null.
        if (!canvas) canvas = world.CreateNode("Canvas");
        if (!canvas->GetComponent<Canvas>()) canvas->AddComponent<Canvas>();
        Node* node = world.CreateNode(name, canvas);
        auto* rect = node->AddComponent<RectTransform>();
        rect->SetSizeDelta({600, 160});
        rect->SetAnchoredPosition({0, y});
        node->AddComponent<Image>();
        return node;
    }
    Node* canvas = nullptr;
};

}  // namespace

TEST_F(UiRendererTest, TypingIntoAFieldRaisesItsEvents) {
    Node* node = Control("Name", 0);
    auto* field = node->AddComponent<InputField>();
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&](std::string text) { changes.push_back(text); });
    field->onEndEdit.AddListener([&](std::string text) { ends.push_back(text); });
    Frame();
    Click(270, 480);  // the field's centre
    Type("Pig");
    Frame(2);
    EXPECT_EQ(field->GetText(), "Pig");
    // Type sends the three letters as one text event, so one change is expected, not three.
    EXPECT_EQ(changes, (std::vector<std::string>{"Pig"}));
    EXPECT_TRUE(ends.empty());
    Key(true, SDL_SCANCODE_BACKSPACE);
    Frame();
    Key(false, SDL_SCANCODE_BACKSPACE);
    Frame(2);
    EXPECT_EQ(field->GetText(), "Pi");
    Click(270, 100);  // outside: the field is left
    Frame();
    EXPECT_EQ(ends, (std::vector<std::string>{"Pi"}));
}

TEST_F(UiRendererTest, PasteComesFromTheClipboard) {
    Node* node = Control("Json", 0);
    auto* field = node->AddComponent<InputField>();
    field->multiLine = true;
    Frame();
    // The text holds a line break, which must come back unchanged from the multi-line field.
    Clipboard::Current().SetText("{\"level\":\n1}");
    Click(270, 480);
    // Key keeps no modifier state, so the V events must carry the Ctrl flag themselves as well as
    // follow the Ctrl press.
    Key(true, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
    Key(true, SDL_SCANCODE_V, KMOD_LCTRL);
    Frame();
    Key(false, SDL_SCANCODE_V, KMOD_LCTRL);
    Key(false, SDL_SCANCODE_LCTRL);
    Frame(2);
    EXPECT_EQ(field->GetText(), "{\"level\":\n1}");
}

TEST_F(UiRendererTest, AFieldThatIsNotInteractableTakesNoText) {
    Node* node = Control("Locked", 0);
    auto* field = node->AddComponent<InputField>();
    field->SetTextWithoutNotify("fixed");
    field->interactable = false;
    Frame();
    Click(270, 480);
    Type("x");
    Frame(2);
    EXPECT_EQ(field->GetText(), "fixed");
}

TEST_F(UiRendererTest, AClickOnAButtonIsOneClickAndStillReachesTheScene) {
    Node* node = Control("Play", -300);
    auto* button = node->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Frame();
    MouseMove(270, 630);
    MouseButton(true, 270, 630);  // canvas y -300 is 150 points below the centre
    Frame();
    MouseButton(false, 270, 630);
    Frame();
    EXPECT_TRUE(world.Pointer().releasedThisFrame);  // the game's tap handler sees every release
    // Three more frames give a late or repeated click time to show up in the count.
    Frame(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiRendererTest, CtrlASelectsAllAndHomeAndEndMoveTheCaret) {
    Node* node = Control("Name", 0);
    auto* field = node->AddComponent<InputField>();
    Frame();
    Click(270, 480);
    Type("Pig");
    Frame(2);
    // Holds left Ctrl around the key when mods is nonzero; KMOD_NONE is zero, so Home and End go
    // alone. Down and up are handled in separate frames.
    auto press = [&](SDL_Scancode code, Uint16 mods) {
        if (mods) Key(true, SDL_SCANCODE_LCTRL, mods);
        Key(true, code, mods);
        Frame();
        Key(false, code, mods);
        if (mods) Key(false, SDL_SCANCODE_LCTRL);
        Frame();
    };
    // The steps build on each other: the text left by one is the start of the next, so their order
    // matters. Pig becomes Owl, then My Owl, then My Owls.
    struct Step {
        SDL_Scancode key;
        Uint16 mods;
        const char* typed;
        const char* text;
    } steps[] = {{SDL_SCANCODE_A, KMOD_LCTRL, "Owl", "Owl"},  // all of it replaced
                 {SDL_SCANCODE_HOME, KMOD_NONE, "My ", "My Owl"},
                 {SDL_SCANCODE_END, KMOD_NONE, "s", "My Owls"}};
    for (const Step& s : steps) {
        press(s.key, s.mods);
        Type(s.typed);
        Frame(2);
        EXPECT_EQ(field->GetText(), s.text);
    }
}

TEST_F(UiRendererTest, TheCaretOfAFieldBeingEditedShowsWhereTypingGoes) {
    // The field spans window points 120..420 across, 440..520 down.
    Node* node = Control("Name", 0);
    auto* field = node->AddComponent<InputField>();
    field->fontSize = 48.0f;
    Frame();
    Click(270, 480);
    Type("WWWW");
    Frame(2);
    // Count the caret's blue columns (the accent color: blue well above red) on the field's middle row.
    auto caretColumns = [&](std::vector<int>& columns) {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("quorvel_caret_" + std::to_string(::getpid()) + ".png")).string();
        // An ASSERT leaves only the lambda, not the test. The columns then stay empty, and the
        // check after each call ends the test.
        ASSERT_TRUE(window->SaveScreenshot(path));
        auto shot = Texture2D::LoadFromFile(path);
        std::filesystem::remove(path);
        ASSERT_NE(shot, nullptr);
        columns.clear();
        for (int x = 122; x < 418; ++x) {
            // GetPixel counts rows from the bottom, so the window's y is taken from the height of
            // 960. Row 480 is the middle of the field's 440..520.
            const Color c = shot->GetPixel(x, 960 - 480);
            // White or grey has equal channels and cannot pass both the blue and the red limit, so
            // letters in such colors are not counted.
            if (c.b > 0.8f && c.r < 0.5f && c.g > 0.5f) columns.push_back(x);
        }
    };
    std::vector<int> atEnd, atHome;
    caretColumns(atEnd);
    ASSERT_FALSE(atEnd.empty()) << "a caret shows after the typed text";
    Key(true, SDL_SCANCODE_HOME);
    Frame();
    Key(false, SDL_SCANCODE_HOME);
    Frame(2);
    caretColumns(atHome);
    ASSERT_FALSE(atHome.empty()) << "and at the start after Home";
    // Columns are gathered left to right, so this compares the right edge of the caret at Home
    // with its left edge at the end: the two may not share a column.
    EXPECT_LT(atHome.back(), atEnd.front()) << "Home moves it left of where it was";
    EXPECT_GE(atEnd.size(), 2u) << "wide enough to see";
}
TEST_F(UiRendererTest, APressOnAnElementOverAFieldNeverFocusesTheField) {
    struct Case {
        const char* name;
        bool button;  // a button over the field, else a plain panel
        float y;      // canvas units; the window point is 480 - y / 2
    };
    for (const Case& c : {Case{"a button", true, 400.0f}, Case{"a panel", false, -400.0f}}) {
        SCOPED_TRACE(c.name);
        // A y of 400 gives point 280 and -400 gives 680. The controls are 80 points tall, so the
        // pair left over from the first case does not overlap the second.
        const int pointY = static_cast<int>(480.0f - c.y * 0.5f);
        Node* fieldNode = Control("Path", c.y);
        auto* field = fieldNode->AddComponent<InputField>();
        Node* cover = Control("Cover", c.y);  // a later sibling: drawn and hit over the field
        int clicks = 0;
        if (c.button) cover->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
        Frame();
        Click(270, pointY);
        Type("zz");
        Frame(2);
        EXPECT_EQ(field->GetText(), "") << "the keys went into the field under the press";
        EXPECT_EQ(clicks, c.button ? 1 : 0);
        cover->SetActive(false);  // uncovered, the same press focuses the field
        Frame();
        Click(270, pointY);
        Type("ok");
        Frame(2);
        EXPECT_EQ(field->GetText(), "ok");
        Click(10, 10);  // leave the field
        Frame(2);
    }
}

TEST_F(UiRendererTest, APictureShowsUprightAndUnmirroredAtAnyTurn) {
    // Quadrants: red top-left, green top-right, blue bottom-left, yellow bottom-right (rows bottom
    // first). A small picture goes through the shared atlas page, a large one keeps its own texture.
    struct Case {
        const char* name;
        int side;
        float degrees;
    };
    const Color RED = Color::Red(), GREEN = Color::Green(), BLUE = Color::Blue(), YELLOW{1, 1, 0, 1};
    for (const Case& c : {Case{"atlas, upright", 32, 0.0f}, Case{"atlas, 30 degrees", 32, 30.0f},
                          Case{"atlas, 90 degrees", 32, 90.0f}, Case{"atlas, 180 degrees", 32, 180.0f},
                          Case{"own texture, upright", 300, 0.0f}, Case{"own texture, 30 degrees", 300, 30.0f},
                          Case{"own texture, 180 degrees", 300, 180.0f}}) {
        SCOPED_TRACE(c.name);
        const int side = c.side;
        auto picture = Texture2D::Create("Quadrants", side, side);
        ASSERT_NE(picture, nullptr);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Row 0 is the bottom one, so the upper half of the rows is the top of the
                // picture: with a side of 32, rows 16 to 31.
                const bool top = y >= side / 2, right = x >= side / 2;
                picture->SetPixel(x, y, top ? (right ? GREEN : RED) : (right ? YELLOW : BLUE));
            }
        Node* node = Control("Picture", 0);
        auto* rect = node->GetComponent<RectTransform>();
        // 400 units are 200 points. Half the diagonal is about 141, so the picture stays inside
        // the window's 270 points on either side at any turn.
        rect->SetSizeDelta({400, 400});
        node->SetLocalEulerAngles({0, 0, c.degrees});
        node->GetComponent<Image>()->texture = picture;
        Frame(2);
        // Where the picture's own corners are on screen: bottom-left, top-left, top-right, bottom-right.
        std::array<Vector2, 4> corners;
        ASSERT_TRUE(rect->GetScreenCorners(corners));
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("quorvel_turned_" + std::to_string(::getpid()) + ".png")).string();
        ASSERT_TRUE(window->SaveScreenshot(path));
        auto shot = Texture2D::LoadFromFile(path);
        std::filesystem::remove(path);
        ASSERT_NE(shot, nullptr);
        // The centre of each quadrant, a quarter of the way in from its corner along both sides.
        auto at = [&](float across, float up) {
            const Vector2 p = corners[0] + (corners[3] - corners[0]) * across + (corners[1] - corners[0]) * up;
            return shot->GetPixel(static_cast<int>(std::lround(p.x)), 960 - 1 - static_cast<int>(std::lround(p.y)));
        };
        const struct {
            const char* where;
            float across, up;
            Color expected;
        } quadrants[] = {{"top-left", 0.25f, 0.75f, RED},
                         {"top-right", 0.75f, 0.75f, GREEN},
                         {"bottom-left", 0.25f, 0.25f, BLUE},
                         {"bottom-right", 0.75f, 0.25f, YELLOW}};
        for (const auto& q : quadrants) {
            const Color seen = at(q.across, q.up);
            // The samples lie 50 points from the borders between quadrants, where stretching could
            // mix colors; the 0.05 allows for rounding.
            EXPECT_NEAR(seen.r, q.expected.r, 0.05f) << q.where;
            EXPECT_NEAR(seen.g, q.expected.g, 0.05f) << q.where;
            EXPECT_NEAR(seen.b, q.expected.b, 0.05f) << q.where;
        }
        // The next case draws at the same place, so the old picture goes first.
        world.Destroy(node);
        Frame();
    }
}
