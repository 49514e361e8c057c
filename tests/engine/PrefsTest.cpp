#include "engine/Prefs.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/Log.h"
#include "engine/Resources.h"

using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Prefs;
using Engine::PrefsStore;

namespace {

class PrefsFile : public testing::Test {
protected:
    std::string Read(const std::string& file) const {
        std::string text;
        EXPECT_TRUE(Engine::ReadFile(file, text)) << file;
        return text;
    }
    // Writes "a" = first, saves, then "a" = second, saves again: the backup holds first.
    void SaveTwice(const std::string& first, const std::string& second) const {
        PrefsStore store(path);
        store.SetString("a", first);
        store.SetInt("n", 1);
        ASSERT_TRUE(store.Save());
        store.SetString("a", second);
        store.SetInt("n", 2);
        ASSERT_TRUE(store.Save());
    }

    EngineTest::TempFolder folder;
    std::string path = folder.Path("prefs.json");
    std::string backup = path + ".bak";
};

}  // namespace

TEST_F(PrefsFile, SavedValuesComeBackWhenReopened) {
    PrefsStore store(path);
    store.SetString("CurrentLevelName", "Level 3 \"\xC3\xA9t\xC3\xA9\"\n");
    store.SetInt("Coins", -2147483647 - 1);
    store.SetInt("Max", 2147483647);
    store.SetString("Gone", "x");
    store.DeleteKey("Gone");
    ASSERT_TRUE(store.Save());

    const PrefsStore reopened(path);
    EXPECT_EQ(reopened.GetString("CurrentLevelName"), "Level 3 \"\xC3\xA9t\xC3\xA9\"\n");
    EXPECT_EQ(reopened.GetInt("Coins"), -2147483647 - 1);
    EXPECT_EQ(reopened.GetInt("Max"), 2147483647);
    EXPECT_FALSE(reopened.HasKey("Gone"));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(PrefsFile, GettersFallBackForMissingKeysAndOtherTypes) {
    PrefsStore store;
    store.SetString("text", "5");
    store.SetInt("number", 5);
    EXPECT_EQ(store.GetInt("text", -1), -1);
    EXPECT_EQ(store.GetString("number", "none"), "none");
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_EQ(store.GetInt("missing", 9), 9);
    store.SetInt("text", 6);  // a key holds one value of either type
    EXPECT_EQ(store.GetInt("text"), 6);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("number"));
    EXPECT_TRUE(store.Save());  // a memory store has nothing to write
}

