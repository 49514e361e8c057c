#pragma once
// The level editor's hub, with its two tools.
//
// The flat painter: a board of gridWidth x gridHeight cell buttons painted with color codes (1 to 4
// the named colors pink, blue, green and yellow, anything else shows empty) and a deck of pig
// columns; both are exchanged as compact level JSON text through the clipboard and a text field.
// The text is read back with two patterns, not a JSON parser, so it takes exactly the entry shapes
// that GenerateJSON writes (and a few looser pig shapes). A text is read completely before any of
// it is applied: a text that cannot be read leaves the board and the deck as they were.
//
// Saving the 3D stage: the Save button reads the editor stage (block grid, deck, holding row,
// colorizer and the settings-only match controller) into a new level record with a palette of the
// colors met, and writes it atomically as NAME.json into the user's levels folder. The name is a
// file name and is refused when it is not a safe, portable one (IsValidLevelName).

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Data/LevelData.h"
#include "Game/EditorPigData.h"
#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace Engine {
class Button;
class InputField;
class Text;
}  // namespace Engine

namespace Quorvel {

class BlockColorizer;
class BlockContainerEdit;
class ColorMismatchWarning;
class EditorMessagePopup;
class HoldingContainerEdit;
class LevelEditorCell;
class PlayerSetupManager;

class LevelEditorManager : public Engine::Behaviour {
public:
    /// Ammo of a new painter pig when the ammo field is missing or holds no whole number.
    static constexpr std::int32_t DEFAULT_PIG_AMMO = 30;
    /// Seconds the "set up the pigs first" popup shows.
    static constexpr float FIRST_SETUP_POPUP_SECONDS = 2.0f;
    /// Name a level is saved under when the name field is missing or empty.
    static constexpr const char* DEFAULT_LEVEL_NAME = "NewLevel";
    /// Longest level name, counted in characters (UTF-8 code points), not bytes.
    static constexpr int MAX_LEVEL_NAME_LENGTH = 64;
    /// Longest level name in bytes: the longest file a save writes is NAME.json.tmp, and a file
    /// name holds 255 bytes on the usual file systems (ext4, btrfs, tmpfs, NTFS in UTF-16 aside).
    static constexpr std::size_t MAX_LEVEL_NAME_BYTES = 255 - std::char_traits<char>::length(".json.tmp");
    /// A node of this name in a deck column panel is its remove button: RefreshDeckUI wires it to
    /// RemoveColumn and leaves it out of the search for the panel's add button.
    static constexpr const char* REMOVE_COLUMN_BUTTON_NAME = "RemoveColumnButton";
    /// Palette colors match when red, green and blue each differ by less than this.
    static constexpr float PALETTE_TOLERANCE = 0.01f;
    /// A color with alpha below this is transparent: an empty cell, never a palette entry.
    static constexpr float TRANSPARENT_ALPHA = 0.1f;

    /// The single hub, set at creation; none once it is destroyed.
    static Engine::Handle<LevelEditorManager> Instance;

