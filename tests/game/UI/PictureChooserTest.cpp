// The picture chooser: shipped pictures in natural order, previous and next wrapping round, any
// PNG or JPEG from a path or a dropped file, and files that cannot be used leaving the picture as
// it was with an error line and a message.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "../../engine/TempFolder.h"
#include "Game/BlockColorizer.h"
#include "UI/EditorMessagePopup.h"
#include "UI/PictureChooser.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace {

using Engine::Color;
using Engine::Texture2D;
using Quorvel::PictureChooser;

// Runs the picture chooser on real files in a temporary data folder, and also tests the message
// popup to which it reports failures. The fixture writes three small pictures and a text file,
// connects the components and steps the world once, after which the first picture is in use. Tests
// then queue taps, typed text or file drops, step one frame, and read the outcome from the
// colorizer's sourceImage and the popup's text. The colour bleeding and the popup's timing and
// size are tested without the fixture, the popup in small worlds of its own.
constexpr float DT = 1.0f / 60.0f;
constexpr Color RED{1, 0, 0, 1};
constexpr Color BLUE{0, 0, 1, 1};

void WritePng(const std::string& path, int w, int h, Color color) {
    // Four bytes per pixel, so a picture of 4 x 2 takes 32 bytes.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = static_cast<std::uint8_t>(color.r * 255);
        rgba[i + 1] = static_cast<std::uint8_t>(color.g * 255);
        rgba[i + 2] = static_cast<std::uint8_t>(color.b * 255);
        rgba[i + 3] = static_cast<std::uint8_t>(color.a * 255);
    }
    // A failed ASSERT returns from the function it stands in, which therefore has to be void. It
    // leaves only this helper, so the caller carries on.
    ASSERT_TRUE(Texture2D::SavePng(path, w, h, rgba));
}

class PictureChooserTest : public ::testing::Test {
protected:
    PictureChooserTest() {
        // The data folder is shared by the whole process. It is remembered before being replaced,
        // and the destructor puts it back so that later tests do not look in a deleted folder.
        previousDataFolder = Engine::Resources::GetDataFolder();
        Engine::Resources::SetDataFolder(folder.Root().string());
        std::filesystem::create_directories(folder.Root() / PictureChooser::PICTURES_FOLDER);
        // The names are chosen so that plain text order would put Pic10 before Pic2, while natural
        // order puts it last.
        WritePng(Picture("Pic10.png"), 4, 2, BLUE);
        WritePng(Picture("Pic2.png"), 3, 3, RED);
        WritePng(Picture("Pic1.png"), 2, 2, RED);
        std::ofstream(Picture("notes.txt")) << "not a picture";

        Engine::Node* root = world.CreateNode("Root");
        root->AddComponent<Engine::RectTransform>();
        // Sits on a node of its own outside Root, so it survives when a test destroys the
        // chooser's node, and its picture can still be checked.
        colorizer = world.CreateNode("Blocks")->AddComponent<Quorvel::BlockColorizer>();
        popup = root->AddComponent<Quorvel::EditorMessagePopup>();
        popup->popup = world.CreateNode("Popup", root);
        popup->messageText = popup->popup->AddComponent<Engine::Text>();
        chooser = root->AddComponent<PictureChooser>();
        chooser->colorizer = colorizer;
        chooser->messages = popup;
        chooser->nameText = world.CreateNode("Name", root)->AddComponent<Engine::Text>();
        Engine::Node* thumb = world.CreateNode("Thumb", root);
        thumb->AddComponent<Engine::RectTransform>();
        chooser->thumbnail = thumb->AddComponent<Engine::Image>();
        chooser->nextButton = world.CreateNode("Next", root)->AddComponent<Engine::Button>();
        chooser->previousButton = world.CreateNode("Previous", root)->AddComponent<Engine::Button>();
        chooser->pathField = world.CreateNode("Path", root)->AddComponent<Engine::InputField>();
        chooser->loadButton = world.CreateNode("Load", root)->AddComponent<Engine::Button>();
        // The chooser starts in this frame: it lists the folder and hands Pic1 to the colorizer.
        // The references above have to be set before that.
        world.Step(DT);
    }
    ~PictureChooserTest() override { Engine::Resources::SetDataFolder(previousDataFolder); }

