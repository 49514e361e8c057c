/*
 * Runs the card for one user level: Show records the name, and the rename, duplicate and delete
 * actions pass it to UserLevelFiles, which explains a failure through an error string. The result
 * of a file operation is logged and shown as a message, and a success also closes the card and has
 * the session show its open list again. Deleting takes two calls, tracked by a flag that Show and
 * Close both reset.
 */
#include "UI/UserLevelActions.h"

#include "Game/EditorSession.h"
#include "Game/LevelEditorManager.h"
#include "Game/UserLevelFiles.h"
#include "UI/EditorMessagePopup.h"
#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

const char* DELETE_CAPTION = "DELETE";
const char* CONFIRM_CAPTION = "SURE? DELETE";

void Wire(const Engine::Handle<Engine::Button>& button, std::function<void()> action) {
    if (!button) return;
    // Earlier listeners go first, so wiring the same button twice does not run its action twice
    // per click.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
}

}  // namespace

void UserLevelActions::Start() {
    // The listeners hold a handle and test it on each click, because a button can outlive this
    // component.
    const Engine::Handle<UserLevelActions> self(this);
    Wire(renameBtn, [self] {
        if (self) self->Rename();
    });
    Wire(duplicateBtn, [self] {
        if (self) self->Duplicate();
    });
    Wire(deleteBtn, [self] {
        if (self) self->Delete();
    });
    Wire(closeBtn, [self] {
        if (self) self->Close();
    });
    Close();
}

void UserLevelActions::Update() {
    if (IsOpen() && Engine::Input::GetBackDown()) Close();
}

bool UserLevelActions::IsOpen() const { return panel && panel->IsActiveInHierarchy(); }

void UserLevelActions::Show(const std::string& name) {
    levelName = name;
    // A first press made for one level must not count towards deleting the next one shown.
    confirmingDelete = false;
    if (deleteCaption) deleteCaption->text = DELETE_CAPTION;
    if (titleText) titleText->text = name;
    if (nameField) nameField->SetTextWithoutNotify(name);
    if (panel) panel->SetActive(true);
}

void UserLevelActions::Close() {
    confirmingDelete = false;
    if (panel) panel->SetActive(false);
}

void UserLevelActions::Tell(const std::string& text) {
    if (EditorMessagePopup* popup = messages.Get()) popup->Show(text, MESSAGE_SECONDS);
}

void UserLevelActions::Refresh() {
    if (EditorSession* live = session.Get()) live->ShowOpenList();
}

bool UserLevelActions::Rename() {
    const std::string to = nameField ? nameField->GetText() : std::string();
    std::string error;
    if (!UserLevelFiles::Rename(levelName, to, error)) {
        Engine::Log::Warning("Editor: level '" + levelName + "' not renamed: " + error);
        Tell("Not renamed: " + error);
        return false;
    }
    Engine::Log::Info("Editor: level '" + levelName + "' renamed to '" + to + "'");
    // levelName still holds the old name here; this message and the comparison below both need it.
    Tell("Renamed '" + levelName + "' to '" + to + "'");
    // The stage keeps its work; a stage that carried the old name saves under the new one.
    if (LevelEditorManager* hub = LevelEditorManager::Instance.Get())
        if (Engine::InputField* field = hub->levelNameInput.Get(); field && field->GetText() == levelName)
            field->SetText(to);
    Close();
    Refresh();
    return true;
}

bool UserLevelActions::Duplicate() {
    std::string copy;
    std::string error;
    if (!UserLevelFiles::Duplicate(levelName, copy, error)) {
        Engine::Log::Warning("Editor: level '" + levelName + "' not duplicated: " + error);
        Tell("Not duplicated: " + error);
        return false;
    }
    Engine::Log::Info("Editor: level '" + levelName + "' duplicated as '" + copy + "'");
    Tell("Duplicated as '" + copy + "'");
    Close();
    Refresh();
    return true;
}

bool UserLevelActions::Delete() {
    // The first call only sets the flag and the caption. Close resets the flag alone; the caption
    // is put back by the next Show.
    if (!confirmingDelete) {
        confirmingDelete = true;
        if (deleteCaption) deleteCaption->text = CONFIRM_CAPTION;
        return false;
    }
    std::string error;
    if (!UserLevelFiles::Delete(levelName, error)) {
        Engine::Log::Warning("Editor: level '" + levelName + "' not deleted: " + error);
        Tell("Not deleted: " + error);
        // Unlike a failed rename or duplicate, a failed delete closes the card, so another try
        // starts from the question again.
        Close();
        return false;
    }
    Engine::Log::Info("Editor: level '" + levelName + "' deleted");
    Tell("Deleted level '" + levelName + "'");
    Close();
    Refresh();
    return true;
}

}  // namespace Quorvel
