/*
 * Holds two separate ways to make a level. The painter keeps color codes in gridData[x][y] and
 * pigs in deckData, draws both as cells and panels, and exchanges them as JSON text through
 * GenerateJSON and ParseJSON. Saving does not read that data: BuildLevelData collects the live
 * stage's blocks, pigs and sliders, and the chain SaveThen, SaveAfterName,
 * SaveWithOverwriteNotice, SaveLevelToFile checks, asks and writes. A dialog may interrupt the
 * chain, whose later steps then run from its buttons; pendingAfterSave carries the caller's
 * follow-up across that gap.
 */
#include "Game/EditorSolver.h"
#include "Game/LevelEditorManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <system_error>

#include <re2/re2.h>

#include "Core/FoldCase.h"
#include "Core/GameManager.h"
#include "Data/JsonFields.h"
#include "Game/BlockColorizer.h"
#include "Game/BlockContainerEdit.h"
#include "Game/ColorMismatches.h"
#include "Game/DeckContainerEdit.h"
#include "Game/HoldingContainerEdit.h"
#include "Game/PigController.h"
#include "Game/PlayerSetupManager.h"
#include "UI/ColorBadges.h"
#include "UI/ColorMismatchWarning.h"
#include "UI/EditorMessagePopup.h"
#include "UI/LevelEditorCell.h"
#include "UI/PigEditorPopup.h"
#include "Utils/ColorVision.h"
#include "engine/Button.h"
#include "engine/Clipboard.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Mathf.h"
#include "engine/MeshRenderer.h"
#include "engine/Resources.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace Quorvel {

Engine::Handle<LevelEditorManager> LevelEditorManager::Instance;

namespace {

namespace fs = std::filesystem;

// Latin-1, as the game's reader strips comments: the patterns then work byte by byte, and a stray
// byte that is no UTF-8 never stops a match. \d and \w stay ASCII digits and word characters.
const RE2& BlockEntryPattern() {
    // Matches the exact spelling GenerateJSON writes: no spaces, keys in the order x, y, color. A
    // negative number has no match, so such an entry is passed over and the indices read here are
    // never below zero.
    static const RE2 pattern(R"re(\{"x":(\d+),"y":(\d+),"color":"(\w+)"\})re", RE2::Latin1);
    return pattern;
}

// Looser than the block pattern: spaces around the colons and other fields in between are
// accepted, but slot, color and ammo must come in this order. The match may begin at an enclosing
// brace on the same line, so one-line JSON is read too; the lazy gaps still stop at the nearest
// key.
const RE2& PigEntryPattern() {
    // "." never crosses a line feed: a pig entry spread over several lines is not read.
    static const RE2 pattern(R"re(\{.*?slot"\s*:\s*(\d+).*?color"\s*:\s*"(\w+)".*?ammo"\s*:\s*(\d+).*?\})re",
                             RE2::Latin1);
    return pattern;
}

// One block as the text names it. The color stays a name until the whole text has been accepted.
struct BlockEntry {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::string name;
};

struct PigEntry {
    std::int32_t slot = 0;
    std::string name;
    std::int32_t ammo = 0;
};

// At most this many characters of a number are quoted in an error line.
constexpr std::size_t QUOTED_NUMBER_LENGTH = 24;

// digits holds decimal digits only (the patterns see to it); false when they do not fit in 32 bits,
// with the error line's text in error.
bool ReadNumber(re2::StringPiece piece, const char* entryKind, std::size_t entryNumber, std::int32_t& out,
                std::string& error) {
    const std::string_view digits(piece.data(), piece.size());
    // 2147483647 is read; 2147483648 comes back as out of range and falls through to the error
    // text.
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out, 10);
    if (ec == std::errc() && ptr == digits.data() + digits.size()) return true;
    std::string quoted(digits.substr(0, QUOTED_NUMBER_LENGTH));
    if (digits.size() > QUOTED_NUMBER_LENGTH) quoted += "...";
    error = "Level JSON not loaded: the number " + quoted + " in " + entryKind + " entry " +
            std::to_string(entryNumber) +
            " is too large for a 32-bit integer; the board and the deck are unchanged.";
    return false;
}

// The color renderer of a stage block or pig: the first renderer on its node or below it. Hidden
// children count, so that saving does not depend on which editor screen is on show.
Engine::MeshRenderer* ColorRenderer(const Engine::Node& node) {
    return node.GetComponentInChildren<Engine::MeshRenderer>(true);
}

int SliderCount(const Engine::Handle<Engine::Slider>& slider) {
    // Sliders hold floats, so 2.6 counts as 3. A slider that is not bound counts as 0.
    return slider ? Engine::Mathf::RoundToInt(slider->GetValue()) : 0;
}

// The first button of a column panel: on its root, else in its active descendants in depth-first
// order, leaving out the remove button's subtree.
Engine::Button* FindAddButton(Engine::Node& node, bool isRoot) {
    // The root is exempt from both tests, so a panel whose root carries the button is found even
    // while it is inactive.
    if (!isRoot &&
        (!node.IsActiveInHierarchy() || node.GetName() == LevelEditorManager::REMOVE_COLUMN_BUTTON_NAME))
        return nullptr;
    if (auto* button = node.GetComponent<Engine::Button>()) return button;
    for (Engine::Node* child : node.GetChildren())
        if (Engine::Button* button = FindAddButton(*child, false)) return button;
    return nullptr;
}

// Device names that Windows reserves whatever their letter case. The stem is a copy, so the caller
// can still quote the name as typed. "com1" is reserved; "COM0" and "COM10" are not, the first for
// its digit, the second for its length.
bool IsReservedDeviceName(std::string stem) {
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
    if (stem == "CONIN$" || stem == "CONOUT$" || stem == "CLOCK$") return true;
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' &&
           stem[3] <= '9';
}