    std::string Picture(const std::string& name) const {
        return (folder.Root() / PictureChooser::PICTURES_FOLDER / name).string();
    }
    // Returns a readable placeholder when there is no picture, so a failed comparison prints it
    // instead of the test crashing on a null pointer.
    std::string Name() const { return colorizer->sourceImage ? colorizer->sourceImage->GetName() : "(none)"; }
    void Click(Engine::Handle<Engine::Button> button) {
        world.GetModule<Engine::UiModule>().QueueClick(button.Get());
        world.Step(DT);
    }

    // Declared before the world and so destroyed after it, which keeps the files in place until
    // the components are gone.
    EngineTest::TempFolder folder;
    std::string previousDataFolder;
    Engine::World world;
    Quorvel::BlockColorizer* colorizer = nullptr;
    Quorvel::EditorMessagePopup* popup = nullptr;
    PictureChooser* chooser = nullptr;
};

TEST_F(PictureChooserTest, ShippedPicturesComeInNaturalOrderAndWrapRound) {
    ASSERT_EQ(chooser->picturePaths.size(), 3u) << "only PNG and JPEG files are pictures";
    EXPECT_EQ(Name(), "Pic1");
    EXPECT_EQ(chooser->nameText->text, "Pic1");
    for (const char* expected : {"Pic2", "Pic10", "Pic1"}) {
        Click(chooser->nextButton);
        EXPECT_EQ(Name(), expected);
    }
    Click(chooser->previousButton);
    EXPECT_EQ(Name(), "Pic10");
    // Pic10 is 4 pixels wide, its longer side. The integer division gives a whole enlargement
    // factor: if THUMBNAIL_PIXELS were 150, the factor would be 37 and the width 148.
    EXPECT_EQ(chooser->thumbnail->texture->GetWidth(), 4 * (PictureChooser::THUMBNAIL_PIXELS / 4))
        << "a small picture's thumbnail is blown up pixel for pixel";
}

TEST_F(PictureChooserTest, APathOrADroppedFileBecomesTheSourcePicture) {
    const std::string typed = folder.Path("typed picture.png");
    WritePng(typed, 5, 1, BLUE);
    // The path is wrapped in spaces and quotes, which have to be stripped, while the space inside
    // the file name has to stay. The text is queued before the tap, and both are handled in the
    // step that Click runs.
    world.GetModule<Engine::UiModule>().QueueText(chooser->pathField.Get(), "  \"" + typed + "\"  ");
    Click(chooser->loadButton);
    EXPECT_EQ(Name(), "typed picture");
    // -1 marks a picture that is not in the shipped list. One step forward from there is index 0,
    // which is why next leads to Pic1.
    EXPECT_EQ(chooser->currentIndex, -1);
    Click(chooser->nextButton);
    EXPECT_EQ(Name(), "Pic1") << "next from a picture from disk starts at the first shipped one";

    const std::string dropped = folder.Path("dropped.png");
    WritePng(dropped, 1, 1, RED);
    world.GetModule<Engine::UiModule>().QueueFileDrop(dropped);
    world.Step(DT);
    EXPECT_EQ(Name(), "dropped");
}

