/*
 * Keeps the editor stage as one JSON text and turns that text back into a stage, which is what
 * undo, redo, the draft on disk and the return from a play-test are built on. CaptureDocument
 * writes the level plus an "editor" object with what the level format rounds or lacks;
 * ApplyDocument lays the level down through ApplyLevel and then restores those finer values.
 * LateUpdate compares fresh captures with the committed text and turns a settled difference into
 * an undo step, which WriteDraft later saves. Start captures the blank stage before it restores a
 * draft, because NewStage returns to that capture.
 */
#include "Game/EditorSession.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "Core/GameManager.h"
#include "Core/NaturalCompare.h"
#include "Core/PlayTest.h"
#include "Data/DocumentReader.h"
#include "Data/JsonFields.h"
#include "Game/BlockColorizer.h"
#include "Game/BlockContainerEdit.h"
#include "Game/EditorSolver.h"
#include "Game/BlockController.h"
#include "Game/DeckContainerEdit.h"
#include "Game/HoldingContainerEdit.h"
#include "Game/LevelEditorManager.h"
#include "Game/PigController.h"
#include "Game/PlayerSetupManager.h"
#include "UI/BlockColorizerUI.h"
#include "UI/ColorMismatchWarning.h"
#include "UI/ColorPaletteManager.h"
#include "UI/EditorMessagePopup.h"
#include "UI/PictureChooser.h"
#include "UI/PigEditorPopup.h"
#include "UI/LevelThumbnail.h"
#include "UI/PlayerSetupWarningPopup.h"
#include "UI/UserLevelActions.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Mathf.h"
#include "engine/MeshRenderer.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

using Engine::Color;
using Json = nlohmann::ordered_json;

// The preferences key that the game starts its level from.

Engine::MeshRenderer* ColorRenderer(Engine::Node& node) {
    // Capture and restore both ask here, so they read and write the same renderer of a block or
    // pig. Callers test for null, which a node without a renderer gives.
    return node.GetComponentInChildren<Engine::MeshRenderer>();
}

// Order is r, g, b, a; pig entries append ammo at index 4 and color code at index 5, which
// ApplyDocument counts on.
Json ColorArray(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }

// Two lowercase digits per byte, high half first, so a byte of value 233 becomes "e9". FromHex is
// the inverse.
std::string ToHex(const std::string& bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // Plain char may be signed: without the cast a byte above 127 would be negative and index
        // outside DIGITS.
        const auto byte = static_cast<unsigned char>(c);
        out += DIGITS[byte >> 4];
        out += DIGITS[byte & 15];
    }
    return out;
}

// Accepts both letter cases. An odd length or a character that is no hex digit gives false; an
// empty text gives true and empty bytes. For "e9" the digits are 14 and 9, and 14 * 16 + 9 is 233.
bool FromHex(const std::string& text, std::string& out) {
    if (text.size() % 2 != 0) return false;
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Bytes are gathered here first, so that out changes only when the whole text was valid.
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]), low = digit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    out = std::move(bytes);
    return true;
}

// Slider values are floats, so they are rounded to a whole count. A missing slider counts 0, which
// makes the cell count, a product of two of these, 0 as well.
int Count(const Engine::Handle<Engine::Slider>& slider) {
    return slider ? Engine::Mathf::RoundToInt(slider->GetValue()) : 0;
}

// Goes through SetValue, since it is the slider's change that re-lays the grid or the deck; a
// missing slider is skipped.
void SetSlider(const Engine::Handle<Engine::Slider>& slider, float value) {
    if (Engine::Slider* s = slider.Get()) s->SetValue(value);
}

// The stage's pigs in deck order: the deck container's active children with a PigController.
std::vector<PigController*> StagePigs(const DeckContainerEdit& deck) {
    std::vector<PigController*> pigs;
    // A node waiting for destruction may still be among the children. Counting it would shift
    // every later pig by one, and ApplyLevel and ApplyDocument pair pigs with their data by
    // position alone.
    for (Engine::Node* child : deck.GetNode()->GetChildren())
        if (child->IsActiveSelf() && !child->IsDestroyPending())
            if (auto* pig = child->GetComponent<PigController>()) pigs.push_back(pig);
    return pigs;
}

// The color a code stands for: its palette entry, else the built-in block color of the code.
Color CodeColor(const LevelData& level, int code, const std::vector<Color>& builtIn) {
    // Palette entries are numbered from 1: code 3 reads palette[2]. Code 0 never reaches the
    // palette, and the cast to an unsigned size is made only after the lower bound is checked.
    if (code >= 1 && static_cast<std::size_t>(code) <= level.palette.size())
        return level.palette[static_cast<std::size_t>(code) - 1];
    // Reached by code 0 and by codes past the palette's end: with a palette of two colors, code 4
    // takes builtIn[4]. Negative codes and those beyond both lists end as white.
    if (code >= 0 && static_cast<std::size_t>(code) < builtIn.size())
        return builtIn[static_cast<std::size_t>(code)];
    return Color::White();
}

// Preview pigs stand with their behaviours switched off, so whoever sets ammo here also has to
// write the label.
void ShowAmmo(PigController& pig) {
    if (Engine::TextLabel* label = pig.ammoText.Get()) label->text = std::to_string(pig.ammo);
}

// The steps of the editor that opened the play-test, for the editor that opens after it.
struct KeptHistory {
    // Each string is a whole document from CaptureDocument; the newest step is at the back of each
    // list.
    std::vector<std::string> undoSteps, redoSteps;
};
// The static outlives the scene change into the play-test, which a member of the session could
// not. PlayTest fills it and Start empties it again, so one history is taken up at most once.
KeptHistory& Kept() {
    static KeptHistory kept;
    return kept;
}

// The flat painter's board (by row, row 0 first) and deck ([code, ammo] per pig, by column).
Json PainterJson(const LevelEditorManager& hub) {
    // gridData is indexed [x][y] while the board is written row by row, so the indices swap:
    // gridData[2][0] lands in board[0][2]. A cell that gridData does not hold is written as 0,
    // which keeps the board at gridHeight rows of gridWidth numbers.
    Json board = Json::array();
    for (int y = 0; y < hub.gridHeight; ++y) {
        Json row = Json::array();
        for (int x = 0; x < hub.gridWidth; ++x) {
            const auto ux = static_cast<std::size_t>(x), uy = static_cast<std::size_t>(y);
            row.push_back(ux < hub.gridData.size() && uy < hub.gridData[ux].size() ? hub.gridData[ux][uy]
                                                                                   : 0);
        }
        board.push_back(std::move(row));
    }
    // Columns may differ in length, and an empty column is still written as an empty array so that
    // the later ones keep their place.
    Json deck = Json::array();
    for (const std::vector<EditorPigData>& column : hub.deckData) {
        Json pigs = Json::array();
        for (const EditorPigData& pig : column) pigs.push_back(Json::array({pig.colorCode, pig.ammo}));
        deck.push_back(std::move(pigs));
    }
    return Json{{"board", std::move(board)}, {"deck", std::move(deck)}};
}