// The name as it may be quoted in a message: control characters shown as '?', cut after the
// longest allowed length.
std::string Printable(const std::string& name) {
    std::string out;
    int codePoints = 0;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so "é" with its two
        // bytes is one character. The limit is tested at the start of a character, which keeps the
        // cut from splitting one.
        const bool startsCodePoint = (byte & 0xC0) != 0x80;
        if (startsCodePoint && ++codePoints > LevelEditorManager::MAX_LEVEL_NAME_LENGTH) {
            out += "...";
            break;
        }
        out += (byte < 0x20 || byte == 0x7F) ? '?' : c;
    }
    return out;
}

}  // namespace

// ---- creation and painter ------------------------------------------------------------------------

void LevelEditorManager::Awake() {
    Instance = this;
    // The outer index is x, the inner one y: a width of 3 and a height of 2 give three columns of
    // two zeros. The max keeps a negative size from becoming a huge unsigned one.
    gridData.assign(static_cast<std::size_t>(std::max(gridWidth, 0)),
                    std::vector<std::int32_t>(static_cast<std::size_t>(std::max(gridHeight, 0)), 0));
    InitializeGrid();
    if (Engine::Button* button = saveLevelButton.Get()) {
        const Engine::Handle<LevelEditorManager> self(this);
        // Cleared first, so that one click starts one save.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([self] {
            if (LevelEditorManager* hub = self.Get()) hub->OnSaveLevelButtonClicked();
        });
    }
    if (Engine::Node* popup = firstSetUpPlayersPopup.Get()) popup->SetActive(false);
}

// Replaces the cells with blank copies of the template. gridData is not touched here, so callers
// reset it themselves, as Awake and ParseJSON do, or board and cells would disagree.
void LevelEditorManager::InitializeGrid() {
    Engine::World* world = GetWorld();
    Engine::Node* container = gridContainer.Get();
    if (world && container)
        for (Engine::Node* child : container->GetChildren()) world->Destroy(child);
    // Emptied before the early return: without a template the list is then empty instead of naming
    // destroyed cells.
    gridCells.clear();
    const Engine::Node* model = cellTemplate.Get();
    if (!world || !container || !model) return;
    // Rows on the outside, columns within: ParseJSON counts on this order to find a cell by its
    // index.
    for (std::int32_t y = 0; y < gridHeight; ++y) {
        for (std::int32_t x = 0; x < gridWidth; ++x) {
            Engine::Node* clone = world->Instantiate(*model, container);
            auto* cell = clone ? clone->GetComponent<LevelEditorCell>() : nullptr;
            // A copy without a LevelEditorCell gets no entry, which moves the later cells forward
            // in gridCells; ParseJSON therefore checks the coordinates of the cell it finds.
            if (!cell) continue;
            cell->x = x;
            cell->y = y;
            cell->SetColor(emptyColor);
            ColorBadges::ShowSymbol(*cell->GetNode(), 0);
            gridCells.emplace_back(cell);
        }
    }
}

void LevelEditorManager::SelectColorTool(int colorCode) {
    selectedToolColor = colorCode;
    Engine::Log::Info("Selected Color: " + std::to_string(colorCode));
}

// Blocks and pigs share selectedToolColor, so AddPigToColumn takes the color chosen last with
// either tool.
void LevelEditorManager::SelectPigTool(int colorCode) {
    selectedToolColor = colorCode;
    isEditingDeck = true;
    Engine::Log::Info("Selected Pig Color: " + std::to_string(colorCode));
}

void LevelEditorManager::OnCellClicked(LevelEditorCell& cell) {
    // Cells come from InitializeGrid; one from elsewhere outside the board is left alone.
    if (cell.x < 0 || cell.y < 0 || static_cast<std::size_t>(cell.x) >= gridData.size() ||
        static_cast<std::size_t>(cell.y) >= gridData[static_cast<std::size_t>(cell.x)].size())
        return;
    // The board holds the code and the cell merely shows it. Painting with code 0 erases, as
    // GenerateJSON leaves out cells that are 0.
    gridData[static_cast<std::size_t>(cell.x)][static_cast<std::size_t>(cell.y)] = selectedToolColor;
    cell.SetColor(GetColorFromCode(selectedToolColor));
    ColorBadges::ShowSymbol(*cell.GetNode(), selectedToolColor);
}

void LevelEditorManager::AddDeckColumn() {
    deckData.emplace_back();
    RefreshDeckUI();
}

void LevelEditorManager::AddPigToColumn(int colIndex) {
    if (colIndex < 0 || static_cast<std::size_t>(colIndex) >= deckData.size()) {
        Engine::Log::Warning("AddPigToColumn: there is no deck column " + std::to_string(colIndex) + ".");
        return;
    }
    // The default stands when there is no ammo field or ParseAmmo finds no number in its text.
    std::int32_t ammo = DEFAULT_PIG_AMMO;
    if (const Engine::InputField* field = ammoInput.Get())
        if (const std::optional<std::int32_t> parsed = PigEditorPopup::ParseAmmo(field->GetText()))
            ammo = *parsed;
    deckData[static_cast<std::size_t>(colIndex)].push_back({selectedToolColor, ammo});
    RefreshDeckUI();
}

void LevelEditorManager::RemoveColumn(int colIndex) {
    if (colIndex < 0 || static_cast<std::size_t>(colIndex) >= deckData.size()) return;
    // Later columns move down by one: with columns 0, 1 and 2, removing 1 makes the old 2 the new
    // 1. The panels must be rebuilt after this, because their buttons carry the index they were
    // made with.
    deckData.erase(deckData.begin() + colIndex);
    RefreshDeckUI();
}