    std::int32_t gridWidth = 12;                 ///< board columns
    std::int32_t gridHeight = 12;                ///< board rows
    Engine::Handle<Engine::Node> gridContainer;  ///< parent of the cell buttons (its layout arranges them)
    Engine::Handle<Engine::Node>
        deckContainer;  ///< parent of the painter's column panels (UI, not the stage)
    Engine::Handle<Engine::InputField> ammoInput;           ///< ammo of the next painter pig
    Engine::Handle<Engine::InputField> jsonInputField;      ///< the JSON text (make it multi-line)
    Engine::Handle<Engine::Button> saveLevelButton;         ///< runs OnSaveLevelButtonClicked
    Engine::Handle<Engine::Node> firstSetUpPlayersPopup;    ///< shown for 2 s while the pigs are not set up
    Engine::Handle<Engine::InputField> levelNameInput;      ///< the level's name and file name
    Engine::Handle<PlayerSetupManager> playerSetupManager;  ///< its playersAreSetUp gates saving
    Engine::Handle<BlockColorizer> blockColorizer;          ///< source of the colorizer settings
    Engine::Handle<BlockContainerEdit> blockContainerEdit;  ///< source of the grid
    Engine::Handle<HoldingContainerEdit> holdingContainerEdit;  ///< source of the holding settings
    Engine::Handle<EditorMessagePopup> messagePopup;            ///< shows the outcome of a save on screen
    Engine::Handle<ColorMismatchWarning> mismatchWarning;  ///< asked before writing when colors do not add up
    Engine::Handle<Engine::Node> replacePopup;             ///< asks before a save replaces a packaged level
    Engine::Handle<Engine::Text> replaceText;              ///< its question
    Engine::Handle<Engine::Button> replaceButton;          ///< REPLACE: the save goes on
    Engine::Handle<Engine::Button> cancelReplaceButton;    ///< CANCEL: nothing is saved
    Engine::Handle<Engine::Node>
        cellTemplate;  ///< one board cell: LevelEditorCell, a button and an image on its root
    Engine::Handle<Engine::Node> columnTemplate;  ///< one deck column panel with its add (and remove) button
    Engine::Handle<Engine::Node>
        pigSlotTemplate;  ///< one pig in a panel: an image on its root, maybe a text below
    Engine::Color pinkColor{1.0f, 0.4f, 0.7f, 1.0f};                        ///< display color of code 1
    Engine::Color blueColor{0.2f, 0.6f, 1.0f, 1.0f};                        ///< display color of code 2
    Engine::Color greenColor{0.0f, 1.0f, 0.0f, 1.0f};                       ///< display color of code 3
    Engine::Color yellowColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};  ///< display color of code 4
    Engine::Color emptyColor{0.9f, 0.9f, 0.9f, 0.5f};  ///< display color of every other code
    std::int32_t selectedToolColor = 1;                ///< the code the next cell click or new pig takes
    bool isEditingDeck = false;  ///< set when a pig color is chosen; nothing depends on it
    std::vector<std::vector<std::int32_t>> gridData;   ///< the painted board, gridData[x][y]
    std::vector<std::vector<EditorPigData>> deckData;  ///< the painted deck, column 0 first, front pig first
    std::vector<Engine::Handle<LevelEditorCell>>
        gridCells;  ///< the cells, row by row from y = 0, x = 0 first

    /// Registers the hub, makes an empty board, wires the save button and hides the setup popup.
    void Awake() override;

    // ---- painter --------------------------------------------------------------------------------
    /// Rebuilds the board's cells, all shown empty; gridData is left as it is.
    void InitializeGrid();
    /// The next cell click (and new pig) takes colorCode.
    void SelectColorTool(int colorCode);
    /// The same for pigs; also sets isEditingDeck.
    void SelectPigTool(int colorCode);
    /// Paints the cell with the selected code and shows its display color.
    void OnCellClicked(LevelEditorCell& cell);
    /// Appends an empty deck column.
    void AddDeckColumn();
    /// Appends a pig of the selected code to column colIndex, with the ammo of the ammo field
    /// (DEFAULT_PIG_AMMO when it holds no whole number). A column that does not exist is left alone.
    void AddPigToColumn(int colIndex);
    /// Removes column colIndex (the later ones move down); an index out of range changes nothing.
    void RemoveColumn(int colIndex);
    /// Rebuilds the column panels from deckData, each wired to its current column index.
    void RefreshDeckUI();
    /// The display color of a code.
    Engine::Color GetColorFromCode(int code) const;
    /// Replaces the board (gridData[x][y], gridWidth x gridHeight; false and nothing changed for
    /// another size) and the deck, and shows both (undo and the draft bring the painter back so).
    bool SetPainter(std::vector<std::vector<std::int32_t>> board,
                    std::vector<std::vector<EditorPigData>> deck);

    // ---- JSON text exchange ----------------------------------------------------------------------
    /// Puts GenerateJSON's text on the clipboard and into the JSON field.
    void SaveToClipboard();
    /// Loads the JSON field's text, when there is one.
    void LoadFromInput();
    /// The board (non-empty cells, row by row) and the deck as compact level JSON text with color
    /// names; every line ends with a line feed.
    std::string GenerateJSON() const;
    /// Reads block and pig entries out of json and, when all of them read, replaces the board and
    /// the deck with them. Returns false, with one error line (shown on screen too) and nothing
    /// changed, when an entry holds a number too large for 32 bits or a pig slot beyond
    /// LevelData::MAX_DECK_COLUMNS, or the text holds more than LevelData::MAX_DECK_PIGS pigs.
    bool ParseJSON(const std::string& json);
    /// "pink", "blue", "green", "yellow" for codes 1 to 4, "empty" for any other.
    static std::string GetColorName(int code);
    /// The code of a color name in any letter case; 0 for any other word (numbers included).
    static int GetCodeFromName(const std::string& name);