// Lays PainterJson's form back onto the painter; false (the painter as it was) for any other form.
bool ApplyPainterJson(LevelEditorManager& hub, const nlohmann::json& painter) {
    // Everything is read into local lists first and the hub is touched only by the SetPainter call
    // at the end; that is why each early return leaves the painter unchanged.
    if (!painter.is_object()) return false;
    const auto board = painter.find("board");
    const auto deck = painter.find("deck");
    // The board must have exactly as many rows as the painter has now. std::max comes before the
    // cast because a negative height would turn into a huge unsigned number.
    if (board == painter.end() || deck == painter.end() || !board->is_array() || !deck->is_array() ||
        board->size() != static_cast<std::size_t>(std::max(hub.gridHeight, 0)) ||
        deck->size() > static_cast<std::size_t>(LevelData::MAX_DECK_COLUMNS))
        return false;
    // Back to the painter's own layout: gridWidth columns of one cell per board row, hence
    // grid[x][y] against row[x] below.
    std::vector<std::vector<std::int32_t>> grid(static_cast<std::size_t>(std::max(hub.gridWidth, 0)),
                                                std::vector<std::int32_t>(board->size(), 0));
    for (std::size_t y = 0; y < board->size(); ++y) {
        const nlohmann::json& row = (*board)[y];
        if (!row.is_array() || row.size() != grid.size()) return false;
        for (std::size_t x = 0; x < grid.size(); ++x)
            if (!DocumentReader::ReadInt(row[x], grid[x][y])) return false;
    }
    std::vector<std::vector<EditorPigData>> columns;
    // Counts pigs over all columns together. The limit is checked before a column's pigs are
    // copied, so an oversized deck is turned down without building it.
    std::size_t pigCount = 0;
    for (const nlohmann::json& column : *deck) {
        if (!column.is_array()) return false;
        pigCount += column.size();
        if (pigCount > static_cast<std::size_t>(LevelData::MAX_DECK_PIGS)) return false;
        // Valid only within this turn of the loop: the next emplace_back may move the columns
        // elsewhere in memory.
        std::vector<EditorPigData>& pigs = columns.emplace_back();
        for (const nlohmann::json& pig : column) {
            EditorPigData data;
            // The size test has to stand before pig[0] and pig[1], because indexing a const JSON
            // array past its end is undefined.
            if (!pig.is_array() || pig.size() != 2 || !DocumentReader::ReadInt(pig[0], data.colorCode) ||
                !DocumentReader::ReadInt(pig[1], data.ammo))
                return false;
            pigs.push_back(data);
        }
    }
    return hub.SetPainter(std::move(grid), std::move(columns));
}

}  // namespace

// An empty result means there is no user folder; Start then restores nothing and WriteDraft writes
// nothing.
std::string EditorSession::DraftPath() {
    const std::string& user = Engine::Resources::GetUserFolder();
    if (user.empty()) return {};
    return (std::filesystem::path(user) / DRAFT_FILE_NAME).string();
}

void EditorSession::Tell(const std::string& text) {
    if (EditorMessagePopup* popup = messages.Get()) popup->Show(text, MESSAGE_SECONDS);
}

// ---- the document -------------------------------------------------------------------------------

