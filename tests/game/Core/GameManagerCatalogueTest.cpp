// The level catalogue built from the packaged level files, and the start-up sequence.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "Core/NaturalCompare.h"
#include "UI/MainMenu.h"
#include "engine/Resources.h"
#include "engine/TempFolder.h"
#include "game/Core/MatchFixture.h"

namespace QuorvelTest {
namespace {

using Engine::LogLevel;
using Quorvel::GameManager;

// Writes small level files into a temporary data folder, lets GameManager turn them into its
// `levels` list and checks the names, their order, the log lines and the saved level name. Files
// have to be in place before the load, which a test starts either by calling a loading method
// directly or through RunStartUp, which also picks and builds a level. LevelText supplies a 2 x 1
// level with a single pink block; the name goes into the JSON unescaped, so it must hold no quote
// or backslash. maxTraces doubles as a mark that shows which of two files was used.
std::string LevelText(const std::string& levelName, int maxTraces = 5) {
    return R"({ "level": { "levelName": ")" + levelName + R"(", "gridWidth": 2, "gridHeight": 1,
        "maxTraces": )" +
           std::to_string(maxTraces) + R"(, "gridSize": 1,
        "blocks": [ { "x": 0, "y": 0, "color": "pink" } ],
        "pigs": [ { "slot": 0, "color": "pink", "ammo": 1 } ] } })";
}

class GameManagerCatalogue : public MatchTest {
protected:
    // The old folder is read in the initialiser list, before the body replaces it. `folder` is
    // declared first among the members and so exists by the time its root is needed.
    GameManagerCatalogue() : previousDataFolder(Engine::Resources::GetDataFolder()) {
        Engine::Resources::SetDataFolder(folder.Root().string());
    }
    // The data folder is a setting of the whole process, so it would leak into later tests. The
    // destructor body runs before `folder` is destroyed, so Resources does not point at a folder
    // that is already gone.
    ~GameManagerCatalogue() override { Engine::Resources::SetDataFolder(previousDataFolder); }

    void AddFile(const std::string& fileName, const std::string& text) {
        folder.Write("Quorvel/Resources/Levels/" + fileName, text);
    }

    /// The catalogue names in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& level : gm->levels) names.push_back(level.levelName);
        return names;
    }

    /// Lets the match controller run its start-up in the next frame.
    void RunStartUp() {
        gm->SetEnabled(true);
        world.Step(DT);
    }

    EngineTest::TempFolder folder;
    std::string previousDataFolder;
};

// Digits compare as numbers, so Level2 comes before Level10. Case counts as well: "level3" goes
// last although 3 is less than 10, because a capital L sorts before a small one.
TEST_F(GameManagerCatalogue, SortsInNaturalOrderAndListsTheOrderInTheLog) {
    for (const char* name : {"Level10", "level3", "Level2", "Level1"}) {
        AddFile(std::string(name) + ".json", LevelText(name));
    }
    gm->LoadLevelsFromResources();

    EXPECT_EQ(Names(), (std::vector<std::string>{"Level1", "Level2", "Level10", "level3"}));
    const std::vector<std::string> info = log.Texts(LogLevel::Info);
    const std::vector<std::string> expectedTail = {"[GameManager] Levels sorted in order:", "  [0] Level1",
                                                   "  [1] Level2", "  [2] Level10", "  [3] level3"};
    // Guards the iterator arithmetic below, which would step before the beginning of a shorter
    // log.
    ASSERT_GE(info.size(), expectedTail.size());
    EXPECT_EQ(std::vector<std::string>(info.end() - expectedTail.size(), info.end()), expectedTail);
    EXPECT_EQ(info.front(), "[GameManager] Loading JSON levels from Resources...");
    EXPECT_TRUE(log.Contains("[GameManager] Found 4 level files in Resources/Levels."));
    EXPECT_TRUE(log.Contains("[GameManager] Loaded level: Level10 from Resources"));
}

