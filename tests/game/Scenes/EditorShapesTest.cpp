// Every editor screen at every window shape an author may use (phones upright at four shapes, a
// square window, landscape tablets and desktops): each control that shows lies inside the window
// (or, in a scrolling list, across its viewport), no two controls lie over each other, and every
// label that shows is at least 12 pixels high.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Game/BlockContainerEdit.h"
#include "Game/DeckContainerEdit.h"
#include "Game/LevelEditorManager.h"
#include "Game/PigController.h"
#include "Game/PlayerSetupManager.h"
#include "Scenes/EditorScene.h"
#include "Utils/LabelTapArea.h"
#include "UI/ColorMismatchWarning.h"
#include "UI/PlayerSetupWarningPopup.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Prefs.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/TextLabel.h"
#include "engine/Toggle.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace {

using Engine::Node;
using Engine::Rect;
using Engine::Vector2;
using namespace Quorvel;

constexpr float DT = 1.0f / 60.0f;
constexpr float TOLERANCE = 1.0f;  // pixels
constexpr float MIN_LABEL_PIXELS = 12.0f;

struct Shape {
    int width, height;
};

// Pixel rectangles as min and max corners.
struct Box {
    Vector2 min, max;
    bool Empty() const { return max.x - min.x <= TOLERANCE || max.y - min.y <= TOLERANCE; }
    Box Intersect(const Box& o) const {
        return {{std::max(min.x, o.min.x), std::max(min.y, o.min.y)}, {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
    }
    Vector2 Center() const { return (min + max) * 0.5f; }
};

bool ScreenBox(const Node& node, Box& box) {
    std::array<Vector2, 4> c;
    if (!Engine::RectTransform::ScreenCornersOf(node, c)) return false;
    box.min = box.max = c[0];
    for (const Vector2& p : c) {
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
    }
    return true;
}

// The scroll viewports around a node, innermost first.
std::vector<const Node*> Viewports(const Node& node) {
    std::vector<const Node*> views;
    for (const Node* n = node.GetParent(); n; n = n->GetParent())
        if (const auto* view = n->GetComponent<Engine::ScrollView>(); view && view->IsActiveAndEnabled())
            views.push_back(n);
    return views;
}

class EditorShapesTest : public ::testing::Test {
protected:
    EditorShapesTest() {
        consoleWasOn = Engine::Log::IsConsoleEnabled();
        Engine::Log::SetConsoleEnabled(false);
        previousDataFolder = Engine::Resources::GetDataFolder();
        previousUserFolder = Engine::Resources::GetUserFolder();
        Engine::Resources::SetDataFolder(QUORVEL_ASSETS_DIR);
        userFolder = std::filesystem::temp_directory_path() /
                     ("quorvel-editor-shapes-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                      "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        // Forty of the author's own levels beside the twenty shipped ones: sixty in the OPEN list.
        const std::filesystem::path levels = userFolder / "Quorvel/Resources/Levels";
        std::filesystem::create_directories(levels);
        const std::filesystem::path shipped =
            std::filesystem::path(QUORVEL_ASSETS_DIR) / "Quorvel/Resources/Levels/Level1.json";
        for (int i = 1; i <= 40; ++i)
            std::filesystem::copy_file(shipped, levels / ("Mine" + std::to_string(i) + ".json"));
        Engine::Resources::SetUserFolder(userFolder.string());
        Engine::Prefs::Install(Engine::PrefsStore());
    }
    ~EditorShapesTest() override {
        Engine::Resources::SetDataFolder(previousDataFolder);
        Engine::Resources::SetUserFolder(previousUserFolder);
        Engine::Log::SetConsoleEnabled(consoleWasOn);
        std::error_code ignored;
        std::filesystem::remove_all(userFolder, ignored);
    }

    void Frames(Engine::World& world, int n) {
        for (int i = 0; i < n; ++i) world.Step(DT);
    }
    static void Click(Engine::World& world, const std::string& name) {
        Node* node = world.FindNode(name);
        ASSERT_NE(node, nullptr) << name;
        world.GetModule<Engine::UiModule>().QueueClick(node->GetComponent<Engine::Button>());
    }

    /// Checks the controls and labels that show now.
    void CheckScreen(Engine::World& world, const std::string& where) {
        SCOPED_TRACE(where);
        Engine::UiModule& ui = world.GetModule<Engine::UiModule>();
        ui.UpdateLayout();
        const Box window{{0.0f, 0.0f}, {static_cast<float>(world.ScreenWidth()), static_cast<float>(world.ScreenHeight())}};
        struct Shown {
            const Node* node;
            Box box;  // as far as it shows through its viewports
        };
        std::vector<Shown> shown;
        std::function<void(Node&)> walk = [&](Node& node) {
            if (!node.IsActiveInHierarchy()) return;
            const Engine::Selectable* control = nullptr;
            for (const Engine::Selectable* s : node.GetComponents<Engine::Selectable>())
                if (s->IsActiveAndEnabled()) control = s;
            Box box;
            if (control && ScreenBox(node, box)) {
                Box visible = box;
                const std::vector<const Node*> views = Viewports(node);
                for (const Node* view : views) {
                    Box viewBox;
                    if (ScreenBox(*view, viewBox)) visible = visible.Intersect(viewBox);
                }
                // Every control lies in the window (a hidden one as well: a panel may cover it
                // now, not the window's edge); shown is one a press reaches, and those must not
                // overlap.
                const Box inWindow = visible.Intersect(window);
                {
                    if (views.empty()) {
                        EXPECT_GE(box.min.x, -TOLERANCE) << node.GetName();
                        EXPECT_GE(box.min.y, -TOLERANCE) << node.GetName();
                        EXPECT_LE(box.max.x, window.max.x + TOLERANCE) << node.GetName();
                        EXPECT_LE(box.max.y, window.max.y + TOLERANCE) << node.GetName();
                    } else {
                        // A list scrolls up and down: across, the control lies inside its viewport,
                        // and the viewport inside the window.
                        Box viewBox;
                        ASSERT_TRUE(ScreenBox(*views.front(), viewBox));
                        EXPECT_GE(box.min.x, viewBox.min.x - TOLERANCE) << node.GetName();
                        EXPECT_LE(box.max.x, viewBox.max.x + TOLERANCE) << node.GetName();
                        EXPECT_GE(viewBox.min.y, -TOLERANCE) << views.front()->GetName();
                        EXPECT_LE(viewBox.max.y, window.max.y + TOLERANCE) << views.front()->GetName();
                    }
                    if (!inWindow.Empty() && Engine::UiModule::FindHandler(ui.HitTest(inWindow.Center())) == control)
                        shown.push_back({&node, inWindow});
                }
            }
            for (const Engine::Text* text : node.GetComponents<Engine::Text>()) {
                if (!text->IsVisible() || text->text.empty() || text->color.a <= 0.0f) continue;
                Box textBox;
                if (!ScreenBox(node, textBox)) continue;
                for (const Node* view : Viewports(node)) {
                    Box viewBox;
                    if (ScreenBox(*view, viewBox)) textBox = textBox.Intersect(viewBox);
                }
                if (textBox.Intersect(window).Empty()) continue;
                const float unitsTall = Engine::RectTransform::LocalRectOf(node).height;
                std::array<Vector2, 4> c;
                ASSERT_TRUE(Engine::RectTransform::ScreenCornersOf(node, c));
                const float pixelsPerUnit = Vector2::Distance(c[0], c[1]) / std::max(unitsTall, 1e-4f);
                EXPECT_GE(text->fontSize * pixelsPerUnit, MIN_LABEL_PIXELS - 0.05f)
                    << "label " << node.GetName() << " \"" << text->text << "\"";
            }
            for (std::size_t i = 0; i < node.GetChildCount(); ++i) walk(*node.GetChild(i));
        };
        for (Engine::Canvas* canvas : ui.GetCanvasesInDrawOrder()) walk(*canvas->GetNode());
        EXPECT_FALSE(shown.empty());
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const Node* a = shown[i].node;
                const Node* b = shown[j].node;
                if (a->IsChildOf(b) || b->IsChildOf(a)) continue;  // a control on a control (a column's cross)
                EXPECT_TRUE(shown[i].box.Intersect(shown[j].box).Empty())
                    << a->GetName() << " and " << b->GetName() << " overlap";
            }
    }

    /// Checks that a press reaches every control of `panelName` (an open panel, or the whole canvas
    /// when no panel covers the stage) that shows in the window: nothing lies over it.
    static void CheckPanelReachable(Engine::World& world, const std::string& panelName) {
        Engine::UiModule& ui = world.GetModule<Engine::UiModule>();
        const Node* panel = world.FindNode(panelName);
        ASSERT_NE(panel, nullptr) << panelName;
        const Box window{{0.0f, 0.0f}, {static_cast<float>(world.ScreenWidth()), static_cast<float>(world.ScreenHeight())}};
        int reached = 0;
        std::function<void(const Node&)> walk = [&](const Node& node) {
            if (!node.IsActiveInHierarchy()) return;
            for (const Engine::Selectable* control : node.GetComponents<Engine::Selectable>()) {
                Box box;
                if (!control->IsActiveAndEnabled() || !ScreenBox(node, box)) continue;
                for (const Node* view : Viewports(node)) {
                    Box viewBox;
                    if (ScreenBox(*view, viewBox)) box = box.Intersect(viewBox);
                }
                box = box.Intersect(window);
                if (box.Empty()) continue;
                Node* hit = ui.HitTest(box.Center());
                const Engine::Selectable* handler = Engine::UiModule::FindHandler(hit);
                // A control on a control (a column's cross) takes the press for the one beneath.
                const bool reachedIt = handler == control || (hit && hit->IsChildOf(&node));
                EXPECT_TRUE(reachedIt) << node.GetName() << " in " << panelName << " lies under "
                                       << (hit ? hit->GetName() : std::string("nothing"));
                reached += reachedIt ? 1 : 0;
            }
            for (std::size_t i = 0; i < node.GetChildCount(); ++i) walk(*node.GetChild(i));
        };
        walk(*panel);
        EXPECT_GT(reached, 0) << panelName;
    }

    std::filesystem::path userFolder;
    std::string previousDataFolder, previousUserFolder;
    bool consoleWasOn = false;
};

TEST_F(EditorShapesTest, EveryScreenFitsEveryWindowShape) {
    const std::vector<Shape> shapes = {{540, 960},  {540, 1170}, {720, 1280}, {1080, 2340},
                                       {960, 960},  {1280, 720}, {1024, 768}, {1920, 1080}};
    auto manyColors = [] {
        std::vector<Engine::Color> colors;
        for (int i = 0; i < 32; ++i)
            colors.push_back(Engine::Color::HSVToRGB(static_cast<float>(i) / 32.0f, 0.8f, 0.9f));
        return colors;
    };
    struct Screen {
        const char* name;
        std::function<void(Engine::World&)> open;
        const char* panel = nullptr;  // a screen of its own: every control on it takes a press
    };
    const std::vector<Screen> screens = {
        {"stage", [](Engine::World&) {}, "EditorCanvas"},
        {"picture tab", [](Engine::World& w) { Click(w, "ColorizeTabButton"); }, "EditorCanvas"},
        {"color creator",
         [](Engine::World& w) {
             Click(w, "ColorizeTabButton");
             w.Step(DT);
             Click(w, "ColorButton");
         }},
        {"pigs", [](Engine::World& w) { Click(w, "SetupPlayersButton"); }},
        {"pig popup with 32 colors",
         [&](Engine::World& w) {
             Click(w, "SetupPlayersButton");
             w.Step(DT);
             auto* setup = w.FindObjectOfType<PlayerSetupManager>();
             setup->cachedAvailableColors = manyColors();
             setup->ShowPigPopup(w.FindObjectOfType<DeckContainerEdit>()
                                     ->spawnedPigs.front()
                                     ->GetComponent<PigController>());
         }},
        {"mismatch list with 32 colors",
         [&](Engine::World& w) {
             // 32 block colors and one pig of each of them with a shot too few: as the editor opens it.
             Click(w, "SetupPlayersButton");
             w.Step(DT);
             const std::vector<Engine::Color> colors = manyColors();
             auto& blocks = w.FindObjectOfType<BlockContainerEdit>()->spawnedBlocks;
             for (std::size_t i = 0; i < blocks.size(); ++i)
                 blocks[i]->GetComponentInChildren<Engine::MeshRenderer>()->SetColor(colors[i % colors.size()]);
             w.FindObjectOfType<PlayerSetupManager>()->SetupPlayers();
             w.FindObjectOfType<DeckContainerEdit>()->spawnedPigs.front()->GetComponent<PigController>()->ammo += 1;
             ASSERT_TRUE(w.FindObjectOfType<ColorMismatchWarning>()->Show(nullptr, nullptr));
         }},
        {"painter with 10 columns",
         [](Engine::World& w) {
             Click(w, "PainterTabButton");
             auto* hub = w.FindObjectOfType<LevelEditorManager>();
             while (hub->deckContainer->GetChildCount() < 10) hub->AddDeckColumn();
         },
         "PainterPanel"},
        {"OPEN with 60 levels", [](Engine::World& w) { Click(w, "OpenButton"); }, "OpenPanel"},
    };
    for (const Shape& shape : shapes)
        for (const Screen& screen : screens) {
            Engine::World world;
            world.SetScreenSize(shape.width, shape.height);
            world.RegisterScene("Game", [](Engine::World&) {});
            world.RegisterScene("Editor", [](Engine::World& w) { BuildEditorScene(w); });
            world.LoadScene("Editor");
            Frames(world, 3);
            screen.open(world);
            // The pig setup's camera glides to the deck for a second.
            Frames(world, std::string(screen.name).rfind("pig", 0) == 0 ? 90 : 3);
            CheckScreen(world, std::string(screen.name) + " at " + std::to_string(shape.width) + "x" +
                                   std::to_string(shape.height));
            if (screen.panel) {
                SCOPED_TRACE(std::string(screen.name) + " at " + std::to_string(shape.width) + "x" +
                             std::to_string(shape.height));
                CheckPanelReachable(world, screen.panel);
            }
            if (std::string(screen.name) == "pig popup with 32 colors") {
                // A finger's worth per color on a phone: at least 32 pixels each way.
                int buttons = 0;
                for (Node* b : world.FindNode("PigColors")->GetChildren()) {
                    Box box;
                    ASSERT_TRUE(ScreenBox(*b, box));
                    EXPECT_GE(std::min(box.max.x - box.min.x, box.max.y - box.min.y), 32.0f) << "a color button";
                    ++buttons;
                }
                EXPECT_EQ(buttons, 32);
            }
            if (std::string(screen.name) == "OPEN with 60 levels") {
                int items = 0;
                for (Node* n = world.FindNode("OpenLevelList"); n && items == 0;)
                    items = static_cast<int>(n->GetChildCount());
                EXPECT_EQ(items, 60);
            }
        }
}

}  // namespace

namespace {

TEST_F(EditorShapesTest, TheStageFillsWhatThePanelsLeaveAndIsSeenHeadOn) {
    const std::vector<Shape> shapes = {{540, 960},  {540, 1170}, {720, 1280}, {1080, 2340}, {960, 960},
                                       {1280, 720}, {1024, 768}, {1920, 1080}, {900, 900},   {1100, 960}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        Engine::World world;
        world.SetScreenSize(shape.width, shape.height);
        world.RegisterScene("Game", [](Engine::World&) {});
        world.RegisterScene("Editor", [](Engine::World& w) { BuildEditorScene(w); });
        world.LoadScene("Editor");
        Frames(world, 3);
        world.GetModule<Engine::UiModule>().UpdateLayout();
        // The band: below the stage's tool strip, above the panel or left of it.
        Box strip, panel;
        ASSERT_TRUE(ScreenBox(*world.FindNode("StageToolStrip"), strip));
        // The tool buttons' own strip, when it wraps into a second row, reaches lower.
        if (Node* tools = world.FindNode("StageTools")) {
            Box toolBox;
            if (ScreenBox(*tools, toolBox)) strip.max.y = std::max(strip.max.y, toolBox.max.y);
        }
        ASSERT_TRUE(ScreenBox(*world.FindNode("BottomPanel"), panel));
        const bool side = panel.min.x > 1.0f;
        const Box band{{0.0f, strip.max.y},
                       {side ? panel.min.x : static_cast<float>(shape.width),
                        side ? static_cast<float>(shape.height) : panel.min.y}};
        ASSERT_GT(band.max.y - band.min.y, 0.0f);
        const Engine::Camera* camera = Engine::Camera::Main();
        ASSERT_NE(camera, nullptr);
        Box content{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        auto add = [&](const Node& node) {
            const Engine::Vector3 p = camera->WorldToScreenPoint(node.GetPosition());
            content.min = {std::min(content.min.x, p.x), std::min(content.min.y, p.y)};
            content.max = {std::max(content.max.x, p.x), std::max(content.max.y, p.y)};
        };
        for (const auto& b : world.FindObjectOfType<BlockContainerEdit>()->spawnedBlocks) add(*b);
        for (const auto& p : world.FindObjectOfType<DeckContainerEdit>()->spawnedPigs) add(*p);
        EXPECT_GE(content.min.x, band.min.x);
        EXPECT_LE(content.max.x, band.max.x);
        EXPECT_GE(content.min.y, band.min.y);
        EXPECT_LE(content.max.y, band.max.y);
        // The block and pig centres span a good part of the band one way or the other (the belt
        // and its board round the picture, the holding row and the count row take the rest; a
        // stage framed for the middle of the screen instead shrinks to a speck here).
        const float across = (content.max.x - content.min.x) / (band.max.x - band.min.x);
        const float down = (content.max.y - content.min.y) / (band.max.y - band.min.y);
        EXPECT_GT(std::max(across, down), 0.3f) << across << " " << down;
        // Head-on: the camera looks at the band's middle, so the picture's middle column stands
        // upright there (its top and bottom blocks one above the other).
        const Engine::Vector2 centre = camera->lensShift;
        const Engine::Vector2 bandMiddle{(band.min.x + band.max.x) * 0.5f / static_cast<float>(shape.width) - 0.5f,
                                         0.5f - (band.min.y + band.max.y) * 0.5f / static_cast<float>(shape.height)};
        EXPECT_NEAR(centre.x, bandMiddle.x, 0.03f);
        EXPECT_NEAR(centre.y, bandMiddle.y, 0.03f);
        const auto& blocks = world.FindObjectOfType<BlockContainerEdit>()->spawnedBlocks;
        const Engine::Vector3 bottom = camera->WorldToScreenPoint(blocks[4]->GetPosition());
        const Engine::Vector3 top = camera->WorldToScreenPoint(blocks[blocks.size() - 6]->GetPosition());
        EXPECT_NEAR(bottom.x, top.x, 0.12f * std::fabs(bottom.y - top.y)) << "a column of the picture stands upright";
    }
}

}  // namespace

namespace {

// The per-column count labels stand under the deck on the stage: at every window shape each one
// lies where the author sees it (in the window, under no panel) and clear of every pig's ammo
// figure, the last pig of the deepest column included; every figure shows, under no panel or
// label.
TEST_F(EditorShapesTest, DeckLabelsAndAmmoFiguresAreAllReadable) {
    const std::vector<Shape> shapes = {{540, 960},  {540, 1170}, {720, 1280}, {1080, 2340},
                                       {960, 960},  {1280, 720}, {1024, 768}, {1920, 1080}};
    struct Deck {
        const char* name;
        std::vector<int> counts;  // pigs per column
    };
    const std::vector<Deck> decks = {
        {"3 columns of 3", {3, 3, 3}},
        {"5 columns, one of 9", {4, 3, 9, 3, 5}},
        {"1 column of 9", {9}},
        {"5 columns of 1", {1, 1, 1, 1, 1}},
    };
    for (const Shape& shape : shapes)
        for (const Deck& deckSetup : decks) {
            const std::string where =
                std::string(deckSetup.name) + " at " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
            SCOPED_TRACE(where);
            Engine::World world;
            world.SetScreenSize(shape.width, shape.height);
            world.RegisterScene("Game", [](Engine::World&) {});
            world.RegisterScene("Editor", [](Engine::World& w) { BuildEditorScene(w); });
            world.LoadScene("Editor");
            Frames(world, 3);
            world.FindNode("DeckColumnsSlider")
                ->GetComponent<Engine::Slider>()
                ->SetValue(static_cast<float>(deckSetup.counts.size()));
            Frames(world, 2);
            auto* deck = world.FindObjectOfType<DeckContainerEdit>();
            ASSERT_EQ(deck->pigCountSliders.size(), deckSetup.counts.size());
            for (std::size_t j = 0; j < deckSetup.counts.size(); ++j)
                deck->pigCountSliders[j]->SetValue(static_cast<float>(deckSetup.counts[j]));
            // The camera glides to the new framing.
            Frames(world, 240);
            Engine::UiModule& ui = world.GetModule<Engine::UiModule>();
            ui.UpdateLayout();
            const Engine::Camera* camera = Engine::Camera::Main();
            ASSERT_NE(camera, nullptr);
            const Box window{{0.0f, 0.0f},
                             {static_cast<float>(shape.width), static_cast<float>(shape.height)}};
            const Node* slidersCanvas = world.FindNode("DeckSlidersCanvas");
            ASSERT_NE(slidersCanvas, nullptr);

            // Nothing of the screen's own UI (bars, panels, buttons) over any part of the box.
            auto underNoPanel = [&](const Box& box, const std::string& what) {
                for (float fx : {0.05f, 0.5f, 0.95f})
                    for (float fy : {0.05f, 0.5f, 0.95f}) {
                        const Vector2 p{box.min.x + (box.max.x - box.min.x) * fx,
                                        box.min.y + (box.max.y - box.min.y) * fy};
                        const Node* hit = ui.HitTest(p);
                        EXPECT_TRUE(hit == nullptr || hit == slidersCanvas || hit->IsChildOf(slidersCanvas))
                            << what << " lies under " << hit->GetName();
                    }
            };
            auto inWindow = [&](const Box& box, const std::string& what) {
                EXPECT_GE(box.min.x, window.min.x) << what;
                EXPECT_GE(box.min.y, window.min.y) << what;
                EXPECT_LE(box.max.x, window.max.x) << what;
                EXPECT_LE(box.max.y, window.max.y) << what;
            };

            // Every ammo figure: its pill, turned to the camera, as drawn.
            const Engine::Quaternion view = camera->GetNode()->GetRotation();
            const Engine::Vector3 right = view * Engine::Vector3{1.0f, 0.0f, 0.0f};
            const Engine::Vector3 up = view * Engine::Vector3{0.0f, 1.0f, 0.0f};
            struct Figure {
                Box box;
                std::string name;
            };
            std::vector<Figure> figures;
            for (std::size_t k = 0; k < deck->spawnedPigs.size(); ++k) {
                const Engine::TextLabel* label = deck->spawnedPigs[k]->GetComponent<PigController>()->ammoText.Get();
                ASSERT_NE(label, nullptr);
                ASSERT_TRUE(label->IsVisible());
                float width = 0.0f, height = 0.0f;
                LabelTapArea::PillSize(*label, width, height);
                const Engine::Vector3 scale = label->GetNode()->GetLossyScale();
                const Engine::Vector3 centre = label->GetNode()->GetPosition();
                Box box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
                for (float sx : {-0.5f, 0.5f})
                    for (float sy : {-0.5f, 0.5f}) {
                        const Engine::Vector3 corner =
                            centre + right * (sx * width * scale.x) + up * (sy * height * scale.y);
                        const Engine::Vector3 p = camera->WorldToScreenPoint(corner);
                        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
                        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
                    }
                const std::string name = "the figure of pig " + std::to_string(k);
                inWindow(box, name);
                underNoPanel(box, name);
                figures.push_back({box, name});
            }

            for (std::size_t j = 0; j < deck->pigCountSliders.size(); ++j) {
                Node* labelNode = deck->pigCountSliders[j]->GetNode()->Find(DeckContainerEdit::PIGS_TEXT_NAME);
                ASSERT_NE(labelNode, nullptr);
                const Engine::Text* text = labelNode->GetComponent<Engine::Text>();
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(text->text, "Col " + std::to_string(j + 1) + ": " + std::to_string(deckSetup.counts[j]));
                // The label and the slider card beneath it both draw over the stage.
                const Node* card = deck->pigCountSliders[j]->GetNode();
                for (const Node* shown : {static_cast<const Node*>(labelNode), card}) {
                    Box box;
                    ASSERT_TRUE(ScreenBox(*shown, box));
                    const std::string name = "\"" + text->text + "\"" + (shown == labelNode ? "" : "'s slider");
                    inWindow(box, name);
                    underNoPanel(box, name);
                    for (const Figure& figure : figures)
                        EXPECT_TRUE(box.Intersect(figure.box).Empty()) << name << " covers " << figure.name;
                }
            }
        }
}

}  // namespace