std::string EditorSession::CaptureDocument() const {
    const LevelEditorManager* manager = hub.Get();
    const BlockContainerEdit* grid = blocks.Get();
    const DeckContainerEdit* deckEdit = deck.Get();
    // An empty text stands for "no document". LateUpdate skips it, and if it comes from Start's
    // capture, NewStage can do no more than close the open panel.
    if (!manager || !grid || !deckEdit) return {};
    // The exported level is parsed again so that the editor part can be added beside it. The
    // ordered type keeps keys as written, so an unchanged stage gives an unchanged text, which
    // LateUpdate's string comparisons rely on. The last argument makes a parse error come back as
    // a discarded value instead of an exception.
    Json doc = Json::parse(manager->BuildLevelData(manager->GetLevelName()).ExportToJson(), nullptr, false);
    if (doc.is_discarded()) return {};

    Json editor = Json::object();
    const Engine::InputField* name = manager->levelNameInput.Get();
    editor["levelName"] = JsonFields::ValidUtf8(name ? name->GetText() : std::string());
    const PictureChooser* chooser = pictures.Get();
    const std::string picture = chooser ? chooser->currentPath : std::string();
    editor["picture"] = JsonFields::ValidUtf8(picture);
    // A file name is bytes on disk: one that is no UTF-8 is kept byte for byte too.
    if (!JsonFields::IsValidUtf8(picture)) editor["pictureBytes"] = ToHex(picture);
    const BlockColorizer* paint = colorizer.Get();
    // Without a colorizer the document holds seed 0 and both switches off.
    editor["colorSeed"] = paint ? paint->colorSeed : 0;
    editor["canColorize"] = paint && paint->canColorize;
    editor["transparentIsEmpty"] = paint && paint->transparentIsEmpty;
    const PlayerSetupManager* pigSetup = setup.Get();
    // With no setup manager the pigs count as set up, in line with PlayTest, which holds back only
    // when a manager says they are not.
    editor["playersAreSetUp"] = !pigSetup || pigSetup->playersAreSetUp;
    // The exact colors: the level's palette keeps them to a byte and merges near ones.
    Json cells = Json::array();
    // One entry per grid cell, not per block in the list: 4 rows and 5 columns give 20 entries
    // even if some blocks are gone. ApplyDocument uses the colors only when this number matches
    // the stage.
    const int cellCount = Count(grid->rowsSlider) * Count(grid->colsSlider);
    for (int k = 0; k < cellCount; ++k) {
        Engine::Node* block = k < static_cast<int>(grid->spawnedBlocks.size())
                                  ? grid->spawnedBlocks[static_cast<std::size_t>(k)].Get()
                                  : nullptr;
        // A hidden block, one about to be destroyed and a missing one all become null, and
        // ApplyDocument hides the block of such a cell.
        Engine::MeshRenderer* renderer =
            block && block->IsActiveSelf() && !block->IsDestroyPending() ? ColorRenderer(*block) : nullptr;
        cells.push_back(renderer ? ColorArray(renderer->GetColor()) : Json(nullptr));
    }
    editor["cells"] = std::move(cells);
    Json pigs = Json::array();
    // Written in StagePigs order, which is also how ApplyDocument reads them back. Each entry has
    // six numbers: r, g, b, a, ammo, code.
    for (PigController* pig : StagePigs(*deckEdit)) {
        Engine::MeshRenderer* renderer = ColorRenderer(*pig->GetNode());
        Json entry = ColorArray(renderer ? renderer->GetColor() : Color::White());
        entry.push_back(pig->ammo);
        entry.push_back(pig->colorCode);
        pigs.push_back(std::move(entry));
    }
    editor["pigs"] = std::move(pigs);
    editor["painter"] = PainterJson(*manager);
    doc["editor"] = std::move(editor);
    // One line without indentation. The replace handler puts a replacement character where a
    // string is not valid UTF-8; the default handler would throw.
    return doc.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Gives the reason as the end of a sentence ("... cannot be opened: it has 12 holding slots ..."),
// or an empty text when the level fits. It only reads the stage, so ApplyLevel can ask before it
// changes anything.
std::string EditorSession::CheckFits(const LevelData& level) const {
    const BlockContainerEdit* grid = blocks.Get();
    const DeckContainerEdit* deckEdit = deck.Get();
    const HoldingContainerEdit* holdingEdit = holding.Get();
    if (!grid || !deckEdit) return "the editor has no stage";
    const int rows = level.Rows(), cols = level.Cols();
    // Both sides are held to the sliders' lower bounds, so with the default minimum of 1 a level
    // of 0 x 0 is refused here.
    if (rows < grid->rowsMin || cols < grid->colsMin)
        return "it has no block picture (" + std::to_string(rows) + " x " + std::to_string(cols) + ")";
    if (rows > grid->rowsMax || cols > grid->colsMax)
        return "its picture of " + std::to_string(rows) + " x " + std::to_string(cols) +
               " blocks is larger than the stage's " + std::to_string(grid->rowsMax) + " x " +
               std::to_string(grid->colsMax);
    const int columns = static_cast<int>(level.deck.size());
    if (columns < deckEdit->colMin || columns > deckEdit->colMax)
        return "its deck has " + std::to_string(columns) + " columns; the stage takes " +
               std::to_string(deckEdit->colMin) + " to " + std::to_string(deckEdit->colMax);
    // The message counts columns from 1, so index 0 is reported as column 1.
    for (int j = 0; j < columns; ++j) {
        const int pigs = static_cast<int>(level.deck[static_cast<std::size_t>(j)].pigs.size());
        if (pigs < deckEdit->pigMin || pigs > deckEdit->pigMax)
            return "its deck column " + std::to_string(j + 1) + " holds " + std::to_string(pigs) +
                   " pigs; the stage takes " + std::to_string(deckEdit->pigMin) + " to " +
                   std::to_string(deckEdit->pigMax);
    }
    // Without a holding container there is nothing to compare with, and ApplyLevel leaves out the
    // holding sliders in that case too.
    if (holdingEdit && level.holdingCount > holdingEdit->countMax)
        return "it has " + std::to_string(level.holdingCount) + " holding slots; the stage takes up to " +
               std::to_string(holdingEdit->countMax);
    return {};
}

// Works in a fixed order: check, colorizer off, sliders, missing blocks, then colors of blocks and
// pigs. Setting a slider clones and destroys blocks and pigs, so anything colored before the last
// slider could be lost. A level that does not fit is refused before the first change.
bool EditorSession::ApplyLevel(const LevelData& level, std::string& error) {
    error = CheckFits(level);
    if (!error.empty()) return false;
    // CheckFits returns a reason when the block grid or the deck is missing, so both handles are
    // set from here on.
    BlockContainerEdit& grid = *blocks.Get();
    DeckContainerEdit& deckEdit = *deck.Get();

    // Colorizing off first: the picture must not repaint what the level brings.
    if (BlockColorizer* paint = colorizer.Get()) {
        paint->canColorize = false;
        // A level may carry a number outside the colorizer's own range, so it is brought to the
        // nearest end.
        paint->maxColors =
            std::clamp(level.maxColors, BlockColorizer::MIN_COLORS, BlockColorizer::MAX_COLORS);
        paint->overlayOffset = level.overlayOffset;
        paint->overlayScale = level.overlayScale;
        // The remembered values are set equal to the current ones, so that a comparison between
        // them finds no change to repaint for.
        paint->lastOffset = paint->overlayOffset;
        paint->lastScale = paint->overlayScale;
        paint->lastMaxColors = paint->maxColors;
        paint->lastTexture = paint->sourceImage;
        paint->lastTransparentIsEmpty = paint->transparentIsEmpty;
    }
    if (BlockColorizerUI* panel = colorizerUi.Get()) panel->UpdateUIFromColorizer();

    const int rows = level.Rows(), cols = level.Cols();
    // Each change re-lays the grid at once, so sizes pass through a mixed state: from 4 x 5 to 6 x
    // 3 the stage first grows to 6 x 5, 30 blocks, and then drops to 18. Nothing may be colored
    // until all of these are set.
    SetSlider(grid.rowsSlider, static_cast<float>(rows));
    SetSlider(grid.colsSlider, static_cast<float>(cols));
    SetSlider(grid.sizeSlider, level.blockScale);
    if (HoldingContainerEdit* holdingEdit = holding.Get()) {
        SetSlider(holdingEdit->countSlider, static_cast<float>(level.holdingCount));
        // The level stores the spacing with the cube's width included, the slider without it: a
        // level spacing of 3 and a cubeWidth of 1 set the slider to 2.
        SetSlider(holdingEdit->spacingSlider, level.holdingSpacing - holdingEdit->cubeWidth);
    }
    // Has to come before the loop, because the column count decides how many entries
    // pigCountSliders has.
    SetSlider(deckEdit.columnCountSlider, static_cast<float>(level.deck.size()));
    for (std::size_t j = 0; j < level.deck.size() && j < deckEdit.pigCountSliders.size(); ++j)
        SetSlider(deckEdit.pigCountSliders[j], static_cast<float>(level.deck[j].pigs.size()));
    if (GameManager* gm = GameManager::Instance.Get()) {
        gm->maxTraces = level.maxTraces;
        gm->availableTraces = level.maxTraces;
    }
    SetSlider(traysSlider, static_cast<float>(level.maxTraces));

    // Every cell needs its block: blocks removed by color leave holes that only a layout fills
    // (dropping the removed ones and cloning fresh ones at the end), and the cells below are then
    // colored in grid order, so the stage comes back exactly.
    const auto gone = [](const Engine::Handle<Engine::Node>& block) {
        return !block || block->IsDestroyPending();
    };
    // Setting a slider to the value it already has need not lay anything out, so holes are looked
    // for here explicitly; a full grid without gone blocks skips the extra layout.
    if (static_cast<int>(grid.spawnedBlocks.size()) != rows * cols ||
        std::any_of(grid.spawnedBlocks.begin(), grid.spawnedBlocks.end(), gone)) {
        // The dead entries go first, since UpdateLayout reuses what the list holds and clones only
        // what is missing at the end. With 12 cells and 2 gone blocks, 10 entries close up and 2
        // clones follow.
        std::erase_if(grid.spawnedBlocks, gone);
        grid.UpdateLayout();
    }

    // Blocks: the palette's colors, else the built-in ones; an empty cell's block is hidden.
    std::vector<Color> colors;
    // Starts as the built-in list and takes over the list of each visible block in turn. The pig
    // loop below reads it as well, so a pig and the blocks of its code fall back to the same
    // color.
    std::vector<Color> blockColors = BlockController::DefaultBlockColors();
    for (std::size_t k = 0; k < grid.spawnedBlocks.size() && static_cast<int>(k) < rows * cols; ++k) {
        Engine::Node* node = grid.spawnedBlocks[k].Get();
        if (!node) continue;
        // Grid order turned back into a cell: with 5 columns, k = 13 is row 2, column 3.
        const int code = level.GetCell(static_cast<int>(k) / cols, static_cast<int>(k) % cols);
        // An empty cell hides its block instead of destroying it, so spawnedBlocks keeps one entry
        // per cell and k keeps its meaning.
        node->SetActive(code != 0);
        if (code == 0) continue;
        auto* block = node->GetComponent<BlockController>();
        if (block) blockColors = block->blockColors;
        const Color color = CodeColor(level, code, blockColors);
        if (block) block->colorCode = code;
        if (Engine::MeshRenderer* renderer = ColorRenderer(*node)) renderer->SetColor(color);
        // Collects each distinct color once, in order of first appearance and by exact comparison,
        // for the pig setup below.
        if (std::find(colors.begin(), colors.end(), color) == colors.end()) colors.push_back(color);
    }

    // Pigs, dealt to the columns as the deck stands them: column 0 front to back, then column 1.
    std::vector<PigController*> pigs = StagePigs(deckEdit);
    // Runs on across the columns: with 3 pigs in the first column, the second column starts at
    // pigs[3].
    std::size_t next = 0;
    for (const DeckColumn& column : level.deck)
        for (const PigInfo& info : column.pigs) {
            // Leaves only the inner loop, but next no longer moves, so each later column stops at
            // its first pig too.
            if (next >= pigs.size()) break;
            PigController& pig = *pigs[next++];
            pig.colorCode = info.c;
            pig.ammo = info.a;
            // In the editor a color is a pig's identity: a pig shows the color of its code's blocks
            // (the game's pigs know only two built-in colors, so a green pig would turn white here
            // and be saved as a white one that no block matches).
            const Color color = CodeColor(level, info.c, blockColors);
            if (Engine::MeshRenderer* renderer = ColorRenderer(*pig.GetNode())) renderer->SetColor(color);
            ShowAmmo(pig);
        }

    // The level brings its own pigs, so they count as set up. ApplyDocument may replace both
    // values afterwards with the ones from its editor part.
    if (PlayerSetupManager* pigSetup = setup.Get()) {
        pigSetup->playersAreSetUp = true;
        pigSetup->cachedAvailableColors = colors;
    }
    if (LevelEditorManager* manager = hub.Get())
        if (Engine::InputField* name = manager->levelNameInput.Get())
            name->SetText(JsonFields::ValidUtf8(level.levelName));
    return true;
}

// Returns false only while the level itself cannot be used, and the stage is then unchanged. Once
// the level lies on the stage the answer is true: settings of the editor part that cannot be read
// keep a default and are listed in documentProblems.
bool EditorSession::ApplyDocument(const std::string& text, std::string& error) {
    documentProblems.clear();
    // Refused before parsing, as the level reader does, so that nothing recurses without bound.
    if (JsonFields::NestingDepth(text) > LevelData::MAX_JSON_DEPTH) {
        error = "it is nested deeper than " + std::to_string(LevelData::MAX_JSON_DEPTH) + " levels";
        return false;
    }
    // Plain json, whose objects insert a key in logarithmic time (ordered_json's take linear time,
    // so a document with an object of many keys would take quadratic time to read). A document is
    // the program's own text, without comments: "//" in a picture's path is no comment.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    // Valid JSON that is not an object, such as a lone number or an array, is refused with the
    // same message.
    if (doc.is_discarded() || !doc.is_object()) {
        error = "it is not JSON text";
        return false;
    }
    const auto levelPart = doc.find("level");
    std::unique_ptr<LevelData> level;
    if (levelPart != doc.end()) {
        // The reader gets an object that holds the level alone, so nothing from the editor part
        // reaches it.
        const nlohmann::json wrapper = {{"level", *levelPart}};
        level = LevelData::ReadFromJson(wrapper.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), error);
    }
    if (!level) {
        error = error.empty() ? "it holds no level" : "its level cannot be read: " + error;
        return false;
    }
    if (!ApplyLevel(*level, error)) return false;

    const auto found = doc.find("editor");
    // A text with a level and no editor part is complete as it stands; colors then come from the
    // palette alone.
    if (found == doc.end()) return true;
    if (!found->is_object()) {
        documentProblems.push_back(JsonFields::TypeError("editor", "an object", *found));
        return true;
    }
    DocumentReader editor(*found, "editor");
    if (LevelEditorManager* manager = hub.Get())
        if (Engine::InputField* name = manager->levelNameInput.Get()) {
            // The fallback is what ApplyLevel has just put into the field, so a document without
            // this key shows the level's own name.
            const std::string levelName = editor.String("levelName", name->GetText());
            name->SetText(JsonFields::ValidUtf8(levelName));
        }
    if (PictureChooser* chooser = pictures.Get()) {
        // A file name that is no UTF-8 is kept byte for byte beside its printable form.
        std::string picture = editor.String("picture", std::string());
        // When present and readable, the exact bytes win over the printable path; broken hex text
        // leaves the printable one in use.
        if (const std::string bytes = editor.String("pictureBytes", std::string()); !bytes.empty())
            if (std::string raw; FromHex(bytes, raw)) picture = std::move(raw);
        // Loading is skipped when the chooser already has this path, so stepping through undo does
        // not load the same picture each time.
        if (!picture.empty() && picture != chooser->currentPath) chooser->LoadPicture(picture);
    }
    if (BlockColorizer* paint = colorizer.Get()) {
        paint->colorSeed = editor.Int("colorSeed", paint->colorSeed);
        paint->lastTexture = paint->sourceImage;  // a picture loaded just now repaints nothing either
    }
    if (PlayerSetupManager* pigSetup = setup.Get())
        pigSetup->playersAreSetUp = editor.Bool("playersAreSetUp", true);
    // The switch as the document had it, set last: the layouts above ran with it off, so nothing
    // was repainted.
    if (BlockColorizer* paint = colorizer.Get()) {
        paint->canColorize = editor.Bool("canColorize", false);
        // Switch and remembered value change together, for the same reason as in ApplyLevel: a
        // difference between them would count as a change by the user.
        paint->transparentIsEmpty = editor.Bool("transparentIsEmpty", paint->transparentIsEmpty);
        paint->lastTransparentIsEmpty = paint->transparentIsEmpty;
        if (BlockColorizerUI* panel = colorizerUi.Get()) panel->UpdateUIFromColorizer();
    }

    // The exact colors, where the document has them for this very stage.
    BlockContainerEdit& grid = *blocks.Get();
    // A cell list of another length belongs to another grid size. It is then ignored as a whole
    // and the blocks keep the palette colors from ApplyLevel.
    const nlohmann::json* cells = editor.Array("cells");
    const int cellCount = Count(grid.rowsSlider) * Count(grid.colsSlider);
    if (cells && static_cast<int>(cells->size()) == cellCount) {
        std::vector<Color> colors;
        for (int k = 0; k < cellCount && k < static_cast<int>(grid.spawnedBlocks.size()); ++k) {
            Engine::Node* node = grid.spawnedBlocks[static_cast<std::size_t>(k)].Get();
            if (!node) continue;
            Color color;
            // The null written for an empty cell is no color, so it gives false and the block is
            // hidden.
            const bool shown = DocumentReader::ReadColor((*cells)[static_cast<std::size_t>(k)], color);
            node->SetActive(shown);
            if (!shown) continue;
            if (Engine::MeshRenderer* renderer = ColorRenderer(*node)) renderer->SetColor(color);
            if (std::find(colors.begin(), colors.end(), color) == colors.end()) colors.push_back(color);
        }
        // Replaces the palette colors that ApplyLevel cached. Colors are compared exactly, so a
        // cached color rounded to a byte could differ from the one the block now shows.
        if (PlayerSetupManager* pigSetup = setup.Get()) pigSetup->cachedAvailableColors = colors;
    }
    const nlohmann::json* pigs = editor.Array("pigs");
    std::vector<PigController*> stagePigs = StagePigs(*deck.Get());
    // Entries are matched by position, which means something only when both sides have the same
    // number of pigs.
    if (pigs && pigs->size() == stagePigs.size()) {
        for (std::size_t i = 0; i < stagePigs.size(); ++i) {
            const nlohmann::json& entry = (*pigs)[i];
            Color color;
            int ammo = 0, code = 0;
            // The size is tested before entries 4 and 5 are touched. A pig whose entry does not
            // read keeps the color, ammo and code from ApplyLevel, and the others go on.
            if (!DocumentReader::ReadColor(entry, color) || entry.size() < 6 ||
                !DocumentReader::ReadInt(entry[4], ammo) || !DocumentReader::ReadInt(entry[5], code))
                continue;
            PigController& pig = *stagePigs[i];
            if (Engine::MeshRenderer* renderer = ColorRenderer(*pig.GetNode())) renderer->SetColor(color);
            pig.ammo = ammo;
            pig.colorCode = code;
            ShowAmmo(pig);
        }
    }
    // A painter of another height or form leaves the board as it is; the rest of the document
    // still counts as applied.
    if (const auto painter = found->find("painter"); painter != found->end())
        if (LevelEditorManager* manager = hub.Get()) ApplyPainterJson(*manager, *painter);
    // Taken after the last read through the reader, so that the list covers all the settings asked
    // for above.
    documentProblems = editor.Problems();
    return true;
}