// Draws the deck anew from deckData after each change to it, instead of patching single panels.
// Call it after deckData has its final shape, since the panel buttons are bound to column
// positions.
void LevelEditorManager::RefreshDeckUI() {
    Engine::World* world = GetWorld();
    Engine::Node* container = deckContainer.Get();
    if (!world || !container) return;
    for (Engine::Node* child : container->GetChildren()) world->Destroy(child);
    const Engine::Node* panelModel = columnTemplate.Get();
    if (!panelModel) return;
    const Engine::Handle<LevelEditorManager> self(this);
    for (std::size_t i = 0; i < deckData.size(); ++i) {
        Engine::Node* panel = world->Instantiate(*panelModel, container);
        if (!panel) continue;
        // Copied into the listeners by value; it stays right until the next change of columns,
        // which comes with a rebuild.
        const int index = static_cast<int>(i);
        if (Engine::Button* add = FindAddButton(*panel, true))
            add->onClick.AddListener([self, index] {
                if (LevelEditorManager* hub = self.Get()) hub->AddPigToColumn(index);
            });
        if (Engine::Node* removeNode = panel->FindInDescendants(REMOVE_COLUMN_BUTTON_NAME))
            if (auto* remove = removeNode->GetComponent<Engine::Button>()) {
                remove->onClick.RemoveAllListeners();
                remove->onClick.AddListener([self, index] {
                    if (LevelEditorManager* hub = self.Get()) hub->RemoveColumn(index);
                });
            }
        // Without a slot template the panel keeps its working buttons and just shows no pigs.
        const Engine::Node* slotModel = pigSlotTemplate.Get();
        if (!slotModel) continue;
        for (const EditorPigData& pig : deckData[i]) {
            Engine::Node* slot = world->Instantiate(*slotModel, panel);
            if (!slot) continue;
            if (auto* image = slot->GetComponent<Engine::Image>())
                image->color = GetColorFromCode(pig.colorCode);
            if (auto* label = slot->GetComponentInChildren<Engine::Text>(true))
                label->text = std::to_string(pig.ammo);
        }
    }
}

// Takes the whole board and deck or nothing: the width and the height of each column are compared
// before the first assignment, so after false the painter is as it was. The deck is not checked.
bool LevelEditorManager::SetPainter(std::vector<std::vector<std::int32_t>> board,
                                    std::vector<std::vector<EditorPigData>> deck) {
    if (board.size() != static_cast<std::size_t>(std::max(gridWidth, 0))) return false;
    for (const std::vector<std::int32_t>& column : board)
        if (column.size() != static_cast<std::size_t>(std::max(gridHeight, 0))) return false;
    gridData = std::move(board);
    for (const Engine::Handle<LevelEditorCell>& handle : gridCells)
        if (LevelEditorCell* cell = handle.Get();
            cell && cell->x >= 0 && cell->y >= 0 && cell->x < gridWidth && cell->y < gridHeight)
            cell->SetColor(GetColorFromCode(
                gridData[static_cast<std::size_t>(cell->x)][static_cast<std::size_t>(cell->y)]));
    deckData = std::move(deck);
    RefreshDeckUI();
    return true;
}

// Codes 1 to 4 have colors of their own. Any other code, 0 included, is drawn as empty, although
// gridData keeps the number it was given.
Engine::Color LevelEditorManager::GetColorFromCode(int code) const {
    switch (code) {
        case 1:
            return pinkColor;
        case 2:
            return blueColor;
        case 3:
            return greenColor;
        case 4:
            return yellowColor;
        default:
            return emptyColor;
    }
}

// ---- JSON text exchange --------------------------------------------------------------------------

void LevelEditorManager::SaveToClipboard() {
    const std::string json = GenerateJSON();
    Engine::Clipboard::Current().SetText(json);
    Engine::Log::Info("JSON copied to clipboard!");
    // The field gets the same text as the clipboard, so LoadFromInput can read it straight back.
    if (Engine::InputField* field = jsonInputField.Get()) field->SetText(json);
}

void LevelEditorManager::LoadFromInput() {
    const Engine::InputField* field = jsonInputField.Get();
    if (!field || field->GetText().empty()) return;
    // The result is not needed here: ParseJSON shows its own message for success and for failure.
    ParseJSON(field->GetText());
}

// Written by hand because ParseJSON reads by pattern: a space inside a block entry, or a line
// break inside a pig entry, would keep that entry from being read back.
std::string LevelEditorManager::GenerateJSON() const {
    std::string out;
    out += "{\n";
    out += "  \"level\": {\n";
    out += "    \"gridWidth\": " + std::to_string(gridWidth) + ",\n";
    out += "    \"gridHeight\": " + std::to_string(gridHeight) + ",\n";
    out += "    \"blocks\": [\n";
    bool first = true;
    for (std::size_t y = 0; y < static_cast<std::size_t>(std::max(gridHeight, 0)); ++y) {
        for (std::size_t x = 0; x < gridData.size(); ++x) {
            // Empty cells are left out; a cell that the text does not name is empty after loading.
            if (y >= gridData[x].size() || gridData[x][y] == 0) continue;
            // The comma goes before an entry, not after it, since it is not known in advance
            // whether another filled cell follows.
            if (!first) out += ",\n";
            first = false;
            out += "      {\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"color\":\"" +
                   GetColorName(gridData[x][y]) + "\"}";
        }
    }
    out += "\n";
    out += "\n    ],\n";
    out += "    \"pigs\": [\n";
    first = true;
    // A column is written solely through its pigs' slot numbers. Four columns with pigs in 0 and 2
    // come back as three: column 1 is restored empty because slot 2 is named, while nothing names
    // column 3.
    for (std::size_t slot = 0; slot < deckData.size(); ++slot) {
        for (const EditorPigData& pig : deckData[slot]) {
            if (!first) out += ",\n";
            first = false;
            out += "      { \"slot\": " + std::to_string(slot) + ", \"color\": \"" +
                   GetColorName(pig.colorCode) + "\", \"ammo\": " + std::to_string(pig.ammo) + " }";
        }
    }
    out += "\n";
    out += "    ]\n";
    out += "  }\n";
    out += "}\n";
    return out;
}

