#include "UI/LevelsScreen.h"

#include <algorithm>
#include <functional>
#include <string>

#include "Core/GameManager.h"
#include "Core/SoundManager.h"
#include "UI/LevelProgress.h"
#include "UI/MainMenu.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayClick();
}

void Wire(const Engine::Handle<Engine::Button>& button, std::function<void()> action) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([action = std::move(action)] {
        PlayClick();
        action();
    });
}

}  // namespace

void LevelsScreen::Start() {
    const Engine::Handle<LevelsScreen> self(this);
    Wire(openBtn, [self] {
        if (self) self->Open();
    });
    Wire(backBtn, [self] {
        if (self) self->Close();
    });
    Wire(previousBtn, [self] {
        if (self) self->ShowPage(self->Page() - 1);
    });
    Wire(nextBtn, [self] {
        if (self) self->ShowPage(self->Page() + 1);
    });
    Close();
}

void LevelsScreen::Update() {
    const bool popupShows = addLevelPopup && addLevelPopup->IsActiveInHierarchy();
    if (IsOpen() && !popupShows && Engine::Input::GetBackDown()) {
        PlayClick();
        Close();
    }
}

bool LevelsScreen::IsOpen() const { return panel && panel->IsActiveInHierarchy(); }

int LevelsScreen::PageCount() const {
    const GameManager* gm = GameManager::Instance.Get();
    const int levels = gm ? static_cast<int>(gm->levels.size()) : 0;
    return std::max(1, (levels + TILES_PER_PAGE - 1) / TILES_PER_PAGE);
}

void LevelsScreen::Open() {
    const GameManager* gm = GameManager::Instance.Get();
    const int furthest = gm ? LevelProgress::FurthestIndex(gm->levels) : 0;
    if (panel) panel->SetActive(true);
    ShowPage(furthest / TILES_PER_PAGE);
}

void LevelsScreen::Close() {
    if (panel) panel->SetActive(false);
}

void LevelsScreen::ShowPage(int requested) {
    page = std::clamp(requested, 0, PageCount() - 1);
    Engine::World* world = GetWorld();
    const GameManager* gm = GameManager::Instance.Get();
    if (!world || !tiles) return;
    for (Engine::Node* child : tiles->GetChildren()) world->Destroy(child);

    const int count = gm ? static_cast<int>(gm->levels.size()) : 0;
    const int furthest = gm ? LevelProgress::FurthestIndex(gm->levels) : 0;
    if (progressText && gm)
        progressText->text = std::to_string(LevelProgress::ClearedCount(gm->levels)) + " OF " +
                             std::to_string(count) + " CLEARED";
    const bool paged = PageCount() > 1;
    if (pageText) {
        pageText->GetNode()->SetActive(paged);
        pageText->text = "PAGE " + std::to_string(page + 1) + " / " + std::to_string(PageCount());
    }
    if (previousBtn) previousBtn->GetNode()->SetActive(paged && page > 0);
    if (nextBtn) nextBtn->GetNode()->SetActive(paged && page + 1 < PageCount());
    if (!tileTemplate || !gm) return;

    const Engine::Handle<LevelsScreen> self(this);
    const int first = page * TILES_PER_PAGE;
    for (int index = first; index < std::min(count, first + TILES_PER_PAGE); ++index) {
        Engine::Node* tile = world->Instantiate(*tileTemplate, tiles.Get());
        if (!tile) return;
        tile->SetName("LevelTile" + std::to_string(index + 1));
        const std::string& name = gm->levels[static_cast<std::size_t>(index)].levelName;
        if (Engine::Node* number = tile->FindInDescendants("Number"))
            if (auto* text = number->GetComponent<Engine::Text>()) text->text = std::to_string(index + 1);
        if (Engine::Node* check = tile->FindInDescendants("Check"))
            check->SetActive(LevelProgress::IsCleared(name));
        if (Engine::Node* mark = tile->FindInDescendants("Mark")) mark->SetActive(index == furthest);
        if (auto* face = tile->GetComponent<Engine::Image>())
            face->color = index == furthest ? furthestFace : index < furthest ? reachedFace : aheadFace;
        if (auto* button = tile->GetComponent<Engine::Button>()) {
            button->onClick.AddListener([self, index] {
                PlayClick();
                if (!self) return;
                self->Close();
                if (MainMenu* m = self->menu.Get()) m->OnLevelSelected(index);
            });
        }
    }
}

}  // namespace Quorvel