// The user's three new names are sorted among themselves and appended after Level10. Level2 is a
// replacement, so it keeps index 1 and is not counted in userLevelCount: four user files give a
// count of 3.
TEST_F(GameManagerCatalogue, TheUsersOwnLevelsComeAfterThePackagedOnesAndAReplacementKeepsItsPlace) {
    for (const char* name : {"Level2", "Level1", "Level10"}) AddFile(std::string(name) + ".json", LevelText(name));
    EngineTest::TempFolder user;
    const std::string previousUser = Engine::Resources::GetUserFolder();
    Engine::Resources::SetUserFolder(user.Root().string());
    // "Apple" and "Heart Test" would sort among the packaged levels by name; "Level2" replaces one.
    for (const char* name : {"Heart Test", "Apple", "Level2", "Level 11b"})
        user.Write(std::string("Quorvel/Resources/Levels/") + name + ".json", LevelText(name, 9));
    gm->LoadLevelsFromResources();
    // Put back straight after the load, before any check, since this setting too outlasts the test
    // and the fixture only restores the data folder.
    Engine::Resources::SetUserFolder(previousUser);

    EXPECT_EQ(Names(), (std::vector<std::string>{"Level1", "Level2", "Level10", "Apple", "Heart Test", "Level 11b"}));
    EXPECT_EQ(gm->userLevelCount, 3);
    EXPECT_EQ(gm->levels[1].maxTraces, 9) << "the user's Level2 stands in the packaged one's place";
}

// The file name is also what start-up saves as the current level, so "Something Else" must not
// turn up in either place.
TEST_F(GameManagerCatalogue, FileNameReplacesTheLevelNameOfTheText) {
    AddFile("Meadow.json", LevelText("Something Else"));
    RunStartUp();

    EXPECT_EQ(Names(), std::vector<std::string>{"Meadow"});
    EXPECT_EQ(Engine::Prefs::GetString("CurrentLevelName"), "Meadow");
}

// Broken is cut off in the middle of the JSON, while NoLevel is valid JSON without a "level"
// object; both count as parse failures. Good2 shows that a bad file does not end the load.
TEST_F(GameManagerCatalogue, UnreadableFilesAreLeftOutWithOneErrorEach) {
    AddFile("Good1.json", LevelText("Good1"));
    AddFile("Broken.json", "{ \"level\": { \"gridWidth\": ");
    AddFile("NoLevel.json", "{ \"other\": {} }");
    AddFile("Good2.json", LevelText("Good2"));
    gm->LoadLevelsFromResources();

    EXPECT_EQ(Names(), (std::vector<std::string>{"Good1", "Good2"}));
    EXPECT_EQ(log.Count("[GameManager] Failed to parse JSON from Broken"), 1);
    EXPECT_EQ(log.Count("[GameManager] Failed to parse JSON from NoLevel"), 1);
    EXPECT_FALSE(log.Contains("[GameManager] Failed to parse JSON from Good"));
}

