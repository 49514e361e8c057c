// The player's progress in the preferences store: a key per cleared level and the furthest level
// reached, kept by name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UI/LevelProgress.h"
#include "engine/Prefs.h"
#include "engine/TempFolder.h"
#include "game/Core/MatchFixture.h"

namespace QuorvelTest {
namespace {

using Quorvel::LevelData;
using Quorvel::LevelProgress;

class LevelProgressTest : public ::testing::Test {
protected:
    LevelProgressTest() {
        Engine::Prefs::Install(Engine::PrefsStore(temp.Path("prefs.json")));
        for (const char* name : {"Level1", "Level2", "Level3"}) levels.push_back(MakeLevel(name, {{1}}));
    }
    Engine::PrefsStore Saved() const { return Engine::PrefsStore(temp.Path("prefs.json")); }

    EngineTest::TempFolder temp;
    std::vector<LevelData> levels;
};

TEST_F(LevelProgressTest, NothingIsClearedAndTheFirstLevelIsTheFurthestAtFirst) {
    EXPECT_EQ(LevelProgress::ClearedKey("Level7"), "Cleared_Level7");
    EXPECT_FALSE(LevelProgress::IsCleared("Level1"));
    EXPECT_EQ(LevelProgress::ClearedCount(levels), 0);
    EXPECT_EQ(LevelProgress::FurthestIndex(levels), 0);
}

TEST_F(LevelProgressTest, ClearingALevelMarksItAndReachesTheNextOneSavedAtOnce) {
    LevelProgress::RecordCleared(levels, 0);
    EXPECT_EQ(Saved().GetInt("Cleared_Level1"), 1);
    EXPECT_EQ(Saved().GetString("FurthestLevelName"), "Level2");
    EXPECT_EQ(LevelProgress::FurthestIndex(levels), 1);
    EXPECT_EQ(LevelProgress::ClearedCount(levels), 1);

    // The last level reaches nothing beyond itself.
    LevelProgress::RecordCleared(levels, 2);
    EXPECT_EQ(LevelProgress::FurthestIndex(levels), 2);
    EXPECT_EQ(LevelProgress::ClearedCount(levels), 2);
}

TEST_F(LevelProgressTest, TheFurthestLevelOnlyMovesOnAndForgetsNothing) {
    LevelProgress::RecordReached(levels, 2);
    LevelProgress::RecordReached(levels, 0);
    EXPECT_EQ(LevelProgress::FurthestIndex(levels), 2);
    LevelProgress::RecordCleared(levels, 0);  // an early level cleared late
    EXPECT_EQ(LevelProgress::FurthestIndex(levels), 2);
    EXPECT_TRUE(LevelProgress::IsCleared("Level1"));
    LevelProgress::RecordReached(levels, 7);  // outside the catalogue: ignored
    LevelProgress::RecordCleared(levels, -1);
    EXPECT_EQ(LevelProgress::FurthestIndex(levels), 2);
}

TEST_F(LevelProgressTest, ProgressFollowsNamesWhenTheCatalogueChanges) {
    LevelProgress::RecordCleared(levels, 1);  // Level2 cleared, Level3 reached
    // A level is added before them: the names still find their levels.
    levels.insert(levels.begin(), MakeLevel("Level0", {{1}}));
    EXPECT_EQ(LevelProgress::FurthestIndex(levels), 3);
    EXPECT_TRUE(LevelProgress::IsCleared("Level2"));
    // A stored name that is no longer there falls back to the first level.
    Engine::Prefs::SetString(LevelProgress::FURTHEST_KEY, "Gone");
    EXPECT_EQ(LevelProgress::FurthestIndex(levels), 0);
}

}  // namespace
}  // namespace QuorvelTest