TEST_F(PictureChooserTest, AFileThatCannotBeUsedLeavesThePictureAsItWasAndSaysWhy) {
    const std::string broken = folder.Path("broken.png");
    std::ofstream(broken) << "PNG? no";
    const std::string fifo = folder.Path("fifo.png");
    // Opening a named pipe that has no writer can block for good, so the chooser has to look at
    // the kind of file before reading it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string dangling = folder.Path("dangling.png");
    // The link itself exists but its target does not, and this has to be reported as not found.
    std::filesystem::create_symlink(folder.Path("nowhere.png"), dangling);
    const std::string huge = folder.Path("huge.png");
    std::ofstream(huge) << "x";
    std::filesystem::resize_file(huge, Engine::MAX_READ_FILE_BYTES + 1);
    // A PNG header of 4096 x 4097 pixels: one row past the pixels accepted in all.
    const std::string tall = folder.Path("tall.png");
    {
        std::string png = "\x89PNG\r\n\x1A\n";
        // The length is given because the text starts with zero bytes; built from the literal
        // alone, the string would end at the first one.
        png += std::string("\0\0\0\x0DIHDR", 8);
        // Writes each number with its highest byte first, so 4097 becomes 00 00 10 01. The product
        // is 16781312 pixels, 4096 more than the 16777216 allowed, although each side is well
        // under 16384.
        for (std::uint32_t v : {4096u, 4097u})
            for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xFF);
        png += std::string("\x08\x06\0\0\0\0\0\0\0", 9);
        std::ofstream(tall, std::ios::binary) << png;
    }
    // Compared as a pointer below, so even replacing the picture with an identical copy would fail
    // the test.
    const std::shared_ptr<const Texture2D> before = colorizer->sourceImage;
    struct Case {
        std::string path;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {folder.Path("missing.jpg"), "not found"},
        {dangling, "not found"},
        {folder.Root().string(), "not a file (is a folder)"},
        {fifo, "not a file (not a regular file)"},
        {huge, "too large: the file is larger than 64 MiB"},
        {tall, "too large: 4096 x 4097 pixels is more than the 16384 per side and 16777216 in all"},
        {broken, "not a PNG or JPEG picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new capture for each case, so the count of 1 covers this file's error line alone.
        Engine::LogCapture log;
        world.GetModule<Engine::UiModule>().QueueFileDrop(c.path);
        world.Step(DT);
        EXPECT_EQ(colorizer->sourceImage, before);
        EXPECT_TRUE(popup->IsShowing());
        EXPECT_EQ(log.Count("PictureChooser: cannot use '" + c.path + "' as a picture: " + c.reason), 1);
        const std::string shown = popup->messageText->text;
        // Searching backwards from position 0 can only match at the very start, so this checks the
        // beginning of the message and lets more text follow the reason. The popup shows just the
        // file name, whereas the log line has the whole path.
        EXPECT_EQ(shown.rfind("Cannot open \"" + std::filesystem::path(c.path).filename().string() + "\": " + c.reason, 0),
                  0u)
            << shown;
    }
    Engine::LogCapture log;
    // An empty path gets a hint to type one, not an error about a missing file.
    world.GetModule<Engine::UiModule>().QueueFileDrop("");
    world.Step(DT);
    EXPECT_EQ(colorizer->sourceImage, before);
    EXPECT_EQ(popup->messageText->text, "Type the path of a PNG or JPEG file first");
}

TEST_F(PictureChooserTest, DropsAfterTheChooserIsGoneAreIgnored) {
    world.Destroy(chooser->GetNode());
    world.Step(DT);
    world.GetModule<Engine::UiModule>().QueueFileDrop(Picture("Pic2.png"));
    world.Step(DT);
    // The chooser and popup pointers are no longer valid here, so the check goes through the
    // colorizer only.
    EXPECT_EQ(Name(), "Pic1");
}

TEST(PictureChooserBleed, TransparentPixelsTakeTheirNeighboursColorAndStayTransparent) {
    auto picture = Texture2D::Create("p", 3, 1);
    picture->SetPixel(0, 0, RED);
    Quorvel::PictureChooser::BleedIntoTransparent(*picture);
    EXPECT_EQ(picture->GetPixel(0, 0), RED);
    // Only the colour is taken over and alpha stays 0, so the pixel is still invisible when drawn
    // by itself.
    EXPECT_EQ(picture->GetPixel(1, 0), (Color{1, 0, 0, 0}));
    EXPECT_EQ(picture->GetPixel(2, 0), (Color{1, 0, 0, 0})) << "two pixels deep";
    // A sample between the edge and the background fades red out instead of darkening it.
    const Color between = picture->GetPixelBilinear(0.5f, 0.5f);
    // All three pixels now have red at 1, so a blend of them in any proportion gives 1 as well.
    // Black transparent pixels would have pulled it below that.
    EXPECT_FLOAT_EQ(between.r, 1.0f);
}

