/*
 * Checks how text assets are gathered from Resources directories and how single files are read
 * whole and written atomically. The folder tests build a small tree, point the process-wide data
 * folder at it, and compare the names, texts and log entries that LoadAllText produces. The file
 * tests call ReadFile and WriteFileAtomic directly, including on links, pipes and devices. A
 * failure shows as a false result or a skipped asset, and its reason goes either to the log or
 * back to the caller, depending on the overload.
 */
#include "engine/Resources.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/Log.h"

using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Resources;
using Engine::TextAsset;

namespace {

class ResourcesFolder : public testing::Test {
protected:
    void SetUp() override {
        // The data folder is static state, so the old value has to be fetched before it is
        // overwritten. TearDown puts it back even when an ASSERT ended the test early, which keeps
        // later tests independent.
        previous = Resources::GetDataFolder();
        Resources::SetDataFolder(data.Root().string());
    }
    void TearDown() override { Resources::SetDataFolder(previous); }

    // Keeps the order of the assets, so comparing the result with a list checks the sorting as
    // well.
    static std::vector<std::string> Names(const std::vector<TextAsset>& assets) {
        std::vector<std::string> names;
        for (const TextAsset& asset : assets) {
            names.push_back(asset.name);
        }
        return names;
    }

    EngineTest::TempFolder data;
    std::string previous;
};

}  // namespace

TEST_F(ResourcesFolder, LoadsEveryFileOfTheFolderInAnyResourcesDirectoryByName) {
    data.Write("Quorvel/Resources/Levels/Level1.json", "one");
    data.Write("Quorvel/Resources/Levels/Hard/Deep/Level2.level.json", "two");
    data.Write("Quorvel/Resources/Levels/notes", "three");
    data.Write("Extra/Resources/Levels/Bonus.txt", "four");
    // A Resources directory directly below the data folder counts just like one deeper down.
    data.Write("Resources/Levels/Top.json", "five");
    // From here on each file misses the rule in one respect: another folder, a longer folder name,
    // a longer name than Resources, or no Resources directory above it. Matching by prefix or
    // substring would let some of them in.
    data.Write("Quorvel/Resources/Images/Level9.json", "other folder");
    data.Write("Quorvel/Resources/LevelsOld/Level8.json", "similar name");
    data.Write("Quorvel/MyResources/Levels/Level7.json", "not a Resources directory");
    data.Write("Quorvel/Levels/Level6.json", "not under Resources");

    // An asset's name is its file name without the last extension only: Level2.level.json becomes
    // Level2.level, and notes stays as it is.
    const std::vector<TextAsset> assets = Resources::LoadAllText("Levels");

    // Sorted by full path: Extra/... < Quorvel/... < Resources/...
    EXPECT_EQ(Names(assets), (std::vector<std::string>{"Bonus", "Level2.level", "Level1", "notes", "Top"}));
    // Stops the test here if the count is wrong, because the lines below index into the list.
    ASSERT_EQ(assets.size(), 5u);
    // Level2 comes before Level1 because whole paths are compared: Hard/Deep/... sorts before
    // Level1.json, as H precedes L.
    EXPECT_EQ(assets[1].text, "two");
    EXPECT_EQ(assets[2].text, "one");
    EXPECT_EQ(std::filesystem::path(assets[2].path),
              std::filesystem::path(data.Path("Quorvel/Resources/Levels/Level1.json")));
}

TEST_F(ResourcesFolder, ResourcesDirectoryNestedInsideAnotherListsItsFilesOnce) {
    // This file lies below Levels of the outer Resources directory and also below Levels of the
    // inner one. Both searches reach it, but it may appear only once.
    data.Write("Resources/Levels/Resources/Levels/Inner.json", "inner");
    const std::vector<TextAsset> assets = Resources::LoadAllText("Levels");
    EXPECT_EQ(Names(assets), std::vector<std::string>{"Inner"});
}

