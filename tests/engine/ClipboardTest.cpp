/*
 * Checks that text goes through whichever clipboard is installed, and that installing null brings
 * the built-in one back with its text intact.
 */
#include "engine/Clipboard.h"

#include <gtest/gtest.h>

using Engine::Clipboard;
using Engine::MemoryClipboard;

namespace {

// Writes land in a string owned by the test and reads return fixed text, so each direction can be
// checked alone.
class RecordingClipboard : public Clipboard {
public:
    explicit RecordingClipboard(std::string* sink) : sink(sink) {}
    std::string GetText() override { return "from system"; }
    void SetText(const std::string& text) override { *sink = text; }

private:
    std::string* sink;
};

}  // namespace

TEST(Clipboard, MemoryClipboardServesUntilAnotherIsInstalled) {
    Clipboard::Current().SetText("{\"lvl\":1}");
    EXPECT_EQ(Clipboard::Current().GetText(), "{\"lvl\":1}");

    std::string written;
    Clipboard::Install(std::make_unique<RecordingClipboard>(&written));
    Clipboard::Current().SetText("copied");
    EXPECT_EQ(written, "copied");
    EXPECT_EQ(Clipboard::Current().GetText(), "from system");

    // A new MemoryClipboard starts empty: it shares no text with the built-in one.
    Clipboard::Install(std::make_unique<MemoryClipboard>());
    EXPECT_EQ(Clipboard::Current().GetText(), "");
    Clipboard::Install(nullptr);  // back to the built-in memory clipboard
    EXPECT_EQ(Clipboard::Current().GetText(), "{\"lvl\":1}");
}