// Searches the text for entries instead of parsing it as JSON, once for blocks and once for pigs.
// What matches neither pattern is ignored, the grid size included, so the painter keeps its own
// size. True means the board and the deck were replaced; false means neither was touched, and the
// reason has been shown.
bool LevelEditorManager::ParseJSON(const std::string& json) {
    const std::string text = LevelData::RemoveComments(json);

    // Read everything first: a text that fails half way must not leave a half-loaded board.
    std::string error;
    std::vector<BlockEntry> blocks;
    {
        // A view that moves past each match. It and the captured pieces point into text, which has
        // to outlive the loop; the color name is copied out for that reason.
        re2::StringPiece rest(text);
        re2::StringPiece x, y, name;
        while (RE2::FindAndConsume(&rest, BlockEntryPattern(), &x, &y, &name)) {
            BlockEntry entry;
            entry.name = std::string(name.data(), name.size());
            // The entry is not in the list yet, so size + 1 is its number counted from one, as the
            // message gives it.
            if (!ReadNumber(x, "block", blocks.size() + 1, entry.x, error) ||
                !ReadNumber(y, "block", blocks.size() + 1, entry.y, error)) {
                ReportSaveError(error);
                return false;
            }
            blocks.push_back(std::move(entry));
        }
    }
    std::vector<PigEntry> pigs;
    // Starts at -1 so that a text without pigs makes 0 columns further down.
    std::int32_t highestSlot = -1;
    {
        re2::StringPiece rest(text);
        re2::StringPiece slot, name, ammo;
        while (RE2::FindAndConsume(&rest, PigEntryPattern(), &slot, &name, &ammo)) {
            PigEntry entry;
            entry.name = std::string(name.data(), name.size());
            if (!ReadNumber(slot, "pig", pigs.size() + 1, entry.slot, error) ||
                !ReadNumber(ammo, "pig", pigs.size() + 1, entry.ammo, error)) {
                ReportSaveError(error);
                return false;
            }
            // The level reader's limits: every pig and every column up to the highest slot is a
            // panel on screen, and a deck of 100,000 pigs freezes the painter for good.
            if (pigs.size() >= static_cast<std::size_t>(LevelData::MAX_DECK_PIGS)) {
                ReportSaveError("Level JSON not loaded: it holds more than " +
                                std::to_string(LevelData::MAX_DECK_PIGS) +
                                " pig entries, the most a level's deck takes; the board and the deck are unchanged.");
                return false;
            }
            if (entry.slot >= LevelData::MAX_DECK_COLUMNS) {
                ReportSaveError("Level JSON not loaded: pig entry " + std::to_string(pigs.size() + 1) +
                                " names slot " + std::to_string(entry.slot) +
                                ", beyond the last deck column " +
                                std::to_string(LevelData::MAX_DECK_COLUMNS - 1) +
                                "; the board and the deck are unchanged.");
                return false;
            }
            // Slots may come in any order and with gaps, so the number of columns is known only
            // after the last pig.
            highestSlot = std::max(highestSlot, entry.slot);
            pigs.push_back(std::move(entry));
        }
    }

    if (blocks.empty() && pigs.empty()) {
        // Nothing to load is no reason to wipe what the author painted.
        const std::string text =
            "No level in the JSON text (no block or pig entry): the board and the deck are unchanged.";
        ReportSaveError(text);
        return false;
    }

    // Apply: a fresh board of the painter's own size, then the entries in text order.
    gridData.assign(static_cast<std::size_t>(std::max(gridWidth, 0)),
                    std::vector<std::int32_t>(static_cast<std::size_t>(std::max(gridHeight, 0)), 0));
    deckData.clear();
    InitializeGrid();
    for (const BlockEntry& block : blocks) {
        // Entries beyond this painter's board are dropped, not an error. No test for negative
        // values is needed, as the pattern reads plain digits.
        if (block.x >= gridWidth || block.y >= gridHeight) continue;
        const int code = GetCodeFromName(block.name);
        gridData[static_cast<std::size_t>(block.x)][static_cast<std::size_t>(block.y)] = code;
        // Cells are made row by row, so the cell sits at y * gridWidth + x; search when it does not.
        const std::size_t guess = static_cast<std::size_t>(block.y) * static_cast<std::size_t>(gridWidth) +
                                  static_cast<std::size_t>(block.x);
        // With a width of 10, block (3, 2) is expected at 2 * 10 + 3 = 23.
        LevelEditorCell* cell = guess < gridCells.size() ? gridCells[guess].Get() : nullptr;
        if (!cell || cell->x != block.x || cell->y != block.y) {
            cell = nullptr;
            for (const Engine::Handle<LevelEditorCell>& candidate : gridCells)
                if (candidate && candidate->x == block.x && candidate->y == block.y) {
                    cell = candidate.Get();
                    break;
                }
        }
        if (cell) {
            cell->SetColor(GetColorFromCode(code));
            ColorBadges::ShowSymbol(*cell->GetNode(), code);
        }
    }
    // Makes room up to the highest slot in one step, so each index in the loop below exists. A
    // slot that no pig names stays an empty column, and pigs within a column keep their order in
    // the text.
    deckData.resize(static_cast<std::size_t>(highestSlot + 1));
    for (const PigEntry& pig : pigs)
        deckData[static_cast<std::size_t>(pig.slot)].push_back({GetCodeFromName(pig.name), pig.ammo});
    RefreshDeckUI();
    Engine::Log::Info("Level Loaded from JSON!");
    ShowMessage("Level loaded from the JSON text: " + std::to_string(blocks.size()) +
                (blocks.size() == 1 ? " block, " : " blocks, ") + std::to_string(pigs.size()) +
                (pigs.size() == 1 ? " pig" : " pigs"));
    return true;
}

std::string LevelEditorManager::GetColorName(int code) { return LevelData::GetColorName(code); }

int LevelEditorManager::GetCodeFromName(const std::string& name) { return LevelData::GetColorCode(name); }

// ---- saving the stage ----------------------------------------------------------------------------

void LevelEditorManager::OnSaveLevelButtonClicked() { SaveThen(nullptr); }

