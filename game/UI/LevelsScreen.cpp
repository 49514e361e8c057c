/*
 * Pages through the catalogue as tiles, packaged levels first and user levels after them on pages
 * of their own. Open picks the page with the furthest level; ShowPage clamps the number, replaces
 * the tiles, updates labels and arrows, and hands an index range to ShowShippedTiles or
 * ShowUserTiles. Each tile's click carries its catalogue index to the main menu. The sizes of both
 * parts are read from GameManager at each use, so the page count follows the catalogue.
 */
#include "UI/LevelsScreen.h"

#include <algorithm>
#include <functional>
#include <string>

#include "Core/GameManager.h"
#include "Core/SoundManager.h"
#include "UI/LevelProgress.h"
#include "UI/MainMenu.h"
#include "UI/LevelThumbnail.h"
#include "UI/ClickButton.h"
#include "engine/Button.h"
#include "engine/GridLayoutGroup.h"
#include "engine/RectTransform.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayClick();
}

}  // namespace

void LevelsScreen::Start() {
    const Engine::Handle<LevelsScreen> self(this);
    WireClickButton(openBtn, [self] {
        if (self) self->Open();
    });
    WireClickButton(backBtn, [self] {
        if (self) self->Close();
    });
    WireClickButton(previousBtn, [self] {
        // The number may fall outside the range here and in the next-page handler; ShowPage clamps
        // it.
        if (self) self->ShowPage(self->Page() - 1);
    });
    WireClickButton(nextBtn, [self] {
        if (self) self->ShowPage(self->Page() + 1);
    });
    Close();
}

void LevelsScreen::Update() {
    // While the add-level popup is up, the back key must not close the screen behind it.
    const bool popupShows = addLevelPopup && addLevelPopup->IsActiveInHierarchy();
    if (IsOpen() && !popupShows && Engine::Input::GetBackDown()) {
        // The back key goes through no button, so the click sound is played here.
        PlayClick();
        Close();
    }
}

bool LevelsScreen::IsOpen() const { return panel && panel->IsActiveInHierarchy(); }

namespace {

// Rounds up: at 12 a page, 12 levels take 1 page and 13 take 2. No levels take 0 pages, so an
// empty part adds none.
int PagesFor(int count, int perPage) { return (count + perPage - 1) / perPage; }

/// Packaged and user level counts of the catalogue.
void CatalogueParts(const GameManager* gm, int& shipped, int& user) {
    const int count = gm ? static_cast<int>(gm->levels.size()) : 0;
    // User levels are the tail of the list: of 30 levels with 4 from the user, 0 to 25 are
    // packaged and 26 to 29 the user's. The clamp keeps a user count larger than the list from
    // making the packaged count negative.
    user = gm ? std::clamp(gm->userLevelCount, 0, count) : 0;
    shipped = count - user;
}

}  // namespace

// This is also the number of the first user page, as pages count from 0 and the user's follow
// directly.
int LevelsScreen::ShippedPageCount() const {
    int shipped = 0, user = 0;
    CatalogueParts(GameManager::Instance.Get(), shipped, user);
    return PagesFor(shipped, TILES_PER_PAGE);
}

int LevelsScreen::PageCount() const {
    int shipped = 0, user = 0;
    CatalogueParts(GameManager::Instance.Get(), shipped, user);
    // At least one page, even for an empty catalogue: ShowPage clamps to PageCount() - 1, and that
    // bound must not drop below 0.
    return std::max(1, PagesFor(shipped, TILES_PER_PAGE) + PagesFor(user, USER_TILES_PER_PAGE));
}

void LevelsScreen::Open() {
    const GameManager* gm = GameManager::Instance.Get();
    const int furthest = gm ? LevelProgress::FurthestIndex(gm->levels) : 0;
    if (panel) panel->SetActive(true);
    int shipped = 0, user = 0;
    CatalogueParts(gm, shipped, user);
    // User pages start counting afresh, so no page mixes the two parts. With, say, 12 and 6 tiles
    // a page and 30 packaged levels, level index 37 is on page 3 + 7 / 6 = 4.
    ShowPage(furthest < shipped ? furthest / TILES_PER_PAGE
                                : ShippedPageCount() + (furthest - shipped) / USER_TILES_PER_PAGE);
}

