// The hue and brightness color model of the two pickers: CreateColor (sliders wired by the scene,
// brightness taken from the color) and BlockColorPicker (wires itself, always shows the pure hue).

#include <gtest/gtest.h>

#include <vector>

#include "UI/BlockColorPicker.h"
#include "UI/CreateColor.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Slider.h"
#include "engine/World.h"

namespace QuorvelTest {
namespace {

using Engine::Color;
using Quorvel::BlockColorPicker;
using Quorvel::CreateColor;

// Checks how hue and brightness become a color, and how two pickers turn a given color back into
// slider positions. In both, SetColor() moves the sliders and ends in UpdateColor(), which reads
// them, tints the preview and raises OnColorChanged. PickerScene records those events in order,
// because with connected sliders a single call can raise several and the intermediate ones mix new
// and old slider values. CreateColor keeps a color's brightness, while BlockColorPicker puts it at
// 0.5 and so shows the pure hue.
void ExpectColor(Color actual, Color expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

/// One picker of type T on a node with its two sliders and a preview image; `connect` binds both
/// sliders' value changes to UpdateColor() as the editor scene does for CreateColor.
template <class T>
class PickerScene {
public:
    Engine::World world;
    T* picker = nullptr;
    Engine::Slider* hue = nullptr;
    Engine::Slider* brightness = nullptr;
    Engine::Image* preview = nullptr;
    // The colors raised by the picker, oldest first. Tests clear it after their own slider moves
    // when they need to count the events of one call.
    std::vector<Color> events;

    // Leave connect false for BlockColorPicker: it binds its own sliders when it starts, and a
    // second binding would raise two events for one slider move.
    explicit PickerScene(bool connect = false) {
        Engine::Node* node = world.CreateNode("Picker");
        picker = node->AddComponent<T>();
        hue = world.CreateNode("Hue", node)->AddComponent<Engine::Slider>();
        brightness = world.CreateNode("Brightness", node)->AddComponent<Engine::Slider>();
        preview = world.CreateNode("Preview", node)->AddComponent<Engine::Image>();
        // The references are set before the first frame because BlockColorPicker attaches its
        // handlers to these sliders at start.
        picker->hueSlider = hue;
        picker->brightnessSlider = brightness;
        picker->previewImage = preview;
        if (connect) {
            hue->onValueChanged.AddPersistentListener(Engine::Handle<T>(picker), &T::UpdateColor);
            brightness->onValueChanged.AddPersistentListener(Engine::Handle<T>(picker), &T::UpdateColor);
        }
        // The lambda keeps a pointer to this scene, so the scene must stay where it was built and
        // must not be copied or moved.
        picker->OnColorChanged.AddListener([this](Color c) { events.push_back(c); });
        world.Step(1.0f / 60.0f);
    }
};

// Slider positions and the color they should produce; brightness may lie outside 0 to 1 to test
// the limits.
struct ModelCase {
    float hue;
    float brightness;
    Color color;
};

TEST(CreateColor, HueAndBrightnessRunFromBlackThroughThePureHueToWhite) {
    // Up to 0.5 the pure hue is scaled by twice the brightness: 0.25 gives half red, {0.5, 0, 0}.
    // Above that it is mixed towards white by twice the brightness minus 1: cyan at 0.9 is mixed
    // by 0.8, so red rises from 0 to 0.8. Values below 0 and above 1 end at black and white.
    const ModelCase cases[] = {
        {0.0f, 0.25f, {0.5f, 0.0f, 0.0f, 1.0f}},
        {0.0f, 0.75f, {1.0f, 0.5f, 0.5f, 1.0f}},
        {0.0f, 0.0f, Color::Black()},
        {0.0f, 0.5f, Color::Red()},
        {0.0f, 1.0f, Color::White()},
        {1.0f / 3.0f, 0.5f, Color::Green()},
        {2.0f / 3.0f, 0.25f, {0.0f, 0.0f, 0.5f, 1.0f}},
        {0.5f, 0.9f, {0.8f, 1.0f, 1.0f, 1.0f}},
        {0.0f, -1.0f, Color::Black()},
        {0.0f, 2.0f, Color::White()},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hue " << c.hue << ", brightness " << c.brightness);
        ExpectColor(CreateColor::ColorFromHueBrightness(c.hue, c.brightness), c.color, 1e-5f);
    }
}

// An input color, the slider positions it should lead to and the color the picker should then
// show. Both pickers' tests use it with different expectations for the same kind of input.
struct TakeOverCase {
    const char* name;
    Color color;
    float hue;
    float brightness;
    Color result;
};

TEST(CreateColor, SetColorMovesTheSlidersAndProjectsIntoTheModel) {
    // A color at full value keeps its saturation: pink has saturation 0.5, so its brightness is 1
    // - 0.5 / 2 = 0.75 and it comes back unchanged but for alpha. A darker one uses only its
    // value: dull red has value 0.5, so brightness is 0.25 and its saturation is lost. The 0.995
    // case shows that full value has some slack; otherwise it would land near 0.4975 and turn into
    // almost pure red.
    const TakeOverCase cases[] = {
        {"red", Color::Red(), 0.0f, 0.5f, Color::Red()},
        {"blue", Color::Blue(), 2.0f / 3.0f, 0.5f, Color::Blue()},
        {"the colorizer's empty color", {0.1f, 0.1f, 0.1f, 0.2f}, 0.0f, 0.05f, {0.1f, 0.0f, 0.0f, 1.0f}},
        {"mid grey", {0.5f, 0.5f, 0.5f, 1.0f}, 0.0f, 0.25f, {0.5f, 0.0f, 0.0f, 1.0f}},
        {"white", Color::White(), 0.0f, 1.0f, Color::White()},
        {"black", Color::Black(), 0.0f, 0.0f, Color::Black()},
        {"dull red: full saturation at its value",
         {0.5f, 0.25f, 0.25f, 1.0f},
         0.0f,
         0.25f,
         {0.5f, 0.0f, 0.0f, 1.0f}},
        {"pink: a tint of white", {1.0f, 0.5f, 0.5f, 0.3f}, 0.0f, 0.75f, {1.0f, 0.5f, 0.5f, 1.0f}},
        {"value 0.995 counts as full",
         {0.995f, 0.4975f, 0.4975f, 1.0f},
         0.0f,
         0.75f,
         {1.0f, 0.5f, 0.5f, 1.0f}},
    };
    for (const TakeOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene per case, since the check for exactly one event would fail with events left
        // from the case before.
        PickerScene<CreateColor> scene;
        auto* target = scene.world.CreateNode("ListButton")->AddComponent<Engine::Image>();
        scene.picker->SetColor(c.color, target);
        EXPECT_NEAR(scene.hue->GetValue(), c.hue, 1e-6f);
        EXPECT_NEAR(scene.brightness->GetValue(), c.brightness, 1e-6f);
        ExpectColor(scene.picker->finalColor, c.result, 1e-5f);
        EXPECT_EQ(scene.picker->previewImage, target);
        // The target image becomes the preview before the update runs, so it already carries the
        // new color when SetColor() returns.
        EXPECT_EQ(target->color, scene.picker->finalColor);
        ASSERT_EQ(scene.events.size(), 1u);  // sliders not connected: only SetColor's own update
        EXPECT_EQ(scene.events[0], scene.picker->finalColor);
    }
}

TEST(CreateColor, ConnectedSlidersRaiseTheEventAtEachStep) {
    PickerScene<CreateColor> scene(true);
    // The starting point is a dark green, chosen to differ from red in both hue and brightness, so
    // that each slider really changes and raises its own event.
    scene.hue->SetValue(1.0f / 3.0f);
    scene.brightness->SetValue(0.25f);
    scene.events.clear();

    scene.picker->SetColor(Color::Red(), nullptr);
    // New hue with the old brightness, then the new brightness, then SetColor's own update.
    ASSERT_EQ(scene.events.size(), 3u);
    // Hue has moved to 0 while brightness is still the old 0.25, which gives half red. Listeners
    // see this passing color, so they must not treat an event as the final result of SetColor().
    ExpectColor(scene.events[0], {0.5f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(scene.events[1], Color::Red());
    EXPECT_EQ(scene.events[2], Color::Red());
    EXPECT_EQ(scene.picker->previewImage, scene.preview);  // no target: the preview stays
    EXPECT_EQ(scene.preview->color, Color::Red());
}

TEST(CreateColor, UpdateColorNeedsBothSliders) {
    PickerScene<CreateColor> scene;
    const Color before = scene.picker->finalColor;
    // An unusual color for the preview, so that an unwanted tint would be noticed.
    scene.preview->color = Color::Gray();
    scene.picker->hueSlider = nullptr;
    scene.picker->SetColor(Color::Blue(), nullptr);
    EXPECT_EQ(scene.picker->finalColor, before);
    EXPECT_EQ(scene.preview->color, Color::Gray());
    EXPECT_TRUE(scene.events.empty());
    EXPECT_FLOAT_EQ(scene.brightness->GetValue(), 0.5f);  // the slider that exists still moved
}

TEST(CreateColor, UpdateColorWithoutListenersOrPreviewStillStoresTheColor) {
    Engine::World world;
    Engine::Node* node = world.CreateNode("Picker");
    auto* picker = node->AddComponent<CreateColor>();
    auto* hue = world.CreateNode("Hue", node)->AddComponent<Engine::Slider>();
    auto* brightness = world.CreateNode("Brightness", node)->AddComponent<Engine::Slider>();
    picker->hueSlider = hue;
    picker->brightnessSlider = brightness;
    // The hue slider stays at its initial 0, so the expected color is red mixed halfway to white.
    brightness->SetValue(0.75f);
    // The sliders are not connected here and no frame has been stepped, so the call has to work
    // before the picker has started.
    picker->UpdateColor();
    EXPECT_EQ(picker->finalColor, (Color{1.0f, 0.5f, 0.5f, 1.0f}));

    auto* preview = world.CreateNode("Preview")->AddComponent<Engine::Image>();
    picker->SetPreviewImage(preview);
    EXPECT_EQ(picker->previewImage, preview);
    // The new preview gets its color from this update; the test makes no claim about its tint
    // right after SetPreviewImage().
    picker->UpdateColor();
    EXPECT_EQ(preview->color, picker->finalColor);
}

TEST(CreateColor, RandomizeSetsHueThenBrightnessFromTheSharedGenerator) {
    // The same seed gives the same sequence, so drawing two values here predicts what the picker
    // will draw. The order counts: the first is hue and the second brightness.
    Engine::Random::InitState(1234);
    const float h = Engine::Random::Value();
    const float b = Engine::Random::Value();

    PickerScene<CreateColor> scene(true);
    // Seeded again after the scene is built, so that the picker begins at the first value of the
    // sequence.
    Engine::Random::InitState(1234);
    scene.picker->RandomizeColors();
    EXPECT_FLOAT_EQ(scene.hue->GetValue(), h);
    EXPECT_FLOAT_EQ(scene.brightness->GetValue(), b);
    ASSERT_FALSE(scene.events.empty());
    // Only the last event has both new values; the one from the hue slider still carries the old
    // brightness.
    EXPECT_EQ(scene.events.back(), CreateColor::ColorFromHueBrightness(h, b));
}

// ---- BlockColorPicker ---------------------------------------------------------------------------

TEST(BlockColorPicker, WiresItsOwnSlidersAtStart) {
    PickerScene<BlockColorPicker> scene;
    scene.hue->SetValue(1.0f / 3.0f);
    // Exactly one event for one move shows that the start-up wiring binds the slider once.
    ASSERT_EQ(scene.events.size(), 1u);
    // Brightness is still at its initial 0, so this first event is black whatever the hue; the
    // color appears only when brightness moves to 0.5.
    EXPECT_EQ(scene.events[0], CreateColor::ColorFromHueBrightness(1.0f / 3.0f, 0.0f));
    scene.brightness->SetValue(0.5f);
    ASSERT_EQ(scene.events.size(), 2u);
    ExpectColor(scene.events[1], Color::Green());
    EXPECT_EQ(scene.preview->color, scene.events[1]);
}

TEST(BlockColorPicker, SetColorShowsThePureHueOfTheColor) {
    // Only the hue of the input counts. Dark blue and pink lose their darkness and tint, and white
    // and grey, which have no hue of their own, read as hue 0 and turn red.
    const TakeOverCase cases[] = {
        {"dark blue", {0.0f, 0.0f, 0.4f, 1.0f}, 2.0f / 3.0f, 0.5f, Color::Blue()},
        {"pink", {1.0f, 0.5f, 0.5f, 1.0f}, 0.0f, 0.5f, Color::Red()},
        {"white", Color::White(), 0.0f, 0.5f, Color::Red()},
        {"grey", {0.5f, 0.5f, 0.5f, 0.2f}, 0.0f, 0.5f, Color::Red()},
    };
    for (const TakeOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        PickerScene<BlockColorPicker> scene;
        auto* target = scene.world.CreateNode("ListButton")->AddComponent<Engine::Image>();
        scene.picker->SetColor(c.color, target);
        EXPECT_NEAR(scene.hue->GetValue(), c.hue, 1e-6f);
        EXPECT_FLOAT_EQ(scene.brightness->GetValue(), 0.5f);
        ASSERT_FALSE(scene.events.empty());
        // The number of events is left open because the self-wired sliders add their own; the last
        // one is the settled color.
        ExpectColor(scene.events.back(), c.result, 1e-5f);
        EXPECT_EQ(scene.picker->previewImage, target);
        EXPECT_EQ(target->color, scene.events.back());
    }
}

TEST(BlockColorPicker, DoesNothingWithoutASlider) {
    PickerScene<BlockColorPicker> scene;
    scene.preview->color = Color::Gray();
    // Cleared after the scene's first frame, so the brightness slider's handler is already
    // attached and still fires when SetColor() moves that slider.
    scene.picker->hueSlider = nullptr;
    scene.picker->SetColor(Color::Blue(), nullptr);
    EXPECT_FLOAT_EQ(scene.brightness->GetValue(), 0.5f);
    // The brightness slider's own handler and SetColor both reach UpdateColor, which stops.
    EXPECT_TRUE(scene.events.empty());
    EXPECT_EQ(scene.preview->color, Color::Gray());
    scene.picker->UpdateColor();
    // Randomizing with one slider must also stay silent, although the brightness slider and its
    // handler are still there.
    scene.picker->RandomizeColors();
    EXPECT_TRUE(scene.events.empty());
}

TEST(BlockColorPicker, RandomizeSetsHueThenBrightnessFromTheSharedGenerator) {
    Engine::Random::InitState(99);
    const float h = Engine::Random::Value();
    const float b = Engine::Random::Value();

    PickerScene<BlockColorPicker> scene;
    Engine::Random::InitState(99);
    scene.picker->RandomizeColors();
    EXPECT_FLOAT_EQ(scene.hue->GetValue(), h);
    // Unlike SetColor(), randomizing does not force brightness to 0.5, so this picker can show
    // darkened and lightened colors too.
    EXPECT_FLOAT_EQ(scene.brightness->GetValue(), b);
    ASSERT_FALSE(scene.events.empty());
    EXPECT_EQ(scene.events.back(), CreateColor::ColorFromHueBrightness(h, b));
}

}  // namespace
}  // namespace QuorvelTest