    // ---- saving the stage ------------------------------------------------------------------------
    /// The Save button: refused (popup) until the pigs are set up; then the name check; refused for
    /// a stage with no blocks or no pigs; a name equal to a level's name in another letter case is
    /// that level (its spelling is taken), and replacing a packaged level asks first (REPLACE /
    /// CANCEL); then, when the stage's colors do not add up, the mismatch warning: FIX sets the pigs
    /// up again and saves, unless the deck has too few pigs for every color to add up (then it says
    /// so and asks again: IGNORE saves as it is); otherwise saves at once. Replacing an existing
    /// file is told on screen and in the log once it is done.
    void OnSaveLevelButtonClicked();
    /// The level of the catalogue whose name equals name in any letter case: the user's levels
    /// first, then the packaged ones; empty when there is none. `packaged` tells which it is.
    static std::string FindLevelNameIgnoringCase(const std::string& name, bool& packaged);
    /// Whether the replace question shows now.
    bool IsAskingToReplace() const;
    /// Closes the replace question as CANCEL does.
    void CancelReplace();
    /// The same save, then afterSave with the level's name once the file is written (not when the
    /// save is refused, fails or waits on a warning that is closed without a choice).
    void SaveThen(std::function<void(const std::string&)> afterSave);
    /// Builds the level record from the stage and writes it as NAME.json into the levels folder.
    /// Returns whether the file was written; every failure is logged and shown, and leaves any old
    /// file of that name as it was.
    bool SaveLevelToFile();
    /// The level record of the stage as it stands, named levelName.
    LevelData BuildLevelData(const std::string& levelName) const;
    /// The level name from the name field: its text, or DEFAULT_LEVEL_NAME when missing or empty.
    std::string GetLevelName() const;
    /// The user's folder joined with "Quorvel", "Resources" and "Levels".
    static std::string GetLevelsFolderPath();
    /// Whether name can be a level file's name: not empty or blank, no '/' or '\\', not "." or "..",
    /// no leading dot, no control characters, none of : * ? " < > |, no dot or space at the end,
    /// UTF-8 text, not a reserved device name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9,
    /// CONIN$, CONOUT$, CLOCK$, in any letter case and with any extension), at most
    /// MAX_LEVEL_NAME_LENGTH code points and MAX_LEVEL_NAME_BYTES bytes. Otherwise false with the
    /// reason in words.
    static bool IsValidLevelName(const std::string& name, std::string& reason);
    /// What a level lacks to be played: "blocks" (it would never end), "pigs" (no block would
    /// ever fall), or empty when it has both.
    static std::string MissingToPlay(const LevelData& level);

    /// An ordered list of (color, code) pairs: the palette built by one save.
    using PaletteIndexMap = std::vector<std::pair<Engine::Color, int>>;
    /// The code of color in the level being saved: 0 when transparent, else the code of the first
    /// mapped color within PALETTE_TOLERANCE, else a new palette entry (the color as met).
    static int GetPaletteIndex(Engine::Color color, LevelData& level, PaletteIndexMap& indexMap);

    /// Frame routine: shows popup, waits FIRST_SETUP_POPUP_SECONDS, hides it.
    Engine::Routine ShowPopupRoutine(Engine::Handle<Engine::Node> popup);

private:
    std::function<void(const std::string&)> pendingAfterSave;
    // The lines of the last save that name colors a color-vision deficiency could confuse.
    std::string colorVisionNotes;
    /// The save after the warning: SaveLevelToFile (which tells of a file replaced), then afterSave.
    void SaveWithOverwriteNotice();
    /// The save after the name and the replace question: the mismatch warning, or the save.
    void SaveAfterName();
    /// Shows the mismatch warning; false when every color adds up.
    bool AskAboutMismatches();
    /// Logs text as an error and shows it on screen.
    void ReportSaveError(const std::string& text);
    void ShowMessage(const std::string& text);
};

}  // namespace Quorvel