// Runs the checks that need no file: players set up, a valid name, something to play, and whether
// the name belongs to a packaged level. It may return with a question still open, so its return
// does not mean that the level is saved. afterSave is called with the level's name, and only once
// the file is written.
void LevelEditorManager::SaveThen(std::function<void(const std::string&)> afterSave) {
    // Only this save's follow-up: one from a save that was refused or left undecided is dropped.
    pendingAfterSave = std::move(afterSave);
    // A scene without a PlayerSetupManager skips this check.
    if (const PlayerSetupManager* setup = playerSetupManager.Get(); setup && !setup->playersAreSetUp) {
        if (firstSetUpPlayersPopup) StartRoutine(ShowPopupRoutine(firstSetUpPlayersPopup));
        return;
    }
    const std::string name = GetLevelName();
    std::string reason;
    if (!IsValidLevelName(name, reason)) {
        // The name has just failed the check and may hold control characters, so it goes through
        // Printable. Messages after this point quote it as it is.
        ReportSaveError("Level '" + Printable(name) + "' not saved: " + reason + ".");
        return;
    }
    // A level that cannot be played is no level: one without blocks never ends, one without pigs
    // never clears a block.
    if (const std::string missing = MissingToPlay(BuildLevelData(name)); !missing.empty()) {
        ReportSaveError("Level '" + name + "' not saved: it has no " + missing + ", so it cannot be played.");
        return;
    }

    // One level, one file, whatever the letter case: the catalogue's spelling is taken.
    bool packaged = false;
    // Without a user folder the lookup is skipped; SaveLevelToFile refuses such a save with its
    // own message.
    const std::string existing = Engine::Resources::GetUserFolder().empty()
                                     ? std::string()
                                     : FindLevelNameIgnoringCase(name, packaged);
    // The user's own level: the same file at once. A packaged one takes its spelling on REPLACE.
    if (!existing.empty() && existing != name && !(packaged && replacePopup))
        if (Engine::InputField* field = levelNameInput.Get()) field->SetText(existing);
    // When no dialog is bound, nobody can be asked: the existing spelling has been taken just
    // above and the save goes on.
    if (!existing.empty() && packaged && replacePopup) {
        if (replaceText)
            replaceText->text =
                "Level '" + existing + "' is a level of the game. Replace it with this stage?";
        const Engine::Handle<LevelEditorManager> self(this);
        if (Engine::Button* replace = replaceButton.Get()) {
            // The listener captures the name found for this save. One left from an earlier
            // question would run as well and put another level's name into the field.
            replace->onClick.RemoveAllListeners();
            replace->onClick.AddListener([self, existing] {
                LevelEditorManager* hub = self.Get();
                if (!hub) return;
                if (Engine::Node* popup = hub->replacePopup.Get()) popup->SetActive(false);
                // Set before going on, because the later steps read the name from the field again
                // through GetLevelName. If "forest" was typed and the game has "Forest", the file
                // becomes Forest.json.
                if (Engine::InputField* field = hub->levelNameInput.Get()) field->SetText(existing);
                hub->SaveAfterName();
            });
        }
        if (Engine::Button* cancel = cancelReplaceButton.Get()) {
            cancel->onClick.RemoveAllListeners();
            cancel->onClick.AddListener([self] {
                if (LevelEditorManager* hub = self.Get()) hub->CancelReplace();
            });
        }
        replacePopup->SetActive(true);
        return;
    }
    SaveAfterName();
}

bool LevelEditorManager::IsAskingToReplace() const {
    return replacePopup && replacePopup->IsActiveInHierarchy();
}

void LevelEditorManager::CancelReplace() {
    if (Engine::Node* popup = replacePopup.Get()) popup->SetActive(false);
    // The follow-up belonged to the save that was just declined and must not run after a later
    // one.
    pendingAfterSave = nullptr;
    ShowMessage("Level '" + GetLevelName() + "' not saved: the game's level of that name stays as it is.");
}

// Returns the word for the message, or an empty string when one nonzero cell and one pig are
// there. Blocks are looked at first, so a level that lacks both is reported as having no blocks.
std::string LevelEditorManager::MissingToPlay(const LevelData& level) {
    const bool hasBlock = std::any_of(level.layoutRows.begin(), level.layoutRows.end(), [](const LevelRow& row) {
        return std::any_of(row.cells.begin(), row.cells.end(), [](int code) { return code != 0; });
    });
    if (!hasBlock) return "blocks";
    const bool hasPig = std::any_of(level.deck.begin(), level.deck.end(),
                                    [](const DeckColumn& column) { return !column.pigs.empty(); });
    return hasPig ? std::string() : "pigs";
}