void LevelsScreen::Close() {
    if (panel) panel->SetActive(false);
}

void LevelsScreen::ShowPage(int requested) {
    // Set before the early return below, so the page number is valid even when nothing can be
    // drawn.
    page = std::clamp(requested, 0, PageCount() - 1);
    Engine::World* world = GetWorld();
    const GameManager* gm = GameManager::Instance.Get();
    if (!world || !tiles) return;
    // Tiles are rebuilt and not reused, so names, check marks and the furthest level are read
    // afresh on each call.
    for (Engine::Node* child : tiles->GetChildren()) world->Destroy(child);

    int shipped = 0, user = 0;
    CatalogueParts(gm, shipped, user);
    const int furthest = gm ? LevelProgress::FurthestIndex(gm->levels) : 0;
    // The second test is for an empty catalogue: there the packaged part has 0 pages, and page 0
    // would otherwise pass as a user page.
    const bool userPage = page >= ShippedPageCount() && user > 0;
    if (progressText && gm) {
        // Cleared levels of the part the page shows.
        int cleared = 0;
        // The range spans the whole part and not just this page, so the text stays the same while
        // paging within it.
        const int from = userPage ? shipped : 0;
        const int to = userPage ? shipped + user : shipped;
        for (int i = from; i < to; ++i)
            if (LevelProgress::IsCleared(gm->levels[static_cast<std::size_t>(i)].levelName)) ++cleared;
        progressText->text = std::to_string(cleared) + " OF " + std::to_string(to - from) + " CLEARED";
    }
    if (titleText) titleText->text = userPage ? "MY LEVELS" : "LEVELS";
    // With a single page the label and both arrows hide; with more, each arrow hides at its own
    // end of the range.
    const bool paged = PageCount() > 1;
    if (pageText) {
        pageText->GetNode()->SetActive(paged);
        pageText->text = "PAGE " + std::to_string(page + 1) + " / " + std::to_string(PageCount());
    }
    if (previousBtn) previousBtn->GetNode()->SetActive(paged && page > 0);
    if (nextBtn) nextBtn->GetNode()->SetActive(paged && page + 1 < PageCount());
    if (!gm) return;
    // Both kinds of tile share this container, so cell size and column count have to be set again
    // for the kind about to be added.
    if (auto* layout = tiles->GetComponent<Engine::GridLayoutGroup>()) {
        layout->cellSize = userPage ? userTileSize : tileSize;
        layout->constraintCount = userPage ? userTileColumns : tileColumns;
    }
    if (userPage) {
        // With 30 packaged levels on 3 pages and 6 user tiles a page, page 4 starts at 30 + (4 -
        // 3) * 6 = 36. The end is cut to the catalogue, so the last page may be short.
        const int first = shipped + (page - ShippedPageCount()) * USER_TILES_PER_PAGE;
        ShowUserTiles(first, std::min(shipped + user, first + USER_TILES_PER_PAGE));
    } else {
        const int first = page * TILES_PER_PAGE;
        ShowShippedTiles(first, std::min(shipped, first + TILES_PER_PAGE), furthest);
    }
}

namespace {

/// A tile starts its level as a level button does.
void WireTile(Engine::Node& tile, const Engine::Handle<LevelsScreen>& self, int index) {
    if (auto* button = tile.GetComponent<Engine::Button>()) {
        // The index is captured by value: a tile keeps pointing at the same place in the list, so
        // the page has to be shown again if the catalogue's order changes.
        button->onClick.AddListener([self, index] {
            PlayClick();
            if (!self) return;
            self->Close();
            if (MainMenu* m = self->menu.Get()) m->OnLevelSelected(index);
        });
    }
}

/// The name as it fits on a tile: cut to its first code points with an ellipsis.
std::string TileName(const std::string& name) {
    // A name of 12 code points stays whole; one of 13 keeps its first 12 and gets the ellipsis.
    constexpr std::size_t MOST = 12;
    std::size_t points = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Continuation bytes are not counted, so the cut falls on the first byte of the 13th code
        // point and does not split a character.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
        if (++points > MOST) return name.substr(0, i) + "\u2026";
    }
    return name;
}

}  // namespace