TEST_F(PrefsFile, HandWrittenFileIsRead) {
    folder.Write("prefs.json", "{\n  \"CurrentLevelName\": \"Level10\",\n  \"Sound\": 0, \"Best\": -12 }");
    LogCapture capture;
    const PrefsStore store(path);
    EXPECT_EQ(store.GetString("CurrentLevelName"), "Level10");
    EXPECT_EQ(store.GetInt("Sound", 1), 0);
    EXPECT_EQ(store.GetInt("Best"), -12);
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(PrefsFile, MissingFileGivesAnEmptyStoreSilently) {
    LogCapture capture;
    const PrefsStore store(path);
    EXPECT_FALSE(store.HasKey("CurrentLevelName"));
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(PrefsFile, SavingKeepsThePreviousFileAsBackup) {
    SaveTwice("old", "new");
    EXPECT_EQ(PrefsStore(path).GetString("a"), "new");
    EXPECT_EQ(PrefsStore(backup).GetString("a"), "old");
}

TEST_F(PrefsFile, FileCutInHalfIsRestoredFromTheBackup) {
    SaveTwice("old", "new");
    const std::string text = Read(path);
    std::filesystem::resize_file(path, text.size() / 2);

    LogCapture capture;
    const PrefsStore store(path);
    EXPECT_EQ(store.GetString("a"), "old");
    EXPECT_EQ(store.GetInt("n"), 1);
    EXPECT_GE(capture.Texts(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(capture.Contains(path));
}

TEST_F(PrefsFile, DamagedFileOfAnyKindFallsBackToTheBackup) {
    const char* damaged[] = {
        "",
        "{\"a\": \"new\"",
        "[\"a\", \"new\"]",
        "\"just text\"",
        "{\"a\": \"new\", \"n\": 1.5}",
        "{\"a\": \"new\", \"n\": true}",
        "{\"a\": \"new\", \"n\": null}",
        "{\"a\": [\"new\"]}",
        "{\"a\": {\"b\": 1}}",
        "\x89PNG\r\n\x1a\n\xff\xfe",
    };
    for (const char* text : damaged) {
        SaveTwice("old", "new");
        folder.Write("prefs.json", text);
        LogCapture capture;
        const PrefsStore store(path);
        EXPECT_EQ(store.GetString("a"), "old") << text;
        EXPECT_EQ(store.GetInt("n"), 1) << text;
        EXPECT_FALSE(capture.Texts(LogLevel::Warning).empty()) << text;
    }
}

TEST_F(PrefsFile, FileAndBackupBothDamagedGiveAnEmptyStoreWithAWarning) {
    folder.Write("prefs.json", "{\"a\": ");
    folder.Write("prefs.json.bak", "{\"a\": [1, 2]}");
    LogCapture capture;
    const PrefsStore store(path);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(capture.Contains("empty preferences"));
}

TEST_F(PrefsFile, DamagedFileWithoutBackupGivesAnEmptyStoreWithAWarning) {
    folder.Write("prefs.json", "not json at all");
    LogCapture capture;
    const PrefsStore store(path);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(capture.Contains("empty preferences"));
}

// A save stopped between moving the old file aside and moving the new one in leaves the backup only.
TEST_F(PrefsFile, MissingFileWithABackupReadsTheBackup) {
    SaveTwice("old", "new");
    std::filesystem::remove(path);
    LogCapture capture;
    EXPECT_EQ(PrefsStore(path).GetString("a"), "old");
    EXPECT_EQ(capture.Texts(LogLevel::Warning).size(), 1u);
}

TEST_F(PrefsFile, IntegersBeyondThirtyTwoBitsAreSkippedWithAWarning) {
    folder.Write("prefs.json",
                 "{\"big\": 2147483648, \"huge\": 18446744073709551615, \"low\": -2147483649,"
                 " \"max\": 2147483647, \"min\": -2147483648, \"name\": \"x\"}");
    LogCapture capture;
    const PrefsStore store(path);
    EXPECT_FALSE(store.HasKey("big"));
    EXPECT_FALSE(store.HasKey("huge"));
    EXPECT_FALSE(store.HasKey("low"));
    EXPECT_EQ(store.GetInt("max"), 2147483647);
    EXPECT_EQ(store.GetInt("min"), -2147483647 - 1);
    EXPECT_EQ(store.GetString("name"), "x");
    EXPECT_EQ(capture.Texts(LogLevel::Warning).size(), 3u);
}

TEST_F(PrefsFile, SaveIntoAMissingFolderFailsWithAnError) {
    PrefsStore store(folder.Path("no/such/folder/prefs.json"));
    store.SetInt("n", 1);
    LogCapture capture;
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(PrefsFile, StaticFacadeUsesTheInstalledStore) {
    Prefs::Install(PrefsStore(path));
    Prefs::SetString("CurrentLevelName", "Level2");
    Prefs::SetInt("Stars", 3);
    EXPECT_TRUE(Prefs::HasKey("Stars"));
    EXPECT_TRUE(Prefs::Save());
    Prefs::Install(PrefsStore());
    EXPECT_FALSE(Prefs::HasKey("Stars"));

    const PrefsStore saved(path);
    EXPECT_EQ(saved.GetString("CurrentLevelName"), "Level2");
    EXPECT_EQ(saved.GetInt("Stars"), 3);
}