// ---- steps, the draft --------------------------------------------------------------------------

void EditorSession::Start() {
    // The listener holds a handle, not this, and looks it up at every key press, so a call that
    // comes after the session's end does nothing.
    if (Engine::World* world = GetWorld()) {
        Engine::Handle<EditorSession> self(this);
        keyListener = world->GetModule<Engine::UiModule>().onKeyPressed.AddListener(
            [self](const Engine::KeyPress& key) {
                if (EditorSession* session = self.Get()) session->OnKey(key);
            });
    }
    // The empty stage, for New.
    blankDocument = CaptureDocument();
    // Asked before End, which closes the play-test; the answer decides below whether the kept
    // steps are taken up.
    const bool back = PlayTest::IsActive();
    PlayTest::End();
    // Moved out and cleared in any case. The steps are used only when the editor comes back from a
    // play-test and its draft was restored; otherwise they are dropped with this local.
    KeptHistory kept = std::move(Kept());
    Kept() = {};
    const std::string path = DraftPath();
    std::error_code ec;
    // symlink_status looks at the link itself, so a draft that is a link to a missing target still
    // counts as present and goes on to the read, where its failure is reported.
    if (restoreDraft && !path.empty() && std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        std::string text, error;
        // A file that cannot be read and one that cannot be applied take the same way; error holds
        // the reason of whichever step failed.
        if (!Engine::ReadFile(path, text, error) || !ApplyDocument(text, error)) {
            SetDamagedDraftAside(path, error);
        } else {
            Engine::Log::Info("Editor: draft restored from " + path);
            if (back) {
                undoSteps = std::move(kept.undoSteps);
                redoSteps = std::move(kept.redoSteps);
            }
            if (!documentProblems.empty()) {
                // The screen names the settings, the log says what is wrong with each.
                std::string list;
                for (const std::string& problem : documentProblems) {
                    Engine::Log::Warning("Editor: the draft " + path + ": " + problem + "; it takes its default");
                    // Picks the setting's name from between the first two quotes of the message; a
                    // message without them is shown whole. If no quote is found, open + 1 wraps
                    // round to 0, which does no harm because both positions are checked before
                    // use.
                    const std::size_t open = problem.find('"'), close = problem.find('"', open + 1);
                    const std::string setting = open != std::string::npos && close != std::string::npos
                                                    ? problem.substr(open + 1, close - open - 1)
                                                    : problem;
                    list += (list.empty() ? "" : ", ") + setting;
                }
                Tell("Your last draft is back on the stage, but " +
                     std::string(documentProblems.size() == 1 ? "a setting" : "settings") +
                     " could not be read and took the default: " + list);
            } else {
                Tell(back ? "Back from the play-test" : "Your last draft is back on the stage");
            }
        }
    }
    // What the stage shows after opening is the starting point, not a change: LateUpdate takes the
    // first settled capture as committed without an undo step.
    adopting = true;
    ShowHistoryButtons();
}