void LevelsScreen::ShowShippedTiles(int first, int end, int furthest) {
    Engine::World* world = GetWorld();
    const GameManager* gm = GameManager::Instance.Get();
    if (!tileTemplate || !world || !gm) return;
    const Engine::Handle<LevelsScreen> self(this);
    for (int index = first; index < end; ++index) {
        Engine::Node* tile = world->Instantiate(*tileTemplate, tiles.Get());
        if (!tile) return;
        // Node names and the numbers on tiles count from 1 over the whole catalogue, so index 0 is
        // "LevelTile1" and user tiles carry on after the packaged ones.
        tile->SetName("LevelTile" + std::to_string(index + 1));
        const std::string& name = gm->levels[static_cast<std::size_t>(index)].levelName;
        if (Engine::Node* number = tile->FindInDescendants("Number"))
            if (auto* text = number->GetComponent<Engine::Text>()) text->text = std::to_string(index + 1);
        if (Engine::Node* check = tile->FindInDescendants("Check"))
            check->SetActive(LevelProgress::IsCleared(name));
        if (Engine::Node* mark = tile->FindInDescendants("Mark")) mark->SetActive(index == furthest);
        // With furthest = 4, tiles 0 to 3 get the reached face, 4 the furthest face and 5 onwards
        // the ahead face. When the furthest level is a user level, every packaged tile looks
        // reached.
        if (auto* face = tile->GetComponent<Engine::Image>())
            face->color = index == furthest ? furthestFace : index < furthest ? reachedFace : aheadFace;
        // Tiles ahead of the furthest level are wired as well: the face color marks them but does
        // not lock them.
        WireTile(*tile, self, index);
    }
}

void LevelsScreen::ShowUserTiles(int first, int end) {
    Engine::World* world = GetWorld();
    const GameManager* gm = GameManager::Instance.Get();
    if (!userTileTemplate || !world || !gm) return;
    const Engine::Handle<LevelsScreen> self(this);
    for (int index = first; index < end; ++index) {
        Engine::Node* tile = world->Instantiate(*userTileTemplate, tiles.Get());
        if (!tile) return;
        tile->SetName("LevelTile" + std::to_string(index + 1));
        const LevelData& level = gm->levels[static_cast<std::size_t>(index)];
        if (Engine::Node* label = tile->FindInDescendants("Name"))
            if (auto* text = label->GetComponent<Engine::Text>()) text->text = TileName(level.levelName);
        if (Engine::Node* check = tile->FindInDescendants("Check"))
            check->SetActive(LevelProgress::IsCleared(level.levelName));
        if (Engine::Node* picture = tile->FindInDescendants("Picture")) {
            const std::shared_ptr<Engine::Texture2D> thumbnail = LevelThumbnail::Make(level);
            if (auto* image = picture->GetComponent<Engine::Image>()) image->texture = thumbnail;
            // A level too large for a texture, or without cells, has no thumbnail; its picture is
            // hidden and the tile still works.
            picture->SetActive(thumbnail != nullptr);
            // The picture keeps its proportions inside its box.
            if (thumbnail)
                if (auto* rect = picture->GetComponent<Engine::RectTransform>()) {
                    // The smaller ratio wins: in a box of 120 by 90, a level of 10 columns and 15
                    // rows gets min(12, 6) = 6 and is shown at 60 by 90. Neither divisor can be 0,
                    // since a level without rows or columns has no thumbnail.
                    const float scale = std::min(pictureBox.x / static_cast<float>(level.Cols()),
                                                 pictureBox.y / static_cast<float>(level.Rows()));
                    rect->SetSizeDelta({scale * static_cast<float>(level.Cols()), scale * static_cast<float>(level.Rows())});
                }
        }
        // User tiles share one face whatever the furthest level is, which is why this method takes
        // no furthest index.
        if (auto* face = tile->GetComponent<Engine::Image>()) face->color = reachedFace;
        WireTile(*tile, self, index);
    }
}

}  // namespace Quorvel
