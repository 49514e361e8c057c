#include "engine/UiModule.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/PointerHandlers.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/ui/UiTestScene.h"

using namespace Engine;

namespace {

std::vector<std::string>* journal = nullptr;

class UpdateProbe : public Behaviour {
public:
    void Update() override { journal->push_back("Update"); }
};

struct UiFixture : ::testing::Test {
    World world;
    UiModule& ui = world.GetModule<UiModule>();
    Canvas* canvas = UiTest::AddCanvas(world);
    std::vector<std::string> log;

    void SetUp() override { journal = &log; }
    void TearDown() override { journal = nullptr; }

    /// An image of `size` canvas units at `position` from the canvas centre.
    Image* AddImage(Node* parent, const char* name, Vector2 position, Vector2 size) {
        return UiTest::AddRect(world, parent, name, position, size)->GetNode()->AddComponent<Image>();
    }
    Button* AddButton(const char* name, Vector2 position, Vector2 size = {200, 100}) {
        Image* image = AddImage(canvas->GetNode(), name, position, size);
        auto* button = image->GetNode()->AddComponent<Button>();
        button->onClick.AddListener([this, name] { log.push_back(std::string("click ") + name); });
        return button;
    }
    void Tap(Vector2 pixel) {
        world.QueuePointerMove(pixel);
        world.QueuePointerDown(pixel);
        world.QueuePointerUp(pixel);
        world.Step(0.1f);
    }
    void Move(Vector2 pixel) {
        world.QueuePointerMove(pixel);
        world.Step(0.1f);
    }
    void WatchPointer(Node* node, const std::string& tag) {
        auto* handlers = node->AddComponent<PointerHandlers>();
        handlers->onPointerEnter.AddListener([this, tag] { log.push_back("enter " + tag); });
        handlers->onPointerExit.AddListener([this, tag] { log.push_back("exit " + tag); });
    }
};

}  // namespace

// Window pixel = (x * 0.5 + 270, 480 - y * 0.5) for canvas point (x, y).

TEST_F(UiFixture, HitTestFindsTheTopmostRaycastTarget) {
    Image* back = AddImage(canvas->GetNode(), "back", {0, 0}, {400, 400});
    Image* child = AddImage(back->GetNode(), "child", {0, 0}, {100, 100});
    Image* laterSibling = AddImage(canvas->GetNode(), "later", {150, 0}, {100, 100});
    Image* ghost = AddImage(canvas->GetNode(), "ghost", {0, 0}, {400, 400});
    ghost->raycastTarget = false;
    Image* hidden = AddImage(canvas->GetNode(), "hidden", {0, 0}, {400, 400});
    hidden->GetNode()->SetActive(false);
    Canvas* overlay = UiTest::AddCanvas(world, "Overlay", 1);
    Image* onTop = AddImage(overlay->GetNode(), "onTop", {-150, 0}, {100, 100});
    overlay->GetNode()->SetAsFirstSibling();  // earlier in the scene, but sort order decides

    struct Case {
        Vector2 pixel;
        Image* expected;
    };
    const Case cases[] = {
        {{270, 480}, child},  // child over its parent, non-targets and inactive ones skipped
        {{250, 420}, back},  {{345, 480}, laterSibling},  // later sibling over the earlier one
        {{195, 480}, onTop},                              // higher sort order over everything
        {{10, 10}, nullptr},
    };
    for (const Case& c : cases) {
        Node* hit = ui.HitTest(c.pixel);
        EXPECT_EQ(hit, c.expected ? c.expected->GetNode() : nullptr) << c.pixel.x << ", " << c.pixel.y;
    }
    overlay->SetEnabled(false);
    EXPECT_EQ(ui.HitTest({195, 480}), back->GetNode());
    EXPECT_TRUE(ui.IsPointerOverUi({270, 480}));
    EXPECT_FALSE(ui.IsPointerOverUi({10, 10}));
}

TEST_F(UiFixture, ATapOverAButtonClicksItAndItsLabelPassesTheTapOn) {
    Button* play = AddButton("play", {0, 0});
    Text* label =
        UiTest::AddRect(world, play->GetNode(), "label", {}, {100, 50})->GetNode()->AddComponent<Text>();
    label->text = "Play";
    Tap({270, 480});  // on the label
    Tap({310, 480});  // on the button outside the label
    Tap({10, 10});    // on nothing
    EXPECT_EQ(log, (std::vector<std::string>{"click play", "click play"}));
}