// Besides the call in every LateUpdate, steps call this at once so that the buttons match the
// lists in the same frame.
void EditorSession::ShowHistoryButtons() {
    if (Engine::Button* button = undoButton.Get()) button->interactable = !undoSteps.empty();
    if (Engine::Button* button = redoButton.Get()) button->interactable = !redoSteps.empty();
}

// Works with three texts: the capture of now, the one before it (lastSeen) and the last accepted
// one (committed). If A is committed and the stage turns to B, the first capture of B only sets
// lastSeen; the next one equals it, differs from committed, and so A goes onto the undo list and B
// becomes committed.
void EditorSession::LateUpdate() {
    ShowHistoryButtons();
    // A press still held (a slider being dragged) is one step that has not ended yet.
    Engine::World* world = GetWorld();
    if (!world || world->Pointer().held) return;
    const std::string doc = CaptureDocument();
    if (doc.empty()) return;
    // A text has to come out the same in two captures running. A change that spreads over several
    // frames thus ends as one step instead of one per frame.
    if (doc != lastSeen) {
        lastSeen = doc;
        return;
    }
    // Accepts the settled stage without a step, after Start and after an undo or redo. On the very
    // first capture committed is empty, so merely opening the editor does not mark the draft as
    // needing a write.
    if (adopting) {
        adopting = false;
        dirty = dirty || (committed != doc && !committed.empty());
        committed = doc;
    } else if (doc != committed) {
        const Engine::UiModule& ui = world->GetModule<Engine::UiModule>();
        // 0 stands for "no typing", which the test below excludes, so two changes made without the
        // keyboard never merge.
        const std::uint64_t typingRun = ui.GetTypingField() ? ui.GetTypingRun() : 0;
        // More letters of the same typing: the step that the first letters began goes on.
        const bool sameTyping = typingRun != 0 && typingRun == stepTypingRun && !undoSteps.empty();
        // Typing "abc" in one run pushes the old text at the first letter only; the others just
        // replace committed, and one undo takes back all three. After the move committed is in no
        // defined state until it is assigned below.
        if (!sameTyping && !committed.empty()) undoSteps.push_back(std::move(committed));
        // The oldest step is at the front, so the list forgets from that end.
        if (undoSteps.size() > MAX_UNDO_STEPS) undoSteps.erase(undoSteps.begin());
        // The redo steps lead on from a stage that the new change has left behind.
        redoSteps.clear();
        committed = doc;
        stepTypingRun = typingRun;
        dirty = true;
        ShowHistoryButtons();
    }
    // Unscaled time keeps the interval the same whatever the game's time scale is. The draft gets
    // the committed text, not a change that is still settling.
    if (dirty && Engine::Time::UnscaledTime() - lastWrite >= AUTOSAVE_INTERVAL) WriteDraft();
}