// Returns the spelling already in use, or an empty string when the name is new. The user's files
// are searched first, so a level that the user has already saved over a packaged one counts as the
// user's and brings up no question.
std::string LevelEditorManager::FindLevelNameIgnoringCase(const std::string& name, bool& packaged) {
    packaged = false;
    const std::string wanted = FoldCase(name);
    // A levels folder that does not exist yet just sets this code; the loop is then skipped and
    // the search goes on with the resources.
    std::error_code ec;
    // The user's levels: the files the editor saves.
    for (fs::directory_iterator it(GetLevelsFolderPath(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (path.extension() == ".json" && FoldCase(path.stem().string()) == wanted) return path.stem().string();
    }
    std::vector<Engine::UnreadableFile> unreadable;
    const std::string user = Engine::Resources::GetUserFolder();
    for (const Engine::TextAsset& asset : Engine::Resources::LoadAllText(
             std::string(GameManager::LEVELS_RESOURCES_PATH), ".json", unreadable)) {
        if (FoldCase(asset.name) != wanted) continue;
        // A starts-with test on the path. The check for an empty user folder is needed because
        // each path starts with an empty string, which would make packaged levels look like the
        // user's.
        const bool isUsers = !user.empty() && asset.path.rfind(user, 0) == 0;
        packaged = !isUsers;
        return asset.name;
    }
    return {};
}

// Either the warning takes over and its buttons go on with the save, or the file is written now;
// doing both would save before the question is answered.
void LevelEditorManager::SaveAfterName() {
    if (!AskAboutMismatches()) SaveWithOverwriteNotice();
}

// True means that the warning is open and the save waits for one of the two callbacks, FIX first
// and IGNORE second. False means that there is nothing to wait for, which includes a scene without
// a warning.
bool LevelEditorManager::AskAboutMismatches() {
    ColorMismatchWarning* warning = mismatchWarning.Get();
    if (!warning) return false;
    const Engine::Handle<LevelEditorManager> self(this);
    return warning->Show(
        [self] {
            LevelEditorManager* hub = self.Get();
            if (!hub) return;
            PlayerSetupManager* setup = hub->playerSetupManager.Get();
            if (setup) setup->SetupPlayers();
            // Dealing again cannot give a color a pig that the deck does not have: say so and ask
            // again, so that nothing is saved until the author adds pigs or ignores it knowingly.
            const ColorMismatchWarning* shown = hub->mismatchWarning.Get();
            // The stage is compared again after the new deal. If either container is missing there
            // is nothing to compare, and the save goes ahead.
            if (shown && shown->blockContainer && shown->deckContainer &&
                !FindColorMismatches(*shown->blockContainer, *shown->deckContainer).empty()) {
                std::size_t pigs = 0;
                // Hidden children and those without a PigController are left out, so the message
                // gives the number of pigs on show.
                for (Engine::Node* child : shown->deckContainer->GetChildren())
                    if (child->IsActiveSelf() && child->GetComponent<PigController>()) ++pigs;
                const std::size_t colors = setup ? setup->cachedAvailableColors.size() : 0;
                const std::string text = "FIX cannot make every color add up: " + std::to_string(colors) +
                                         " colors and " + std::to_string(pigs) +
                                         (pigs == 1 ? " pig" : " pigs") +
                                         ". Not saved: add pigs to the deck, or save as it is with IGNORE.";
                Engine::Log::Warning(text);
                hub->AskAboutMismatches();
                hub->ShowMessage(text);
                // Over the warning just made, not dimmed behind it.
                if (EditorMessagePopup* messages = hub->messagePopup.Get())
                    if (Engine::Node* popup = messages->popup.Get()) popup->SetAsLastSibling();
                return;
            }
            hub->SaveWithOverwriteNotice();
        },
        [self] {
            if (LevelEditorManager* hub = self.Get()) hub->SaveWithOverwriteNotice();
        });
}

// The last step, reached directly or from a dialog's button. The name is read before writing so
// that the follow-up gets the one the save started with.
void LevelEditorManager::SaveWithOverwriteNotice() {
    const std::string name = GetLevelName();
    // One message, once the file is written (SaveLevelToFile's, which says when it replaced one):
    // a notice before it would tell of a save not yet done.
    const bool saved = SaveLevelToFile();
    // Taken out of the member before it is called: a follow-up that starts another save through
    // SaveThen can then store its own without having it wiped here. A failed save drops it as
    // well.
    std::function<void(const std::string&)> then = std::move(pendingAfterSave);
    pendingAfterSave = nullptr;
    if (saved && then) then(name);
}

// Writes the stage to the user's levels folder and returns true once the file is in place. Each
// refusal is reported here, so callers need not add a message.
bool LevelEditorManager::SaveLevelToFile() {
    const std::string name = GetLevelName();
    std::string reason;
    // Checked again although SaveThen has done so: the name comes from the field anew, and that
    // may have changed while a dialog was open.
    if (!IsValidLevelName(name, reason)) {
        ReportSaveError("Level '" + Printable(name) + "' not saved: " + reason + ".");
        return false;
    }
    if (Engine::Resources::GetUserFolder().empty()) {
        // The levels folder would be relative to wherever the program happens to run.
        ReportSaveError("Level '" + name + "' not saved: there is no user folder to save it in.");
        return false;
    }

    const LevelData level = BuildLevelData(name);
    // The same text goes to the file and to the solver, so the verdict is about exactly what was
    // written.
    const std::string text = level.ExportToJson();

    const fs::path folder(GetLevelsFolderPath());
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Something other than a folder may stand at this path without an error code being set, hence
    // the second test and its own wording.
    if (ec || !fs::is_directory(folder)) {
        const std::string why = ec ? ec.message() : std::string("it is not a folder");
        ReportSaveError("Level '" + name + "' not saved: could not create the folder " + folder.string() +
                        ": " + why + ".");
        return false;
    }
    // The name check has ruled out slashes, backslashes and a leading dot, so the file lands
    // directly in this folder.
    const std::string path = (folder / (name + ".json")).string();
    std::string error;
    std::error_code existsError;
    // Has to be asked before the write, after which the file exists in any case. symlink_status
    // looks at the link itself, so a link whose target is gone still counts as something replaced.
    const bool replacing = fs::exists(fs::symlink_status(path, existsError));
    if (!Engine::WriteFileAtomic(path, text, error)) {
        ReportSaveError("Level '" + name + "' not saved: could not write " + path + ": " + error + ".");
        return false;
    }
    Engine::Log::Info("Level saved to: " + path);
    if (replacing) Engine::Log::Warning("Level '" + name + "' already existed and was overwritten");
    const std::string savedLine = "Saved level '" + name + "'" + (replacing ? " over the level of that name" : "");
    // Colors that a player with a color-vision deficiency could mistake for each other are named
    // with the saved message; they never keep a level from being saved.
    colorVisionNotes.clear();
    // Each pair goes to the log and, on a line of its own, into the notes that are added to the
    // saved message.
    for (const ColorVision::Pair& pair : ColorVision::ConfusablePairs(level.palette)) {
        const std::string line = "Colors " + ColorVision::Describe(pair, level.palette);
        Engine::Log::Warning("Level '" + name + "': " + line);
        colorVisionNotes += "\n" + line;
    }
    ShowMessage(savedLine + colorVisionNotes);
    // The answer, whether the level can be won, follows in the same message.
    if (EditorSolver* solver = EditorSolver::Instance.Get()) solver->SolveLevel(text, name, savedLine + colorVisionNotes);
    return true;
}

// Takes a snapshot of the stage without changing it. Colors become palette codes in the order they
// are first met, blocks row by row and then pigs, so changing the reading order changes the codes
// in the file. Parts missing from the scene leave the matching fields at LevelData's defaults or
// at the fallbacks set below.
LevelData LevelEditorManager::BuildLevelData(const std::string& levelName) const {
    LevelData level;
    level.levelName = levelName;
    // GetPaletteIndex takes a code from the palette's size, so default colors left in it would
    // shift the codes.
    level.palette.clear();
    PaletteIndexMap indexMap;

    const BlockContainerEdit* grid = blockContainerEdit.Get();
    // Without a block container the level gets 0 rows, which MissingToPlay then reports as having
    // no blocks.
    const int rows = grid ? std::max(SliderCount(grid->rowsSlider), 0) : 0;
    const int cols = grid ? std::max(SliderCount(grid->colsSlider), 0) : 0;

    std::vector<Engine::Handle<Engine::Node>> blocks;
    if (grid && !grid->spawnedBlocks.empty()) {
        // The container's own list is preferred. When it is empty, the children with "Block" in
        // their names stand in, in child order, which must be row by row as well.
        blocks = grid->spawnedBlocks;
    } else if (grid) {
        for (Engine::Node* child : grid->GetNode()->GetChildren())
            if (child->GetName().find("Block") != std::string::npos) blocks.emplace_back(child);
    }

    level.layoutRows.clear();
    for (int r = 0; r < rows; ++r) {
        LevelRow row;
        row.cells.reserve(static_cast<std::size_t>(cols));
        for (int c = 0; c < cols; ++c) {
            // Blocks are stored row by row: with 5 columns, row 2 and column 3 give 2 * 5 + 3 =
            // 13.
            const std::size_t k =
                static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c);
            // A block that is missing, hidden or without a renderer leaves 0, which keeps the
            // cells after it in their columns.
            int code = 0;
            if (k < blocks.size())
                if (const Engine::Node* block = blocks[k].Get(); block && block->IsActiveSelf())
                    if (const Engine::MeshRenderer* renderer = ColorRenderer(*block))
                        code = GetPaletteIndex(renderer->GetColor(), level, indexMap);
            row.cells.push_back(code);
        }
        level.layoutRows.push_back(std::move(row));
    }

    level.deck.clear();
    const Engine::World* world = GetWorld();
    if (const DeckContainerEdit* deck = world ? world->FindObjectOfType<DeckContainerEdit>(true) : nullptr) {
        // The slider decides the number of columns, so a column without pigs is saved too.
        level.deck.resize(static_cast<std::size_t>(std::max(SliderCount(deck->columnCountSlider), 0)));
        std::vector<PigController*> pigs;
        for (Engine::Node* child : deck->GetNode()->GetChildren())
            if (child->IsActiveSelf())
                if (auto* pig = child->GetComponent<PigController>()) pigs.push_back(pig);
        std::vector<const Engine::Slider*> sliders;
        if (const Engine::Node* panel = deck->slidersContainer.Get())
            for (Engine::Node* child : panel->GetChildren())
                if (const auto* slider = child->GetComponent<Engine::Slider>()) sliders.push_back(slider);
        // Runs on across the columns, as the pigs lie in one flat list. With sliders at 2 and 3
        // and four pigs, column 0 takes pigs 0 and 1 and column 1 takes pigs 2 and 3, one short.
        // Pigs beyond the sliders' total are not saved.
        std::size_t p = 0;
        // One pig-count slider per column; a slider beyond the columns has no column to fill.
        for (std::size_t k = 0; k < sliders.size() && k < level.deck.size(); ++k) {
            const int n = Engine::Mathf::RoundToInt(sliders[k]->GetValue());
            for (int i = 0; i < n && p < pigs.size(); ++i, ++p) {
                const PigController* pig = pigs[p];
                const Engine::MeshRenderer* renderer = ColorRenderer(*pig->GetNode());
                // Without a renderer the pig gets code 1, because 0 stands for an empty cell.
                const int code = renderer ? GetPaletteIndex(renderer->GetColor(), level, indexMap) : 1;
                level.deck[k].pigs.emplace_back(code, pig->ammo);
            }
        }
        // Used when the deck has no holding row or that row has no spacing slider.
        float spacing = DeckContainerEdit::FALLBACK_SPACING;
        if (const HoldingContainerEdit* holding = deck->holdingContainerEdit.Get())
            if (const Engine::Slider* slider = holding->spacingSlider.Get()) spacing = slider->GetValue();
        // The slider gives the gap between pigs, while the level stores the step from one pig to
        // the next, so the width is added.
        level.deckColSpacing = spacing + deck->pigWidth;
        level.deckRowSpacing = spacing + deck->pigWidth;
    }

    // Values from the running match come first, and the holding row below replaces holdingSpacing
    // where it has a slider; the other way round the slider's value would be lost.
    if (const GameManager* match = GameManager::Instance.Get()) {
        level.maxTraces = match->maxTraces;
        const Engine::Slider* size = grid ? grid->sizeSlider.Get() : nullptr;
        // The size slider scales the distance between blocks along with the blocks: a spacing of
        // 1.2 at size 0.5 gives 0.6. Without the slider the match's grid size is kept and the
        // scale is 1.
        level.gridSize = size ? grid->blockSpacing * size->GetValue() : match->gridSize;
        level.blockScale = size ? size->GetValue() : 1.0f;
        level.slotSpacing = match->slotSpacing;
        level.beltCornerRadius = match->beltCornerRadius;
        level.trayStackSpacing = match->trayStackSpacing;
        level.holdingSpacing = match->holdingSpacing;
    }

    if (const HoldingContainerEdit* holding = holdingContainerEdit.Get()) {
        if (holding->countSlider) level.holdingCount = SliderCount(holding->countSlider);
        // Gap plus cube width, as for the deck: the defaults 2.44 and 2.0 give a step of 4.44.
        if (const Engine::Slider* slider = holding->spacingSlider.Get())
            level.holdingSpacing = holding->cubeWidth + slider->GetValue();
    }

    if (const BlockColorizer* colorizer = blockColorizer.Get()) {
        level.canColorize = colorizer->canColorize;
        level.maxColors = colorizer->maxColors;
        level.overlayOffset = colorizer->overlayOffset;
        level.overlayScale = colorizer->overlayScale;
    }
    return level;
}

// An empty field stands for the default name. A field of spaces is not empty; it is returned as
// typed and refused later by IsValidLevelName.
std::string LevelEditorManager::GetLevelName() const {
    const Engine::InputField* field = levelNameInput.Get();
    if (!field || field->GetText().empty()) return DEFAULT_LEVEL_NAME;
    return field->GetText();
}

// Without a user folder the result is a relative path, so SaveThen and SaveLevelToFile test for
// that folder before they come here.
std::string LevelEditorManager::GetLevelsFolderPath() {
    return (fs::path(Engine::Resources::GetUserFolder()) / "Quorvel" / "Resources" / "Levels").string();
}

// The first rule broken decides the reason, which is a clause without a full stop because the
// callers put it inside a sentence of their own. On success the reason is empty.
bool LevelEditorManager::IsValidLevelName(const std::string& name, std::string& reason) {
    reason.clear();
    if (name.empty()) {
        reason = "the name is empty";
        return false;
    }
    if (name == "." || name == "..") {
        reason = "\".\" and \"..\" are not file names";
        return false;
    }
    if (name.find_first_of("/\\") != std::string::npos) {
        reason = "the name must not contain '/' or '\\'";
        return false;
    }
    // Unix-like systems hide files whose names start with a dot.
    if (name.front() == '.') {
        reason = "the name must not start with a dot";
        return false;
    }
    int codePoints = 0;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            reason = "the name must not contain control characters";
            return false;
        }
        // Counts the bytes that begin a character, so letters outside ASCII are not counted once
        // per byte.
        if ((byte & 0xC0) != 0x80) ++codePoints;
    }
    if (name.find_first_not_of(' ') == std::string::npos) {
        reason = "the name is blank";
        return false;
    }
    // Characters that other systems' file names cannot hold: the level would not copy there.
    if (name.find_first_of(":*?\"<>|") != std::string::npos) {
        reason = "the name must not contain any of : * ? \" < > |";
        return false;
    }
    // Windows drops trailing dots and spaces from file names, so two different names could end up
    // as one file.
    if (name.back() == '.' || name.back() == ' ') {
        reason = "the name must not end with a dot or a space";
        return false;
    }
    // The count above looks at single bytes and accepts malformed sequences; they are stopped
    // here, before the length is judged.
    if (!JsonFields::IsValidUtf8(name)) {
        reason = "the name is not UTF-8 text";
        return false;
    }
    // Windows reserves a device name with an extension as well, so the part before the first dot
    // counts: "con.v2" is refused for "con". Without a dot, find returns npos and substr takes the
    // whole name.
    const std::string stem = name.substr(0, name.find('.'));
    if (IsReservedDeviceName(stem)) {
        reason = "\"" + stem + "\" is a reserved device name";
        return false;
    }
    if (codePoints > MAX_LEVEL_NAME_LENGTH) {
        reason = "the name is longer than " + std::to_string(MAX_LEVEL_NAME_LENGTH) + " characters";
        return false;
    }
    // Needed beside the character limit because characters can take several bytes: 100 characters
    // of three bytes each make 300.
    if (name.size() > MAX_LEVEL_NAME_BYTES) {
        reason = "the name takes " + std::to_string(name.size()) + " bytes; a file name holds " +
                 std::to_string(MAX_LEVEL_NAME_BYTES) + " at most";
        return false;
    }
    return true;
}