TEST_F(UiFixture, ANonInteractableButtonIgnoresTapsAndQueuedClicks) {
    Button* locked = AddButton("locked", {0, 0});
    locked->interactable = false;
    Tap({270, 480});
    ui.QueueClick(locked);
    world.Step(0.1f);
    EXPECT_TRUE(log.empty());
    locked->interactable = true;
    ui.QueueClick(locked);
    world.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"click locked"}));
}

TEST_F(UiFixture, APressAndAReleaseOverDifferentButtonsIsNoClick) {
    AddButton("a", {-200, 0});
    AddButton("b", {200, 0});
    world.QueuePointerDown({170, 480});
    world.Step(0.1f);
    world.QueuePointerUp({370, 480});
    world.Step(0.1f);
    world.QueuePointerDown({370, 480});
    world.Step(0.1f);
    world.QueuePointerUp({370, 480});  // a release in a later frame still clicks
    world.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"click b"}));
}

// Quick taps at a low frame rate: the release of one tap and the press of the next in one frame, or
// whole taps in one frame, are handled in the order they came, so every press and release over one
// button is one click and a press and release over different ones is none.
TEST_F(UiFixture, QueuedPointerEventsAreHandledInTheirOrderSoEveryTapIsOneClick) {
    AddButton("a", {-200, 0});  // at pixel (170, 480)
    AddButton("b", {200, 0});   // at pixel (370, 480)
    const Vector2 a{170, 480}, b{370, 480};
    struct Event {
        bool down;
        Vector2 at;
    };
    const struct {
        const char* name;
        std::vector<std::vector<Event>> frames;
        std::vector<std::string> clicks;
    } cases[] = {
        {"a release and the next press in one frame",
         {{{true, a}}, {{false, a}, {true, a}}, {{false, a}}},
         {"click a", "click a"}},
        {"three taps in one frame",
         {{{true, a}, {false, a}, {true, b}, {false, b}, {true, a}, {false, a}}},
         {"click a", "click b", "click a"}},
        {"a press and a release at their own places", {{{true, a}, {false, b}}}, {}},
        {"then a tap on b over two frames", {{{true, a}, {false, b}, {true, b}}, {{false, b}}}, {"click b"}},
    };
    for (const auto& c : cases) {
        log.clear();
        for (const auto& frame : c.frames) {
            for (const Event& e : frame) {
                world.QueuePointerMove(e.at);
                if (e.down)
                    world.QueuePointerDown(e.at);
                else
                    world.QueuePointerUp(e.at);
            }
            world.Step(0.5f);
        }
        EXPECT_EQ(log, c.clicks) << c.name;
    }
}

TEST_F(UiFixture, PointerMovesRaiseEnterAndExitForTheHoveredSubtree) {
    Image* panel = AddImage(canvas->GetNode(), "panel", {0, 0}, {400, 200});
    Image* left = AddImage(panel->GetNode(), "left", {-100, 0}, {100, 100});
    AddImage(panel->GetNode(), "right", {100, 0}, {100, 100});
    WatchPointer(panel->GetNode(), "panel");
    WatchPointer(left->GetNode(), "left");

    world.Step(0.1f);  // no pointer event yet: nothing is hovered
    Move({220, 480});  // onto left
    Move({320, 480});  // onto right: still inside the panel
    Move({270, 480});  // onto the panel itself
    Move({10, 10});    // off
    EXPECT_EQ(log, (std::vector<std::string>{"enter left", "enter panel", "exit left", "exit panel"}));
}

TEST_F(UiFixture, UiEventsAreDispatchedInStepTwoInQueueOrderBeforeUpdate) {
    world.CreateNode("probe")->AddComponent<UpdateProbe>();
    Button* ok = AddButton("ok", {0, 0});
    auto* slider = world.CreateNode("slider", canvas->GetNode())->AddComponent<Slider>();
    slider->onValueChanged.AddListener([this](float v) { log.push_back("slider " + std::to_string(v)); });
    world.Step(0.1f);
    log.clear();

    ui.QueueSliderValue(slider, 0.5f);
    ui.QueueClick(ok);
    ui.QueueSliderValue(slider, 0.5f);  // no change, no event
    EXPECT_TRUE(log.empty());           // nothing happens before the frame
    world.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"slider 0.500000", "click ok", "Update"}));
}