// Renames the draft within its folder, so its content is kept and the normal name is free again.
// If that fails, draftLocked keeps WriteDraft off the file for the rest of the session.
void EditorSession::SetDamagedDraftAside(const std::string& path, const std::string& why) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(path).parent_path();
    // Never onto an earlier damaged draft: the first free name of editor-draft.bad.json,
    // editor-draft.bad-2.json, ...
    std::string badName;
    std::error_code ec;
    // The first name comes from the constant, later ones carry their number: n = 2 gives
    // editor-draft.bad-2.json. The loop ends with the first free name, and badName stays empty
    // when all are taken.
    for (int n = 1; n <= MAX_DAMAGED_DRAFTS && badName.empty(); ++n) {
        const std::string name = n == 1 ? std::string(DAMAGED_DRAFT_FILE_NAME)
                                        : "editor-draft.bad-" + std::to_string(n) + ".json";
        // Again the link itself is asked about: a link with a missing target still occupies the
        // name, and the rename would replace it.
        if (!fs::exists(fs::symlink_status(folder / name, ec))) badName = name;
    }
    std::string failure = badName.empty() ? "there are " + std::to_string(MAX_DAMAGED_DRAFTS) +
                                                " damaged drafts already"
                                          : std::string();
    if (failure.empty()) {
        // Sets or clears ec by itself, so an error left by the checks above is not mistaken for a
        // failed rename.
        fs::rename(path, folder / badName, ec);
        if (ec) failure = ec.message();
    }
    if (failure.empty()) {
        Engine::Log::Warning("Editor: the draft " + path + " cannot be read (" + why + "); it is kept as " +
                             (folder / badName).string());
        Tell("Your last draft could not be read (" + why + "); it is kept as " + badName +
             ". A new stage starts.");
        return;
    }
    // The damaged draft stays where it is, and this session writes no draft over it.
    draftLocked = true;
    Engine::Log::Error("Editor: the draft " + path + " cannot be read (" + why +
                       ") and cannot be set aside (" + failure + "); it stays as it is and no draft is written");
    Tell("Your last draft could not be read (" + why + ") nor set aside (" + failure +
         "); the editor will not write a draft over it. A new stage starts.");
}

// Writes committed, not the live stage, so a caller that wants the stage of this moment has to set
// committed first, as PlayTest does. Returns false without trying when there is no user folder,
// nothing is committed or the draft is locked.
bool EditorSession::WriteDraft() {
    const std::string path = DraftPath();
    if (path.empty() || committed.empty() || draftLocked) return false;
    std::error_code ec;
    // An error here is not looked at, because a folder that is still missing makes the write below
    // fail, and that is reported.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Set before the attempt, so failed writes are spaced by AUTOSAVE_INTERVAL as well and not
    // repeated every frame.
    lastWrite = Engine::Time::UnscaledTime();
    std::string error;
    if (!Engine::WriteFileAtomic(path, committed, error)) {
        // Told once, until a write succeeds again: every second would bury every other message.
        if (!draftWriteFailing) {
            Engine::Log::Error("Editor: the draft cannot be written to " + path + ": " + error);
            Tell("Your work cannot be kept as a draft (" + error + "). Save the level to keep it.");
        }
        draftWriteFailing = true;
        return false;
    }
    if (draftWriteFailing) Engine::Log::Info("Editor: the draft is written again to " + path);
    draftWriteFailing = false;
    // Cleared on success only; after a failure LateUpdate and OnDestroy try again.
    dirty = false;
    return true;
}

void EditorSession::OnDestroy() {
    if (Engine::World* world = GetWorld(); world && keyListener)
        world->GetModule<Engine::UiModule>().onKeyPressed.RemoveListener(keyListener);
    keyListener = 0;
    // Steps committed since the last autosave would otherwise be lost when the scene closes within
    // the interval.
    if (dirty) WriteDraft();
}

bool EditorSession::Undo() { return MoveStep(undoSteps, redoSteps); }

bool EditorSession::Redo() { return MoveStep(redoSteps, undoSteps); }

