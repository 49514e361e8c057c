// The levels screen: a tile per catalogue level, twenty to a page, a check on the cleared ones, a
// mark on the furthest one; a tile starts its level, back (button or key) returns to the menu.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UI/LevelProgress.h"
#include "UI/LevelsScreen.h"
#include "UI/MainMenu.h"
#include "engine/Button.h"
#include "engine/GridLayoutGroup.h"
#include "engine/Image.h"
#include "engine/Prefs.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "engine/UiModule.h"
#include "game/Core/MatchFixture.h"

namespace QuorvelTest {
namespace {

using Quorvel::LevelsScreen;
using Quorvel::MainMenu;

// Builds the screen by hand on top of the world, gm and audio inherited from MatchTest, with a
// plain menu, its panels and two tile templates. The 23 levels make one full page of twenty and a
// second with three, enough to test paging.
class LevelsScreenTest : public MatchTest {
protected:
    LevelsScreenTest() {
        for (int i = 1; i <= 23; ++i) gm->levels.push_back(MakeLevel("Level" + std::to_string(i), {{1}}));

        Engine::Node* root = world.CreateNode("Screens");
        menu = root->AddComponent<MainMenu>();
        menu->mainMenuPanel = world.CreateNode("MainMenuPanel", root);
        menu->gameHUDPanel = world.CreateNode("HudPanel", root);

        screen = root->AddComponent<LevelsScreen>();
        // The fields are filled before the Step at the end, which starts the components: the
        // screen needs its buttons by then to react to clicks.
        screen->menu = menu;
        screen->panel = world.CreateNode("LevelsPanel", root);
        screen->tiles = world.CreateNode("LevelTiles", screen->panel);
        screen->openBtn = MakeButton("LevelsButton", menu->mainMenuPanel);
        screen->backBtn = MakeButton("LevelsBackButton", screen->panel);
        screen->previousBtn = MakeButton("LevelsPreviousButton", screen->panel);
        screen->nextBtn = MakeButton("LevelsNextButton", screen->panel);
        screen->pageText = world.CreateNode("LevelsPageText", screen->panel)->AddComponent<Engine::Text>();
        screen->progressText =
            world.CreateNode("LevelsProgress", screen->panel)->AddComponent<Engine::Text>();

        tileTemplate->AddComponent<Engine::Image>();
        tileTemplate->AddComponent<Engine::Button>();
        // The tests find these parts by name, so Number, Check and Mark must keep their names. The
        // user's template has a Picture and a Name instead of a number, and no Mark.
        Engine::World::CreateTemplateChild(*tileTemplate, "Number")->AddComponent<Engine::Text>();
        Engine::World::CreateTemplateChild(*tileTemplate, "Check");
        Engine::World::CreateTemplateChild(*tileTemplate, "Mark");
        // The screen gets a plain pointer; the fixture owns the template and keeps it alive, as
        // tiles are made from it when a page is shown.
        screen->tileTemplate = tileTemplate.get();
        userTileTemplate->AddComponent<Engine::Image>();
        userTileTemplate->AddComponent<Engine::Button>();
        Engine::World::CreateTemplateChild(*userTileTemplate, "Picture")->AddComponent<Engine::Image>();
        Engine::World::CreateTemplateChild(*userTileTemplate, "Name")->AddComponent<Engine::Text>();
        Engine::World::CreateTemplateChild(*userTileTemplate, "Check");
        screen->userTileTemplate = userTileTemplate.get();
        screen->titleText = world.CreateNode("LevelsTitle", screen->panel)->AddComponent<Engine::Text>();
        screen->tiles->AddComponent<Engine::GridLayoutGroup>();
        world.Step(DT);
    }

    Engine::Button* MakeButton(const std::string& name, Engine::Node* parent) {
        Engine::Node* node = world.CreateNode(name, parent);
        node->AddComponent<Engine::Image>();
        return node->AddComponent<Engine::Button>();
    }

    void Click(Engine::Button* button) {
        world.GetModule<Engine::UiModule>().QueueClick(button);
        world.Step(DT);
    }

    // Tiles of the page just left can still be children of the node while they wait for
    // destruction. Without the filter a page change would count them with the new ones.
    std::vector<Engine::Node*> Tiles() const {
        std::vector<Engine::Node*> tiles;
        for (Engine::Node* child : screen->tiles->GetChildren())
            if (!child->IsDestroyPending()) tiles.push_back(child);
        return tiles;
    }

    // Reads the part's own switch and ignores its parents, so it tells what was set on this tile
    // alone. The part must exist in the tile's template.
    static bool Shows(Engine::Node* tile, const char* part) {
        return tile->FindInDescendants(part)->IsActiveSelf();
    }