TEST_F(UiFixture, TapsFlipTogglesAndPressesSetSlidersFromThePointer) {
    auto* toggle =
        AddImage(canvas->GetNode(), "toggle", {0, 300}, {100, 100})->GetNode()->AddComponent<Toggle>();
    auto* slider =
        AddImage(canvas->GetNode(), "slider", {0, -300}, {400, 50})->GetNode()->AddComponent<Slider>();
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    Tap({270, 330});
    EXPECT_TRUE(toggle->GetIsOn());
    // The slider spans pixels 170..370 in x at y 630; its drawn track, the knob's radius (12.5)
    // in from each end, 182.5..357.5: presses map onto that track.
    world.QueuePointerDown({226.25f, 630});
    world.Step(0.1f);
    EXPECT_EQ(slider->GetValue(), 2.0f);  // 2.5 halves to even
    world.QueuePointerMove({340, 640});   // dragging may leave the slider's height
    world.Step(0.1f);
    EXPECT_EQ(slider->GetValue(), 9.0f);
    world.QueuePointerUp({500, 640});
    world.Step(0.1f);
    EXPECT_EQ(slider->GetValue(), 10.0f);
}

TEST_F(UiFixture, ThePressesAtTheSlidersDrawnTrackEndsGiveItsRangeEnds) {
    auto* slider =
        AddImage(canvas->GetNode(), "slider", {0, -300}, {400, 50})->GetNode()->AddComponent<Slider>();
    // Pixels 170..370 across, 25 high: the knob's radius 12.5, the track 182.5..357.5.
    struct Case {
        float x, value;
    } cases[] = {{182.5f, 0.0f}, {357.5f, 1.0f}, {270.0f, 0.5f}, {175.0f, 0.0f}, {366.0f, 1.0f}};
    for (const Case& c : cases) {
        slider->SetValueWithoutNotify(0.3f);
        Tap({c.x, 630});
        EXPECT_NEAR(slider->GetValue(), c.value, 1e-4f) << "a press at x " << c.x;
    }
}

TEST_F(UiFixture, AListScrollsByWheelAndDragAndOnlyItsViewportTakesPresses) {
    // A viewport 400 x 200 units round the canvas centre, and ten 400 x 100 buttons in it.
    Image* viewport = AddImage(canvas->GetNode(), "view", {0, 0}, {400, 200});
    auto* view = viewport->GetNode()->AddComponent<ScrollView>();
    view->bottomPadding = 0.0f;
    Node* content = UiTest::AddRect(world, viewport->GetNode(), "content", {0, 0}, {400, 10})->GetNode();
    view->content = content;
    std::vector<Button*> rows;
    for (int i = 0; i < 10; ++i) {
        Image* image = AddImage(content, "row", {0, 0}, {400, 100});
        auto* rect = image->GetNode()->GetComponent<RectTransform>();
        rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        rect->SetAnchoredPosition({0.0f, -50.0f - 100.0f * static_cast<float>(i)});
        auto* button = image->GetNode()->AddComponent<Button>();
        button->onClick.AddListener([this, i] { log.push_back("row " + std::to_string(i)); });
        rows.push_back(button);
    }
    world.Step(0.1f);
    ASSERT_NEAR(view->GetContentHeight(), 1000.0f, 0.01f);
    EXPECT_NEAR(view->GetMaxOffset(), 800.0f, 0.01f);
    const float scale = canvas->GetScaleFactor();
    const Vector2 middle{270.0f, 480.0f};
    // Row 3 lies below the viewport: a press where it would be reaches nothing.
    Tap({middle.x, middle.y + 300.0f * scale});
    EXPECT_TRUE(log.empty());
    // Two wheel steps away from the user scroll back up, towards the top; towards the user, down.
    world.QueuePointerMove(middle);
    world.QueueWheel(-2.0f);
    world.Step(0.1f);
    EXPECT_NEAR(view->GetOffset(), 2.0f * view->wheelStep, 0.01f);
    world.QueueWheel(5.0f);
    world.Step(0.1f);
    EXPECT_EQ(view->GetOffset(), 0.0f) << "clamped at the top";
    // A drag upwards by 150 units shows the rows further down, and clicks nothing.
    world.QueuePointerDown(middle);
    world.Step(0.1f);
    world.QueuePointerMove({middle.x, middle.y - 150.0f * scale});
    world.Step(0.1f);
    world.QueuePointerUp({middle.x, middle.y - 150.0f * scale});
    world.Step(0.1f);
    EXPECT_NEAR(view->GetOffset(), 150.0f, 0.5f);
    EXPECT_TRUE(log.empty()) << "a drag is no tap";
    // Now row 2 stands at the viewport's middle (content 150 up): a tap there clicks it.
    Tap(middle);
    EXPECT_EQ(log, (std::vector<std::string>{"row 2"}));
}

