/*
 * Checks the preferences store through real files: values are set and saved, then read back by a
 * newly constructed store, so the comparison covers what reached the disk. Tests first bring the
 * file into a known state, through saves or hand-written text, then open it and look at values,
 * log entries and the neighbouring .bak, .tmp and .damaged files. Loading happens in the
 * constructor, so a LogCapture that should see loading messages has to be created before the
 * store.
 */
#include "engine/Prefs.h"

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/Log.h"
#include "engine/Resources.h"

using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Prefs;
using Engine::PrefsStore;

namespace {

// googletest builds a new fixture object for each test, so the paths below are set up afresh every
// time.
class PrefsFile : public testing::Test {
protected:
    // Uses EXPECT because ASSERT returns without a value and therefore compiles only in void
    // functions. After a failed read the test continues with whatever text holds, which is the
    // empty string.
    std::string Read(const std::string& file) const {
        std::string text;
        EXPECT_TRUE(Engine::ReadFile(file, text)) << file;
        return text;
    }
    // Writes "a" = first, saves, then "a" = second, saves again: the backup holds first.
    void SaveTwice(const std::string& first, const std::string& second) const {
        // Afterwards the file holds a = second, n = 2 and the backup holds a = first, n = 1, so
        // either key tells which of the two was read. A failing ASSERT leaves only this helper;
        // the calling test carries on.
        PrefsStore store(path);
        store.SetString("a", first);
        store.SetInt("n", 1);
        ASSERT_TRUE(store.Save());
        store.SetString("a", second);
        store.SetInt("n", 2);
        ASSERT_TRUE(store.Save());
    }

    // Declaration order matters: members are initialised from top to bottom, path needs folder,
    // and backup needs path.
    EngineTest::TempFolder folder;
    std::string path = folder.Path("prefs.json");
    std::string backup = path + ".bak";
};

}  // namespace