// Undo and redo are the same move with the lists exchanged. With undo steps A, B and C committed,
// an undo applies B and commits it, puts C on the redo list and leaves A; a redo then brings C
// back and returns B to the undo list.
bool EditorSession::MoveStep(std::vector<std::string>& from, std::vector<std::string>& to) {
    if (from.empty()) return false;
    std::string target = std::move(from.back());
    from.pop_back();
    to.push_back(committed);
    std::string error;
    ApplyDocument(target, error);
    committed = std::move(target);
    // The stage captured after the move may differ in its text from the target. Without this flag
    // LateUpdate would take that difference for a new change, push a step and clear the redo list.
    adopting = true;
    // Ends the current typing run, so letters typed after an undo begin a step of their own.
    stepTypingRun = 0;
    ShowHistoryButtons();
    dirty = true;
    // A capture that counts is never empty, so LateUpdate needs two fresh ones before it adopts
    // the moved stage.
    lastSeen.clear();
    return true;
}

// ---- open, new, painter, play-test ----------------------------------------------------------------

void EditorSession::NewStage() {
    if (Engine::Node* panel = openPanel.Get()) panel->SetActive(false);
    if (blankDocument.empty()) return;
    // A new stage, not a new painter: the board painted so far stays for TO STAGE.
    std::string fresh = blankDocument;
    if (const LevelEditorManager* manager = hub.Get()) {
        // Parsed as the ordered type so that the keys keep their order when only the painter part
        // is exchanged.
        Json doc = Json::parse(blankDocument, nullptr, false);
        if (doc.is_object() && doc.contains("editor") && doc["editor"].is_object()) {
            doc["editor"]["painter"] = PainterJson(*manager);
            fresh = doc.dump();
        }
    }
    std::string error;
    // No history is touched here: LateUpdate notices the changed stage and records the one before
    // it, so New can be undone like any other change.
    if (!ApplyDocument(fresh, error)) return;
    if (PictureChooser* chooser = pictures.Get()) chooser->ShowNext(0);
    Tell("A new stage");
}

bool EditorSession::OpenLevel(const std::string& levelName) {
    std::vector<Engine::UnreadableFile> unreadable;
    for (const Engine::TextAsset& asset : Engine::Resources::LoadAllText(
             std::string(GameManager::LEVELS_RESOURCES_PATH), ".json", unreadable)) {
        // The first asset with this name decides, and if it fails no later one is tried.
        // ShowOpenList also keeps the first of each name, so the row clicked and the level opened
        // are the same.
        if (asset.name != levelName) continue;
        std::unique_ptr<LevelData> level = LevelData::CreateFromJson(asset.text);
        std::string error = level ? std::string() : "it cannot be read";
        // The catalogue's name replaces the one inside the file, so the name field shows what the
        // level was opened by.
        if (level) level->levelName = asset.name;
        if (level && ApplyLevel(*level, error)) {
            if (Engine::Node* panel = openPanel.Get()) panel->SetActive(false);
            Engine::Log::Info("Editor: opened level '" + levelName + "' from " + asset.path);
            Tell("Opened level '" + levelName + "'");
            return true;
        }
        Engine::Log::Error("Editor: level '" + levelName + "' cannot be opened on the stage: " + error);
        Tell("Level '" + levelName + "' cannot be opened: " + error);
        return false;
    }
    Engine::Log::Error("Editor: no level named '" + levelName + "' in the catalogue");
    Tell("There is no level named '" + levelName + "'");
    return false;
}

void EditorSession::ShowOpenList() {
    Engine::World* world = GetWorld();
    Engine::Node* list = openList.Get();
    if (!world || !list || !openItemTemplate) return;
    // The rows are built anew at each showing, so that levels added or removed since then are
    // reflected.
    for (Engine::Node* child : list->GetChildren()) world->Destroy(child);
    // level is null when the file cannot be read; such a level is still listed, only without a
    // picture, and opening it tells the reason.
    struct Entry {
        std::string name;
        bool own = false;
        std::unique_ptr<LevelData> level;
    };
    std::vector<Entry> entries;
    std::vector<Engine::UnreadableFile> unreadable;
    for (const Engine::TextAsset& asset :
         Engine::Resources::LoadAllText(std::string(GameManager::LEVELS_RESOURCES_PATH), ".json", unreadable))
        if (std::none_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == asset.name; }))
            entries.push_back({asset.name, asset.userAdded, LevelData::CreateFromJson(asset.text)});
    // The author's own levels first, then the packaged ones, each in natural order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // When just one of the two is the author's own, that one comes first; otherwise the names
        // decide, with numbers compared by value, so 2 stands before 10.
        if (a.own != b.own) return a.own;
        return NaturalCompare(a.name, b.name) < 0;
    });
    const Engine::Handle<EditorSession> self(this);
    for (const Entry& entry : entries) {
        Engine::Node* item = world->Instantiate(*openItemTemplate, list);
        if (!item) continue;
        // A copy for the listeners below, which live on after entries has been destroyed.
        const std::string name = entry.name;
        item->SetName("Open_" + name);
        if (Engine::Node* label = item->FindInDescendants("Label"))
            if (auto* text = label->GetComponent<Engine::Text>()) text->text = JsonFields::ValidUtf8(name);
        if (Engine::Node* picture = item->FindInDescendants("Picture")) {
            // A level that could not be read has no thumbnail, and the picture node is then hidden
            // instead of showing an empty image.
            std::shared_ptr<Engine::Texture2D> thumbnail = entry.level ? LevelThumbnail::Make(*entry.level) : nullptr;
            if (auto* image = picture->GetComponent<Engine::Image>()) image->texture = thumbnail;
            picture->SetActive(thumbnail != nullptr);
        }
        if (auto* face = item->GetComponent<Engine::Image>()) face->color = entry.own ? ownLevelFace : packagedLevelFace;
        if (auto* button = item->GetComponent<Engine::Button>())
            button->onClick.AddListener([self, name] {
                if (EditorSession* session = self.Get()) session->OpenLevel(name);
            });
        if (Engine::Node* menu = item->FindInDescendants("LevelMenuButton")) {
            // The template's menu button is shown only on the author's own levels; on a packaged
            // level it stays hidden.
            menu->SetActive(entry.own);
            if (auto* button = menu->GetComponent<Engine::Button>())
                button->onClick.AddListener([self, name] {
                    if (EditorSession* session = self.Get())
                        if (UserLevelActions* actions = session->levelActions.Get()) actions->Show(name);
                });
        }
    }
    if (Engine::Node* panel = openPanel.Get()) panel->SetActive(true);
}

