/*
 * Checks how the stage becomes a level file: what is read from blocks, pigs and sliders, which
 * names are accepted, and how a save asks, warns, overwrites or fails. SaveScene wires an editor
 * stage, its controls and the hub together in a temporary user folder. Tests then recolor or
 * remove objects, save by a direct call or the save button, and mostly read the file back with the
 * game's own reader. Palette codes start at 1 and 0 means an empty cell; block colors are
 * collected before pig colors, which fixes the numbers the tests expect.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "Data/LevelData.h"
#include "Game/BlockColorizer.h"
#include "Game/BlockContainerEdit.h"
#include "Game/BlockController.h"
#include "Game/PlayerSetupManager.h"
#include "UI/ColorMismatchWarning.h"
#include "UI/EditorMessagePopup.h"
#include "UI/PlayerSetupWarningPopup.h"
#include "engine/MeshRenderer.h"
#include "game/Game/EditorStageFixture.h"
#include "game/Game/LevelEditorFixture.h"

using Quorvel::GameManager;
using Quorvel::LevelData;
using Quorvel::LevelEditorManager;
using Quorvel::PigInfo;

namespace fs = std::filesystem;

namespace {

// Far more than the palette's tolerance of 0.01 apart, so these three never share an entry.
const Engine::Color RED{1, 0, 0, 1};
const Engine::Color BLUE{0, 0, 1, 1};
const Engine::Color GREEN{0, 1, 0, 1};

QuorvelTest::StageOptions EditorOptions() {
    QuorvelTest::StageOptions options;
    options.units = QuorvelTest::EDITOR_UNITS;
    // Two columns are why the expected decks below have two inner lists.
    options.columns = 2;
    return options;
}

// The editor stage (block grid, deck, holding row, a colorizer), the save controls and the hub, in
// a temporary user folder. The stage has started: 2 x 3 blocks, two deck columns of three pigs.
class SaveScene {
public:
    // Declared first, so it is built before the stage and destroyed after it. The user's real
    // folder is out of reach for as long as the stage lives.
    Quorvel::Testing::TempUserFolder user;
    QuorvelTest::EditorStage stage{EditorOptions()};
    // Refers into stage, so it has to be declared after it.
    Engine::World& world = stage.world;
    // The scene owns both templates; the components are handed plain pointers to them.
    std::unique_ptr<Engine::Node> blockTemplate = Engine::World::CreateTemplate("Block");
    std::unique_ptr<Engine::Node> warningTemplate = Engine::World::CreateTemplate("Warning");
    Engine::Node* blockNode = nullptr;
    Quorvel::BlockContainerEdit* grid = nullptr;
    Engine::Slider* rows = nullptr;
    Engine::Slider* cols = nullptr;
    Engine::Slider* size = nullptr;
    Quorvel::BlockColorizer* colorizer = nullptr;
    Engine::InputField* nameField = nullptr;
    Engine::Node* messageNode = nullptr;
    Engine::Text* messageText = nullptr;
    Engine::Node* setupPopup = nullptr;
    Engine::Button* saveButton = nullptr;
    Engine::Node* canvas = nullptr;
    LevelEditorManager* hub = nullptr;

    SaveScene() {
        blockTemplate->AddComponent<Quorvel::BlockController>();
        // Spawned blocks start out red, which tests that never call PaintBlocks count on: six red
        // blocks, palette entry 1.
        blockTemplate->AddComponent<Engine::MeshRenderer>()->SetColor(RED);

        Engine::Node* panel = world.CreateNode("BlocksPanel");
        rows = world.CreateNode("RowsSlider", panel)->AddComponent<Engine::Slider>();
        cols = world.CreateNode("ColsSlider", panel)->AddComponent<Engine::Slider>();
        size = world.CreateNode("SizeSlider", panel)->AddComponent<Engine::Slider>();
        blockNode = world.CreateNode("BlockContainer");
        grid = blockNode->AddComponent<Quorvel::BlockContainerEdit>();
        grid->rowsSlider = rows;
        grid->colsSlider = cols;
        grid->sizeSlider = size;
        grid->blockTemplate = blockTemplate.get();
        // On a node of its own, so that it never paints the grid.
        colorizer = world.CreateNode("Colorizer")->AddComponent<Quorvel::BlockColorizer>();

        canvas = world.CreateNode("EditorCanvas");
        nameField = world.CreateNode("LevelNameInput", canvas)->AddComponent<Engine::InputField>();
        saveButton = world.CreateNode("SaveButton", canvas)->AddComponent<Engine::Button>();
        setupPopup = world.CreateNode("FirstSetUpPlayersPopup", canvas);
        Engine::Node* messageOwner = world.CreateNode("Messages", canvas);
        messageNode = world.CreateNode("MessagePopup", messageOwner);
        messageText = world.CreateNode("MessageText", messageNode)->AddComponent<Engine::Text>();
        // The component sits on the parent of the node it shows, so the state of messageNode can
        // be checked apart from its owner.
        auto* message = messageOwner->AddComponent<Quorvel::EditorMessagePopup>();
        message->popup = messageNode;
        message->messageText = messageText;

        Engine::Node* hubNode = world.CreateNode("LevelEditorManager");
        // Kept inactive while the fields are filled in, because the hub does its wiring when it
        // wakes. A hub that woke at once would find no save button to listen to and no popup to
        // hide.
        hubNode->SetActive(false);
        hub = hubNode->AddComponent<LevelEditorManager>();
        hub->saveLevelButton = saveButton;
        hub->firstSetUpPlayersPopup = setupPopup;
        hub->levelNameInput = nameField;
        hub->blockColorizer = colorizer;
        hub->blockContainerEdit = grid;
        hub->holdingContainerEdit = stage.holding;
        hub->messagePopup = message;
        hubNode->SetActive(true);

        // The stage starts in this frame, and only then are the sliders moved. The values give 2
        // rows of 3 blocks at scale 1.5, a holding gap of 0.7 and a holding count of 3; many
        // expected numbers below derive from them.
        stage.Step();
        rows->SetValue(2);
        cols->SetValue(3);
        size->SetValue(1.5f);
        stage.spacingSlider->SetValue(0.7f);
        stage.countSlider->SetValue(3);
    }

    // Blocks are numbered row by row, so with three columns block 3 is the first one of the second
    // row. A k past the end throws.
    Engine::MeshRenderer* BlockRenderer(std::size_t k) const {
        return grid->spawnedBlocks.at(k)->GetComponentInChildren<Engine::MeshRenderer>();
    }
    // A list shorter than the grid leaves the remaining blocks as they are.
    void PaintBlocks(const std::vector<Engine::Color>& colors) const {
        for (std::size_t k = 0; k < colors.size(); ++k) BlockRenderer(k)->SetColor(colors[k]);
    }
    // Pigs are numbered column by column: with three to a column, pig 4 is the middle one of the
    // second column.
    Engine::Node* Pig(std::size_t k) const { return stage.deck->spawnedPigs.at(k).Get(); }
    Quorvel::PigController* PigAt(std::size_t k) const {
        return Pig(k)->GetComponent<Quorvel::PigController>();
    }
    // Tests call this mainly to keep the palette predictable: a pig whose color no block has would
    // add an entry after the block colors.
    void PaintPigs(Engine::Color color) const {
        for (std::size_t k = 0; k < stage.deck->spawnedPigs.size(); ++k)
            Pig(k)->GetComponentInChildren<Engine::MeshRenderer>(true)->SetColor(color);
    }

    /// A disabled match controller that only carries settings, as the editor scene has one.
    GameManager* AddMatchSettings() {
        // All values here differ from the record's defaults, so a setting that is not carried over
        // shows up at once. The 3.3 for holdingSpacing is there to lose against the holding row's
        // own sliders.
        Engine::Node* node = world.CreateNode("GameManager");
        auto* match = node->AddComponent<GameManager>();
        match->SetEnabled(false);
        match->maxTraces = 9;
        match->gridSize = 0.7f;
        match->slotSpacing = 2.1f;
        match->beltCornerRadius = 1.8f;
        match->trayStackSpacing = 0.25f;
        match->holdingSpacing = 3.3f;
        return match;
    }

    Quorvel::PlayerSetupManager* AddPlayerSetup() {
        // Linked to the hub only after it woke, so the hub has to look at the field when a save is
        // asked for. Once it is linked, the save button is held back until playersAreSetUp is
        // true.
        auto* setup = world.CreateNode("PlayerSetup")->AddComponent<Quorvel::PlayerSetupManager>();
        setup->blockContainer = blockNode;
        setup->deckContainer = stage.deckNode;
        hub->playerSetupManager = setup;
        return setup;
    }

    Quorvel::ColorMismatchWarning* AddMismatchWarning() {
        // The two buttons are children of the template, so the warning's copy brings its own pair.
        // WarningButton finds them by the names given here.
        auto* popup = warningTemplate->AddComponent<Quorvel::PlayerSetupWarningPopup>();
        popup->fixButton =
            Engine::World::CreateTemplateChild(*warningTemplate, "Fix")->AddComponent<Engine::Button>();
        popup->ignoreButton =
            Engine::World::CreateTemplateChild(*warningTemplate, "Ignore")->AddComponent<Engine::Button>();
        auto* warning = world.CreateNode("MismatchWarning")->AddComponent<Quorvel::ColorMismatchWarning>();
        warning->warningTemplate = warningTemplate.get();
        warning->popupParent = canvas;
        warning->blockContainer = blockNode;
        warning->deckContainer = stage.deckNode;
        hub->mismatchWarning = warning;
        return warning;
    }
    // Looks for the open warning among the canvas's children and passes over one that is already
    // being destroyed. Returns null when there is none; callers click the result directly, so they
    // must be sure a warning is open.
    Engine::Button* WarningButton(const std::string& name) const {
        for (Engine::Node* child : canvas->GetChildren())
            if (child->GetComponent<Quorvel::PlayerSetupWarningPopup>() && !child->IsDestroyPending())
                return child->Find(name)->GetComponent<Engine::Button>();
        return nullptr;
    }

    fs::path LevelFile(const std::string& name) const { return user.Levels() / (name + ".json"); }
    std::string ReadText(const fs::path& path) const {
        std::string text;
        // A file that cannot be read fails the test here but does not stop it, so callers still
        // check the level they get from the text.
        EXPECT_TRUE(Engine::ReadFile(path.string(), text)) << path;
        return text;
    }
    /// The saved level NAME.json, read back with the game's reader.
    std::unique_ptr<LevelData> ReadSaved(const std::string& name) const {
        return LevelData::CreateFromJson(ReadText(LevelFile(name)));
    }
    // Folders are left out, so a levels folder that was created but stayed empty does not count as
    // something written. A forgotten temporary file would.
    std::vector<fs::path> FilesBelowUserFolder() const {
        std::vector<fs::path> out;
        for (const auto& entry : fs::recursive_directory_iterator(user.Root()))
            if (!entry.is_directory()) out.push_back(entry.path());
        return out;
    }
    void Step(int frames = 1) { stage.Step(frames); }
};

// Reduces the rows to plain nested lists, which can be compared with a literal.
std::vector<std::vector<int>> Cells(const LevelData& level) {
    std::vector<std::vector<int>> out;
    for (const auto& row : level.layoutRows) out.push_back(row.cells);
    return out;
}

std::vector<std::vector<PigInfo>> Pigs(const LevelData& level) {
    std::vector<std::vector<PigInfo>> out;
    for (const auto& column : level.deck) out.push_back(column.pigs);
    return out;
}

}  // namespace

TEST(LevelEditorSave, TheLevelsFolderIsInTheUsersFolder) {
    Quorvel::Testing::TempUserFolder user;
    // Compared as paths rather than strings, so the kind of separator makes no difference.
    EXPECT_EQ(fs::path(LevelEditorManager::GetLevelsFolderPath()), user.Levels());
}

TEST(LevelEditorSave, A2x3RedBlueGridGivesThePaletteAndTheRows) {
    SaveScene scene;
    // Read row by row this is red, red, blue twice. Red is met first and becomes 1, blue becomes
    // 2.
    scene.PaintBlocks({RED, RED, BLUE, RED, RED, BLUE});
    // Block 3 opens the second row. Being inactive it is saved as 0, which turns that row into {0,
    // 1, 2}.
    scene.grid->spawnedBlocks[3]->SetActive(false);
    // Blue is already in the palette from the blocks, so the pigs add no third color.
    scene.PaintPigs(BLUE);
    scene.nameField->SetText("Grid");

    EXPECT_TRUE(scene.hub->SaveLevelToFile());
    const auto level = scene.ReadSaved("Grid");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelName, "Grid");
    EXPECT_EQ(level->palette, (std::vector<Engine::Color>{RED, BLUE}));
    EXPECT_EQ(Cells(*level), (std::vector<std::vector<int>>{{1, 1, 2}, {0, 1, 2}}));
    EXPECT_EQ(scene.stage.log.Texts(Engine::LogLevel::Info).back(),
              "Level saved to: " + scene.LevelFile("Grid").string());
    EXPECT_EQ(scene.messageText->text, "Saved level 'Grid'");
    EXPECT_TRUE(scene.messageNode->IsActiveSelf());
    // Written atomically: nothing but the level is left behind.
    EXPECT_EQ(scene.FilesBelowUserFolder(), std::vector<fs::path>{scene.LevelFile("Grid")});
}

TEST(LevelEditorSave, ARemovedBlockOrOneWithoutARendererIsAnEmptyCell) {
    SaveScene scene;
    scene.PaintPigs(RED);
    // Block 0 goes entirely, while block 1 only loses its renderer. Both keep their place in the
    // list, so the later blocks do not move up and the first row reads {0, 0, 1}.
    scene.world.Destroy(scene.grid->spawnedBlocks[0].Get());
    scene.world.FlushDestroyed();
    scene.world.Destroy(scene.BlockRenderer(1));
    scene.world.FlushDestroyed();
    const LevelData level = scene.hub->BuildLevelData("Holes");
    EXPECT_EQ(Cells(level), (std::vector<std::vector<int>>{{0, 0, 1}, {1, 1, 1}}));
}

// Calls the palette lookup directly with red and then a second color, which either reuses entry 1,
// adds entry 2 or is taken as transparent.
TEST(LevelEditorSave, PaletteColorsMatchWithinOneHundredthOnRedGreenAndBlue) {
    struct Case {
        const char* name;
        Engine::Color second;
        int code;
        std::size_t paletteSize;
    };
    // Red, green and blue are compared one by one: 0.995 against 1 is 0.005 off and matches, 0.98
    // is 0.02 off and gets an entry of its own. Alpha plays no part in matching, but below 0.1 the
    // color yields 0 and is not entered at all.
    const std::vector<Case> cases = {
        {"the same color", RED, 1, 1},
        {"red 0.005 lower", {0.995f, 0, 0, 1}, 1, 1},
        {"green and blue 0.009 higher", {1, 0.009f, 0.009f, 1}, 1, 1},
        {"alpha is not compared", {1, 0, 0, 0.5f}, 1, 1},
        {"red 0.02 lower", {0.98f, 0, 0, 1}, 2, 2},
        {"blue 0.02 higher", {1, 0, 0.02f, 1}, 2, 2},
        {"alpha just below 0.1 is transparent", {0, 1, 0, 0.099f}, 0, 1},
        {"alpha 0.1 is not", {0, 1, 0, 0.1f}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelData level;
        LevelEditorManager::PaletteIndexMap map;
        EXPECT_EQ(LevelEditorManager::GetPaletteIndex(RED, level, map), 1);
        EXPECT_EQ(LevelEditorManager::GetPaletteIndex(c.second, level, map), c.code);
        ASSERT_EQ(level.palette.size(), c.paletteSize);
        EXPECT_EQ(level.palette[0], RED);  // the color met first, as it was met
        if (c.paletteSize == 2) {
            EXPECT_EQ(level.palette[1], c.second);
        }
        // The map grows with the palette only, so a color that merely matched an entry leaves no
        // record of its own.
        EXPECT_EQ(map.size(), c.paletteSize);
    }
}

TEST(LevelEditorSave, NearColorsOnTheStageShareTheEntryMetFirst) {
    SaveScene scene;
    // nearRed is within 0.005 of pure red on each channel, while otherRed is 0.015 below nearRed
    // in red and so needs a second entry.
    const Engine::Color nearRed{0.995f, 0.004f, 0, 1};
    const Engine::Color otherRed{0.98f, 0, 0, 1};
    scene.PaintBlocks({nearRed, RED, otherRed, RED, nearRed, otherRed});
    scene.PaintPigs(RED);
    const LevelData level = scene.hub->BuildLevelData("Near");
    // The entry keeps nearRed exactly as it was met; the pure red met later does not replace it or
    // average with it.
    EXPECT_EQ(level.palette, (std::vector<Engine::Color>{nearRed, otherRed}));
    EXPECT_EQ(Cells(level), (std::vector<std::vector<int>>{{1, 1, 2}, {1, 1, 2}}));
}

TEST(LevelEditorSave, ABlockWithAlpha005IsSavedEmpty) {
    SaveScene scene;
    // The faint block comes first and has the same red, green and blue as the others. It still
    // must not enter the palette, or the blue saved there would be nearly transparent.
    scene.PaintBlocks({{0, 0, 1, 0.05f}, BLUE, BLUE, BLUE, BLUE, BLUE});
    scene.PaintPigs(BLUE);
    scene.nameField->SetText("Faint");
    ASSERT_TRUE(scene.hub->SaveLevelToFile());
    const auto level = scene.ReadSaved("Faint");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Cells(*level), (std::vector<std::vector<int>>{{0, 1, 1}, {1, 1, 1}}));
    EXPECT_EQ(level->palette, std::vector<Engine::Color>{BLUE});
}

TEST(LevelEditorSave, PigCountSliders3And2Deal4ActivePigsInChildOrder) {
    SaveScene scene;
    scene.stage.SetCounts({3, 2});
    scene.Step();  // the sixth pig goes at the end of the frame
    ASSERT_EQ(scene.stage.deck->spawnedPigs.size(), 5u);
    scene.PaintPigs(RED);
    // Ammo 10 to 14 serves as a name tag, showing which pig ended up where.
    for (std::size_t k = 0; k < 5; ++k) scene.PigAt(k)->ammo = static_cast<int>(10 + k);
    scene.Pig(1)->SetActive(false);
    scene.nameField->SetText("Deck");
    ASSERT_TRUE(scene.hub->SaveLevelToFile());
    const auto level = scene.ReadSaved("Deck");
    ASSERT_NE(level, nullptr);
    // With pig 1 hidden, the active pigs 10, 12, 13 and 14 are dealt in child order by the slider
    // counts: the first three fill column 0, and only 14 is left for column 1.
    EXPECT_EQ(Pigs(*level), (std::vector<std::vector<PigInfo>>{{{1, 10}, {1, 12}, {1, 13}}, {{1, 14}}}));
    // Deck pitch: the holding gap 0.7 plus the pig width 0.9.
    EXPECT_FLOAT_EQ(level->deckColSpacing, 1.6f);
    EXPECT_FLOAT_EQ(level->deckRowSpacing, 1.6f);
}

TEST(LevelEditorSave, APigRecoloredToAColorNoBlockHasComesAfterTheBlockColors) {
    SaveScene scene;
    scene.PaintBlocks({RED, BLUE, RED, BLUE, RED, BLUE});
    scene.PaintPigs(BLUE);
    // Green is on no block, so it becomes 3, behind both block colors. Pig 1 turns red, which is
    // already entry 1.
    scene.Pig(4)->GetComponentInChildren<Engine::MeshRenderer>()->SetColor(GREEN);
    scene.Pig(1)->GetComponentInChildren<Engine::MeshRenderer>()->SetColor(RED);
    const LevelData level = scene.hub->BuildLevelData("Recolored");
    EXPECT_EQ(level.palette, (std::vector<Engine::Color>{RED, BLUE, GREEN}));
    // The ammo is 0 throughout because nothing in this test has set the pigs up.
    EXPECT_EQ(Pigs(level),
              (std::vector<std::vector<PigInfo>>{{{2, 0}, {1, 0}, {2, 0}}, {{2, 0}, {3, 0}, {2, 0}}}));
}

TEST(LevelEditorSave, MatchSettingsComeFromTheSettingsOnlyMatchControllerWhenThereIsOne) {
    struct Case {
        const char* name;
        bool withMatch;
        bool withGrid;
        int maxTraces;
        float gridSize, blockScale, slotSpacing, beltCornerRadius, trayStackSpacing;
    };
    // The grid's share shows in the second case: 0.6 times its block scale of 1.5 gives a grid
    // size of 0.9, in place of the controller's 0.7. Without a controller the defaults 0.6 and 1.0
    // stay, although the grid is scaled. Without a grid the controller's 0.7 is used.
    const std::vector<Case> cases = {
        {"no match controller: the record's defaults", false, true, 5, 0.6f, 1.0f, 1.4f, 1.5f, 0.15f},
        {"match controller and grid: size from the grid", true, true, 9, 0.6f * 1.5f, 1.5f, 2.1f, 1.8f,
         0.25f},
        {"match controller without grid", true, false, 9, 0.7f, 1.0f, 2.1f, 1.8f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveScene scene;
        scene.PaintPigs(RED);
        if (c.withMatch) {
            // The controller is disabled, yet it must still be the shared instance. In the case
            // without one, the check below makes sure that none is left over from an earlier case.
            const GameManager* match = scene.AddMatchSettings();
            ASSERT_EQ(GameManager::Instance.Get(), match);
        } else {
            ASSERT_EQ(GameManager::Instance.Get(), nullptr);
        }
        if (!c.withGrid) scene.hub->blockContainerEdit = nullptr;
        scene.colorizer->canColorize = true;
        scene.colorizer->maxColors = 7;
        scene.colorizer->overlayOffset = {0.25f, -0.5f};
        scene.colorizer->overlayScale = {2.0f, 0.75f};
        scene.nameField->SetText("Settings");
        ASSERT_TRUE(scene.hub->SaveLevelToFile());
        const auto level = scene.ReadSaved("Settings");
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->maxTraces, c.maxTraces);
        EXPECT_FLOAT_EQ(level->gridSize, c.gridSize);
        EXPECT_FLOAT_EQ(level->blockScale, c.blockScale);
        EXPECT_FLOAT_EQ(level->slotSpacing, c.slotSpacing);
        EXPECT_FLOAT_EQ(level->beltCornerRadius, c.beltCornerRadius);
        EXPECT_FLOAT_EQ(level->trayStackSpacing, c.trayStackSpacing);
        // The blocks are still on the stage in the case without a grid, but the hub reads them
        // through its reference, so no rows are saved.
        EXPECT_EQ(level->Rows(), c.withGrid ? 2 : 0);
        // The holding row's own sliders win over the match controller's spacing.
        EXPECT_EQ(level->holdingCount, 3);
        // Pig width 0.9 plus gap 0.7 makes 1.6, and not the 3.3 set on the match controller.
        EXPECT_FLOAT_EQ(level->holdingSpacing, 0.9f + 0.7f);
        EXPECT_TRUE(level->canColorize);
        EXPECT_EQ(level->maxColors, 7);
        EXPECT_EQ(level->overlayOffset, (Engine::Vector2{0.25f, -0.5f}));
        EXPECT_EQ(level->overlayScale, (Engine::Vector2{2.0f, 0.75f}));
    }
}

TEST(LevelEditorSave, WithoutStageComponentsTheRecordKeepsItsDefaults) {
    SaveScene scene;
    scene.hub->blockContainerEdit = nullptr;
    scene.hub->holdingContainerEdit = nullptr;
    scene.hub->blockColorizer = nullptr;
    // The deck is removed from the stage itself, and the frame that follows completes its
    // destruction before the level is built.
    scene.world.Destroy(scene.stage.deckNode);
    scene.Step();
    const LevelData level = scene.hub->BuildLevelData("Bare");
    // Compared with a fresh record instead of literal numbers, so this test stays right when a
    // default changes.
    const LevelData defaults;
    EXPECT_EQ(level.Rows(), 0);
    EXPECT_TRUE(level.deck.empty());
    EXPECT_TRUE(level.palette.empty());
    EXPECT_EQ(level.holdingCount, defaults.holdingCount);
    EXPECT_EQ(level.holdingSpacing, defaults.holdingSpacing);
    EXPECT_EQ(level.deckColSpacing, defaults.deckColSpacing);
    EXPECT_EQ(level.maxColors, defaults.maxColors);
}

TEST(LevelEditorSave, SavingTwiceWarnsOnScreenAndInTheLogThenReplacesTheFile) {
    SaveScene scene;
    scene.PaintPigs(RED);
    scene.saveButton->Click();  // an empty name field saves as NewLevel
    ASSERT_TRUE(fs::exists(scene.LevelFile("NewLevel")));
    EXPECT_EQ(scene.stage.log.Count("already exists"), 0);
    EXPECT_EQ(scene.messageText->text, "Saved level 'NewLevel'");

    // New colors make the second file different from the first. The palette {BLUE, RED} below can
    // only come from the second save, with red now supplied by the pigs alone.
    scene.PaintBlocks({BLUE, BLUE, BLUE, BLUE, BLUE, BLUE});
    scene.saveButton->Click();
    // Told once it is done, in the past tense, as one message.
    const std::vector<std::string> warnings = scene.stage.log.Texts(Engine::LogLevel::Warning);
    EXPECT_EQ(warnings, std::vector<std::string>{"Level 'NewLevel' already existed and was overwritten"});
    EXPECT_EQ(scene.messageText->text, "Saved level 'NewLevel' over the level of that name");
    // Nothing may be announced ahead of the write, since a save that failed afterwards would have
    // made it untrue.
    EXPECT_EQ(scene.stage.log.Count("will be overwritten"), 0);
    const auto level = scene.ReadSaved("NewLevel");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->palette, (std::vector<Engine::Color>{BLUE, RED}));
    // The second save replaces the file and leaves neither a backup nor a temporary one beside it.
    EXPECT_EQ(scene.FilesBelowUserFolder().size(), 1u);
}

TEST(LevelEditorSave, LevelNamesMustBeSafePortableFileNames) {
    struct Case {
        std::string name;
        const char* reason;  ///< empty: valid
    };
    // Device names match in any case and up to the first dot, so "LPT3.tar.gz" is refused while
    // "x.con" passes. Numbered devices run from 1 to 9, which lets COM0 and LPT10 through. The
    // name with a zero byte needs its length of 8 spelled out: as a plain literal it would end at
    // "nul" and be refused for another reason.
    const std::vector<Case> cases = {
        {"Level 1", ""},
        {"E2eLevel", ""},
        {"my.level", ""},
        {"Ünïcödé 心", ""},
        {"CONSOLE", ""},
        {"COM0", ""},
        {"LPT10", ""},
        {"x.con", ""},
        {std::string(64, 'a'), ""},
        {"", "empty"},
        {".", "not file names"},
        {"..", "not file names"},
        {"../evil", "'/' or '\\'"},
        {"a/b", "'/' or '\\'"},
        {"a\\b", "'/' or '\\'"},
        {"/abs", "'/' or '\\'"},
        {".hidden", "start with a dot"},
        {"tab\there", "control"},
        {"bell\x07", "control"},
        {"del\x7F", "control"},
        {std::string("nul\0byte", 8), "control"},
        {"CON", "\"CON\" is a reserved device name"},
        {"con", "\"con\" is a reserved device name"},
        {"Prn", "reserved device name"},
        {"aux", "reserved device name"},
        {"NUL", "reserved device name"},
        {"com1", "reserved device name"},
        {"COM9", "reserved device name"},
        {"lpt1", "reserved device name"},
        {"LPT9", "reserved device name"},
        {"con.json", "\"con\" is a reserved device name"},
        {"LPT3.tar.gz", "reserved device name"},
        {std::string(65, 'a'), "longer than 64 characters"},
        // No portable file name: refused though this system could write some of them.
        {"   ", "the name is blank"},
        {" ", "the name is blank"},
        {"level.", "end with a dot or a space"},
        {"level ", "end with a dot or a space"},
        {"a:b", "any of : * ? \" < > |"},
        {"a*b", "any of"},
        {"a?b", "any of"},
        {"a\"b", "any of"},
        {"a<b>", "any of"},
        {"a|b", "any of"},
        {"CONIN$", "\"CONIN$\" is a reserved device name"},
        {"conout$", "reserved device name"},
        {"CLOCK$", "reserved device name"},
        {"caf\xe9", "not UTF-8"},
        {"bad\xFF", "not UTF-8"},
        {"\xC0\xAF", "not UTF-8"},
        {" leading", ""},
        {"a.b c", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("name \"" + c.name + "\"");
        // Starts with a leftover text to show that a valid name clears the reason.
        std::string reason = "stale";
        const bool valid = LevelEditorManager::IsValidLevelName(c.name, reason);
        EXPECT_EQ(valid, std::string(c.reason).empty());
        if (valid) {
            EXPECT_TRUE(reason.empty());
        } else {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
    }
    // The length counts characters (UTF-8 code points), not bytes: 64 two-byte letters are fine.
    std::string wide;
    // 64 letters of two bytes make 128 bytes and pass; the "e" added below is the 65th character
    // and is refused.
    for (int i = 0; i < 64; ++i) wide += "\xC3\xA9";
    std::string reason;
    EXPECT_TRUE(LevelEditorManager::IsValidLevelName(wide, reason)) << reason;
    EXPECT_FALSE(LevelEditorManager::IsValidLevelName(wide + "e", reason));
    // The bytes count too: the longest file a save writes, NAME.json.tmp, must fit in a file name.
    EXPECT_EQ(LevelEditorManager::MAX_LEVEL_NAME_BYTES + std::string(".json.tmp").size(), 255u);
    // Only the byte limit can decide here, as none of these names has more than 64 characters. At
    // four bytes a letter, 61 letters take 244 bytes and fit, while 62 take 248 and do not.
    for (int letters = 60; letters <= 64; ++letters) {
        std::string four;
        for (int i = 0; i < letters; ++i) four += "\xF0\x9F\x90\xB7";  // a pig face, four bytes
        SCOPED_TRACE(letters);
        const bool fits = four.size() <= LevelEditorManager::MAX_LEVEL_NAME_BYTES;
        EXPECT_EQ(LevelEditorManager::IsValidLevelName(four, reason), fits) << reason;
        if (!fits) EXPECT_NE(reason.find("bytes"), std::string::npos) << reason;
    }
}

// What the check lets through can be written: the longest name, in four-byte letters, saves.
TEST(LevelEditorSave, TheLongestNameInBytesIsWritten) {
    SaveScene scene;
    scene.PaintPigs(RED);
    std::string name;
    while (name.size() + 4 <= LevelEditorManager::MAX_LEVEL_NAME_BYTES) name += "\xF0\x9F\x90\xB7";
    scene.nameField->SetText(name);
    scene.saveButton->Click();
    EXPECT_TRUE(fs::exists(scene.LevelFile(name))) << scene.messageText->text;
    // The 62nd letter makes 248 bytes. The name is refused before any writing, and the message
    // speaks of bytes because the count of characters is still within 64.
    name += "\xF0\x9F\x90\xB7";
    scene.nameField->SetText(name);
    scene.saveButton->Click();
    EXPECT_FALSE(fs::exists(scene.LevelFile(name)));
    EXPECT_NE(scene.messageText->text.find("bytes"), std::string::npos) << scene.messageText->text;
}

TEST(LevelEditorSave, ABadNameWritesNothingAndSaysWhy) {
    // One name for each kind of refusal: a path separator, a device name and a leading dot.
    for (const std::string name : {"../evil", "con", ".secret"}) {
        SCOPED_TRACE(name);
        SaveScene scene;
        scene.PaintPigs(RED);
        scene.nameField->SetText(name);
        // Saves by the direct call and then by the button. Both have to be refused with the same
        // text, hence the two equal errors below.
        EXPECT_FALSE(scene.hub->SaveLevelToFile());
        scene.saveButton->Click();
        EXPECT_TRUE(scene.FilesBelowUserFolder().empty());
        // Where "../evil" would end up if it were simply appended to the levels folder.
        EXPECT_FALSE(fs::exists(scene.user.Root() / "Quorvel" / "Resources" / "evil.json"));
        const std::vector<std::string> errors = scene.stage.log.Texts(Engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 2u);
        // rfind with position 0 matches only at the start, so this is a "begins with" check.
        EXPECT_EQ(errors[0].rfind("Level '" + name + "' not saved: ", 0), 0u) << errors[0];
        EXPECT_EQ(errors[1], errors[0]);
        EXPECT_EQ(scene.messageText->text, errors[0]);
        EXPECT_TRUE(scene.messageNode->IsActiveSelf());
    }
}

TEST(LevelEditorSave, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
    SaveScene scene;
    scene.PaintPigs(RED);
    // A regular file where the levels folder's parent should be.
    std::ofstream(scene.user.Root() / "Quorvel") << "in the way";
    scene.nameField->SetText("Blocked");
    EXPECT_FALSE(scene.hub->SaveLevelToFile());
    const std::vector<std::string> errors = scene.stage.log.Texts(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    const std::string prefix =
        "Level 'Blocked' not saved: could not create the folder " + scene.user.Levels().string() + ": ";
    EXPECT_EQ(errors[0].rfind(prefix, 0), 0u) << errors[0];
    // The system's own wording differs between platforms, so the test only asks that some text
    // follows the prefix.
    EXPECT_GT(errors[0].size(), prefix.size() + 1) << "the reason follows";
    EXPECT_EQ(scene.messageText->text, errors[0]);
    // The file in the way is neither replaced nor changed by the attempt.
    EXPECT_EQ(scene.ReadText(scene.user.Root() / "Quorvel"), "in the way");
    EXPECT_EQ(scene.stage.log.Count("Level saved to: "), 0);
}

TEST(LevelEditorSave, AFailedWriteKeepsTheOldFile) {
    SaveScene scene;
    scene.PaintPigs(RED);
    fs::create_directories(scene.user.Levels());
    std::ofstream(scene.LevelFile("Keep")) << "the old level";
    // The temporary file's place is taken by a folder that is not empty.
    fs::create_directories(scene.user.Levels() / "Keep.json.tmp" / "inside");
    scene.nameField->SetText("Keep");
    scene.saveButton->Click();
    EXPECT_EQ(scene.ReadText(scene.LevelFile("Keep")), "the old level");
    const std::vector<std::string> errors = scene.stage.log.Texts(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The reason names the file at fault, the temporary one.
    const std::string prefix = "Level 'Keep' not saved: could not write " + scene.LevelFile("Keep").string() +
                               ": cannot write its temporary file " + scene.LevelFile("Keep").string() +
                               ".tmp: ";
    EXPECT_EQ(errors[0].rfind(prefix, 0), 0u) << errors[0];
    EXPECT_GT(errors[0].size(), prefix.size() + 1) << "the reason follows";
    EXPECT_EQ(scene.messageText->text, errors[0]);
    EXPECT_EQ(scene.stage.log.Count("Level saved to: "), 0);
}

TEST(LevelEditorSave, WithoutAUserFolderNothingIsWritten) {
    SaveScene scene;
    Engine::Resources::SetUserFolder("");
    scene.nameField->SetText("Nowhere");
    EXPECT_FALSE(scene.hub->SaveLevelToFile());
    // Points back at the scene's own folder before the checks; the fixture restores the user's
    // previous folder when it goes.
    Engine::Resources::SetUserFolder(scene.user.Root().string());
    EXPECT_EQ(scene.stage.log.Count("there is no user folder"), 1);
    // A path built without a user folder would be relative and land in the working directory, so
    // that is where the test looks.
    EXPECT_FALSE(fs::exists("Quorvel/Resources/Levels/Nowhere.json"));
}

TEST(LevelEditorSave, SavingWaitsUntilThePigsAreSetUp) {
    SaveScene scene;
    Quorvel::PlayerSetupManager* setup = scene.AddPlayerSetup();
    scene.PaintPigs(RED);
    // Gives the new setup component its first frame. The log is cleared afterwards, so that the
    // silent refusal below can be checked.
    scene.Step();
    scene.stage.log.Clear();
    EXPECT_FALSE(scene.setupPopup->IsActiveSelf());  // hidden when the hub woke

    scene.saveButton->Click();
    // The click shows the popup instead of saving, and writes nothing to the log either.
    EXPECT_TRUE(scene.setupPopup->IsActiveSelf());
    EXPECT_TRUE(scene.FilesBelowUserFolder().empty());
    EXPECT_TRUE(scene.stage.log.Entries().empty());
    // The popup hides by itself: it is still up after about 1.9 seconds and gone after about 2.1.
    // The margins on both sides absorb the rounding to whole frames.
    scene.Step(static_cast<int>(1.9f / QuorvelTest::EditorStage::DT));
    EXPECT_TRUE(scene.setupPopup->IsActiveSelf());
    scene.Step(static_cast<int>(0.2f / QuorvelTest::EditorStage::DT));
    EXPECT_FALSE(scene.setupPopup->IsActiveSelf());

    // Sets only the flag, without running a setup. The next click then saves at once and leaves
    // the popup hidden.
    setup->playersAreSetUp = true;
    scene.saveButton->Click();
    EXPECT_TRUE(fs::exists(scene.LevelFile("NewLevel")));
    EXPECT_FALSE(scene.setupPopup->IsActiveSelf());
}

TEST(LevelEditorSave, MismatchedColorsAskFirstAndIgnoreSavesTheStageAsItIs) {
    SaveScene scene;
    scene.AddMismatchWarning();
    scene.PaintPigs(RED);  // six red blocks, pigs with no ammo
    scene.nameField->SetText("Ignored");
    scene.saveButton->Click();
    EXPECT_FALSE(fs::exists(scene.LevelFile("Ignored")));
    // Has to hold before the next line, because WarningButton returns null when no warning is
    // open.
    ASSERT_TRUE(scene.hub->mismatchWarning->IsOpen());
    // The save happens inside this click; no frame is stepped before the file is read.
    scene.WarningButton("Ignore")->Click();
    const auto level = scene.ReadSaved("Ignored");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Pigs(*level),
              (std::vector<std::vector<PigInfo>>{{{1, 0}, {1, 0}, {1, 0}}, {{1, 0}, {1, 0}, {1, 0}}}));
    EXPECT_EQ(scene.messageText->text, "Saved level 'Ignored'");
}

TEST(LevelEditorSave, MismatchedColorsFixSetsThePigsUpThenSaves) {
    SaveScene scene;
    Quorvel::PlayerSetupManager* setup = scene.AddPlayerSetup();
    // Marks the pigs as set up, so that only the color mismatch can hold the save back.
    setup->playersAreSetUp = true;
    scene.AddMismatchWarning();
    // Four red and two blue blocks against green pigs: no pig color fits any block.
    scene.PaintBlocks({RED, RED, BLUE, RED, RED, BLUE});
    scene.PaintPigs(GREEN);
    scene.nameField->SetText("Fixed");
    scene.saveButton->Click();
    EXPECT_FALSE(fs::exists(scene.LevelFile("Fixed")));
    scene.WarningButton("Fix")->Click();
    const auto level = scene.ReadSaved("Fixed");
    ASSERT_NE(level, nullptr);
    // The setup gave every pig a block color and split each color's blocks over its pigs as ammo.
    EXPECT_EQ(level->palette, (std::vector<Engine::Color>{RED, BLUE}));
    // Indexed by palette code, so entry 0 stays unused. The assertion in the loop keeps any other
    // code from reaching past the array.
    int ammo[3] = {0, 0, 0};
    for (const auto& column : level->deck)
        for (const PigInfo& pig : column.pigs) {
            ASSERT_TRUE(pig.c == 1 || pig.c == 2) << pig.c;
            ammo[pig.c] += pig.a;
        }
    // Only the totals are fixed, one bullet per block: four for red and two for blue. How they are
    // split among the pigs is left open.
    EXPECT_EQ(ammo[1], 4);
    EXPECT_EQ(ammo[2], 2);
}

TEST(LevelEditorSave, ColorsThatAddUpSaveAtOnceAndABadNameNeverAsks) {
    SaveScene scene;
    scene.AddMismatchWarning();
    scene.PaintPigs(RED);
    for (std::size_t k = 0; k < 6; ++k) scene.PigAt(k)->ammo = 1;  // six red bullets for six red blocks
    scene.nameField->SetText("Even");
    scene.saveButton->Click();
    EXPECT_TRUE(fs::exists(scene.LevelFile("Even")));
    EXPECT_FALSE(scene.hub->mismatchWarning->IsOpen());

    // The pigs now hold 10 red bullets for six red blocks, which would normally bring up the
    // warning. The name is checked first, so the user is not asked about a save that cannot
    // happen.
    scene.PigAt(0)->ammo = 5;
    scene.nameField->SetText("a/b");
    scene.saveButton->Click();
    EXPECT_FALSE(scene.hub->mismatchWarning->IsOpen());
    EXPECT_EQ(scene.stage.log.Count("Level 'a/b' not saved"), 1);
}

TEST(LevelEditorSave, ColorsADeficiencyConfusesAreNamedWithTheSavedMessageAndTheLevelIsSaved) {
    // A sea green and a magenta: far apart to normal eyes, alike with deuteranopia.
    const Engine::Color green{0.3f, 0.7f, 0.5f, 1.0f}, magenta{0.95f, 0.1f, 0.5f, 1.0f};
    struct Case {
        std::vector<Engine::Color> cells;
        std::string message;
    };
    // The message names colors without their alpha, hence the cut to the first seven characters.
    const std::string pairLine = "Colors " + Engine::Color::ToHexRGBA(green).substr(0, 7) + " and " +
                                 Engine::Color::ToHexRGBA(magenta).substr(0, 7) +
                                 " look alike with deuteranopia";
    // The second case is the counterpart: red and blue stay distinguishable, so the message has no
    // second line.
    const Case cases[] = {
        {{green, green, magenta, green, magenta, magenta}, "Saved level 'Alike'\n" + pairLine},
        {{RED, RED, BLUE, RED, RED, BLUE}, "Saved level 'Alike'"},
    };
    for (const Case& c : cases) {
        SaveScene scene;
        scene.PaintBlocks(c.cells);
        // The pigs take the first cell's color and so add nothing to the palette; only the two
        // block colors can be compared.
        scene.PaintPigs(c.cells[0]);
        scene.nameField->SetText("Alike");
        // The remark about similar colors is advice only: the save succeeds and the file can be
        // read back in both cases.
        EXPECT_TRUE(scene.hub->SaveLevelToFile());
        EXPECT_NE(scene.ReadSaved("Alike"), nullptr);
        EXPECT_EQ(scene.messageText->text, c.message);
    }
}