    std::unique_ptr<Engine::Node> tileTemplate = Engine::World::CreateTemplate("LevelTile");
    std::unique_ptr<Engine::Node> userTileTemplate = Engine::World::CreateTemplate("UserLevelTile");
    MainMenu* menu = nullptr;
    LevelsScreen* screen = nullptr;
};

TEST_F(LevelsScreenTest, OpensFromTheMenuWithATilePerLevelChecksAndTheFurthestMarked) {
    EXPECT_FALSE(screen->IsOpen());
    // Clearing index 0 reaches Level2 and clearing index 2 reaches Level4, so index 3 is the
    // furthest, while index 1 is passed but not cleared.
    Quorvel::LevelProgress::RecordCleared(gm->levels, 0);
    Quorvel::LevelProgress::RecordCleared(gm->levels, 2);  // cleared out of order; Level4 reached

    Click(screen->openBtn.Get());
    ASSERT_TRUE(screen->IsOpen());
    const std::vector<Engine::Node*> tiles = Tiles();
    ASSERT_EQ(tiles.size(), 20u);  // the first page
    EXPECT_EQ(tiles[0]->GetName(), "LevelTile1");
    EXPECT_EQ(tiles[19]->GetName(), "LevelTile20");
    EXPECT_EQ(tiles[9]->FindInDescendants("Number")->GetComponent<Engine::Text>()->text, "10");
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(tiles[i]->GetName());
        EXPECT_EQ(Shows(tiles[i], "Check"), i == 0 || i == 2);
        EXPECT_EQ(Shows(tiles[i], "Mark"), i == 3);
    }
    // Three faces: the furthest level, one before it (index 1, which looks reached though it isn't
    // cleared) and one after it.
    EXPECT_EQ(tiles[3]->GetComponent<Engine::Image>()->color, screen->furthestFace);
    EXPECT_EQ(tiles[1]->GetComponent<Engine::Image>()->color, screen->reachedFace);
    EXPECT_EQ(tiles[4]->GetComponent<Engine::Image>()->color, screen->aheadFace);
    EXPECT_EQ(screen->progressText->text, "2 OF 23 CLEARED");
}

TEST_F(LevelsScreenTest, PagesHoldTwentyTilesAndOpenAtTheFurthestLevel) {
    // Index 21 is Level22: 21 / 20 = 1, so the screen opens on its second page, which holds 23 -
    // 20 = 3 tiles.
    Quorvel::LevelProgress::RecordReached(gm->levels, 21);
    Click(screen->openBtn.Get());
    EXPECT_EQ(screen->PageCount(), 2);
    EXPECT_EQ(screen->Page(), 1);
    EXPECT_EQ(Tiles().size(), 3u);
    EXPECT_EQ(screen->pageText->text, "PAGE 2 / 2");
    EXPECT_TRUE(screen->previousBtn->GetNode()->IsActiveSelf());
    EXPECT_FALSE(screen->nextBtn->GetNode()->IsActiveSelf());

    Click(screen->previousBtn.Get());
    EXPECT_EQ(screen->Page(), 0);
    EXPECT_EQ(Tiles().size(), 20u);
    EXPECT_FALSE(screen->previousBtn->GetNode()->IsActiveSelf());
    EXPECT_TRUE(screen->nextBtn->GetNode()->IsActiveSelf());
    screen->ShowPage(9);  // clamped to the last page
    EXPECT_EQ(screen->Page(), 1);
}

TEST_F(LevelsScreenTest, OnePageHidesThePageControls) {
    gm->levels.resize(12);
    Click(screen->openBtn.Get());
    EXPECT_EQ(Tiles().size(), 12u);
    EXPECT_FALSE(screen->pageText->GetNode()->IsActiveSelf());
    EXPECT_FALSE(screen->previousBtn->GetNode()->IsActiveSelf());
    EXPECT_FALSE(screen->nextBtn->GetNode()->IsActiveSelf());
}

TEST_F(LevelsScreenTest, ATileStartsItsLevel) {
    Click(screen->openBtn.Get());
    audio->ClearPlays();
    // Tiles count from 0, so this is Level7. Starting it also records it as reached, which the
    // last check reads back from the store by name.
    Click(Tiles()[6]->GetComponent<Engine::Button>());
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_EQ(gm->currentLevelIndex, 6);
    EXPECT_FALSE(menu->mainMenuPanel->IsActiveSelf());
    EXPECT_TRUE(menu->gameHUDPanel->IsActiveSelf());
    EXPECT_EQ(Engine::Prefs::GetString("FurthestLevelName"), "Level7");
}

TEST_F(LevelsScreenTest, TheBackButtonAndTheBackKeyReturnToTheMenu) {
    Click(screen->openBtn.Get());
    Click(screen->backBtn.Get());
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_TRUE(menu->mainMenuPanel->IsActiveSelf());

    Click(screen->openBtn.Get());
    ASSERT_TRUE(screen->IsOpen());
    world.QueueBackPress();
    world.Step(DT);
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_TRUE(menu->mainMenuPanel->IsActiveSelf());
}


TEST_F(LevelsScreenTest, TheUsersLevelsHaveTheirOwnPagesWithPicturesAndNames) {
    // 23 levels: the last 15 are the user's (8 packaged), on two pages of twelve after one page.
    gm->userLevelCount = 15;
    // Index 9 is the second of the user's levels, which start at index 23 - 15 = 8. Code 0 is an
    // empty cell, code 1 takes palette entry 0 and code 2 entry 1; code 3 lies beyond this palette
    // of two and falls back to a built-in color.
    gm->levels[9].layoutRows = {{{1, 0, 2}}, {{0, 3, 0}}};
    gm->levels[9].palette = {{0.1f, 0.2f, 0.3f, 1.0f}, {0.9f, 0.8f, 0.7f, 1.0f}};
    gm->levels[9].levelName = "A Level With A Long Name";
    // Makes index 10 the furthest, as clearing reaches the next level. It lies 2 into the user's
    // part, and 2 / 12 = 0 puts it on the first user page, which follows the one packaged page.
    Quorvel::LevelProgress::RecordCleared(gm->levels, 9);
    Click(screen->openBtn.Get());
    EXPECT_EQ(screen->Page(), 1) << "the furthest level reached, the user's first after the cleared one";
    screen->ShowPage(0);
    world.Step(DT);
    // One page for the 8 packaged levels and two for the user's 15 (12 + 3); the two kinds don't
    // share a page even though the first has room.
    EXPECT_EQ(screen->PageCount(), 3);
    EXPECT_EQ(Tiles().size(), 8u);
    EXPECT_EQ(screen->titleText->text, "LEVELS");
    // The packaged and the user's levels are counted apart: the one cleared is the user's, so it
    // doesn't show here.
    EXPECT_EQ(screen->progressText->text, "0 OF 8 CLEARED");

    Click(screen->nextBtn.Get());
    const std::vector<Engine::Node*> tiles = Tiles();
    ASSERT_EQ(tiles.size(), 12u);
    EXPECT_EQ(screen->titleText->text, "MY LEVELS");
    EXPECT_EQ(screen->progressText->text, "1 OF 15 CLEARED");
    // Tile numbers run on through the whole catalogue and don't restart for the user's levels.
    EXPECT_EQ(tiles[0]->GetName(), "LevelTile9");
    EXPECT_EQ(screen->tiles->GetComponent<Engine::GridLayoutGroup>()->constraintCount, screen->userTileColumns);
    Engine::Node* mine = tiles[1];
    // The name keeps its first 12 characters and ends in a single ellipsis character.
    EXPECT_EQ(mine->FindInDescendants("Name")->GetComponent<Engine::Text>()->text, "A Level With\u2026");
    EXPECT_TRUE(Shows(mine, "Check"));
    // The picture: three columns by two rows, row 0 at the bottom, the empty cells clear.
    const auto& picture = mine->FindInDescendants("Picture")->GetComponent<Engine::Image>()->texture;
    ASSERT_NE(picture, nullptr);
    // With square cells of c pixels the picture is 3c by 2c, and 3c * 2 = 2c * 3, so the check
    // holds whatever c is.
    EXPECT_EQ(picture->GetWidth() * 2, picture->GetHeight() * 3);
    const int cell = picture->GetWidth() / 3;
    EXPECT_EQ(picture->GetPixel(1, 1), gm->levels[9].palette[0]);                  // row 0, column 0
    EXPECT_EQ(picture->GetPixel(cell + 1, 1).a, 0.0f);                            // row 0, column 1: empty
    EXPECT_EQ(picture->GetPixel(2 * cell + 1, 1), gm->levels[9].palette[1]);      // row 0, column 2
    EXPECT_EQ(picture->GetPixel(cell + 1, cell + 1), (Engine::Color{0.0f, 1.0f, 0.0f, 1.0f}));  // code 3: built-in green

    Click(screen->nextBtn.Get());
    EXPECT_EQ(Tiles().size(), 3u);
    // The last page holds indices 20 to 22, so its third tile is the last level.
    Click(Tiles()[2]->GetComponent<Engine::Button>());
    EXPECT_EQ(gm->currentLevelIndex, 22);
}

}  // namespace
}  // namespace QuorvelTest
