/*
 * Takes a pasted level code through to play. Start ties three buttons to Open, Add and Close; Add
 * passes the text to LevelSharing, then shows the error or loads the Game scene.
 */
#include "UI/AddLevelPopup.h"

#include "Core/SoundManager.h"
#include "Game/LevelSharing.h"
#include "UI/ClickButton.h"
#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace Quorvel {

void AddLevelPopup::Start() {
    // The callbacks test this handle before each call, so a click cannot reach a popup that is
    // gone.
    const Engine::Handle<AddLevelPopup> self(this);
    WireClickButton(openBtn, [self] {
        if (self) self->Open();
    });
    WireClickButton(addBtn, [self] {
        if (self) self->Add();
    });
    WireClickButton(cancelBtn, [self] {
        if (self) self->Close();
    });
    Close();
}

void AddLevelPopup::Update() {
    if (IsOpen() && Engine::Input::GetBackDown()) Close();
}

// Also false while a parent node is inactive, so Update then ignores the back key.
bool AddLevelPopup::IsOpen() const { return popup && popup->IsActiveInHierarchy(); }

// Clears the last code and error before showing.
void AddLevelPopup::Open() {
    if (codeField) codeField->SetText("");
    if (messageText) messageText->text = "";
    if (popup) popup->SetActive(true);
}

void AddLevelPopup::Close() {
    if (popup) popup->SetActive(false);
}

void AddLevelPopup::Add() {
    const std::string text = codeField ? codeField->GetText() : std::string();
    std::string name;
    std::string error;
    // On failure the popup stays open with the text kept for correction.
    if (!LevelSharing::AddToUserLevels(text, name, error)) {
        Engine::Log::Warning("Cannot add the level: " + error);
        if (messageText) messageText->text = "Cannot add the level: " + error;
        return;
    }
    Engine::Log::Info("Opened the shared level '" + name + "'");
    LevelSharing::RequestStart(name);
    // The catalogue is read when the game scene starts: starting it afresh lists the new level.
    if (Engine::World* world = GetWorld()) world->LoadScene("Game");
}

}  // namespace Quorvel
