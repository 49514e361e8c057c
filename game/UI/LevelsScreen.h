#pragma once
// The levels screen of the main menu: every packaged level as a numbered tile, twenty to a page,
// with a check on the cleared ones and a mark on the furthest one reached; then the user's own
// levels, "MY LEVELS", twelve to a page, each with its picture and name. A tile starts its level
// the way the menu's level buttons do; the back button, or the back key, returns to the menu.

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Vector.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Quorvel {

class MainMenu;

/// Builds and shows the level tiles of one page at a time.
class LevelsScreen : public Engine::Behaviour {
public:
    /// Tiles on one page of packaged levels.
    static constexpr int TILES_PER_PAGE = 20;
    /// Tiles on one page of the user's levels.
    static constexpr int USER_TILES_PER_PAGE = 12;

    Engine::Handle<MainMenu> menu;       ///< starts the level of a tile
    Engine::Handle<Engine::Node> panel;  ///< the screen
    Engine::Handle<Engine::Node> tiles;  ///< parent of the tiles (a grid layout)
    Engine::Handle<Engine::Node>
        tileTemplate;  ///< root with a Button, children "Number" (Text), "Check", "Mark"
    Engine::Handle<Engine::Node>
        userTileTemplate;  ///< root with a Button, children "Picture" (Image), "Name" (Text), "Check"
    Engine::Handle<Engine::Text> titleText;                ///< "LEVELS", or "MY LEVELS" on the user's pages
    Engine::Vector2 tileSize{170.0f, 170.0f};              ///< a packaged level's tile
    int tileColumns = 5;                                   ///< packaged tiles in a row
    Engine::Vector2 userTileSize{220.0f, 236.0f};          ///< a user level's tile
    int userTileColumns = 4;                               ///< user tiles in a row
    Engine::Vector2 pictureBox{190.0f, 150.0f};            ///< the most a user tile's picture takes
    Engine::Handle<Engine::Button> openBtn;                ///< the main menu's button that opens the screen
    Engine::Handle<Engine::Button> backBtn;                ///< back to the main menu
    Engine::Handle<Engine::Button> previousBtn;            ///< the page before
    Engine::Handle<Engine::Button> nextBtn;                ///< the page after
    Engine::Handle<Engine::Text> pageText;                 ///< "PAGE n / m", shown with more than one page
    Engine::Handle<Engine::Text> progressText;             ///< "n OF m CLEARED"
    Engine::Handle<Engine::Node> addLevelPopup;            ///< ADD LEVEL's popup: while it shows, the back key is its own
    Engine::Color reachedFace{1.0f, 1.0f, 1.0f, 1.0f};     ///< tile of a level up to the furthest
    Engine::Color furthestFace{1.0f, 0.84f, 0.36f, 1.0f};  ///< tile of the furthest level reached
    Engine::Color aheadFace{0.86f, 0.86f, 0.9f, 1.0f};     ///< tile of a level beyond it

    /// Wires the buttons and hides the screen.
    void Start() override;
    /// The back key closes the screen while it shows.
    void Update() override;

    /// Shows the screen at the page of the furthest level reached.
    void Open();
    /// Hides the screen.
    void Close();
    /// Whether the screen shows.
    bool IsOpen() const;
    /// Shows page `page` (0-based; clamped to the pages there are).
    void ShowPage(int page);
    /// The page shown.
    int Page() const { return page; }
    /// How many pages the catalogue fills (at least 1).
    int PageCount() const;
    /// How many of those pages the packaged levels fill (the user's levels follow them).
    int ShippedPageCount() const;

private:
    void ShowShippedTiles(int first, int end, int furthest);
    void ShowUserTiles(int first, int end);

    int page = 0;
};

}  // namespace Quorvel