// Turns a color into its code in the level: 0 for a nearly transparent one, otherwise its place in
// the palette counted from one. A new color is added to both the palette and the map, which have
// to start empty together.
int LevelEditorManager::GetPaletteIndex(Engine::Color color, LevelData& level, PaletteIndexMap& indexMap) {
    if (color.a < TRANSPARENT_ALPHA) return 0;
    // Near equality keeps small float differences from making two colors out of one. Alpha is not
    // compared, so colors that differ in it alone share a code, and the first one seen stays in
    // the palette.
    for (const auto& [known, code] : indexMap)
        if (std::fabs(known.r - color.r) < PALETTE_TOLERANCE &&
            std::fabs(known.g - color.g) < PALETTE_TOLERANCE &&
            std::fabs(known.b - color.b) < PALETTE_TOLERANCE)
            return code;
    level.palette.push_back(color);
    // Read after the push, so the first color gets 1 and 0 stays free for empty cells.
    const int code = static_cast<int>(level.palette.size());
    indexMap.emplace_back(color, code);
    return code;
}

// The handle is taken by value, so the coroutine keeps its own copy during the wait. It is looked
// up again afterwards, because the node may be gone by then.
Engine::Routine LevelEditorManager::ShowPopupRoutine(Engine::Handle<Engine::Node> popup) {
    if (Engine::Node* node = popup.Get()) node->SetActive(true);
    co_await Engine::WaitSeconds{FIRST_SETUP_POPUP_SECONDS};
    if (Engine::Node* node = popup.Get()) node->SetActive(false);
}

void LevelEditorManager::ReportSaveError(const std::string& text) {
    Engine::Log::Error(text);
    ShowMessage(text);
}

void LevelEditorManager::ShowMessage(const std::string& text) {
    // Without a popup the text is not shown; errors still reach the log through ReportSaveError.
    if (EditorMessagePopup* popup = messagePopup.Get()) popup->Show(text);
}

}  // namespace Quorvel
