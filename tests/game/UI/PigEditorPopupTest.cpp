/*
 * Checks a popup that offers one button per color and a text field for ammo, and reports choices
 * through the two callbacks given to Setup. PopupScene builds the node tree and records what the
 * callbacks receive in picked and ammo, so a test acts on a button or the field and then compares
 * those lists. Clicks and text edits report at once, while hovering and the removal of old buttons
 * need a frame. Setup can be called again on the same popup, and then the new list and callbacks
 * must fully replace the old ones. Other tests leave out a field, a template or a button component
 * and expect the rest to keep working.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/PigEditorPopup.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/PointerHandlers.h"
#include "engine/UiModule.h"
#include "engine/World.h"

using Quorvel::PigEditorPopup;

namespace {

constexpr float DT = 1.0f / 60.0f;
const Engine::Color RED{1, 0, 0, 1};
const Engine::Color GREEN{0, 1, 0, 1};
const Engine::Color BLUE{0, 0, 1, 1};

// The callbacks passed by Setup capture this scene's address, so a scene must stay where it was
// built for as long as its popup can call them.
struct PopupScene {
    Engine::World world;
    // The scene owns the template and the popup gets only a plain pointer, so the template must
    // live for as long as Setup may clone it.
    std::unique_ptr<Engine::Node> buttonTemplate;
    PigEditorPopup* popup = nullptr;
    Engine::Node* colors = nullptr;
    Engine::InputField* field = nullptr;
    std::vector<Engine::Color> picked;
    std::vector<std::int32_t> ammo;

    /// withButton false: the color button template has an image only.
    explicit PopupScene(bool withButton = true) {
        buttonTemplate = Engine::World::CreateTemplate("ColorButton");
        buttonTemplate->AddComponent<Engine::Image>();
        if (withButton) buttonTemplate->AddComponent<Engine::Button>();

        Engine::Node* root = world.CreateNode("PigEditorPopup");
        colors = world.CreateNode("Colors", root);
        field = world.CreateNode("AmmoInput", root)->AddComponent<Engine::InputField>();
        popup = root->AddComponent<PigEditorPopup>();
        popup->colorsContainer = colors;
        popup->ammoInput = field;
        popup->colorButtonTemplate = buttonTemplate.get();
        root->SetActive(false);  // a template clone may start hidden
        // With hit testing off, the hovered node comes from QueueHover alone and not from where a
        // pointer happens to be.
        world.GetModule<Engine::UiModule>().SetPointerHitTesting(false);
    }

    // RED is passed as the second argument whatever the list holds; tests vary the list and the
    // starting ammo.
    void Setup(const std::vector<Engine::Color>& list, std::int32_t current) {
        popup->Setup(
            list, RED, current, [this](Engine::Color c) { picked.push_back(c); },
            [this](std::int32_t a) { ammo.push_back(a); });
    }
    // Destroyed nodes stay among the children until the frame ends, so they are skipped here.
    // Without that, buttons from an earlier Setup would be counted along with the new ones.
    std::vector<Engine::Node*> Buttons() const {
        std::vector<Engine::Node*> out;
        for (Engine::Node* child : colors->GetChildren())
            if (!child->IsDestroyPending()) out.push_back(child);
        return out;
    }
    // A null node means the pointer is over nothing, which is how tests make it leave the popup.
    void Hover(Engine::Node* node) {
        world.GetModule<Engine::UiModule>().QueueHover(node);
        world.Step(DT);
    }
};

}  // namespace

// The whole text must be one number: white space around it is dropped and a single sign is
// allowed, but anything left over refuses it. So "7a" gives no value rather than 7, and "1 2"
// gives none rather than 1.
TEST(PigEditorPopup, ParsesAmmoAsADecimal32BitInteger) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Both ends of the 32-bit range are covered along with the first value above it. The lowest
    // one is written as -2147483647 - 1 because the literal 2147483648 does not fit an int, even
    // with a minus in front.
    const std::vector<Case> cases{
        {" 7 ", 7},
        {"7a", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"-3", -3},
        {"99999999999", std::nullopt},
        {"+5", 5},
        {"0", 0},
        {"\t12\n", 12},
        {"   ", std::nullopt},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"+-5", std::nullopt},
        {"- 5", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {"1.5", std::nullopt},
        {"+", std::nullopt},
    };
    // The quotes in the failure message make blank and padded cases readable.
    for (const Case& c : cases) EXPECT_EQ(PigEditorPopup::ParseAmmo(c.text), c.value) << "'" << c.text << "'";
}

TEST(PigEditorPopup, EditsPassOnlyNumbersToTheAmmoCallback) {
    PopupScene scene;
    scene.Setup({RED}, 4);
    // Each edit reports on its own, so "1" and "12" both arrive, as they would while typing. The
    // four texts that do not parse ("7a", "-", the empty one and "99999999999") call nobody,
    // leaving five values from nine edits. Zero and negative numbers pass through.
    for (const char* text : {" 7 ", "7a", "-", "", "-3", "99999999999", "1", "12", "0"})
        scene.field->SetText(text);
    EXPECT_EQ(scene.ammo, (std::vector<std::int32_t>{7, -3, 1, 12, 0}));
}

TEST(PigEditorPopup, SetupWithThreeColorsMakesThreeButtonsAtScaleTwo) {
    PopupScene scene;
    scene.Setup({RED, GREEN, BLUE}, 6);
    // The scene hid this node, so Setup has to show it.
    EXPECT_TRUE(scene.popup->GetNode()->IsActiveSelf());
    EXPECT_EQ(scene.field->GetText(), "6");
    EXPECT_TRUE(scene.ammo.empty()) << "filling the field calls nobody";

    const std::vector<Engine::Node*> buttons = scene.Buttons();
    ASSERT_EQ(buttons.size(), 3u);
    const std::vector<Engine::Color> expected{RED, GREEN, BLUE};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->GetLocalScale(), (Engine::Vector3{2, 2, 2}));
        EXPECT_EQ(buttons[i]->GetComponent<Engine::Image>()->color, expected[i]);
    }
    // Clicking the middle button shows that each one keeps its own color; a shared variable would
    // give the last color, BLUE.
    buttons[1]->GetComponent<Engine::Button>()->Click();
    EXPECT_EQ(scene.picked, (std::vector<Engine::Color>{GREEN}));
}

TEST(PigEditorPopup, SetupWithNoColorsShowsOnlyTheAmmoField) {
    PopupScene scene;
    scene.Setup({}, 2);
    EXPECT_TRUE(scene.popup->GetNode()->IsActiveSelf());
    EXPECT_TRUE(scene.Buttons().empty());
    EXPECT_EQ(scene.field->GetText(), "2");
}

TEST(PigEditorPopup, ASecondSetupReplacesButtonsListenerAndCallbacks) {
    PopupScene scene;
    scene.Setup({RED, GREEN, BLUE}, 6);
    // New ammo values go to a separate list, so a call to the old callback would show up in
    // scene.ammo.
    std::vector<std::int32_t> second;
    scene.popup->Setup(
        {BLUE, RED}, RED, 9, [this_ = &scene](Engine::Color c) { this_->picked.push_back(c); },
        [&second](std::int32_t a) { second.push_back(a); });
    EXPECT_EQ(scene.field->GetText(), "9");
    // A second listener left from the first Setup would report each edit twice, once to the
    // outdated callback.
    EXPECT_EQ(scene.field->onValueChanged.GetListenerCount(), 1u);
    EXPECT_TRUE(scene.ammo.empty());
    EXPECT_TRUE(second.empty()) << "refilling the field calls nobody either";
    // Completes the removal of the three old buttons. The child count checked below includes nodes
    // awaiting destruction, unlike Buttons().
    scene.world.Step(DT);

    const std::vector<Engine::Node*> buttons = scene.Buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(scene.colors->GetChildCount(), 2u) << "the old buttons are gone after the frame";
    EXPECT_EQ(buttons[0]->GetComponent<Engine::Image>()->color, BLUE);
    scene.field->SetText("4");
    EXPECT_EQ(second, (std::vector<std::int32_t>{4}));
    EXPECT_TRUE(scene.ammo.empty());
}

TEST(PigEditorPopup, ThePointerLeavingHidesItForGood) {
    PopupScene scene;
    scene.Setup({RED}, 1);
    Engine::Node* root = scene.popup->GetNode();
    // The scene adds no such component, so the popup must have put it on its own node.
    ASSERT_NE(root->GetComponent<Engine::PointerHandlers>(), nullptr) << "the popup listens to its own area";

    scene.Hover(root);
    EXPECT_TRUE(scene.popup->isHovering);
    EXPECT_TRUE(root->IsActiveSelf());
    // Leaving counts only after the pointer has been inside, which the hover above provides.
    scene.Hover(nullptr);
    EXPECT_FALSE(scene.popup->isHovering);
    EXPECT_FALSE(root->IsActiveSelf());
    EXPECT_NE(scene.popup, nullptr);
    // Hovering a hidden popup neither reopens it nor marks it as hovered; another Setup is what
    // shows it.
    scene.Hover(root);
    EXPECT_FALSE(root->IsActiveSelf());
    EXPECT_FALSE(scene.popup->isHovering);
}

TEST(PigEditorPopup, OpensWithoutFieldOrButtonTemplate) {
    PopupScene scene;
    // Only the popup's references are cleared. The field still exists in the scene, so the last
    // check can show that its text was left alone.
    scene.popup->ammoInput = nullptr;
    scene.popup->colorButtonTemplate = nullptr;
    scene.Setup({RED, GREEN}, 3);
    EXPECT_TRUE(scene.popup->GetNode()->IsActiveSelf());
    EXPECT_TRUE(scene.Buttons().empty());
    EXPECT_EQ(scene.field->GetText(), "");
}

TEST(PigEditorPopup, AColorButtonWithoutAButtonOnlyShowsItsColor) {
    // The template has an image only, so there is nothing to click; the color must still be
    // applied.
    PopupScene scene(false);
    scene.Setup({GREEN}, 3);
    ASSERT_EQ(scene.Buttons().size(), 1u);
    EXPECT_EQ(scene.Buttons()[0]->GetComponent<Engine::Image>()->color, GREEN);
    EXPECT_TRUE(scene.picked.empty());
}