bool EditorSession::PainterToStage() {
    LevelEditorManager* manager = hub.Get();
    if (!manager) return false;
    // What the board shows, whatever the JSON field holds; the keys the painter's text does not
    // carry (trays, holding row, colorizer, block size...) keep the stage's values.
    const Json painted = Json::parse(manager->GenerateJSON(), nullptr, false);
    // The stage as it is now serves as the base that the painted keys are laid over.
    Json merged =
        Json::parse(manager->BuildLevelData(manager->GetLevelName()).ExportToJson(), nullptr, false);
    std::unique_ptr<LevelData> level;
    if (painted.is_object() && painted.contains("level") && painted["level"].is_object() &&
        merged.is_object() && merged.contains("level") && merged["level"].is_object()) {
        Json& target = merged["level"];
        // The painter's codes are its named colors, not entries of the stage's palette.
        if (!painted["level"].contains("palette")) target.erase("palette");
        // Each key is replaced as a whole, not merged inside: a list from the painter takes the
        // place of the stage's list, whatever its length.
        for (const auto& [key, value] : painted["level"].items()) target[key] = value;
        level = LevelData::CreateFromJson(merged.dump());
    }
    std::string error = level ? std::string() : "the painted level cannot be read";
    if (level) {
        // ApplyLevel writes the level's name into the field, so the field's own text is put in
        // first and comes back unchanged.
        if (const Engine::InputField* name = manager->levelNameInput.Get())
            level->levelName = name->GetText();
        if (ApplyLevel(*level, error)) {
            if (Engine::Node* panel = painterPanel.Get()) panel->SetActive(false);
            Tell("The painted level is on the stage");
            return true;
        }
    }
    Engine::Log::Error("Editor: the painter's level cannot go onto the stage: " + error);
    Tell("The painted level cannot go onto the stage: " + error);
    return false;
}

void EditorSession::PlayTest() {
    LevelEditorManager* manager = hub.Get();
    Engine::World* world = GetWorld();
    if (!manager || !world) return;
    // As for SAVE, the pigs come first; nothing is written to the levels, so the catalogue stays
    // as it was until the author saves.
    if (const PlayerSetupManager* pigSetup = setup.Get(); pigSetup && !pigSetup->playersAreSetUp) {
        if (manager->firstSetUpPlayersPopup)
            manager->StartRoutine(manager->ShowPopupRoutine(manager->firstSetUpPlayersPopup));
        return;
    }
    const std::string levelName = manager->GetLevelName();
    LevelData level = manager->BuildLevelData(levelName);
    // MissingToPlay names what the level lacks; an empty text means that it can be played.
    if (const std::string missing = LevelEditorManager::MissingToPlay(level); !missing.empty()) {
        Engine::Log::Error("Editor: level '" + levelName + "' cannot be play-tested: it has no " + missing);
        Tell("Nothing to play: the stage has no " + missing);
        return;
    }
    // A copy beside the draft, where the catalogue does not look: what was tried can be read back.
    if (const std::string& user = Engine::Resources::GetUserFolder(); !user.empty()) {
        // The copy is only for reading back, so a failed write is logged and the play-test goes
        // on.
        const std::filesystem::path copy = std::filesystem::path(user) / PLAY_TEST_FILE_NAME;
        std::string why;
        if (!Engine::WriteFileAtomic(copy.string(), level.ExportToJson(), why))
            Engine::Log::Warning("Editor: the play-test copy " + copy.string() + " cannot be written: " + why);
    }
    // Captured here without waiting for LateUpdate to see the stage settle; otherwise a change
    // made just before the click would be missing from the draft that the editor reopens on.
    committed = CaptureDocument();
    WriteDraft();
    // The editor after the play-test opens on this draft; the steps that led here go with it.
    Kept() = {undoSteps, redoSteps};
    // The play-test's HUD shows whether the level can be won, and SHOW SOLUTION when it can.
    if (EditorSolver* solver = EditorSolver::Instance.Get()) solver->SolveLevel(level.ExportToJson(), levelName, "");
    // Moves the level away, so the export for the solver has to come before this line.
    PlayTest::Begin(levelName, std::move(level));
    Engine::Log::Info("Editor: play-testing level '" + levelName + "'");
    // Comes last, since the scene change ends this editor: the draft, the kept steps and the
    // play-test's level all have to be in place by then.
    world->LoadScene("Game");
}

// Closes one thing per call and returns at once, so the order of the tests is the order of
// precedence: a question about replacing a level goes before the panels beneath it. False means
// that nothing was open.
bool EditorSession::CloseTopmost() {
    if (LevelEditorManager* manager = hub.Get(); manager && manager->IsAskingToReplace()) {
        manager->CancelReplace();
        return true;
    }
    if (UserLevelActions* actions = levelActions.Get(); actions && actions->IsOpen()) {
        actions->Close();
        return true;
    }
    if (ColorMismatchWarning* shown = warning.Get(); shown && shown->IsOpen()) {
        // Depends on IsOpen being asked first, because activeWarning is used here without a test
        // of its own.
        if (Engine::World* world = GetWorld()) world->Destroy(shown->activeWarning->GetNode());
        return true;
    }
    if (PlayerSetupManager* pigSetup = setup.Get()) {
        // This popup is hidden, not destroyed, when closed, so a set handle does not mean it is
        // showing; its active state has to be asked as well.
        if (PigEditorPopup* popup = pigSetup->activePopup.Get(); popup && popup->GetNode()->IsActiveSelf()) {
            popup->GetNode()->SetActive(false);
            return true;
        }
    }
    if (Engine::Node* panel = openPanel.Get(); panel && panel->IsActiveSelf()) {
        panel->SetActive(false);
        return true;
    }
    if (ColorPaletteManager* colors = palette.Get(); colors && colors->IsPickerOpen()) {
        colors->CancelColorPicker();
        return true;
    }
    if (Engine::Node* panel = painterPanel.Get(); panel && panel->IsActiveSelf()) {
        panel->SetActive(false);
        return true;
    }
    if (PlayerSetupManager* pigSetup = setup.Get())
        if (Engine::Node* panel = pigSetup->slidersPlayersPanel.Get(); panel && panel->IsActiveSelf()) {
            pigSetup->PerformBack();
            return true;
        }
    return false;
}

void EditorSession::OnKey(const Engine::KeyPress& key) {
    // Alt is ruled out in each shortcut because AltGr arrives as Ctrl+Alt on many keyboard
    // layouts, and typing a character with it must not undo or save. Shift turns undo into redo
    // here, while Ctrl+Y and Ctrl+S accept no Shift.
    if (key.ctrl && !key.alt && key.key == "z") {
        if (key.shift)
            Redo();
        else
            Undo();
    } else if (key.ctrl && !key.alt && !key.shift && key.key == "y") {
        Redo();
    } else if (key.ctrl && !key.alt && !key.shift && key.key == "s") {
        // Takes the same way as the save button, so the same checks apply.
        if (LevelEditorManager* manager = hub.Get()) manager->OnSaveLevelButtonClicked();
    } else if (!key.ctrl && !key.alt && key.key == "escape") {
        CloseTopmost();
    }
}

}  // namespace Quorvel
