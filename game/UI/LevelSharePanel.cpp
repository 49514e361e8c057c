/*
 * Turns the editor's stage into a share code and a link, copies the link and shows both in a
 * popup. Share does the work and keeps the results in lastLink and lastCode; the copy button
 * reuses lastLink, so edits made since then are not in it until the next share.
 */
#include "UI/LevelSharePanel.h"

#include "Data/LevelShareCode.h"
#include "Game/LevelEditorManager.h"
#include "Game/LevelSharing.h"
#include "Game/PlayerSetupManager.h"
#include "engine/Button.h"
#include "engine/Clipboard.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace Quorvel {

void LevelSharePanel::Start() {
    const Engine::Handle<LevelSharePanel> self(this);
    if (Engine::Button* share = shareBtn.Get())
        share->onClick.AddListener([self] {
            if (self) self->Share();
        });
    if (Engine::Button* copy = copyBtn.Get())
        copy->onClick.AddListener([self] {
            // Before the first share there is no link, and the clipboard keeps what it holds.
            if (self && !self->lastLink.empty()) Engine::Clipboard::Current().SetText(self->lastLink);
        });
    if (Engine::Button* close = closeBtn.Get())
        close->onClick.AddListener([self] {
            if (self) self->Close();
        });
    Close();
}

void LevelSharePanel::Update() {
    if (IsOpen() && Engine::Input::GetBackDown()) Close();
}

bool LevelSharePanel::IsOpen() const { return panel && panel->IsActiveInHierarchy(); }

void LevelSharePanel::Close() {
    if (panel) panel->SetActive(false);
}

void LevelSharePanel::Share() {
    LevelEditorManager* editor = hub.Get();
    if (!editor) return;
    // The refusal comes before anything is built, so the last link and the clipboard stay as they
    // were. With no setup manager assigned, the share goes ahead.
    if (const PlayerSetupManager* setup = editor->playerSetupManager.Get(); setup && !setup->playersAreSetUp) {
        if (editor->firstSetUpPlayersPopup) editor->StartRoutine(editor->ShowPopupRoutine(editor->firstSetUpPlayersPopup));
        return;
    }
    const LevelData level = editor->BuildLevelData(editor->GetLevelName());
    // The code has to come first, because the link is built around it.
    lastCode = LevelShareCode::Encode(level);
    lastLink = LevelShareCode::Link(LevelSharing::ShareBase(), lastCode);
    // The link is copied before the field and panel are looked at, so sharing works without either
    // of them.
    Engine::Clipboard::Current().SetText(lastLink);
    Engine::Log::Info("Share link of '" + level.levelName + "': " + lastLink);
    if (Engine::InputField* field = linkField.Get()) field->SetTextWithoutNotify(lastLink + "\n\n" + lastCode);
    if (panel) panel->SetActive(true);
}

}  // namespace Quorvel
