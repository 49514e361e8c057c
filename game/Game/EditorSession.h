#pragma once
// The editor's document: what the author is building, as one text, and all that follows from it.
//
// The document is the level JSON text that saving writes (so a document is also a level file),
// with one more key, "editor", for what only the editor needs: the level name, the source
// picture, the colorizer's seed, and the stage's exact block and pig colors (the level's palette
// keeps them to the byte only). Laying a document or a level onto the stage sets every slider from
// it, colors the blocks and pigs, sets the colorizer's settings with colorizing off (so that the
// picture does not repaint them) and counts the pigs as set up.
//
// On top of that: undo and redo (every author action is one step: a document that changed and
// held still for a frame with the pointer up, so a slider drag is one step, and the letters typed
// into one field without any other action between them are one step too; the steps outlive a
// play-test, as the stage does), the draft written
// into the user's folder at most once a second after a change and when the editor closes (and
// read back when it opens), opening any level of the catalogue, and the play-test.

#include <cstdint>
#include <string>
#include <vector>

#include "Data/LevelData.h"
#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Engine {
class Button;
class Slider;
struct KeyPress;
}  // namespace Engine

namespace Quorvel {

class BlockColorizer;
class BlockColorizerUI;
class BlockContainerEdit;
class ColorMismatchWarning;
class ColorPaletteManager;
class DeckContainerEdit;
class EditorMessagePopup;
class HoldingContainerEdit;
class LevelEditorManager;
class PictureChooser;
class PlayerSetupManager;
class UserLevelActions;

class EditorSession : public Engine::Behaviour {
public:
    static constexpr const char* DRAFT_FILE_NAME = "editor-draft.json";
    static constexpr const char* DAMAGED_DRAFT_FILE_NAME = "editor-draft.bad.json";
    /// Damaged drafts kept side by side at the most (editor-draft.bad.json, editor-draft.bad-2.json, ...).
    static constexpr int MAX_DAMAGED_DRAFTS = 100;
    /// The level of the last play-test, in the user's folder beside the draft (no level folder).
    static constexpr const char* PLAY_TEST_FILE_NAME = "editor-playtest.json";
    /// Steps kept for undo (the oldest go first).
    static constexpr std::size_t MAX_UNDO_STEPS = 200;
    /// Seconds (real time) between two draft writes at the most.
    static constexpr float AUTOSAVE_INTERVAL = 1.0f;
    /// Seconds a message of the session shows.
    static constexpr float MESSAGE_SECONDS = 2.5f;

    Engine::Handle<LevelEditorManager> hub;
    Engine::Handle<BlockContainerEdit> blocks;
    Engine::Handle<DeckContainerEdit> deck;
    Engine::Handle<HoldingContainerEdit> holding;
    Engine::Handle<BlockColorizer> colorizer;
    Engine::Handle<BlockColorizerUI> colorizerUi;
    Engine::Handle<PlayerSetupManager> setup;
    Engine::Handle<PictureChooser> pictures;
    Engine::Handle<EditorMessagePopup> messages;
    Engine::Handle<Engine::Slider> traysSlider;
    Engine::Handle<ColorMismatchWarning> warning;
    Engine::Handle<ColorPaletteManager> palette;
    Engine::Handle<Engine::Node> painterPanel;
    Engine::Handle<Engine::Node> openPanel;         ///< the list of levels to open
    Engine::Handle<Engine::Node> openList;          ///< parent of its level buttons
    Engine::Handle<Engine::Node>
        openItemTemplate;  ///< one level button (Button, Image) with children "Picture" (Image), "Label" (Text), "LevelMenuButton"
    Engine::Handle<UserLevelActions> levelActions;  ///< the card a user level's menu button opens
    Engine::Color ownLevelFace{1.0f, 0.93f, 0.75f, 1.0f};  ///< an item of the author's own levels
    Engine::Color packagedLevelFace{1.0f, 1.0f, 1.0f, 1.0f};  ///< an item of a packaged level
    Engine::Handle<Engine::Button> undoButton;      ///< not interactable while there is nothing to undo
    Engine::Handle<Engine::Button> redoButton;      ///< not interactable while there is nothing to redo
    bool restoreDraft = true;                       ///< open on the draft when there is one

    /// What the last ApplyDocument could not read and left at its default, one line each.
    std::vector<std::string> documentProblems;
    std::vector<std::string> undoSteps;  ///< documents before each step, oldest first
    std::vector<std::string> redoSteps;  ///< documents undone, the latest last

    /// Opens the draft when there is one; wires the keys.
    void Start() override;

    /// Finds the author's steps and writes the draft.
    void LateUpdate() override;
    /// The editor closes: the draft is written when anything changed since.
    void OnDestroy() override;

    /// The stage as a document.
    std::string CaptureDocument() const;
    /// Lays a document onto the stage; false with the reason (the stage left as it was) for a text
    /// that holds no level or a level larger than the stage allows.
    bool ApplyDocument(const std::string& text, std::string& error);
    /// Lays a level onto the stage (the same checks).
    bool ApplyLevel(const LevelData& level, std::string& error);
    /// Why a level cannot be laid onto the stage, or empty when it can.
    std::string CheckFits(const LevelData& level) const;

    /// Takes back the last step; false when there is none.
    bool Undo();
    /// Does the last undone step again; false when there is none.
    bool Redo();
    /// Lays the empty stage the editor opened with onto the stage (one step: undo brings the work back).
    void NewStage();
    /// Shows the list of the catalogue's levels to open: the user's own first (each with its menu
    /// of rename, duplicate, delete), then the packaged ones; each with its picture.
    void ShowOpenList();
    /// Lays the catalogue's level of that name onto the stage.
    bool OpenLevel(const std::string& levelName);
    /// Lays the painter's JSON text onto the stage.
    bool PainterToStage();
    /// Plays the stage's level in the game (the pigs set up first), back to the editor; nothing is
    /// saved and the catalogue's files stay as they were.
    void PlayTest();
    /// Closes the open popup or panel, the topmost first; false when none was open.
    bool CloseTopmost();
    /// What a key does in the editor (undo, redo, save, close).
    void OnKey(const Engine::KeyPress& key);

    /// The draft's path in the user's folder.
    static std::string DraftPath();
    /// Writes the draft now.
    bool WriteDraft();

private:
    void Tell(const std::string& text);
    // Renames a draft that does not read to the first free damaged-draft name, and says so; when
    // that fails the draft stays and no draft is written this session.
    void SetDamagedDraftAside(const std::string& path, const std::string& why);
    bool draftLocked = false;        // a damaged draft that could not be set aside is never written over
    bool draftWriteFailing = false;  // the last draft write failed (told once)
    // Lays the last document of `from` onto the stage; the stage as it was goes onto `to`.
    bool MoveStep(std::vector<std::string>& from, std::vector<std::string>& to);
    std::string blankDocument;        // the empty stage the editor opened with, for New
    std::string lastSeen;             // the document of the previous frame
    std::string committed;            // the document after the last step
    bool adopting = true;             // the next document that holds still becomes `committed` without a step
    std::uint64_t stepTypingRun = 0;  // the typing run (UiModule) the last step came from, or 0
    void ShowHistoryButtons();
    bool dirty = false;  // the draft is behind the stage
    double lastWrite = -1e9;
    Engine::ListenerId keyListener = 0;
};

}  // namespace Quorvel