TEST_F(ResourcesFolder, MissingFolderOrDataFolderGivesAnEmptyList) {
    // A Resources directory exists but has no Levels folder in it. The second half goes further
    // and removes the data folder itself from under the search. Neither is treated as an error.
    data.Write("Quorvel/Resources/Images/a.png", "png");
    LogCapture capture;
    EXPECT_TRUE(Resources::LoadAllText("Levels").empty());
    Resources::SetDataFolder(data.Path("does-not-exist"));
    EXPECT_TRUE(Resources::LoadAllText("Levels").empty());
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(ResourcesFolder, UnreadableFileIsSkippedWithAnErrorNamingIt) {
    // A link to a file that stat calls regular but whose first read fails, even for root.
    if (!std::filesystem::exists("/proc/self/mem")) {
        GTEST_SKIP() << "needs /proc/self/mem";
    }
    data.Write("Quorvel/Resources/Levels/Good1.json", "a");
    data.Write("Quorvel/Resources/Levels/Good2.json", "b");
    // The error has to name the link inside the Levels folder, since that is the entry a person
    // can find and mend.
    std::filesystem::create_symlink("/proc/self/mem", data.Path("Quorvel/Resources/Levels/Broken.json"));

    LogCapture capture;
    const std::vector<TextAsset> assets = Resources::LoadAllText("Levels");
    EXPECT_EQ(Names(assets), (std::vector<std::string>{"Good1", "Good2"}));
    ASSERT_EQ(capture.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(capture.Texts(LogLevel::Error)[0].find("Broken.json"), std::string::npos);
}

TEST_F(ResourcesFolder, WithAnExtensionOnlyThoseFilesAreReadAndTheUnreadableOnesAreHandedBack) {
    namespace fs = std::filesystem;
    data.Write("Quorvel/Resources/Levels/A.json", "a");
    data.Write("Quorvel/Resources/Levels/Deep/B.json", "b");
    // Only the last extension counts, and it must match exactly: this file ends in .tmp and the
    // next one in .json~, so both are passed over without being called unreadable.
    data.Write("Quorvel/Resources/Levels/A.json.tmp", "stray");
    data.Write("Quorvel/Resources/Levels/A.json~", "stray");
    data.Write("Quorvel/Resources/Levels/C.txt", "other kind");
    // A folder whose name ends in .json is neither an asset nor an unreadable file.
    fs::create_directories(data.Path("Quorvel/Resources/Levels/Folder.json"));
    const fs::path levels = data.Root() / "Quorvel/Resources/Levels";
    // Gone.json is never created, so this link leads nowhere; the next one points at itself and
    // can never be resolved.
    fs::create_symlink(levels / "Gone.json", levels / "Dangling.json");
    fs::create_symlink(levels / "Loop.json", levels / "Loop.json");
    // The device would deliver bytes without end, so it has to be refused before reading starts.
    fs::create_symlink("/dev/zero", levels / "Zero.json");
    ASSERT_EQ(::mkfifo((levels / "Pipe.json").c_str(), 0600), 0);
    fs::create_symlink(levels / "Pipe.json", levels / "ToPipe.txt");  // not asked for: left alone

    LogCapture capture;
    std::vector<Engine::UnreadableFile> unreadable;
    // This overload hands failures back through the last argument instead of logging them.
    const std::vector<TextAsset> assets = Resources::LoadAllText("Levels", ".json", unreadable);

    EXPECT_EQ(Names(assets), (std::vector<std::string>{"A", "B"}));
    std::vector<std::string> bad;
    for (const Engine::UnreadableFile& file : unreadable) {
        bad.push_back(file.name);
        // The path is that of the entry in the Levels folder, not of the target a link leads to.
        EXPECT_EQ(fs::path(file.path).parent_path(), levels);
        EXPECT_FALSE(file.reason.empty()) << file.name;
    }
    // Sorted like the assets and also named without the extension.
    EXPECT_EQ(bad, (std::vector<std::string>{"Dangling", "Loop", "Pipe", "Zero"}));
    EXPECT_TRUE(capture.Entries().empty());  // the caller reports them
}

TEST_F(ResourcesFolder, WithoutAnExtensionAFileThatCannotBeReadIsNamedInAnErrorLine) {
    data.Write("Quorvel/Resources/Levels/Good.json", "a");
    // The pipe has no extension, but without a filter every entry is a candidate, so it is tried
    // and reported in the log.
    ASSERT_EQ(::mkfifo(data.Path("Quorvel/Resources/Levels/Pipe").c_str(), 0600), 0);
    LogCapture capture;
    EXPECT_EQ(Names(Resources::LoadAllText("Levels")), std::vector<std::string>{"Good"});
    ASSERT_EQ(capture.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(capture.Texts(LogLevel::Error)[0].find("Pipe"), std::string::npos);
}

TEST(ResourceFiles, WholeFileReadsRefuseMoreThanTheirLimit) {
    EngineTest::TempFolder folder;
    // Ten bytes against a limit of ten: the limit itself is still allowed, and the eleven-byte
    // file is the first size to be refused.
    folder.Write("ten", "0123456789");
    folder.Write("eleven", "0123456789A");
    std::string text = "unchanged";
    std::string error;
    EXPECT_TRUE(Engine::ReadFile(folder.Path("ten"), text, error, 10));
    EXPECT_EQ(text, "0123456789");
    // Reset because the successful read replaced the text; the next check needs a known value to
    // show that a refused read leaves it alone.
    text = "unchanged";
    EXPECT_FALSE(Engine::ReadFile(folder.Path("eleven"), text, error, 10));
    EXPECT_EQ(text, "unchanged");
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;

    // The default limit: 64 MiB, for a regular file (sparse here) and for an endless device.
    EXPECT_EQ(Engine::MAX_READ_FILE_BYTES, 64u * 1024u * 1024u);
    folder.Write("huge", "");
    // Extends the empty file to 67108865 bytes, one more than the limit, without storing any data.
    ASSERT_EQ(::truncate(folder.Path("huge").c_str(), static_cast<off_t>(Engine::MAX_READ_FILE_BYTES) + 1),
              0);
    EXPECT_FALSE(Engine::ReadFile(folder.Path("huge"), text, error));
    EXPECT_EQ(error, "larger than 64 MiB");
    // The form without an error string applies the same default limit.
    EXPECT_FALSE(Engine::ReadFile(folder.Path("huge"), text));
    EXPECT_EQ(text, "unchanged");

    EXPECT_FALSE(Engine::ReadFile(folder.Path("missing"), text, error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

// Only a regular file, or a link to one, is ever read: a FIFO would block the program for good and
// a device may never end. Each failure says what it is.
TEST(ResourceFiles, WholeFileReadsTakeOnlyRegularFilesAndSayWhyNot) {
    EngineTest::TempFolder folder;
    folder.Write("plain.txt", "plain");
    ASSERT_EQ(::mkfifo(folder.Path("fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder.Path("plain.txt"), folder.Path("link.txt"));
    std::filesystem::create_symlink(folder.Path("gone.txt"), folder.Path("dangling.txt"));
    std::filesystem::create_symlink(folder.Path("fifo"), folder.Path("fifo-link"));
    folder.Write("huge", "");
    ASSERT_EQ(::truncate(folder.Path("huge").c_str(), static_cast<off_t>(Engine::MAX_READ_FILE_BYTES) + 1), 0);
    struct Case {
        std::string path;
        Engine::ReadFailure failure;
        std::string error;  ///< the start of the reason
    };
    // Links are judged by their target, so the link to a plain file is read while the one to the
    // pipe is refused. A path that continues below a plain file counts as NotFound, although the
    // system's message is a different one. Even /dev/null is refused, although reading it would
    // end at once.
    const std::vector<Case> cases = {
        {folder.Path("plain.txt"), Engine::ReadFailure::None, ""},
        {folder.Path("link.txt"), Engine::ReadFailure::None, ""},
        {folder.Path("fifo"), Engine::ReadFailure::NotAFile, "not a regular file"},
        {folder.Path("fifo-link"), Engine::ReadFailure::NotAFile, "not a regular file"},
        {"/dev/zero", Engine::ReadFailure::NotAFile, "not a regular file"},
        {"/dev/null", Engine::ReadFailure::NotAFile, "not a regular file"},
        {folder.Root().string(), Engine::ReadFailure::NotAFile, "is a folder"},
        {folder.Path("missing"), Engine::ReadFailure::NotFound, "No such file"},
        {folder.Path("dangling.txt"), Engine::ReadFailure::NotFound, "No such file"},
        {folder.Path("plain.txt/inside"), Engine::ReadFailure::NotFound, "Not a directory"},
        {folder.Path("huge"), Engine::ReadFailure::TooLarge, "larger than 64 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string text = "unchanged", error;
        // Starts with a value that none of the cases expects, so a call that forgot to set it
        // would be noticed, on success too.
        Engine::ReadFailure failure = Engine::ReadFailure::Failed;
        const bool read = Engine::ReadFile(c.path, text, error, Engine::MAX_READ_FILE_BYTES, failure);
        EXPECT_EQ(read, c.failure == Engine::ReadFailure::None);
        EXPECT_EQ(failure, c.failure);
        if (read) {
            // Both readable cases lead to the same file, hence one expected text.
            EXPECT_EQ(text, "plain");
        } else {
            EXPECT_EQ(text, "unchanged");
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix and leaves the rest of the message open.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        }
    }
}

TEST(ResourceFiles, WriteFileAtomicCreatesAndReplacesWithoutLeavingATemporary) {
    EngineTest::TempFolder folder;
    const std::string file = folder.Path("Level1.json");
    ASSERT_TRUE(Engine::WriteFileAtomic(file, "first version, longer"));
    // The second text is shorter (13 bytes after 21), so any remainder of the first version would
    // show. The length is passed explicitly because a string built from the bare literal would end
    // at the zero byte.
    ASSERT_TRUE(Engine::WriteFileAtomic(file, std::string("second\0binary", 13)));
    std::string text;
    ASSERT_TRUE(Engine::ReadFile(file, text));
    EXPECT_EQ(text, std::string("second\0binary", 13));
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

// Whatever an interrupted or hostile run left at the temporary's place is replaced, never written
// through: a link would send the level into another file, a FIFO would wait for a reader forever.
TEST(ResourceFiles, WriteFileAtomicNeitherFollowsNorWaitsOnWhatLiesAtItsTemporary) {
    EngineTest::TempFolder folder;
    const std::string file = folder.Path("Level1.json");
    const std::string other = folder.Path("other.json");
    folder.Write("other.json", "someone else's");
    // Opening the temporary for writing in the ordinary way would follow this link and overwrite
    // other.json.
    std::filesystem::create_symlink(other, file + ".tmp");
    ASSERT_TRUE(Engine::WriteFileAtomic(file, "through a link"));
    std::string text;
    ASSERT_TRUE(Engine::ReadFile(other, text));
    EXPECT_EQ(text, "someone else's");
    ASSERT_TRUE(Engine::ReadFile(file, text));
    EXPECT_EQ(text, "through a link");

    // Opening a pipe for writing normally waits for a reader, and there is none here, so the call
    // returns only if the pipe is replaced.
    ASSERT_EQ(::mkfifo((file + ".tmp").c_str(), 0600), 0);
    ASSERT_TRUE(Engine::WriteFileAtomic(file, "past a FIFO"));
    ASSERT_TRUE(Engine::ReadFile(file, text));
    EXPECT_EQ(text, "past a FIFO");
    // symlink_status looks at the entry itself; a plain exists follows links and would miss a
    // dangling one left behind.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file + ".tmp")));
}

TEST(ResourceFiles, FailuresAreReportedNotThrown) {
    EngineTest::TempFolder folder;
    LogCapture capture;
    // The parent folder is not created on demand, so the write fails, and this form logs the
    // reason itself.
    EXPECT_FALSE(Engine::WriteFileAtomic(folder.Path("missing/Level1.json"), "x"));
    EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 1u);

    // The quiet form leaves the report to its caller: the reason, no log line, the old file kept.
    capture.Clear();
    folder.Write("Levels/Level1.json", "old");
    std::string error;
    EXPECT_FALSE(Engine::WriteFileAtomic(folder.Path("missing/Level1.json"), "x", error));
    EXPECT_FALSE(error.empty());
    // Emptied so that the check after the next call cannot pass on the reason left by the previous
    // one.
    error.clear();
    std::filesystem::create_directories(folder.Path("Levels/Level1.json.tmp"));  // the temporary is blocked
    EXPECT_FALSE(Engine::WriteFileAtomic(folder.Path("Levels/Level1.json"), "new", error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(capture.Entries().empty());
    std::string old;
    // The failure came before the old file was touched, so its content has to be intact.
    ASSERT_TRUE(Engine::ReadFile(folder.Path("Levels/Level1.json"), old));
    EXPECT_EQ(old, "old");

    std::string text = "unchanged";
    EXPECT_FALSE(Engine::ReadFile(folder.Path("missing.json"), text));
    EXPECT_FALSE(Engine::ReadFile(folder.Root().string(), text));  // a folder is not a file
    EXPECT_EQ(text, "unchanged");
}

// The user's folder comes after the packaged one; a user file at the same place below the folder
// replaces the packaged file (one info line), others add to it.
TEST_F(ResourcesFolder, UserFilesFollowThePackagedOnesAndReplaceThoseOfTheSamePlace) {
    // A second tree stands in for the user's folder, with the same layout as the packaged one.
    EngineTest::TempFolder user;
    data.Write("Quorvel/Resources/Levels/A.json", "packaged A");
    data.Write("Quorvel/Resources/Levels/B.json", "packaged B");
    // Shares the name B with the file above but lies at another place, Sub/B.json, so the user's
    // B.json must not replace it.
    data.Write("Quorvel/Resources/Levels/Sub/B.json", "packaged Sub/B");
    user.Write("Quorvel/Resources/Levels/B.json", "user B");
    user.Write("Quorvel/Resources/Levels/C.json", "user C");
    // Also static state, and TearDown restores only the data folder, so this test resets it itself
    // right after loading.
    Engine::Resources::SetUserFolder(user.Root().string());
    Engine::LogCapture log;
    std::vector<std::string> texts;
    for (const Engine::TextAsset& asset : Engine::Resources::LoadAllText("Levels")) texts.push_back(asset.text);
    Engine::Resources::SetUserFolder("");
    EXPECT_EQ(texts, (std::vector<std::string>{"packaged A", "packaged Sub/B", "user B", "user C"}));
    // Only B.json exists at the same place in both trees; C.json is new and is added without such
    // a line.
    EXPECT_EQ(log.Count(" replaces the packaged "), 1);
}
