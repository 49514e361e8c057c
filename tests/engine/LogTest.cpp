/*
 * Checks the path of a message from the Log functions to the console and to the registered sinks.
 * LogCapture is a sink tied to its own lifetime, and it collects entries that the tests then
 * query. Sinks and the console switch are shared by the whole process, so a test that changes them
 * has to undo it. The last tests change the list of sinks while a message is being delivered.
 */
#include "engine/Log.h"

#include <memory>

#include <gtest/gtest.h>

using Engine::Log;
using Engine::LogCapture;
using Engine::LogEntry;
using Engine::LogLevel;

TEST(Log, ConsolePrintsOneLinePerMessageWithItsLevel) {
    testing::internal::CaptureStdout();
    Log::Info("[GameManager] Start called.");
    Log::Warning("careful");
    Log::Error("Blocks: 3\nBullets: 4");
    Log::Write(LogLevel::Info, "");
    const std::string output = testing::internal::GetCapturedStdout();
    // The level is written once per message, so the second line of the error has no prefix. An
    // empty text still gives a line.
    EXPECT_EQ(output,
              "info: [GameManager] Start called.\nwarning: careful\nerror: Blocks: 3\nBullets: 4\ninfo: \n");
}

TEST(Log, DisabledConsolePrintsNothingButSinksStillReceive) {
    ASSERT_TRUE(Log::IsConsoleEnabled());
    LogCapture capture;
    Log::SetConsoleEnabled(false);
    testing::internal::CaptureStdout();
    Log::Info("quiet");
    const std::string output = testing::internal::GetCapturedStdout();
    // Switched on again before the checks, since the setting would otherwise carry over to later
    // tests.
    Log::SetConsoleEnabled(true);
    EXPECT_EQ(output, "");
    EXPECT_EQ(capture.AllTexts(), std::vector<std::string>{"quiet"});
}

TEST(Log, CaptureKeepsLevelsAndTextsInOrder) {
    LogCapture capture;
    Log::Info("one");
    Log::Error("two failed");
    Log::Info("three failed");
    Log::Warning("four");

    ASSERT_EQ(capture.Entries().size(), 4u);
    EXPECT_EQ(capture.Entries()[1].level, LogLevel::Error);
    EXPECT_EQ(capture.Texts(LogLevel::Info), (std::vector<std::string>{"one", "three failed"}));
    EXPECT_EQ(capture.Texts(LogLevel::Warning), std::vector<std::string>{"four"});
    EXPECT_EQ(capture.AllTexts(), (std::vector<std::string>{"one", "two failed", "three failed", "four"}));
    EXPECT_TRUE(capture.Contains("two"));
    EXPECT_FALSE(capture.Contains("five"));
    // Counts the entries containing the text, whatever their level: "two failed" is an error,
    // "three failed" an info.
    EXPECT_EQ(capture.Count("failed"), 2);
    capture.Clear();
    EXPECT_TRUE(capture.Entries().empty());
}

TEST(Log, CaptureSeesOnlyWhatIsWrittenWhileItLives) {
    Log::Info("before");
    LogCapture outer;
    {
        // Captures can be nested: the inner one does not take messages away from the outer one,
        // which goes on after this block ends.
        LogCapture inner;
        Log::Info("both");
        EXPECT_EQ(inner.AllTexts(), std::vector<std::string>{"both"});
    }
    Log::Info("after");
    EXPECT_EQ(outer.AllTexts(), (std::vector<std::string>{"both", "after"}));
}

TEST(Log, SinksAreCalledInTheOrderTheyWereAdded) {
    std::vector<std::string> calls;
    // The returned number is the handle for removal. The lambdas hold calls by reference, so both
    // must be removed before it goes out of scope.
    const int first = Log::AddSink([&](const LogEntry& entry) { calls.push_back("first " + entry.text); });
    const int second = Log::AddSink([&](const LogEntry& entry) { calls.push_back("second " + entry.text); });
    Log::Warning("x");
    Log::RemoveSink(first);
    Log::Warning("y");
    Log::RemoveSink(second);
    Log::Warning("z");
    EXPECT_EQ(calls, (std::vector<std::string>{"first x", "second x", "second y"}));
}

TEST(Log, SinksMayRemoveThemselvesAndOthersDuringACallback) {
    auto capture = std::make_unique<LogCapture>();
    std::vector<std::string> calls;
    // Both ids are declared before the lambdas because the first callback captures them by
    // reference and reads them only when it runs, after both have been assigned.
    int later = 0;
    int self = 0;
    self = Log::AddSink([&](const LogEntry& entry) {
        calls.push_back("self " + entry.text);
        capture.reset();  // destroys a sink that was registered earlier
        Log::RemoveSink(self);
        Log::RemoveSink(later);
    });
    // Registered after the self sink, so its turn for "a" would come after it has been removed.
    later = Log::AddSink([&](const LogEntry& entry) { calls.push_back("later " + entry.text); });

    Log::Info("a");
    Log::Info("b");
    EXPECT_EQ(capture, nullptr);
    // Removal takes effect within the running delivery: the later sink does not even get "a", and
    // by "b" none of the three is left.
    EXPECT_EQ(calls, std::vector<std::string>{"self a"});
}

TEST(Log, SinkAddedDuringACallbackReceivesTheNextMessage) {
    std::vector<std::string> calls;
    int added = 0;
    const int adder = Log::AddSink([&](const LogEntry& entry) {
        // Adds one sink only; without this check "second" would register another whose id would
        // replace the first, leaving that one registered.
        if (added == 0) {
            added = Log::AddSink([&](const LogEntry& next) { calls.push_back(next.text); });
        }
    });
    Log::Info("first");
    Log::Info("second");
    Log::RemoveSink(adder);
    Log::RemoveSink(added);
    // "first" is absent because the new sink joined while that message was being delivered.
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
}
