/*
 * Checks the hub's level text in both directions: what it writes for a painted board and deck, and
 * what it reads, skips or refuses. Apart from the static color-name lookups, the tests build a
 * fresh PainterScene, change it through the hub's tools and the board's buttons, and then compare
 * gridData, deckData, the nodes on screen and the captured log. gridData is indexed [x][y], while
 * the written text goes row by row, so expected cells are listed in a different order from the
 * text. A load either replaces board and deck together or leaves both alone, and the log tells
 * which.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/LevelData.h"
#include "UI/EditorMessagePopup.h"
#include "engine/Text.h"
#include "engine/Clipboard.h"
#include "game/Game/LevelEditorFixture.h"

using Quorvel::EditorPigData;
using Quorvel::LevelEditorManager;
using Quorvel::Testing::PainterScene;

namespace {

using Deck = std::vector<std::vector<EditorPigData>>;

// These must match what the hub paints for codes 1, 2 and 4 and for code 0. Green has no constant
// because code 3 is checked through GetColorFromCode instead.
const Engine::Color PINK{1.0f, 0.4f, 0.7f, 1.0f};
const Engine::Color BLUE{0.2f, 0.6f, 1.0f, 1.0f};
const Engine::Color YELLOW{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
const Engine::Color EMPTY{0.9f, 0.9f, 0.9f, 0.5f};

// Paints cell (x, y) with code through the board's own click.
void Paint(PainterScene& scene, int x, int y, int code) {
    // The selection comes first, since the click applies the code selected at that moment. Code 0
    // empties the cell again.
    scene.hub->SelectColorTool(code);
    scene.ClickCell(x, y);
}

// Board cells that are not 0, as (x, y, code).
struct Painted {
    int x, y, code;
    // Memberwise equality lets EXPECT_EQ compare whole lists, so the order of the cells counts
    // too.
    bool operator==(const Painted&) const = default;
};
// Walks x in the outer loop, so the result is sorted by x and then by y. Expected lists have to
// follow that order, which is not the row-by-row order of the written text.
std::vector<Painted> PaintedCells(const LevelEditorManager& hub) {
    std::vector<Painted> out;
    for (std::size_t x = 0; x < hub.gridData.size(); ++x)
        for (std::size_t y = 0; y < hub.gridData[x].size(); ++y)
            if (hub.gridData[x][y] != 0)
                out.push_back({static_cast<int>(x), static_cast<int>(y), hub.gridData[x][y]});
    return out;
}

// gtest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Painted. Without it a failed comparison would print raw bytes.
void PrintTo(const Painted& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ": " << p.code << ")";
}

}  // namespace

namespace Quorvel {
// Stands in Quorvel because EditorPigData belongs there; in the unnamed namespace above, gtest's
// lookup would not find it.
void PrintTo(const EditorPigData& pig, std::ostream* os) {
    *os << "{" << pig.colorCode << ", " << pig.ammo << "}";
}
}  // namespace Quorvel

// Pins the whole text character by character, including the blank line after the last block. The
// spacing matters to loading as well: the reader takes block entries only without spaces, as they
// are written here.
TEST(LevelEditorJson, ThePaintersTextHasOneLinePerBlockAndPig) {
    PainterScene scene;
    Paint(scene, 1, 0, 2);
    // The column has to exist before a pig can go into it, and its index 0 becomes the pig's
    // "slot". The ammo field is left alone, so the pig gets the hub's own 30.
    scene.hub->AddDeckColumn();
    scene.hub->SelectPigTool(1);
    scene.hub->AddPigToColumn(0);
    EXPECT_EQ(scene.hub->GenerateJSON(),
              "{\n"
              "  \"level\": {\n"
              "    \"gridWidth\": 12,\n"
              "    \"gridHeight\": 12,\n"
              "    \"blocks\": [\n"
              "      {\"x\":1,\"y\":0,\"color\":\"blue\"}\n"
              "\n"
              "    ],\n"
              "    \"pigs\": [\n"
              "      { \"slot\": 0, \"color\": \"pink\", \"ammo\": 30 }\n"
              "    ]\n"
              "  }\n"
              "}\n");
}

// With nothing to list, the entries themselves leave one empty line. The blocks section adds its
// usual blank line after them, hence two empty lines there and one under "pigs".
TEST(LevelEditorJson, AnEmptyPaintersTextIsTheFrameWithEmptyEntryLines) {
    PainterScene scene;
    EXPECT_EQ(scene.hub->GenerateJSON(),
              "{\n"
              "  \"level\": {\n"
              "    \"gridWidth\": 12,\n"
              "    \"gridHeight\": 12,\n"
              "    \"blocks\": [\n"
              "\n"
              "\n"
              "    ],\n"
              "    \"pigs\": [\n"
              "\n"
              "    ]\n"
              "  }\n"
              "}\n");
}

// Cells and pigs are added out of order on purpose. Blocks come out sorted by y and then x, so
// (9,0) precedes (2,1) and (5,1), and pigs come out by column, although column 1 was filled first.
// The last entry of a section has no comma.
TEST(LevelEditorJson, EntriesComeRowByRowThenColumnByColumnWithCommasBetween) {
    PainterScene scene;
    Paint(scene, 5, 1, 4);
    Paint(scene, 2, 1, 3);
    Paint(scene, 9, 0, 7);  // a code without a name is written as empty
    scene.hub->AddDeckColumn();
    scene.hub->AddDeckColumn();
    // The field is read when a pig is added, so both pigs below get -2, sign included.
    scene.ammo->SetText("-2");
    scene.hub->SelectPigTool(3);
    scene.hub->AddPigToColumn(1);
    scene.hub->AddPigToColumn(0);
    const std::string text = scene.hub->GenerateJSON();
    // Only the section is searched for, not the whole text, so this test depends on order and
    // commas and not on the frame around them.
    EXPECT_NE(text.find("    \"blocks\": [\n"
                        "      {\"x\":9,\"y\":0,\"color\":\"empty\"},\n"
                        "      {\"x\":2,\"y\":1,\"color\":\"green\"},\n"
                        "      {\"x\":5,\"y\":1,\"color\":\"yellow\"}\n"
                        "\n"
                        "    ],\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("    \"pigs\": [\n"
                        "      { \"slot\": 0, \"color\": \"green\", \"ammo\": -2 },\n"
                        "      { \"slot\": 1, \"color\": \"green\", \"ammo\": -2 }\n"
                        "    ]\n"),
              std::string::npos)
        << text;
}

TEST(LevelEditorJson, CopyPutsTheTextOnTheClipboardAndInTheField) {
    PainterScene scene;
    Paint(scene, 0, 11, 1);
    // Other text goes on the clipboard first, so that finding the level there proves the copy
    // replaced it.
    Engine::Clipboard::Current().SetText("something else");
    scene.hub->SaveToClipboard();
    // Generating again after the copy must give the same text, since copying changes neither the
    // board nor the deck.
    const std::string text = scene.hub->GenerateJSON();
    EXPECT_EQ(Engine::Clipboard::Current().GetText(), text);
    EXPECT_EQ(scene.json->GetText(), text);
    EXPECT_EQ(scene.log.Texts(Engine::LogLevel::Info).back(), "JSON copied to clipboard!");
}

// Round trip through the text. An empty column has no entry of its own there: the reader makes
// columns up to the highest slot it meets, so slots 0 and 2 give three columns and column 1 comes
// back empty.
TEST(LevelEditorJson, CopyThenLoadGivesBackTheSameBoardAndDeck) {
    PainterScene scene;
    Paint(scene, 0, 0, 1);
    Paint(scene, 11, 0, 2);
    Paint(scene, 4, 7, 3);
    Paint(scene, 11, 11, 4);
    for (int i = 0; i < 3; ++i) scene.hub->AddDeckColumn();
    scene.ammo->SetText("7");
    scene.hub->SelectPigTool(2);
    scene.hub->AddPigToColumn(0);
    scene.ammo->SetText("0");
    scene.hub->SelectPigTool(4);
    scene.hub->AddPigToColumn(0);
    // The largest 32-bit integer has to survive writing, reading and the ammo text on the slot.
    scene.ammo->SetText("2147483647");
    scene.hub->SelectPigTool(1);
    scene.hub->AddPigToColumn(2);  // column 1 stays empty; the last one holds a pig
    scene.hub->SaveToClipboard();
    // Both are copies, because the steps below change the hub's own lists.
    const auto board = scene.hub->gridData;
    const Deck deck = scene.hub->deckData;

    // Change everything, then load the copied text back.
    Paint(scene, 0, 0, 0);
    Paint(scene, 6, 6, 3);
    scene.hub->RemoveColumn(0);
    // Lets the removed column's panel finish being destroyed, and the cleared log then holds only
    // what the load says.
    scene.Step();
    scene.log.Clear();
    // Reads the JSON field, which SaveToClipboard filled above; the clipboard itself is not needed
    // for this.
    scene.hub->LoadFromInput();
    EXPECT_EQ(scene.hub->gridData, board);
    EXPECT_EQ(scene.hub->deckData, deck);
    EXPECT_EQ(scene.log.AllTexts(), std::vector<std::string>{"Level Loaded from JSON!"});
    EXPECT_EQ(scene.CellColor(0, 0), PINK);
    EXPECT_EQ(scene.CellColor(11, 0), BLUE);
    EXPECT_EQ(scene.CellColor(11, 11), YELLOW);
    EXPECT_EQ(scene.CellColor(6, 6), EMPTY);
    // An assertion rather than an expectation, since the lines below index the panels by number.
    ASSERT_EQ(scene.Panels().size(), 3u);
    EXPECT_EQ(scene.Slots(0).size(), 2u);
    EXPECT_TRUE(scene.Slots(1).empty());
    EXPECT_EQ(scene.Slots(2)[0]->GetComponentInChildren<Engine::Text>()->text, "2147483647");
    // The rebuilt panels add to their own columns.
    scene.ClickPanel(1);
    // Column 1 was empty after the load, so exactly one pig here shows that the click reached this
    // column and no other.
    EXPECT_EQ(scene.hub->deckData[1].size(), 1u);
}

// Runs accepted texts through ParseJSON, most of them holding entries that are skipped or only
// partly understood. One readable entry is enough for the load to succeed; the rest is dropped
// without a message.
TEST(LevelEditorJson, TheReaderTakesExactlyTheWrittenEntryShapes) {
    // Expected cells are in the order of PaintedCells, and the deck has one inner list per column,
    // empty ones included.
    struct Case {
        const char* name;
        std::string text;
        std::vector<Painted> cells;
        Deck deck;
    };
    const std::vector<Case> cases = {
        {"x equal to the width is skipped",
         R"({"x":12,"y":0,"color":"pink"} {"x":3,"y":12,"color":"pink"} {"x":11,"y":11,"color":"blue"})",
         {{11, 11, 2}},
         {}},
        {"a later entry overwrites",
         R"({"x":2,"y":3,"color":"pink"},{"x":2,"y":3,"color":"green"})",
         {{2, 3, 3}},
         {}},
        {"names in any case, numbers and other words empty",
         R"({"x":0,"y":0,"color":"Yellow"}{"x":1,"y":0,"color":"7"}{"x":2,"y":0,"color":"red"}{"x":3,"y":0,"color":"BLUE"})",
         {{0, 0, 4}, {3, 0, 2}},
         {}},
        {"the size in the text is ignored",
         R"({"level":{"gridWidth":3,"gridHeight":3,"blocks":[{"x":8,"y":9,"color":"pink"}]}})",
         {{8, 9, 1}},
         {}},
        {"slots 0 and 3 give four columns",
         "{ \"slot\": 3, \"color\": \"blue\", \"ammo\": 4 }\n{ \"slot\": 0, \"color\": \"pink\", \"ammo\": 9 "
         "}\n",
         {},
         {{{1, 9}}, {}, {}, {{2, 4}}}},
        {"looser pig shapes on one line",
         "{\"slot\":0,\"color\":\"green\",\"ammo\":1}\n{\"id\": 5, \"slot\" :  0 , \"x\": 1, "
         "\"color\":\"yellow\", \"ammo\":2, \"z\": 3}\n",
         {},
         {{{3, 1}, {4, 2}}}},
        {"a pig entry over several lines is not read",
         "{\n  \"slot\": 0,\n  \"color\": \"pink\",\n  \"ammo\": 5\n}\n{ \"slot\": 1, \"color\": \"blue\", "
         "\"ammo\": 6 }\n",
         {},
         {{}, {{2, 6}}}},
        {"a word color that is a number reads as 0",
         "{ \"slot\": 0, \"color\": \"2\", \"ammo\": 5 }\n",
         {},
         {{{0, 5}}}},
        {"both comment kinds are removed",
         "/* {\"x\":0,\"y\":0,\"color\":\"pink\"}\n{ \"slot\": 4, \"color\": \"blue\", \"ammo\": 1 } */\n"
         "{\"x\":1,\"y\":0,\"color\":\"blue\"} // {\"x\":2,\"y\":0,\"color\":\"blue\"}\n"
         "// { \"slot\": 2, \"color\": \"blue\", \"ammo\": 1 }\n"
         "{ \"slot\": 0, \"color\": \"green\", \"ammo\": 8 }\n",
         {{1, 0, 2}},
         {{{3, 8}}}},
        {"two slashes inside a quoted value cut the rest of the line",
         "{ \"slot\": 0, \"note\": \"see http://example\", \"color\": \"pink\", \"ammo\": 1 }\n"
         "{\"x\":0,\"y\":0,\"color\":\"pink\",\"url\":\"a//b\"} {\"x\":4,\"y\":4,\"color\":\"pink\"}\n"
         "{ \"slot\": 1, \"color\": \"blue\", \"ammo\": 2 }\n",
         {},
         {{}, {{2, 2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PainterScene scene;
        Paint(scene, 6, 6, 3);  // whatever was painted before is replaced
        // The deck is filled beforehand too, so a load that merely added to it would show up in
        // the comparison.
        scene.hub->AddDeckColumn();
        scene.hub->AddPigToColumn(0);
        scene.log.Clear();
        EXPECT_TRUE(scene.hub->ParseJSON(c.text));
        EXPECT_EQ(PaintedCells(*scene.hub), c.cells);
        EXPECT_EQ(scene.hub->deckData, c.deck);
        EXPECT_EQ(scene.log.AllTexts(), std::vector<std::string>{"Level Loaded from JSON!"});
        // Ties the codes in gridData to what is shown on the board.
        for (const Painted& p : c.cells)
            EXPECT_EQ(scene.CellColor(p.x, p.y), scene.hub->GetColorFromCode(p.code));
        // No frame has been stepped since the load. The count is still right because Panels()
        // leaves out panels whose destruction is pending.
        EXPECT_EQ(scene.Panels().size(), c.deck.size());
        // 12 x 12 cells: a load must not leave cells behind or add a second set.
        ASSERT_EQ(scene.hub->gridCells.size(), 144u);
    }
}

TEST(LevelEditorJson, ATextThatDoesNotReadLeavesThePainterAsItWas) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // One valid block and one valid pig stand before the bad entry, which therefore is number 2 in
    // the messages. A reader that applied entries as it met them would already have changed the
    // painter by then.
    const std::string good =
        "{\"x\":0,\"y\":0,\"color\":\"pink\"}\n{ \"slot\": 0, \"color\": \"pink\", \"ammo\": 1 }\n";
    // The numbers sit just past the limits: 2147483648 is one more than a 32-bit integer holds,
    // and 4294967296 is 2^32, which would wrap to 0 and pass as a valid x. Slots end at
    // MAX_DECK_COLUMNS - 1, so 10000 is the first one refused.
    const std::vector<Case> cases = {
        {"block x", good + R"({"x":4294967296,"y":0,"color":"blue"})",
         "the number 4294967296 in block entry 2 is too large for a 32-bit integer"},
        {"block y", good + R"({"x":1,"y":2147483648,"color":"blue"})",
         "the number 2147483648 in block entry 2 is too large"},
        {"pig slot", good + "{ \"slot\": 99999999999, \"color\": \"blue\", \"ammo\": 1 }\n",
         "the number 99999999999 in pig entry 2 is too large"},
        {"pig ammo", good + "{ \"slot\": 1, \"color\": \"blue\", \"ammo\": 2147483648 }\n",
         "the number 2147483648 in pig entry 2 is too large"},
        {"a very long number is quoted short",
         good + "{\"x\":1,\"y\":" + std::string(5000, '9') + ",\"color\":\"blue\"}",
         "the number 999999999999999999999999... in block entry 2"},
        {"a slot beyond the last deck column",
         good + "{ \"slot\": " + std::to_string(Quorvel::LevelData::MAX_DECK_COLUMNS) +
             ", \"color\": \"blue\", \"ammo\": 1 }\n",
         "pig entry 2 names slot 10000, beyond the last deck column 9999"},
        {"more pigs than a level's deck takes", good + [] {
             // The pig in good already counts as one, so MAX_DECK_PIGS more make 4001, one over
             // the limit.
             std::string pigs;
             for (int i = 0; i < Quorvel::LevelData::MAX_DECK_PIGS; ++i)
                 pigs += "{ \"slot\": 0, \"color\": \"blue\", \"ammo\": 1 }\n";
             return pigs;
         }(),
         "it holds more than 4000 pig entries, the most a level's deck takes"},
        // A text without a single entry is no level: the painting stays.
        {"no entries", "{}", "No level in the JSON text"},
        {"no text shaped like an entry", "hello", "No level in the JSON text"},
        {"a broken level", "\"level\": zz{", "No level in the JSON text"},
        {"spaces, another key order or a negative number do not match",
         R"({ "x":1,"y":1,"color":"pink"} {"x": 1,"y":1,"color":"pink"} {"y":1,"x":1,"color":"pink"} {"x":-1,"y":1,"color":"pink"})",
         "No level in the JSON text"},
        {"negative ammo or a numeric color do not match a pig",
         "{ \"slot\": 0, \"color\": \"pink\", \"ammo\": -5 }\n{ \"slot\": 0, \"color\": 2, \"ammo\": 5 }\n",
         "No level in the JSON text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PainterScene scene;
        Paint(scene, 2, 3, 4);
        scene.hub->AddDeckColumn();
        scene.hub->AddDeckColumn();
        scene.hub->AddPigToColumn(1);
        // Settles the scene, so the node lists taken next hold only nodes that stay.
        scene.Step();
        const auto board = scene.hub->gridData;
        const Deck deck = scene.hub->deckData;
        // Node pointers are kept, not just counts: equal lists afterwards prove that the cells and
        // panels were not rebuilt, even with the same contents.
        const std::vector<Engine::Node*> cells = PainterScene::Live(*scene.grid);
        const std::vector<Engine::Node*> panels = scene.Panels();
        scene.log.Clear();

        scene.json->SetText(c.text);
        scene.hub->LoadFromInput();
        EXPECT_EQ(scene.hub->gridData, board);
        EXPECT_EQ(scene.hub->deckData, deck);
        EXPECT_EQ(PainterScene::Live(*scene.grid), cells);
        EXPECT_EQ(scene.Panels(), panels);
        EXPECT_EQ(scene.CellColor(2, 3), YELLOW);
        // One refusal gives one log entry, which carries both the reason and the statement that
        // nothing changed.
        ASSERT_EQ(scene.log.Entries().size(), 1u);
        EXPECT_EQ(scene.log.Entries()[0].level, Engine::LogLevel::Error);
        EXPECT_NE(scene.log.Entries()[0].text.find(c.error), std::string::npos)
            << scene.log.Entries()[0].text;
        EXPECT_NE(scene.log.Entries()[0].text.find("the board and the deck are unchanged"),
                  std::string::npos);
    }
}

// The painter takes as many pigs as the level reader does, and tells on screen what it refuses.
TEST(LevelEditorJson, AsManyPigsAsALevelTakesLoadAndOneMoreIsRefusedOnScreen) {
    PainterScene scene;
    Engine::Node* popupNode = scene.world.CreateNode("MessagePopup");
    auto* popup = popupNode->AddComponent<Quorvel::EditorMessagePopup>();
    popup->popup = popupNode;
    popup->messageText = popupNode->AddComponent<Engine::Text>();
    scene.hub->messagePopup = popup;
    std::string pigs;
    // Dealing by i % 3 spreads 4000 pigs as 1334, 1333 and 1333, so the limit is shown to count
    // the whole deck and not one column.
    for (int i = 0; i < Quorvel::LevelData::MAX_DECK_PIGS; ++i)
        pigs += "{ \"slot\": " + std::to_string(i % 3) + ", \"color\": \"blue\", \"ammo\": 1 }\n";
    EXPECT_TRUE(scene.hub->ParseJSON(pigs));
    ASSERT_EQ(scene.hub->deckData.size(), 3u);
    EXPECT_EQ(scene.hub->deckData[0].size() + scene.hub->deckData[1].size() + scene.hub->deckData[2].size(),
              static_cast<std::size_t>(Quorvel::LevelData::MAX_DECK_PIGS));
    // The extra pig names slot 0, so column 0 would grow from 1334 to 1335 if anything were
    // applied before the count was checked.
    EXPECT_FALSE(scene.hub->ParseJSON(pigs + "{ \"slot\": 0, \"color\": \"pink\", \"ammo\": 1 }\n"));
    EXPECT_EQ(scene.hub->deckData[0].size(), 1334u) << "unchanged";
    EXPECT_NE(popup->messageText->text.find("more than 4000 pig entries"), std::string::npos)
        << popup->messageText->text;
    EXPECT_TRUE(popup->IsShowing());
}

// The accepting side of the limits: 2147483647 still reads, and slot 9999 is the last one allowed,
// giving 10000 columns of which only the last holds a pig.
TEST(LevelEditorJson, TheLargest32BitNumbersStillRead) {
    PainterScene scene;
    EXPECT_TRUE(
        scene.hub->ParseJSON("{\"x\":2147483647,\"y\":0,\"color\":\"pink\"}\n"
                             "{ \"slot\": 9999, \"color\": \"blue\", \"ammo\": 2147483647 }\n"));
    EXPECT_TRUE(PaintedCells(*scene.hub).empty());  // x is beyond the board: skipped
    ASSERT_EQ(scene.hub->deckData.size(), 10000u);
    EXPECT_EQ(scene.hub->deckData.back(), (std::vector<EditorPigData>{{2, 2147483647}}));
}

// An empty field is passed over in silence, unlike the text "{}", which is refused with an error.
// The second load covers a hub that has no field at all.
TEST(LevelEditorJson, LoadingFromAnEmptyOrMissingFieldDoesNothing) {
    PainterScene scene;
    Paint(scene, 1, 1, 1);
    scene.log.Clear();
    scene.hub->LoadFromInput();
    scene.hub->jsonInputField = nullptr;
    scene.hub->LoadFromInput();
    EXPECT_EQ(scene.hub->gridData[1][1], 1);
    EXPECT_TRUE(scene.log.Entries().empty());
}

// Codes outside 1 to 4 are named "empty", and unknown words read as 0. A word is matched in any
// case, but a digit is not taken as a code: "3" gives 0.
TEST(LevelEditorJson, ColorNamesBothWays) {
    struct Case {
        int code;
        const char* name;
    };
    for (const Case& c : std::vector<Case>{{1, "pink"},
                                           {2, "blue"},
                                           {3, "green"},
                                           {4, "yellow"},
                                           {0, "empty"},
                                           {5, "empty"},
                                           {-1, "empty"}})
        EXPECT_EQ(LevelEditorManager::GetColorName(c.code), c.name) << c.code;
    struct Word {
        const char* word;
        int code;
    };
    for (const Word& w : std::vector<Word>{
             {"pink", 1}, {"Blue", 2}, {"GREEN", 3}, {"Yellow", 4}, {"empty", 0}, {"3", 0}, {"", 0}})
        EXPECT_EQ(LevelEditorManager::GetCodeFromName(w.word), w.code) << w.word;
}
