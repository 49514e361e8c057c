/*
 * Checks a popup that lists colors whose block and bullet counts differ and offers two buttons,
 * fix and ignore. Setup clones the item template once per entry, fills each clone's parts by child
 * name and ties the two actions to the buttons. WarningScene builds the nodes and logs the actions
 * in calls, so a test clicks a button and compares the log. A click runs its action at once and
 * then closes the popup, whose destruction is completed by FlushDestroyed. Calling Setup again
 * must replace items and actions alike, and missing parts or actions must not stop the rest.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "UI/PlayerSetupWarningPopup.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/World.h"

using Quorvel::ColorMismatch;
using Quorvel::PlayerSetupWarningPopup;

namespace {

const Engine::Color RED{1, 0, 0, 1};
const Engine::Color BLUE{0, 0, 1, 1};

// The actions hold this scene's address and append to calls, so the scene must stay in place while
// the popup lives.
struct WarningScene {
    Engine::World world;
    std::unique_ptr<Engine::Node> itemTemplate;
    PlayerSetupWarningPopup* popup = nullptr;
    Engine::Node* items = nullptr;
    Engine::Button* fix = nullptr;
    Engine::Button* ignore = nullptr;
    std::vector<std::string> calls;

    WarningScene() {
        itemTemplate = Engine::World::CreateTemplate("Item");
        // The template is inactive, and so are its clones until Setup shows them; the tests check
        // that each item is active.
        itemTemplate->SetActive(false);
        // Items are filled by looking up these two child names, so they must match the names used
        // by the popup.
        Engine::World::CreateTemplateChild(*itemTemplate, "ColorCircle")->AddComponent<Engine::Image>();
        Engine::World::CreateTemplateChild(*itemTemplate, "InfoText")->AddComponent<Engine::Text>();

        Engine::Node* root = world.CreateNode("PlayerSetupWarningPopup");
        items = world.CreateNode("Items", root);
        fix = world.CreateNode("Fix", root)->AddComponent<Engine::Button>();
        ignore = world.CreateNode("Ignore", root)->AddComponent<Engine::Button>();
        popup = root->AddComponent<PlayerSetupWarningPopup>();
        popup->itemsContainer = items;
        popup->itemTemplate = itemTemplate.get();
        popup->fixButton = fix;
        popup->ignoreButton = ignore;
    }
    void Setup(const std::vector<ColorMismatch>& list) {
        popup->Setup(
            list, [this] { calls.push_back("fix"); }, [this] { calls.push_back("ignore"); });
    }
    // Skips items already marked for destruction, which remain children until they are flushed.
    // This lets a test count the current items right after a second Setup, without a frame
    // between.
    std::vector<Engine::Node*> Items() const {
        std::vector<Engine::Node*> out;
        for (Engine::Node* child : items->GetChildren())
            if (!child->IsDestroyPending()) out.push_back(child);
        return out;
    }
};

}  // namespace

TEST(PlayerSetupWarning, InfoTextShowsBlocksBulletsAndASignedDifference) {
    struct Case {
        std::int32_t blocks, bullets;
        std::string text;
    };
    // The difference is bullets minus blocks, so 12 and 9 give -3. A plus is written for positive
    // results only, leaving 0 bare. The last case needs more than 32 bits: -2147483648 minus 3 is
    // -2147483651, which would overflow if subtracted as std::int32_t.
    const std::vector<Case> cases{
        {12, 9, "Blocks: 12\nBullets: 9\nDiff: -3"},
        {5, 8, "Blocks: 5\nBullets: 8\nDiff: +3"},
        {4, 4, "Blocks: 4\nBullets: 4\nDiff: 0"},
        {0, -2, "Blocks: 0\nBullets: -2\nDiff: -2"},
        {0, std::numeric_limits<std::int32_t>::max(), "Blocks: 0\nBullets: 2147483647\nDiff: +2147483647"},
        {3, std::numeric_limits<std::int32_t>::min(), "Blocks: 3\nBullets: -2147483648\nDiff: -2147483651"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerSetupWarningPopup::InfoText({RED, c.blocks, c.bullets}), c.text);
}

TEST(PlayerSetupWarning, SetupShowsOneItemPerEntryInOrder) {
    WarningScene scene;
    scene.Setup({{RED, 12, 9}, {BLUE, 5, 8}});
    // Clones must follow the order of the list, so the first entry's color and text are looked for
    // in the first item.
    const std::vector<Engine::Node*> items = scene.Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0]->IsActiveSelf());
    EXPECT_TRUE(items[1]->IsActiveSelf());
    EXPECT_EQ(items[0]->Find("ColorCircle")->GetComponent<Engine::Image>()->color, RED);
    EXPECT_EQ(items[0]->Find("InfoText")->GetComponent<Engine::Text>()->text,
              "Blocks: 12\nBullets: 9\nDiff: -3");
    EXPECT_EQ(items[1]->Find("ColorCircle")->GetComponent<Engine::Image>()->color, BLUE);
    EXPECT_EQ(items[1]->Find("InfoText")->GetComponent<Engine::Text>()->text,
              "Blocks: 5\nBullets: 8\nDiff: +3");
}

TEST(PlayerSetupWarning, FixRunsItsActionThenClosesThePopup) {
    WarningScene scene;
    scene.Setup({{RED, 4, 3}});
    // A handle turns null when its component is destroyed, where a plain pointer would dangle and
    // could not be tested.
    const Engine::Handle<PlayerSetupWarningPopup> handle(scene.popup);
    scene.fix->Click();
    // Checked before the flush: the action has run within the click itself.
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"fix"}));
    // Completes pending destruction without running a frame.
    scene.world.FlushDestroyed();
    EXPECT_EQ(handle, nullptr);
}

TEST(PlayerSetupWarning, IgnoreRunsOnlyItsOwnAction) {
    WarningScene scene;
    scene.Setup({{RED, 4, 3}});
    const Engine::Handle<PlayerSetupWarningPopup> handle(scene.popup);
    scene.ignore->Click();
    // The exact comparison also rules out that the fix action ran too.
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"ignore"}));
    scene.world.FlushDestroyed();
    EXPECT_EQ(handle, nullptr);
}

TEST(PlayerSetupWarning, AnEmptyListShowsNoItemsAndTheButtonsStillWork) {
    WarningScene scene;
    // An empty list is not a reason to close or to skip the buttons: ignore must still run its
    // action and end the popup.
    scene.Setup({});
    EXPECT_TRUE(scene.Items().empty());
    const Engine::Handle<PlayerSetupWarningPopup> handle(scene.popup);
    scene.ignore->Click();
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"ignore"}));
    scene.world.FlushDestroyed();
    EXPECT_EQ(handle, nullptr);
}

TEST(PlayerSetupWarning, FixWithoutACallbackOnlyCloses) {
    WarningScene scene;
    // Null actions leave nothing to call, so the click has to step over the missing one and still
    // close the popup.
    scene.popup->Setup({{RED, 2, 1}}, nullptr, nullptr);
    const Engine::Handle<PlayerSetupWarningPopup> handle(scene.popup);
    scene.fix->Click();
    scene.world.FlushDestroyed();
    EXPECT_EQ(handle, nullptr);
}

TEST(PlayerSetupWarning, ASecondSetupReplacesTheListAndTheActions) {
    WarningScene scene;
    scene.Setup({{RED, 12, 9}, {BLUE, 5, 8}});
    std::vector<std::string> second;
    scene.popup->Setup(
        {{BLUE, 1, 0}}, [&second] { second.push_back("fix2"); }, [&second] { second.push_back("ignore2"); });
    // No frame has run, so the two items from the first Setup may still be attached; Items()
    // leaves them out.
    ASSERT_EQ(scene.Items().size(), 1u);
    EXPECT_EQ(scene.Items()[0]->Find("InfoText")->GetComponent<Engine::Text>()->text,
              "Blocks: 1\nBullets: 0\nDiff: -1");
    // Exactly one listener, or a click would also run the action from the first Setup and write
    // "fix" to calls.
    EXPECT_EQ(scene.fix->onClick.GetListenerCount(), 1u);
    scene.fix->Click();
    EXPECT_TRUE(scene.calls.empty());
    EXPECT_EQ(second, (std::vector<std::string>{"fix2"}));
}

TEST(PlayerSetupWarning, ItemsWithoutTheirPartsAndMissingButtonsAreTolerated) {
    WarningScene scene;
    // Assigning frees the previous template while the popup still points to it, so the popup's
    // pointer must be renewed before Setup clones anything.
    scene.itemTemplate = Engine::World::CreateTemplate("BareItem");
    // This child has no image, and there is no InfoText child at all, so both kinds of gap are
    // met.
    Engine::World::CreateTemplateChild(*scene.itemTemplate, "ColorCircle");  // no image
    scene.popup->itemTemplate = scene.itemTemplate.get();
    // Clears the popup's reference only. The button itself lives on in the scene, where its
    // listener count of 0 shows that Setup left it alone.
    scene.popup->ignoreButton = nullptr;
    scene.Setup({{RED, 3, 1}});
    EXPECT_EQ(scene.Items().size(), 1u);
    EXPECT_EQ(scene.ignore->onClick.GetListenerCount(), 0u);
    scene.fix->Click();
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"fix"}));
}