TEST_F(UiFixture, AFocusedSliderTakesTheArrowKeysAndADoublePressRestoresItsDefault) {
    auto* slider =
        AddImage(canvas->GetNode(), "slider", {0, -300}, {400, 50})->GetNode()->AddComponent<Slider>();
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    slider->SetDefaultValue(4.0f);
    std::vector<std::string> keys;
    ui.onKeyPressed.AddListener([&keys](const KeyPress& k) { keys.push_back(k.key); });
    auto press = [&](const char* name) {
        KeyPress key;
        ASSERT_TRUE(KeyPress::Parse(name, key));
        ui.QueueKeyPress(key);
        world.Step(0.1f);
    };
    press("right");  // no slider has the focus yet: the key goes on
    EXPECT_EQ(slider->GetValue(), 0.0f);
    Tap({357.5f, 630});  // the track's right end
    EXPECT_EQ(slider->GetValue(), 10.0f);
    struct Step {
        const char* key;
        float value;
    } steps[] = {{"left", 9.0f}, {"down", 8.0f}, {"up", 9.0f}, {"right", 10.0f}, {"right", 10.0f}, {"a", 10.0f}};
    for (const Step& s : steps) {
        press(s.key);
        EXPECT_EQ(slider->GetValue(), s.value) << s.key;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"right", "a"})) << "the slider keeps its arrows";
    // A second press within 0.4 s at about the same place restores the default; one later does not.
    Tap({357.5f, 630});  // long after the last press on it: a first press
    EXPECT_EQ(slider->GetValue(), 10.0f);
    Tap({357.5f, 630});
    EXPECT_EQ(slider->GetValue(), 4.0f);
    Tap({357.5f, 630});
    EXPECT_EQ(slider->GetValue(), 10.0f) << "a third press is a first one again";
    world.Step(0.5f);
    Tap({182.5f, 630});
    EXPECT_EQ(slider->GetValue(), 0.0f) << "too late for a double press";
    // A press on something else takes the focus away.
    AddButton("other", {0, 300});
    Tap({270, 330});
    press("right");
    EXPECT_EQ(slider->GetValue(), 0.0f);
}

TEST_F(UiFixture, WithHitTestingOffOnlyQueuedActionsReachTheUi) {
    Image* panel = AddImage(canvas->GetNode(), "panel", {0, 0}, {400, 200});
    Image* inner = AddImage(panel->GetNode(), "inner", {0, 0}, {100, 100});
    WatchPointer(panel->GetNode(), "panel");
    AddButton("go", {0, 500});
    ui.SetPointerHitTesting(false);
    Tap({270, 230});
    Move({270, 480});
    EXPECT_TRUE(log.empty());

    ui.QueueHover(inner->GetNode());
    ui.QueueHover(panel->GetNode());
    ui.QueueHover(nullptr);
    ui.QueuePointerEnter(panel->GetNode());
    world.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"enter panel", "exit panel", "enter panel"}));
}

TEST_F(UiFixture, ScreenCentreOfAUiNodeAfterLayout) {
    Button* corner = AddButton("corner", {0, 0}, {100, 100});
    auto* rt = corner->GetComponent<RectTransform>();
    rt->SetAnchors({1, 0}, {1, 0});
    rt->SetAnchoredPosition({-50, 50});
    Vector2 centre;
    ASSERT_TRUE(ui.TryGetScreenCenter(*corner->GetNode(), centre));
    EXPECT_EQ(centre, (Vector2{515, 935}));
    EXPECT_FALSE(ui.TryGetScreenCenter(*world.CreateNode("not ui"), centre));
    Tap(centre);
    EXPECT_EQ(log, (std::vector<std::string>{"click corner"}));
}

TEST_F(UiFixture, AWorldSpacePanelSeenByTheMainCameraIsHoveredUnderThePointer) {
    world.CreateNode("camera")->AddComponent<Camera>()->isMain = true;  // at the origin, looking +z
    Node* canvasNode = world.CreateNode("StageCanvas");
    canvasNode->SetLocalPosition({0, 0, 10});
    canvasNode->AddComponent<RectTransform>()->SetSizeDelta({4, 2});
    canvasNode->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    Image* popup = AddImage(canvasNode, "popup", {0, 0}, {2, 2});
    WatchPointer(popup->GetNode(), "popup");
    // 1 unit at 10 units' depth is 480 / (10 tan 30 deg) = 83 pixels from the centre.
    Move({300, 500});
    Move({400, 480});
    Move({270, 430});
    EXPECT_EQ(log, (std::vector<std::string>{"enter popup", "exit popup", "enter popup"}));
    canvasNode->SetLocalPosition({0, 0, -10});  // behind the camera: nothing to hit
    Move({270, 480});
    EXPECT_EQ(log.back(), "exit popup");
}