TEST(EditorMessagePopup, AMessageShowsForItsTimeAndANewerOneGetsItsFullTime) {
    Engine::World world;
    auto* messages = world.CreateNode("Messages")->AddComponent<Quorvel::EditorMessagePopup>();
    // The popup is a separate node, so hiding it does not deactivate the component that has to
    // show it again.
    Engine::Node* popup = world.CreateNode("Popup");
    messages->popup = popup;
    messages->messageText = popup->AddComponent<Engine::Text>();
    world.Step(DT);
    EXPECT_FALSE(popup->IsActiveSelf());
    auto stepSeconds = [&](float seconds) {
        // Rounds to whole frames, so 0.4 s is 24 steps. Cutting off the fraction could lose a
        // frame when the division lands just below 24.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / DT)); ++i) world.Step(DT);
    };
    messages->Show("first");  // popupDuration: 2.5 s
    stepSeconds(1.0f);
    messages->Show("second", 0.5f);  // never less than 2.5 s on screen
    EXPECT_EQ(messages->messageText->text, "second");
    // This is 3 s after the first message, past its 2.5 s, but only 2 s into the second. The steps
    // that follow bring the second to 2.4 s, still visible, and then to 2.6 s, hidden.
    stepSeconds(2.0f);
    EXPECT_TRUE(popup->IsActiveSelf()) << "the first message's end does not hide the second";
    EXPECT_EQ(messages->messageText->text, "second");
    stepSeconds(0.4f);
    EXPECT_TRUE(popup->IsActiveSelf()) << "2.4 s of the second message's 2.5";
    stepSeconds(0.2f);
    EXPECT_FALSE(popup->IsActiveSelf());
    // The last byte is not valid UTF-8 by itself, so it is replaced by the three bytes of the
    // replacement character U+FFFD.
    messages->Show("caf\xe9");
    EXPECT_EQ(messages->messageText->text, "caf\xEF\xBF\xBD") << "shown as UTF-8";
}

// A message longer than the popup holds makes it grow downwards, its top edge where it was; the
// next short one gives it back its own size.
TEST(EditorMessagePopup, ALongMessageGrowsThePopupDownwards) {
    Engine::World world;
    Engine::Node* canvas = world.CreateNode("Canvas");
    canvas->AddComponent<Engine::RectTransform>();
    Engine::Node* popup = world.CreateNode("Popup", canvas);
    auto* box = popup->AddComponent<Engine::RectTransform>();
    box->SetSizeDelta({960.0f, 150.0f});
    box->SetAnchoredPosition({0.0f, -300.0f});
    Engine::Node* textNode = world.CreateNode("Text", popup);
    auto* textBox = textNode->AddComponent<Engine::RectTransform>();
    textBox->SetSizeDelta({900.0f, 130.0f});
    auto* messages = canvas->AddComponent<Quorvel::EditorMessagePopup>();
    messages->popup = popup;
    messages->messageText = textNode->AddComponent<Engine::Text>();
    messages->messageText->fontSize = 44.0f;
    // The position is the middle of the box, so the top edge is -300 + 75 = -225. Growing to a
    // height of 250, for example, must move the middle down to -350 to keep that edge in place.
    const auto top = [&] { return box->GetAnchoredPosition().y + box->GetSizeDelta().y * 0.5f; };
    const float topBefore = top();
    messages->Show("Saved level 'Short'");
    EXPECT_EQ(box->GetSizeDelta().y, 150.0f);
    messages->Show(std::string(300, 'w'));
    const int lines = Quorvel::EditorMessagePopup::EstimateLines(std::string(300, 'w'), 900.0f, 44.0f);
    // Integer division gives 7, a cautious lower limit that allows up to 40 letters on a line.
    // Seven lines of 44 already need 308, far more than the text box's 130, so the popup has to
    // grow.
    EXPECT_GE(lines, 300 / 40);
    EXPECT_GE(textBox->GetSizeDelta().y, lines * 44.0f);
    EXPECT_GT(box->GetSizeDelta().y, 150.0f);
    EXPECT_FLOAT_EQ(top(), topBefore);
    // Line breaks count even when each piece is short enough to share a line.
    EXPECT_EQ(Quorvel::EditorMessagePopup::EstimateLines("one\ntwo\nthree", 900.0f, 44.0f), 3);
    // Both boxes must return to the sizes they had at first, so one long message does not leave
    // later ones in an oversized popup.
    messages->Show("Short again");
    EXPECT_EQ(box->GetSizeDelta().y, 150.0f);
    EXPECT_EQ(textBox->GetSizeDelta().y, 130.0f);
}

}  // namespace