// The stray files hold valid level text, so nothing but the ending of their names keeps them out.
// ".json" in the middle of a name, as in "L2.json.tmp", is not enough, and strays are not counted
// as found either.
TEST_F(GameManagerCatalogue, OnlyJsonFilesAreRead) {
    AddFile("L1.json", LevelText("L1"));
    // What an interrupted save, an editor or a backup leaves beside the levels.
    for (const char* stray : {"L2.json.tmp", "B.json~", "B.json.bak", "notes.txt", "README"})
        AddFile(stray, LevelText(stray));
    gm->LoadLevelsFromResources();

    EXPECT_EQ(Names(), std::vector<std::string>{"L1"});
    EXPECT_TRUE(log.Contains("[GameManager] Found 1 level files in Resources/Levels."));
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(GameManagerCatalogue, FilesThatExistButCannotBeReadGetOneErrorLineEachNamingThem) {
    namespace fs = std::filesystem;
    // Comes first because it also creates the Levels folder that the links and the pipe are put
    // into.
    AddFile("Good.json", LevelText("Good"));
    const fs::path levels = folder.Root() / "Quorvel/Resources/Levels";
    // The first link points at a file that does not exist, the second at itself, so neither can be
    // resolved.
    fs::create_symlink(levels / "Missing.json", levels / "Dangling.json");
    fs::create_symlink(levels / "Loop.json", levels / "Loop.json");
    // Opening a pipe for reading normally waits for a writer, and none ever comes: a loader that
    // simply opened it would hang here.
    ASSERT_EQ(::mkfifo((levels / "Pipe.json").c_str(), 0600), 0);
    // A regular file past the size limit of whole-file reads (sparse: no disk space used).
    {
        AddFile("Huge.json", "");
        // One byte past 64 MiB. truncate needs an existing file, hence the empty one written just
        // before.
        ASSERT_EQ(::truncate((levels / "Huge.json").c_str(), 64 * 1024 * 1024 + 1), 0);
    }
    gm->LoadLevelsFromResources();

    EXPECT_EQ(Names(), std::vector<std::string>{"Good"});
    const std::vector<std::string> errors = log.Texts(LogLevel::Error);
    EXPECT_EQ(errors.size(), 4u) << ::testing::PrintToString(errors);
    for (const char* name : {"Dangling", "Loop", "Pipe", "Huge"}) {
        SCOPED_TRACE(name);
        const std::string start = std::string("[GameManager] Failed to load level ") + name + ": ";
        int lines = 0;
        // rfind with position 0 matches only at the beginning of the line, so this counts the
        // lines that start with the message for this name.
        for (const std::string& error : errors)
            if (error.rfind(start, 0) == 0) {
                ++lines;
                EXPECT_NE(error.find((levels / (std::string(name) + ".json")).string()), std::string::npos)
                    << error;
            }
        EXPECT_EQ(lines, 1);
    }
    // Files are counted before they are read: Good and the four unreadable ones make 5.
    EXPECT_TRUE(log.Contains("[GameManager] Found 5 level files in Resources/Levels."));
}

// The level name comes from the file name without its folder, so both files are called "Same".
// Easy sorts before Hard, so its maxTraces of 3 stays, and the second file gets no "Loaded level"
// line.
TEST_F(GameManagerCatalogue, TwoFilesGivingOneLevelNameGiveOneLevelAndAWarningNamingBoth) {
    AddFile("Easy/Same.json", LevelText("Same", 3));
    AddFile("Hard/Same.json", LevelText("Same", 4));
    AddFile("Other.json", LevelText("Other"));
    gm->LoadLevelsFromResources();

    EXPECT_EQ(Names(), (std::vector<std::string>{"Other", "Same"}));
    EXPECT_EQ(gm->levels[1].maxTraces, 3);  // the first in path order is kept
    const std::vector<std::string> warnings = log.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("[GameManager] ", 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find(folder.Path("Quorvel/Resources/Levels/Easy/Same.json")), std::string::npos);
    EXPECT_NE(warnings[0].find(folder.Path("Quorvel/Resources/Levels/Hard/Same.json")), std::string::npos);
    EXPECT_EQ(log.Count("[GameManager] Loaded level: Same from Resources"), 1);
}

// LoadAllJsonLevels starts from an empty list; otherwise "Preset" would stay in front of the
// loaded level.
TEST_F(GameManagerCatalogue, RebuildingEmptiesWhatTheSceneGave) {
    gm->levels.push_back(MakeLevel("Preset", {{1}}));
    AddFile("Only.json", LevelText("Only"));
    gm->LoadAllJsonLevels();

    EXPECT_EQ(Names(), std::vector<std::string>{"Only"});
}

// The index refers to the sorted list Level1, Level2, Level3, Level10, so "Level10" expects 3. A
// name that is not in the list, such as "Level7" or the differently cased "level3", falls back to
// 0.
struct SavedLevelCase {
    const char* saved;
    int expectedIndex;
};

// Adds a test parameter to the existing fixture; each TEST_P on it runs once for every value
// listed in the INSTANTIATE call.
class GameManagerStartUpChoice : public GameManagerCatalogue,
                                 public ::testing::WithParamInterface<SavedLevelCase> {};

TEST_P(GameManagerStartUpChoice, BuildsTheSavedLevelOrTheFirst) {
    for (const char* name : {"Level10", "Level3", "Level2", "Level1"}) {
        AddFile(std::string(name) + ".json", LevelText(name, 4));
    }
    Engine::Prefs::SetString("CurrentLevelName", GetParam().saved);
    RunStartUp();

    const int index = GetParam().expectedIndex;
    EXPECT_EQ(gm->currentLevelIndex, index);
    ASSERT_EQ(gm->levels.size(), 4u);
    const std::string name = gm->levels[index].levelName;
    EXPECT_TRUE(log.Contains("[GameManager] Found 4 levels. Loading level: " + std::to_string(index) + " (" +
                             name + ")"));
    EXPECT_TRUE(
        log.Contains("[GameManager] Loading level: " + name + " (Index: " + std::to_string(index) + ")"));
    // The name of the level actually built is saved, so a fallback overwrites the unknown name:
    // "Level7" becomes "Level1".
    EXPECT_EQ(Engine::Prefs::GetString("CurrentLevelName"), name);
    EXPECT_EQ(gm->availableTraces, 4);
    EXPECT_EQ(gm->activeBlocks.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(SavedNames, GameManagerStartUpChoice,
                         ::testing::Values(SavedLevelCase{"Level3", 2}, SavedLevelCase{"Level10", 3},
                                           SavedLevelCase{"Level7", 0}, SavedLevelCase{"level3", 0},
                                           SavedLevelCase{"", 0}));

TEST_F(GameManagerCatalogue, StartUpLogsInOrderAndShowsTheHud) {
    AddFile("Level1.json", LevelText("Level1"));
    auto* menu = world.CreateNode("Menu")->AddComponent<Quorvel::MainMenu>();
    menu->SetEnabled(false);
    menu->mainMenuPanel = world.CreateNode("MainMenuPanel");
    menu->gameHUDPanel = world.CreateNode("HUD");
    // Hidden beforehand, while the menu panel starts out active, so start-up has to switch both
    // for the checks to pass.
    menu->gameHUDPanel->SetActive(false);
    gm->uiController = menu;
    RunStartUp();

    const std::vector<std::string> info = log.Texts(LogLevel::Info);
    ASSERT_GE(info.size(), 2u);
    EXPECT_EQ(info[0], "[GameManager] Start called.");
    EXPECT_EQ(info[1], "[GameManager] Loading JSON levels from Resources...");
    EXPECT_TRUE(menu->gameHUDPanel->IsActiveSelf());
    EXPECT_FALSE(menu->mainMenuPanel->IsActiveSelf());
}

// The first warning comes from the load, the second from start-up giving up. After that no level
// name is saved and the panels stay as they were, with the menu showing.
TEST_F(GameManagerCatalogue, NoLevelFilesStopsStartUpWithTwoWarnings) {
    auto* menu = world.CreateNode("Menu")->AddComponent<Quorvel::MainMenu>();
    menu->SetEnabled(false);
    menu->mainMenuPanel = world.CreateNode("MainMenuPanel");
    menu->gameHUDPanel = world.CreateNode("HUD");
    menu->gameHUDPanel->SetActive(false);
    gm->uiController = menu;
    RunStartUp();

    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{"[GameManager] No levels found in Resources/Levels folder!",
                                        "[GameManager] No levels found to load!"}));
    EXPECT_FALSE(log.Contains("[GameManager] Loading level:"));
    EXPECT_FALSE(Engine::Prefs::HasKey("CurrentLevelName"));
    EXPECT_FALSE(menu->gameHUDPanel->IsActiveSelf());
    EXPECT_TRUE(menu->mainMenuPanel->IsActiveSelf());
}

TEST_F(GameManagerCatalogue, TheShippedLevelsLoadInOrderAndTheFirstBuilds) {
    // Replaces the temporary folder set by the fixture, whose destructor still restores the folder
    // from before the test.
    Engine::Resources::SetDataFolder(QUORVEL_ASSETS_DIR);
    RunStartUp();

    ASSERT_FALSE(gm->levels.empty());
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
    // Comparing neighbours is enough for the whole order, and demanding strictly less than 0 also
    // rules out two levels with equal names.
    for (std::size_t i = 1; i < gm->levels.size(); ++i) {
        EXPECT_LT(Quorvel::NaturalCompare(gm->levels[i - 1].levelName, gm->levels[i].levelName), 0);
    }
    EXPECT_EQ(gm->currentLevelIndex, 0);
    EXPECT_FALSE(gm->activeBlocks.empty());
    EXPECT_FALSE(gm->deckColumns.empty());
}

}  // namespace
}  // namespace QuorvelTest