// Files dropped on the window reach the listeners in frame step 2, in order with the other queued
// actions; a listener added later hears only later drops.
TEST(UiModuleFileDrop, DropsAreDispatchedInTheirOrderDuringInput) {
    Engine::World world;
    auto& ui = world.GetModule<Engine::UiModule>();
    std::vector<std::string> heard;
    ui.onFileDropped.AddListener([&heard](const std::string& path) { heard.push_back(path); });
    ui.QueueFileDrop("/tmp/a picture.png");
    ui.QueueFileDrop("/tmp/b.jpg");
    EXPECT_TRUE(heard.empty()) << "nothing is dispatched before the frame";
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"/tmp/a picture.png", "/tmp/b.jpg"}));
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(heard.size(), 2u) << "a drop is heard once";
}

TEST(UiModuleStart, TapsReachTheButtonsOfACanvasFromTheFirstFrameWithNothingElseAskingForTheUi) {
    // As in a headless run: no renderer and no script command has looked the UI module up.
    World world;
    Canvas* canvas = UiTest::AddCanvas(world);
    EXPECT_NE(world.TryGetModule<UiModule>(), nullptr);
    auto* button = UiTest::AddRect(world, canvas->GetNode(), "go", {0, 0}, {200, 100})
                       ->GetNode()
                       ->AddComponent<Image>()
                       ->GetNode()
                       ->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&clicks] { ++clicks; });
    world.QueuePointerMove({270, 480});
    world.QueuePointerDown({270, 480});
    world.QueuePointerUp({270, 480});
    world.Step(0.1f);
    EXPECT_EQ(clicks, 1);
}

// The root canvases are found once and kept until the scene's shape changes: every change that
// can add, hide, nest, reorder or remove a root canvas shows in the next lookup.
TEST(UiModuleCanvases, TheKeptRootCanvasesFollowEveryChangeOfTheScene) {
    World world;
    UiModule& ui = world.GetModule<UiModule>();
    Canvas* a = UiTest::AddCanvas(world, "A");
    Canvas* b = UiTest::AddCanvas(world, "B");
    Node* plain = world.CreateNode("Plain");
    auto names = [&ui] {
        std::vector<std::string> out;
        for (const Canvas* c : ui.GetCanvasesInDrawOrder()) out.push_back(c->GetNode()->GetName());
        return out;
    };
    using Names = std::vector<std::string>;
    const struct {
        const char* change;
        std::function<void()> apply;
        Names expected;
    } steps[] = {
        {"a new root canvas", [&] { UiTest::AddCanvas(world, "C"); }, {"A", "B", "C"}},
        {"a canvas moved under another", [&] { b->GetNode()->SetParent(a->GetNode()); }, {"A", "C"}},
        {"moved back out", [&] { b->GetNode()->SetParent(nullptr); }, {"A", "C", "B"}},
        {"reordered", [&] { b->GetNode()->SetAsFirstSibling(); }, {"B", "A", "C"}},
        {"deactivated", [&] { a->GetNode()->SetActive(false); }, {"B", "C"}},
        {"activated again", [&] { a->GetNode()->SetActive(true); }, {"B", "A", "C"}},
        {"a canvas added to a plain node", [&] { plain->AddComponent<Canvas>(); }, {"B", "A", "Plain", "C"}},
        {"that canvas destroyed",
         [&] {
             world.Destroy(plain->GetComponent<Canvas>());
             world.FlushDestroyed();
         },
         {"B", "A", "C"}},
        {"a canvas node destroyed",
         [&] {
             world.Destroy(a->GetNode());
             world.FlushDestroyed();
         },
         {"B", "C"}},
        {"a canvas two levels down a plain root between the others",
         [&] { world.CreateNode("Deep", world.CreateNode("Holder", plain))->AddComponent<Canvas>(); },
         {"B", "Deep", "C"}},
    };
    EXPECT_EQ(names(), (Names{"A", "B"}));
    for (const auto& step : steps) {
        names();  // looked up before the change, as every frame does
        step.apply();
        EXPECT_EQ(names(), step.expected) << step.change;
    }
}