TEST_F(PrefsFile, SavedValuesComeBackWhenReopened) {
    PrefsStore store(path);
    // Covers what JSON text has to escape or preserve: quotes, a newline and two-byte UTF-8
    // characters. The letter t ends the escape before it because it is not a hex digit; a letter
    // from a to f there would be swallowed by the escape.
    store.SetString("CurrentLevelName", "Level 3 \"\xC3\xA9t\xC3\xA9\"\n");
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, so
    // negating that literal would give a wider type.
    store.SetInt("Coins", -2147483647 - 1);
    store.SetInt("Max", 2147483647);
    // Set and deleted before the save, so the key must not reach the file at all.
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
    // A store built without a path lives in memory only.
    PrefsStore store;
    store.SetString("text", "5");
    store.SetInt("number", 5);
    // No conversion takes place between the types: the text "5" is not read as the integer 5, so
    // the caller's fallback of -1 comes back.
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
    // The line breaks and spacing are deliberately uneven, since a person may edit this file.
    folder.Write("prefs.json", "{\n  \"CurrentLevelName\": \"Level10\",\n  \"Sound\": 0, \"Best\": -12 }");
    LogCapture capture;
    const PrefsStore store(path);
    EXPECT_EQ(store.GetString("CurrentLevelName"), "Level10");
    // The fallback is 1 so that a stored 0 can be told from a missing key.
    EXPECT_EQ(store.GetInt("Sound", 1), 0);
    EXPECT_EQ(store.GetInt("Best"), -12);
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(PrefsFile, MissingFileGivesAnEmptyStoreSilently) {
    LogCapture capture;
    // Neither the file nor a backup exists, as on a first start, so nothing is logged. With a
    // backup present the same missing file does cause a warning.
    const PrefsStore store(path);
    EXPECT_FALSE(store.HasKey("CurrentLevelName"));
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(PrefsFile, SavingKeepsThePreviousFileAsBackup) {
    SaveTwice("old", "new");
    EXPECT_EQ(PrefsStore(path).GetString("a"), "new");
    // A backup has the same format as the file itself, so it can be opened as a store of its own.
    EXPECT_EQ(PrefsStore(backup).GetString("a"), "old");
}

TEST_F(PrefsFile, FileCutInHalfIsRestoredFromTheBackup) {
    SaveTwice("old", "new");
    const std::string text = Read(path);
    // Half of the text lacks the closing brace, so it no longer parses as JSON.
    std::filesystem::resize_file(path, text.size() / 2);

    LogCapture capture;
    const PrefsStore store(path);
    EXPECT_EQ(store.GetString("a"), "old");
    EXPECT_EQ(store.GetInt("n"), 1);
    // Only a minimum is required here, so further warnings about the recovery do not break the
    // test.
    EXPECT_GE(capture.Texts(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(capture.Contains(path));
}

TEST_F(PrefsFile, DamagedFileOfAnyKindFallsBackToTheBackup) {
    // Damage is more than broken syntax: the array and the plain string are valid JSON, but only
    // an object at the top level can hold preferences.
    const char* damaged[] = {
        "", "{\"a\": \"new\"", "[\"a\", \"new\"]", "\"just text\"", "\x89PNG\r\n\x1a\n\xff\xfe",
    };
    for (const char* text : damaged) {
        // From the second round on, the file is still the damaged one from the round before. The
        // helper's store then starts from the backup with a = "old" and n = 1, and its first save
        // writes although those values are unchanged.
        SaveTwice("old", "new");
        folder.Write("prefs.json", text);
        LogCapture capture;
        const PrefsStore store(path);
        EXPECT_EQ(store.GetString("a"), "old") << text;
        EXPECT_EQ(store.GetInt("n"), 1) << text;
        EXPECT_FALSE(capture.Texts(LogLevel::Warning).empty()) << text;
    }
}

// One value of a type the store does not hold costs that value only, with one warning naming it.
TEST_F(PrefsFile, AValueOfAnotherTypeIsSkippedWithOneWarningAndTheOtherKeysKept) {
    // Each text is a valid object with one value that is neither a string nor an integer; key
    // names the entry that has to be dropped.
    const struct {
        const char* text;
        const char* key;
    } cases[] = {
        {"{\"a\": \"new\", \"n\": 1.5, \"m\": 2}", "n"},
        {"{\"a\": \"new\", \"SoundOn\": true, \"m\": 2}", "SoundOn"},
        {"{\"a\": \"new\", \"n\": null, \"m\": 2}", "n"},
        {"{\"a\": \"new\", \"list\": [\"new\"], \"m\": 2}", "list"},
        {"{\"a\": \"new\", \"object\": {\"b\": 1}, \"m\": 2}", "object"},
    };
    for (const auto& c : cases) {
        SaveTwice("old", "older");  // a backup that must not be used
        folder.Write("prefs.json", c.text);
        LogCapture capture;
        const PrefsStore store(path);
        EXPECT_EQ(store.GetString("a"), "new") << c.text;
        EXPECT_EQ(store.GetInt("m"), 2) << c.text;
        EXPECT_FALSE(store.HasKey(c.key)) << c.text;
        const std::vector<std::string> warnings = capture.Texts(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u) << c.text;
        // The key is searched for together with its quotes, because a bare n would be found in
        // almost any message.
        EXPECT_NE(warnings[0].find(std::string("\"") + c.key + "\""), std::string::npos) << warnings[0];
        // Skipping a value does not make the file damaged, so no copy is set aside.
        EXPECT_FALSE(std::filesystem::exists(path + ".damaged")) << c.text;
    }
}

// After a fall back to the backup the next saves never put the damaged file in the backup's place.
TEST_F(PrefsFile, TheBackupAlwaysHoldsTheLastGoodFile) {
    SaveTwice("old", "new");
    // An object cut off after its first key, so the store takes its values from the backup.
    folder.Write("prefs.json", "{\"a\": ");
    PrefsStore store(path);
    ASSERT_EQ(store.GetString("a"), "old");
    store.SetString("a", "after");
    // This save replaces the damaged file without moving it to the backup, which therefore still
    // holds "old". The next save finds "after" in a good file and moves that one there.
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PrefsStore(path).GetString("a"), "after");
    EXPECT_EQ(PrefsStore(backup).GetString("a"), "old");
    store.SetString("a", "later");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PrefsStore(path).GetString("a"), "later");
    EXPECT_EQ(PrefsStore(backup).GetString("a"), "after");
}

// A damaged file is kept beside it before anything is written, so that a person can recover it.
TEST_F(PrefsFile, ADamagedFileIsKeptAsDamagedBeforeAnythingIsWritten) {
    for (bool withBackup : {true, false}) {
        // Clears the backup of the first round, so that the second round meets a damaged file with
        // nothing to fall back on. Removing a file that does not exist is no error.
        std::filesystem::remove(backup);
        if (withBackup) SaveTwice("old", "new");
        const std::string text = "{\"a\": \"precious\", \"n\": 4";
        folder.Write("prefs.json", text);
        LogCapture capture;
        PrefsStore store(path);
        // The copy has to exist as soon as the constructor returns, before any save could replace
        // the original.
        EXPECT_EQ(Read(path + ".damaged"), text) << withBackup;
        EXPECT_TRUE(capture.Contains(path + ".damaged")) << withBackup;
        store.SetInt("n", 5);
        ASSERT_TRUE(store.Save());
        // The copy must outlive repeated saves, including this one, which has no new change to
        // write.
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(Read(path + ".damaged"), text) << withBackup;
    }
}

// A link to the file is written through: the link stays, its target holds the preferences and has
// the backup beside it.
TEST_F(PrefsFile, ALinkIsWrittenThroughToItsTarget) {
    folder.Write("real/prefs.json", "{\"a\": \"first\"}");
    const std::string target = folder.Path("real/prefs.json");
    // A relative link target is resolved from the folder that holds the link, so this points at
    // the file written above.
    std::filesystem::create_symlink("real/prefs.json", path);
    PrefsStore store(path);
    EXPECT_EQ(store.GetString("a"), "first");
    store.SetString("a", "second");
    ASSERT_TRUE(store.Save());
    // Renaming a new file onto the link's own path would replace the link, and the target would
    // keep the old values.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(PrefsStore(target).GetString("a"), "second");
    EXPECT_EQ(PrefsStore(target + ".bak").GetString("a"), "first");
    EXPECT_FALSE(std::filesystem::exists(backup));
    EXPECT_EQ(PrefsStore(path).GetString("a"), "second");
}

// What is not a regular file (nor a link to one) is neither read nor replaced: a folder stays a
// folder and a named pipe does not hang the start.
TEST_F(PrefsFile, APathThatIsNotAFileIsNeitherReadNorReplaced) {
    std::filesystem::create_directories(folder.Path("folder"));
    // Opening a pipe for reading normally blocks until some writer opens it, so a store that tried
    // to read it would hang this test.
    ASSERT_EQ(::mkfifo(folder.Path("pipe").c_str(), 0600), 0);
    for (const char* name : {"folder", "pipe"}) {
        const std::string where = folder.Path(name);
        std::string error;
        EXPECT_FALSE(PrefsStore::IsUsablePath(where, error)) << name;
        // The reason has to contain the path, so that it makes sense when shown on its own.
        EXPECT_NE(error.find(where), std::string::npos) << error;
        LogCapture capture;
        PrefsStore store(where);
        EXPECT_EQ(capture.Texts(LogLevel::Warning).size(), 1u) << name;
        // Gives the store something to write, because a save without changes may succeed without
        // touching the disk.
        store.SetInt("n", 1);
        EXPECT_FALSE(store.Save()) << name;
        EXPECT_FALSE(std::filesystem::exists(where + ".bak")) << name;
        EXPECT_FALSE(std::filesystem::exists(where + ".tmp")) << name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path("folder")));
    EXPECT_TRUE(std::filesystem::is_fifo(folder.Path("pipe")));
    std::string error;
    // A path where nothing exists yet is usable, since a first save creates the file there.
    EXPECT_TRUE(PrefsStore::IsUsablePath(folder.Path("missing.json"), error));
    folder.Write("plain.json", "{}");
    EXPECT_TRUE(PrefsStore::IsUsablePath(folder.Path("plain.json"), error));
    // A link is judged by what it leads to, here a folder.
    std::filesystem::create_symlink("folder", folder.Path("link-to-folder"));
    EXPECT_FALSE(PrefsStore::IsUsablePath(folder.Path("link-to-folder"), error));
}

TEST_F(PrefsFile, FileAndBackupBothDamagedGiveAnEmptyStoreWithAWarning) {
    folder.Write("prefs.json", "{\"a\": ");
    // The inner array is closed but the outer object is not, so the backup does not parse either.
    folder.Write("prefs.json.bak", "{\"a\": [1, 2]");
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
    // Recreates the state of that stopped save: the backup is in place and the file is gone.
    std::filesystem::remove(path);
    LogCapture capture;
    EXPECT_EQ(PrefsStore(path).GetString("a"), "old");
    EXPECT_EQ(capture.Texts(LogLevel::Warning).size(), 1u);
}

TEST_F(PrefsFile, IntegersBeyondThirtyTwoBitsAreSkippedWithAWarning) {
    // The values lie on both sides of the int range: 2147483648 is one too high and -2147483649
    // one too low, while max and min are the limits themselves. The huge number is the largest
    // unsigned 64-bit value, which must not wrap round to -1.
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
    // One warning for each of big, huge and low; the remaining keys load normally.
    EXPECT_EQ(capture.Texts(LogLevel::Warning).size(), 3u);
}

TEST_F(PrefsFile, SaveIntoAMissingFolderFailsWithAnError) {
    PrefsStore store(folder.Path("no/such/folder/prefs.json"));
    store.SetInt("n", 1);
    // Created after the store, so that only messages from the save are counted.
    LogCapture capture;
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(PrefsFile, StaticFacadeUsesTheInstalledStore) {
    // The installed store is shared by the whole process, so the static calls below all work on
    // it.
    Prefs::Install(PrefsStore(path));
    Prefs::SetString("CurrentLevelName", "Level2");
    Prefs::SetInt("Stars", 3);
    EXPECT_TRUE(Prefs::HasKey("Stars"));
    EXPECT_TRUE(Prefs::Save());
    // Replaces the store with one in memory, which shows that the values lived in the old store
    // and also stops later static calls from reaching this test's file.
    Prefs::Install(PrefsStore());
    EXPECT_FALSE(Prefs::HasKey("Stars"));

    const PrefsStore saved(path);
    EXPECT_EQ(saved.GetString("CurrentLevelName"), "Level2");
    EXPECT_EQ(saved.GetInt("Stars"), 3);
}

// A save with nothing changed since the file was read or written leaves the file as it is: not
// rewritten, not flushed, no backup made.
TEST_F(PrefsFile, ASaveWithNothingChangedWritesNothing) {
    const struct {
        const char* label;
        void (*act)(PrefsStore&);
        // Whether the save must write. A setter that really changes a value counts even if a later
        // one restores it: n going from 7 to 8 and back to 7 still leads to a write, whereas
        // setting 7 again does not.
        bool writes;
    } cases[] = {
        {"nothing set", [](PrefsStore&) {}, false},
        {"the same values again", [](PrefsStore& s) { s.SetString("a", "kept"); s.SetInt("n", 7); }, false},
        {"a missing key deleted", [](PrefsStore& s) { s.DeleteKey("missing"); }, false},
        {"a value changed and back", [](PrefsStore& s) { s.SetInt("n", 8); s.SetInt("n", 7); }, true},
        {"a new text", [](PrefsStore& s) { s.SetString("a", "other"); }, true},
        {"an empty text for a new key", [](PrefsStore& s) { s.SetString("empty", ""); }, true},
        {"an integer in place of a text", [](PrefsStore& s) { s.SetInt("a", 0); }, true},
        {"a key deleted", [](PrefsStore& s) { s.DeleteKey("n"); }, true},
        {"everything deleted", [](PrefsStore& s) { s.DeleteAll(); }, true},
    };
    for (const auto& c : cases) {
        // Without this, a backup from an earlier case would look like one made by the present
        // save.
        std::filesystem::remove(backup);
        folder.Write("prefs.json", "{\"a\": \"kept\", \"n\": 7}");
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        PrefsStore store(path);
        c.act(store);
        ASSERT_TRUE(store.Save()) << c.label;
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        // A new inode number shows that another file was moved into place. The old file lives on
        // as the backup and keeps its number, so the new file cannot be given the same one.
        EXPECT_EQ(after.st_ino != before.st_ino, c.writes) << c.label;
        EXPECT_EQ(std::filesystem::exists(backup), c.writes) << c.label;
        // Once written, the store is what the file holds: a second save writes nothing.
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        ASSERT_TRUE(store.Save()) << c.label;
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.label;
    }
}

// A store read from the backup (the file missing, or damaged) puts a good file back at its next
// save, changed or not.
TEST_F(PrefsFile, AStoreReadFromTheBackupWritesTheFileAtItsNextSave) {
    for (bool damaged : {false, true}) {
        // In the second round the file already holds a = "old" and n = 1, so the helper's first
        // save has nothing to write. Its second save then moves that file to the backup as usual.
        SaveTwice("old", "new");
        if (damaged)
            folder.Write("prefs.json", "{\"a\": ");
        else
            std::filesystem::remove(path);
        PrefsStore store(path);
        ASSERT_EQ(store.GetString("a"), "old") << damaged;
        // No setter was called, yet the save has to write, because the values came from the backup
        // and not from the file at this path.
        ASSERT_TRUE(store.Save()) << damaged;
        EXPECT_EQ(PrefsStore(path).GetString("a"), "old") << damaged;
    }
}
