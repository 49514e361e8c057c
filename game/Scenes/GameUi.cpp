#include "Scenes/GameUi.h"

#include <memory>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "Core/SoundManager.h"
#include "Scenes/GameViewFit.h"
#include "Scenes/SceneContent.h"
#include "Scenes/SoundClips.h"
#include "Scenes/UiIcons.h"
#include "Scenes/UiKit.h"
#include "UI/AddLevelPopup.h"
#include "UI/HowToPlay.h"
#include "UI/LevelsScreen.h"
#include "UI/RequestedLevelStart.h"
#include "Data/LevelShareCode.h"
#include "engine/InputField.h"
#include "UI/MainMenu.h"
#include "UI/PlayTestReturn.h"
#include "Core/PlayTest.h"
#include "UI/ScreenCurtain.h"
#include "UI/ScreenLayout.h"
#include "UI/TextMirror.h"
#include "Utils/ColorSymbols.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Color.h"
#include "engine/GridLayoutGroup.h"
#include "engine/HorizontalLayoutGroup.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

using Engine::Color;
using Engine::Node;
using Engine::TextAnchor;
using Engine::Vector2;

using namespace UiKit;

constexpr Color PICKER_ARMED{1.0f, 0.88f, 0.42f, 1.0f};

// ---- where things go -------------------------------------------------------------------------
// Canvas units (y up). The screens are blocks of fixed design sizes that ScreenLayout scales into
// regions of the window: in a tall window (a phone held upright) the HUD's bars run across the
// top and the bottom, clear of the middle where the pigs and holding slots lie (see the header
// comment); in a wide one (square, landscape) the power-ups stand in columns at the sides, and the
// scene fills what the bars leave free (SceneFrame, which the camera's GameViewFit fits).
constexpr float CORNER_BUTTON = 150.0f;
constexpr Vector2 CORNER_OFFSET{108.0f, -106.0f};  // a corner button's centre from its corner
constexpr float TOP_BAR = 190.0f;                  // height of the top band the corner buttons take
constexpr float PLAY_TEST_BAND = 110.0f;           // under it in the editor's play-test: the solver's answer
constexpr Vector2 SYMBOLS_OFFSET{-CORNER_OFFSET.x - 170.0f, CORNER_OFFSET.y};  // the eye, left of the sound
constexpr float POWERUP_BUTTON = 200.0f;
constexpr Vector2 POWERUP_CELL{260.0f, 330.0f};  // one power-up: its button, badge and caption
constexpr float BOTTOM_BAR_LOW = 37.0f, BOTTOM_BAR_HIGH = 367.0f;  // the tall HUD's power-up bar
constexpr float SIDE_COLUMN = 280.0f;                              // the wide HUD's power-up columns
constexpr float MARGIN = 20.0f;
constexpr Vector2 MENU_TITLE_BLOCK{1000.0f, 1150.0f};
constexpr Vector2 MENU_PLAY_BLOCK{960.0f, 570.0f};
constexpr Vector2 POPUP_CARD{1040.0f, 900.0f};
constexpr Vector2 HOW_TO_PLAY_CARD{1000.0f, 1100.0f};
constexpr Vector2 RESULT_BLOCK{920.0f, 1344.0f};  // the card and its button row below
constexpr Vector2 RESULT_CARD{920.0f, 1000.0f};
constexpr Vector2 LEVELS_HEADER{700.0f, 200.0f};
constexpr Vector2 LEVELS_GRID{1000.0f, 960.0f};
constexpr float LEVEL_TILE = 170.0f;
constexpr float LEVEL_TILE_GAP = 30.0f;

constexpr float ROUND_BUTTON = CORNER_BUTTON;

/// A region: anchors as fractions of the parent, offsets in canvas units, the block's alignment.
ScreenRegion Region(Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax,
                    Vector2 align = {0.5f, 0.5f}) {
    return {anchorMin, anchorMax, offsetMin, offsetMax, align};
}

/// The whole window less a margin (and the top band when `belowTopBar`).
ScreenRegion Window(float margin, bool belowTopBar = false) {
    return Region({0.0f, 0.0f}, {1.0f, 1.0f}, {margin, margin}, {-margin, belowTopBar ? -TOP_BAR : -margin});
}

/// What the screens are built with: the world, the template owner and the shared pictures.
struct Builder {
    Engine::World& world;
    SceneContent* content = nullptr;
    Engine::Collider* curtain = nullptr;  // raised while a panel that covers the scene is shown
    ScreenLayout* layout = nullptr;
    std::shared_ptr<const Engine::Texture2D> disk = UiIcons::Disk();
};

Node* Element(Builder& b, const std::string& name, Node* parent) {
    return UiKit::Element(b.world, name, parent);
}

/// A full-screen panel over the scene: taps on it must not reach the pigs behind it.
void CoverScene(Builder& b, Node& panel) {
    if (b.curtain) panel.AddComponent<ScreenCurtain>(b.curtain);
}

Engine::Text* Label(Builder& b, Node* parent, const std::string& name, const std::string& text, float size,
                    Color color, bool bold = true) {
    return UiKit::Label(b.world, parent, name, text, size, color, bold);
}

/// A white picture of `texture` in `color`, centred in its parent; taps pass to the parent.
Engine::Image* Icon(Builder& b, Node* parent, const std::shared_ptr<const Engine::Texture2D>& texture,
                    Color color, float size, Vector2 offset = {0.0f, 0.0f}) {
    Node* node = Element(b, "Icon", parent);
    AtOffset(*node, {0.5f, 0.5f}, offset, {size, size});
    return AddImage(*node, color, texture, false);
}

/// A wide button with a bold caption, centred at an offset from an anchor of its parent.
Engine::Button* WideButton(Builder& b, Node* parent, const std::string& name, const std::string& caption,
                           Color face, Vector2 anchor, Vector2 offset, Vector2 size, float fontSize = 72.0f) {
    Node* node = Element(b, name, parent);
    AtOffset(*node, anchor, offset, size);
    Engine::Button* button = AddButton(*node, face);
    Label(b, node, "Label", caption, fontSize, WHITE);
    return button;
}

/// A square white icon button at an offset from an anchor of its parent.
Engine::Button* RoundButton(Builder& b, Node* parent, const std::string& name, Vector2 anchor, Vector2 offset,
                            const std::shared_ptr<const Engine::Texture2D>& icon, Color iconColor,
                            Engine::Image** iconOut = nullptr, float size = ROUND_BUTTON) {
    Node* node = Element(b, name, parent);
    AtOffset(*node, anchor, offset, {size, size});
    Engine::Button* button = AddButton(*node, WHITE);
    Engine::Image* image = Icon(b, node, icon, iconColor, size * 0.62f);
    if (iconOut) *iconOut = image;
    return button;
}

/// A square icon button in a top corner of the window (left or right), the same in every window.
Engine::Button* CornerButton(Builder& b, Node* parent, const std::string& name, bool right,
                             const std::shared_ptr<const Engine::Texture2D>& icon, Color iconColor,
                             Engine::Image** iconOut = nullptr) {
    return RoundButton(b, parent, name, {right ? 1.0f : 0.0f, 1.0f},
                       {right ? -CORNER_OFFSET.x : CORNER_OFFSET.x, CORNER_OFFSET.y}, icon, iconColor,
                       iconOut);
}

/// A block of the layout: an element of a fixed design size, placed by ScreenLayout.
Node* Block(Builder& b, const std::string& name, Node* parent, Vector2 designSize, const ScreenRegion& tall,
            const ScreenRegion& wide) {
    Node* node = Element(b, name, parent);
    Rect(*node)->SetSizeDelta(designSize);
    b.layout->Add(node, designSize, tall, wide);
    return node;
}

void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayClick();
}

// ---- sound -----------------------------------------------------------------------------------

void BuildSoundManager(Engine::World& world) {
    Node* node = world.CreateNode("SoundManager");
    auto* sfx = node->AddComponent<Engine::AudioSource>();
    auto* music = node->AddComponent<Engine::AudioSource>();
    auto* sound = node->AddComponent<SoundManager>();
    // A manager kept from an earlier scene stays; this one has removed its node already.
    if (SoundManager::Instance.Get() != sound) return;
    sound->sfxSource = sfx;
    sound->musicSource = music;
    SoundClips::AssignTo(*sound);
}

/// The sound on/off buttons of the menu and the HUD: both flip the one choice and show it.
void WireSoundButtons(Engine::Button* menuButton, Engine::Image* menuIcon, Engine::Button* hudButton,
                      Engine::Image* hudIcon) {
    const auto on = std::shared_ptr<const Engine::Texture2D>(UiIcons::Speaker(true));
    const auto off = std::shared_ptr<const Engine::Texture2D>(UiIcons::Speaker(false));
    const Engine::Handle<Engine::Image> icons[] = {menuIcon, hudIcon};
    auto show = [on, off, a = icons[0], c = icons[1]](bool soundOn) {
        for (const Engine::Handle<Engine::Image>& icon : {a, c})
            if (icon) icon->texture = soundOn ? on : off;
    };
    const SoundManager* sound = SoundManager::Instance.Get();
    show(!sound || sound->soundOn);
    auto flip = [show] {
        SoundManager* s = SoundManager::Instance.Get();
        if (!s) return;
        // The click is heard on both ways: before going quiet, and once sound is back.
        if (s->soundOn) {
            s->PlayClick();
            s->SetSoundOn(false);
        } else {
            s->SetSoundOn(true);
            s->PlayClick();
        }
        show(s->soundOn);
    };
    menuButton->onClick.AddPersistentListener(flip);
    hudButton->onClick.AddPersistentListener(flip);
}

/// The eye buttons of the menu and the HUD: both flip the color symbols and show the choice.
void WireSymbolButtons(Engine::World& world, Engine::Button* menuButton, Engine::Image* menuIcon,
                       Engine::Button* hudButton, Engine::Image* hudIcon) {
    const Engine::Handle<Engine::Image> icons[] = {menuIcon, hudIcon};
    auto show = [a = icons[0], c = icons[1]](bool on) {
        for (const Engine::Handle<Engine::Image>& icon : {a, c})
            if (icon) icon->texture = UiIcons::Eye(on);
    };
    show(ColorSymbols::IsOn());
    auto flip = [show, w = &world] {
        PlayClick();
        ColorSymbols::SetOn(!ColorSymbols::IsOn(), w);
        show(ColorSymbols::IsOn());
    };
    menuButton->onClick.AddPersistentListener(flip);
    hudButton->onClick.AddPersistentListener(flip);
}

// ---- main menu -------------------------------------------------------------------------------

Node* BuildLevelButtonTemplate(Builder& b) {
    Node* root = b.content->CreateTemplate("LevelButton");
    Rect(*root)->SetSizeDelta({ROUND_BUTTON, ROUND_BUTTON});
    AddButton(*root, WHITE);
    Node* label = Engine::World::CreateTemplateChild(*root, "Label");
    Rect(*label)->StretchToParent();
    AddText(*label, "1", 80.0f, PINK);
    return root;
}

Engine::Text* Banner(Builder& b, Node* card, const std::string& name, const std::string& text, Color color,
                     float width);

// The ? button beside the editor's, and the card it opens: three pictures, a line each.
void BuildHowToPlay(Builder& b, Node* canvas, Node* menuPanel) {
    Node* helpNode = Element(b, "HowToPlayButton", menuPanel);
    AtOffset(*helpNode, {0.0f, 1.0f}, {CORNER_OFFSET.x + 170.0f, CORNER_OFFSET.y}, {ROUND_BUTTON, ROUND_BUTTON});
    Engine::Button* help = AddButton(*helpNode, WHITE);
    Label(b, helpNode, "Label", "?", 84.0f, BLUE);

    // Inside the menu's panel: it goes when the menu goes.
    Node* panel = Element(b, "HowToPlayPanel", menuPanel);
    Stretch(*panel);
    AddImage(*panel, DIM, nullptr, false);
    Node* backdrop = Element(b, "HowToPlayBackdrop", panel);
    Stretch(*backdrop);
    Engine::Button* backdropButton = AddButton(*backdrop, {1.0f, 1.0f, 1.0f, 0.0f});
    Node* card = Block(b, "HowToPlayCard", panel, HOW_TO_PLAY_CARD, Window(MARGIN), Window(MARGIN));
    AddImage(*card, WHITE);  // takes the taps on the card, which close nothing
    Banner(b, card, "HowToPlayTitle", "HOW TO PLAY", PINK, 900.0f);
    const struct {
        std::shared_ptr<const Engine::Texture2D> picture;
        Color color;
        const char* line;
    } steps[] = {
        {UiIcons::PigFace(false), PINK, "Tap the front pig of a column: it rides the belt and shoots the blocks of its color."},
        {UiIcons::Tray(), GREEN, "A pig needs a tray to ride. One with shots left waits in a holding slot; tap it to send it again."},
        {UiIcons::Check(), BLUE, "Clear every block to win. A pig that finds no free slot loses the level."},
    };
    for (int i = 0; i < 3; ++i) {
        const float down = 300.0f + 250.0f * static_cast<float>(i);
        Node* disk = Element(b, "HowToPlayPicture" + std::to_string(i + 1), card);
        FromTop(*disk, down, {190.0f, 190.0f}, -340.0f);
        AddImage(*disk, steps[i].color, b.disk, false);
        Icon(b, disk, steps[i].picture, WHITE, 120.0f);
        Node* text = Element(b, "HowToPlayLine" + std::to_string(i + 1), card);
        FromTop(*text, down, {640.0f, 220.0f}, 110.0f);
        AddText(*text, steps[i].line, 44.0f, INK, false, TextAnchor::MiddleLeft);
    }
    Engine::Button* close = AddCaptionButton(b.world, card, "HowToPlayCloseButton", "GOT IT!", GREEN, {0.5f, 0.0f},
                                             {0.0f, 110.0f}, {460.0f, 140.0f}, 64.0f, WHITE);
    auto* howTo = canvas->AddComponent<HowToPlay>();
    howTo->openBtn = help;
    howTo->panel = panel;
    howTo->closeBtn = close;
    howTo->backdropBtn = backdropButton;
}

void BuildMainMenu(Builder& b, Node* canvas, MainMenu& menu, Engine::Button*& soundButton,
                   Engine::Image*& soundIcon, Engine::Button*& levelsButton, Engine::Button*& symbolsButton,
                   Engine::Image*& symbolsIcon) {
    Node* panel = Element(b, "MainMenuPanel", canvas);
    Stretch(*panel);
    CoverScene(b, *panel);
    AddImage(*panel, WHITE, UiIcons::Gradient({1.0f, 0.87f, 0.93f, 1.0f}, {0.58f, 0.83f, 1.0f, 1.0f}));
    menu.mainMenuPanel = panel;

    // The title, its tagline, a strip of blocks and the pig: on top in a tall window, on the left
    // in a wide one.
    Node* title = Block(b, "MenuTitle", panel, MENU_TITLE_BLOCK,
                        Region({0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, MENU_PLAY_BLOCK.y + MARGIN},
                               {0.0f, -TOP_BAR + 10.0f}, {0.5f, 1.0f}),
                        Region({0.0f, 0.0f}, {0.5f, 1.0f}, {MARGIN, MARGIN}, {0.0f, -TOP_BAR}));
    Node* shadow = Element(b, "TitleShadow", title);
    FromTop(*shadow, 120.0f, {1000.0f, 240.0f}, 8.0f);
    AddText(*shadow, "Quorvel", 200.0f, {0.56f, 0.2f, 0.42f, 0.3f});
    Node* name = Element(b, "Title", title);
    FromTop(*name, 110.0f, {1000.0f, 240.0f});
    AddText(*name, "Quorvel", 200.0f, PINK);
    Node* tagline = Element(b, "Tagline", title);
    FromTop(*tagline, 244.0f, {1000.0f, 80.0f});
    AddText(*tagline, "Pop the picture, pig by pig!", 56.0f, SOFT_INK);
    // A strip of the four block colors, like a row of the pictures the player clears.
    Node* strip = Element(b, "BlockStrip", title);
    FromTop(*strip, 350.0f, {560.0f, 70.0f});
    const Color blocks[] = {PINK, BLUE, GREEN, GOLD, PINK, BLUE, GREEN};
    for (int i = 0; i < 7; ++i) {
        Node* block = Element(b, "Block", strip);
        AtOffset(*block, {0.5f, 0.5f}, {(static_cast<float>(i) - 3.0f) * 80.0f, 0.0f}, {64.0f, 64.0f});
        AddImage(*block, blocks[i], nullptr, false);
    }
    Node* pig = Element(b, "MenuPig", title);
    FromTop(*pig, 810.0f, {640.0f, 640.0f});
    AddImage(*pig, WHITE, UiIcons::PigFace(false), false);

    // Choosing and playing: at the bottom in a tall window, on the right in a wide one.
    Node* play = Block(
        b, "MenuPlay", panel, MENU_PLAY_BLOCK,
        Region({0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 10.0f}, {0.0f, 10.0f + MENU_PLAY_BLOCK.y}, {0.5f, 0.0f}),
        Region({0.5f, 0.0f}, {1.0f, 1.0f}, {0.0f, MARGIN}, {-MARGIN, -TOP_BAR}));
    Node* choose = Element(b, "ChooseLevelText", play);
    FromTop(*choose, 158.0f, {900.0f, 70.0f});
    AddText(*choose, "CHOOSE A LEVEL", 52.0f, SOFT_INK);

    // Only while the catalogue is empty (MainMenu shows it), in place of the level to choose.
    Node* noLevels = Element(b, "NoLevelsText", play);
    FromTop(*noLevels, 48.0f, {900.0f, 90.0f});
    AddText(*noLevels, "No levels found", 64.0f, CORAL);
    noLevels->SetActive(false);
    menu.noLevelsNotice = noLevels;

    // The four level buttons, and beside them the way to every level.
    constexpr float rowSpacing = 44.0f;
    const float rowWidth = 4.0f * ROUND_BUTTON + 3.0f * rowSpacing;
    const float groupLeft = -(rowWidth + rowSpacing + ROUND_BUTTON) * 0.5f;
    Node* levels = Element(b, "LevelButtons", play);
    FromTop(*levels, 298.0f, {rowWidth, ROUND_BUTTON}, groupLeft + rowWidth * 0.5f);
    auto* row = levels->AddComponent<Engine::HorizontalLayoutGroup>();
    row->spacing = rowSpacing;
    row->childControlWidth = false;
    row->childControlHeight = false;
    row->childAlignment = TextAnchor::MiddleCenter;
    menu.levelButtonContainer = levels;
    menu.levelButtonTemplate = BuildLevelButtonTemplate(b);
    levelsButton = RoundButton(b, play, "LevelsButton", {0.5f, 1.0f},
                               {groupLeft + rowWidth + rowSpacing + ROUND_BUTTON * 0.5f, -298.0f},
                               UiIcons::Grid(), BLUE);

    Engine::Button* playButton = WideButton(b, play, "PlayButton", MainMenu::PlayCaption(0), GREEN,
                                            {0.5f, 1.0f}, {0.0f, -481.0f}, {660.0f, 140.0f}, 64.0f);
    menu.playBtn = playButton;
    menu.playButtonText = playButton->GetNode()->Find("Label")->GetComponent<Engine::Text>();

    soundButton = CornerButton(b, panel, "MenuSoundButton", true, UiIcons::Speaker(true), BLUE, &soundIcon);
    symbolsButton = RoundButton(b, panel, "MenuSymbolsButton", {1.0f, 1.0f}, SYMBOLS_OFFSET,
                                UiIcons::Eye(false), INK, &symbolsIcon);

    // The level editor lives in the same program, one tap away.
    Engine::Button* editor = CornerButton(b, panel, "EditorButton", false, UiIcons::Pencil(), PINK);
    editor->onClick.AddPersistentListener([world = &b.world] {
        PlayClick();
        world->LoadScene("Editor");
    });

    BuildHowToPlay(b, canvas, panel);
}

// ---- levels screen ---------------------------------------------------------------------------

Node* BuildLevelTileTemplate(Builder& b) {
    Node* root = b.content->CreateTemplate("LevelTile");
    Rect(*root)->SetSizeDelta({LEVEL_TILE, LEVEL_TILE});
    AddButton(*root, WHITE);
    Node* number = Engine::World::CreateTemplateChild(*root, "Number");
    Rect(*number)->StretchToParent();
    AddText(*number, "1", 76.0f, INK);

    // Cleared: a green check badge at the top right.
    Node* check = Engine::World::CreateTemplateChild(*root, "Check");
    AtOffset(*check, {1.0f, 1.0f}, {-30.0f, -30.0f}, {50.0f, 50.0f});
    AddImage(*check, GREEN, b.disk, false);
    Node* tick = Engine::World::CreateTemplateChild(*check, "Icon");
    AtOffset(*tick, {0.5f, 0.5f}, {0.0f, 0.0f}, {34.0f, 34.0f});
    AddImage(*tick, WHITE, UiIcons::Check(), false);
    check->SetActive(false);

    // The furthest level reached: a pig at the bottom right ("you are here").
    Node* mark = Engine::World::CreateTemplateChild(*root, "Mark");
    AtOffset(*mark, {1.0f, 0.0f}, {-32.0f, 34.0f}, {54.0f, 54.0f});
    AddImage(*mark, WHITE, UiIcons::PigFace(false), false);
    mark->SetActive(false);
    return root;
}

// A tile of the user's own levels: its picture, its name below, the check when cleared.
Node* BuildUserLevelTileTemplate(Builder& b, const LevelsScreen& screen) {
    Node* root = b.content->CreateTemplate("UserLevelTile");
    Rect(*root)->SetSizeDelta(screen.userTileSize);
    AddButton(*root, WHITE);
    Node* picture = Engine::World::CreateTemplateChild(*root, "Picture");
    AtOffset(*picture, {0.5f, 1.0f}, {0.0f, -18.0f - screen.pictureBox.y * 0.5f}, screen.pictureBox);
    AddImage(*picture, WHITE, nullptr, false);
    Node* name = Engine::World::CreateTemplateChild(*root, "Name");
    AtOffset(*name, {0.5f, 0.0f}, {0.0f, 36.0f}, {screen.userTileSize.x - 16.0f, 48.0f});
    AddText(*name, "Level", 28.0f, INK);
    Node* check = Engine::World::CreateTemplateChild(*root, "Check");
    AtOffset(*check, {1.0f, 1.0f}, {-26.0f, -26.0f}, {46.0f, 46.0f});
    AddImage(*check, GREEN, b.disk, false);
    Node* tick = Engine::World::CreateTemplateChild(*check, "Icon");
    AtOffset(*tick, {0.5f, 0.5f}, {0.0f, 0.0f}, {30.0f, 30.0f});
    AddImage(*tick, WHITE, UiIcons::Check(), false);
    check->SetActive(false);
    return root;
}

void BuildLevelsScreen(Builder& b, Node* canvas, MainMenu& menu, Engine::Button* openButton) {
    Node* panel = Element(b, "LevelsPanel", canvas);
    Stretch(*panel);
    CoverScene(b, *panel);
    AddImage(*panel, WHITE, UiIcons::Gradient({0.58f, 0.83f, 1.0f, 1.0f}, {1.0f, 0.87f, 0.93f, 1.0f}));

    auto* screen = canvas->AddComponent<LevelsScreen>();
    screen->menu = &menu;
    screen->panel = panel;
    screen->openBtn = openButton;
    screen->backBtn = CornerButton(b, panel, "LevelsBackButton", false, UiIcons::Arrow(false), BLUE);

    const ScreenRegion headerRegion =
        Region({0.0f, 1.0f}, {1.0f, 1.0f}, {CORNER_BUTTON + 60.0f, -TOP_BAR - 50.0f},
               {-CORNER_BUTTON - 60.0f, -MARGIN}, {0.5f, 1.0f});
    Node* header = Block(b, "LevelsHeader", panel, LEVELS_HEADER, headerRegion, headerRegion);
    Node* title = Element(b, "LevelsTitle", header);
    FromTop(*title, 70.0f, {700.0f, 130.0f});
    screen->titleText = AddText(*title, "LEVELS", 110.0f, PINK);
    Node* progress = Element(b, "LevelsProgress", header);
    FromTop(*progress, 165.0f, {700.0f, 60.0f});
    screen->progressText = AddText(*progress, "0 OF 0 CLEARED", 46.0f, SOFT_INK);

    Node* grid = Block(b, "LevelsGrid", panel, LEVELS_GRID,
                       Region({0.0f, 0.0f}, {1.0f, 1.0f}, {MARGIN, 60.0f}, {-MARGIN, -TOP_BAR - 60.0f}),
                       Region({0.0f, 0.0f}, {1.0f, 1.0f}, {CORNER_BUTTON + 60.0f, MARGIN},
                              {-CORNER_BUTTON - 60.0f, -TOP_BAR - 60.0f}));
    Node* tiles = Element(b, "LevelTiles", grid);
    const float gridWidth = 5.0f * LEVEL_TILE + 4.0f * LEVEL_TILE_GAP;
    const float gridHeight = 4.0f * LEVEL_TILE + 3.0f * LEVEL_TILE_GAP;
    FromTop(*tiles, gridHeight * 0.5f, {gridWidth, gridHeight});
    auto* layout = tiles->AddComponent<Engine::GridLayoutGroup>();
    layout->cellSize = {LEVEL_TILE, LEVEL_TILE};
    layout->spacing = {LEVEL_TILE_GAP, LEVEL_TILE_GAP};
    layout->constraint = Engine::GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 5;
    screen->tiles = tiles;
    screen->tileTemplate = BuildLevelTileTemplate(b);
    screen->tileSize = {LEVEL_TILE, LEVEL_TILE};
    screen->userTileTemplate = BuildUserLevelTileTemplate(b, *screen);
    screen->reachedFace = WHITE;
    screen->furthestFace = {1.0f, 0.86f, 0.45f, 1.0f};
    screen->aheadFace = {0.88f, 0.88f, 0.93f, 1.0f};

    screen->previousBtn = RoundButton(b, grid, "LevelsPreviousButton", {0.5f, 0.0f}, {-330.0f, 60.0f},
                                      UiIcons::Arrow(false), BLUE, nullptr, 120.0f);
    screen->nextBtn = RoundButton(b, grid, "LevelsNextButton", {0.5f, 0.0f}, {330.0f, 60.0f},
                                  UiIcons::Arrow(true), BLUE, nullptr, 120.0f);
    Node* page = Element(b, "LevelsPageText", grid);
    AtOffset(*page, {0.5f, 0.0f}, {0.0f, 146.0f}, {400.0f, 50.0f});
    screen->pageText = AddText(*page, "PAGE 1 / 1", 46.0f, SOFT_INK);

    // ADD LEVEL: a level someone shared, pasted as its code or link.
    auto* adder = canvas->AddComponent<AddLevelPopup>();
    adder->openBtn = AddCaptionButton(b.world, grid, "AddLevelButton", "ADD LEVEL", GREEN, {0.5f, 0.0f},
                                      {0.0f, 58.0f}, {360.0f, 96.0f}, 42.0f);
    Node* popup = Element(b, "AddLevelPopup", panel);
    Stretch(*popup);
    AddImage(*popup, DIM);
    Node* card = Element(b, "AddLevelCard", popup);
    AtOffset(*card, {0.5f, 0.5f}, {0.0f, 0.0f}, {960.0f, 620.0f});
    AddImage(*card, WHITE);  // takes the taps on the card
    Node* heading = Element(b, "AddLevelTitle", card);
    FromTop(*heading, 70.0f, {900.0f, 90.0f});
    AddText(*heading, "ADD A LEVEL", 64.0f, PINK);
    Node* hint = Element(b, "AddLevelHint", card);
    FromTop(*hint, 145.0f, {900.0f, 60.0f});
    AddText(*hint, "Paste the code or link you were sent", 38.0f, SOFT_INK, false);
    Node* fieldNode = Element(b, "AddLevelField", card);
    FromTop(*fieldNode, 250.0f, {880.0f, 110.0f});
    AddImage(*fieldNode, {0.94f, 0.93f, 0.97f, 1.0f});
    auto* field = fieldNode->AddComponent<Engine::InputField>();
    field->fontSize = 34.0f;
    field->textColor = INK;
    field->characterLimit = static_cast<int>(LevelShareCode::MAX_CODE_CHARS) + 4096;
    Node* message = Element(b, "AddLevelMessage", card);
    FromTop(*message, 360.0f, {900.0f, 90.0f});
    adder->messageText = AddText(*message, "", 32.0f, CORAL, false);
    adder->addBtn = AddCaptionButton(b.world, card, "AddLevelConfirmButton", "ADD", GREEN, {0.5f, 0.0f},
                                     {190.0f, 95.0f}, {320.0f, 110.0f}, 46.0f);
    adder->cancelBtn = AddCaptionButton(b.world, card, "AddLevelCancelButton", "CANCEL", CORAL, {0.5f, 0.0f},
                                        {-190.0f, 95.0f}, {320.0f, 110.0f}, 46.0f);
    adder->popup = popup;
    adder->codeField = field;
    screen->addLevelPopup = popup;
    panel->SetActive(false);
}

// ---- HUD -------------------------------------------------------------------------------------

/// One power-up's face on the HUD and in its explainer.
struct PowerupLook {
    const char* name;      ///< prefix of its node names
    const char* caption;   ///< short label under its button
    const char* title;     ///< explainer title
    const char* sentence;  ///< what it does
    std::shared_ptr<const Engine::Texture2D> icon;
    Color color;
};

std::vector<PowerupLook> PowerupLooks() {
    return {
        {"HandPicker", "PICK", "HAND PICKER",
         "Launch any pig from the deck, not only the front ones: tap the hand, then the pig you want.",
         UiIcons::Hand(), PINK},
        {"Shuffle", "SHUFFLE", "SHUFFLE", "Deals the deck anew: every pig gets a new place in line.",
         UiIcons::Shuffle(), BLUE},
        {"SuperShoot", "SUPER", "SUPER SHOT",
         "Calls the super pig! It flies in and fires at blocks all over the picture.", UiIcons::Star(), GOLD},
        {"Tray", "+TRAY", "EXTRA TRAY", "One more tray, so one more pig can ride the belt at a time.",
         UiIcons::Tray(), GREEN},
    };
}

/// Where power-up `index` (0 to 3) goes: a quarter of the bottom bar in a tall window; in a wide
/// one the upper or lower half of the left (0, 1) or right (2, 3) column.
void PlacePowerupCell(Builder& b, Node* cell, int index) {
    const float k = static_cast<float>(index);
    const ScreenRegion tall =
        Region({k / 4.0f, 0.0f}, {(k + 1.0f) / 4.0f, 0.0f}, {5.0f, BOTTOM_BAR_LOW}, {-5.0f, BOTTOM_BAR_HIGH});
    const bool right = index >= 2;
    const bool upper = index % 2 == 0;
    const float x = right ? 1.0f : 0.0f;
    const float inner = right ? -MARGIN - SIDE_COLUMN : MARGIN;
    const float outer = right ? -MARGIN : MARGIN + SIDE_COLUMN;
    const ScreenRegion wide = upper ? Region({x, 0.5f}, {x, 1.0f}, {inner, 0.0f}, {outer, -TOP_BAR})
                                    : Region({x, 0.0f}, {x, 0.5f}, {inner, MARGIN}, {outer, 0.0f});
    b.layout->Add(cell, POWERUP_CELL, tall, wide);
}

void BuildPowerupButton(Builder& b, Node* hud, const PowerupLook& look, int index,
                        Engine::Handle<Engine::Button>& button, Engine::Handle<Engine::Text>& counter) {
    Node* cell = Element(b, std::string(look.name) + "Cell", hud);
    Rect(*cell)->SetSizeDelta(POWERUP_CELL);
    PlacePowerupCell(b, cell, index);

    Node* node = Element(b, std::string(look.name) + "Button", cell);
    AtOffset(*node, {0.5f, 0.5f}, {0.0f, 28.0f}, {POWERUP_BUTTON, POWERUP_BUTTON});
    button = AddButton(*node, WHITE);
    Icon(b, node, look.icon, look.color, POWERUP_BUTTON * 0.62f);

    Node* badge = Element(b, std::string(look.name) + "Badge", node);
    AtOffset(*badge, {1.0f, 1.0f}, {-20.0f, -20.0f}, {88.0f, 88.0f});
    AddImage(*badge, look.color, b.disk, false);
    Node* count = Element(b, std::string(look.name) + "Count", badge);
    Stretch(*count);
    counter = AddText(*count, "0", 54.0f, WHITE);

    Node* caption = Element(b, std::string(look.name) + "Caption", cell);
    AtOffset(*caption, {0.5f, 0.5f}, {0.0f, -122.0f}, {250.0f, 56.0f});
    AddText(*caption, look.caption, 48.0f, INK);
}

Node* BuildHud(Builder& b, Node* canvas, MainMenu& menu, Engine::Button*& soundButton,
               Engine::Image*& soundIcon, Engine::Button*& symbolsButton, Engine::Image*& symbolsIcon) {
    Node* hud = Element(b, "HudPanel", canvas);
    Stretch(*hud);
    menu.gameHUDPanel = hud;

    // What the bars leave free for the scene; the camera fits the stage into it. The editor's
    // play-test takes a band more under the top bar for the solver's answer.
    const float top = TOP_BAR + (PlayTest::IsActive() ? PLAY_TEST_BAND : 0.0f);
    Node* frame = Element(b, "SceneFrame", hud);
    b.layout->AddFill(
        frame, Region({0.0f, 0.0f}, {1.0f, 1.0f}, {10.0f, BOTTOM_BAR_HIGH + 13.0f}, {-10.0f, -top}),
        Region({0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f * MARGIN + SIDE_COLUMN, MARGIN},
               {-2.0f * MARGIN - SIDE_COLUMN, -top}));

    Engine::Button* home = CornerButton(b, hud, "HomeButton", false, UiIcons::Home(), BLUE);
    // In its place during the editor's play-test: back to the editor.
    CornerButton(b, hud, "EditorReturnButton", false, UiIcons::Pencil(), PINK)->GetNode()->SetActive(false);
    soundButton = CornerButton(b, hud, "SoundButton", true, UiIcons::Speaker(true), BLUE, &soundIcon);
    symbolsButton = RoundButton(b, hud, "SymbolsButton", {1.0f, 1.0f}, SYMBOLS_OFFSET, UiIcons::Eye(false),
                                INK, &symbolsIcon);

    // Narrow enough to leave the eye button its place beside the sound button.
    Node* pill = Element(b, "LevelPill", hud);
    AtOffset(*pill, {0.5f, 1.0f}, {-70.0f, CORNER_OFFSET.y}, {380.0f, 124.0f});
    AddImage(*pill, {1.0f, 1.0f, 1.0f, 0.92f}, nullptr, false);
    Node* levelText = Element(b, "LevelText", pill);
    Stretch(*levelText);
    menu.currentLevelText = AddText(*levelText, "LEVEL 1", 68.0f, INK);
    // During the editor's play-test: the solver's answer about the level, and its win replayed.
    Node* verdict = Element(b, "PlayTestVerdict", hud);
    AtOffset(*verdict, {0.5f, 1.0f}, {-210.0f, -TOP_BAR - PLAY_TEST_BAND * 0.5f}, {400.0f, 60.0f});
    AddText(*verdict, "", 36.0f, INK);
    Node* show = Element(b, "ShowSolutionButton", hud);
    AtOffset(*show, {0.5f, 1.0f}, {210.0f, -TOP_BAR - PLAY_TEST_BAND * 0.5f}, {400.0f, 86.0f});
    AddButton(*show, GOLD);
    Node* showCaption = Element(b, "ShowSolutionText", show);
    Stretch(*showCaption);
    AddText(*showCaption, "SHOW SOLUTION", 36.0f, WHITE);
    show->SetActive(false);

    // The bars behind the power-ups: one across the bottom, or a column at each side.
    Node* bar = Element(b, "PowerupBar", hud);
    AddImage(*bar, GLASS, nullptr, false);
    b.layout->AddFill(
        bar, Region({0.0f, 0.0f}, {1.0f, 0.0f}, {MARGIN, BOTTOM_BAR_LOW}, {-MARGIN, BOTTOM_BAR_HIGH}),
        Region({0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}), ScreenLayout::Show::TallOnly);
    for (const bool right : {false, true}) {
        Node* column = Element(b, right ? "PowerupColumnRight" : "PowerupColumnLeft", hud);
        AddImage(*column, GLASS, nullptr, false);
        const float x = right ? 1.0f : 0.0f;
        const ScreenRegion region =
            right ? Region({x, 0.0f}, {x, 1.0f}, {-MARGIN - SIDE_COLUMN, MARGIN}, {-MARGIN, -TOP_BAR})
                  : Region({x, 0.0f}, {x, 1.0f}, {MARGIN, MARGIN}, {MARGIN + SIDE_COLUMN, -TOP_BAR});
        b.layout->AddFill(column, region, region, ScreenLayout::Show::WideOnly);
    }

    const std::vector<PowerupLook> looks = PowerupLooks();
    BuildPowerupButton(b, hud, looks[0], 0, menu.handPickerBtn, menu.handPickerCountText);
    BuildPowerupButton(b, hud, looks[1], 1, menu.shuffleBtn, menu.shuffleCountText);
    BuildPowerupButton(b, hud, looks[2], 2, menu.superShootBtn, menu.superShootCountText);
    BuildPowerupButton(b, hud, looks[3], 3, menu.trayBtn, menu.trayCountText);
    menu.powerupHighlightColor = PICKER_ARMED;

    const Engine::Handle<MainMenu> menuHandle(&menu);
    home->onClick.AddPersistentListener([menuHandle] {
        PlayClick();
        if (MainMenu* m = menuHandle.Get()) m->ReturnToMenu();
    });
    return frame;
}

// ---- popups and result panels ----------------------------------------------------------------

/// A full-screen dimmer over the scene; taps on it stay on it.
Node* Dimmer(Builder& b, Node* canvas, const std::string& name) {
    Node* panel = Element(b, name, canvas);
    Stretch(*panel);
    CoverScene(b, *panel);
    AddImage(*panel, DIM);
    return panel;
}

/// A colored band across the top of a card with a white title on it.
Engine::Text* Banner(Builder& b, Node* card, const std::string& name, const std::string& text, Color color,
                     float width) {
    Node* band = Element(b, name + "Banner", card);
    FromTop(*band, 100.0f, {width, 128.0f});
    AddImage(*band, color, nullptr, false);
    Node* label = Element(b, name, band);
    Stretch(*label);
    return AddText(*label, text, 68.0f, WHITE);
}

void BuildPopup(Builder& b, Node* canvas, MainMenu& menu, const PowerupLook& look,
                Engine::Handle<Engine::Node>& popupOut, Engine::Handle<Engine::Button>& closeOut) {
    const std::string name = std::string(look.name) + "Popup";
    Node* panel = Element(b, name, canvas);
    Stretch(*panel);
    CoverScene(b, *panel);
    AddImage(*panel, DIM, nullptr, false);
    // A tap on the dimmed scene around the card closes it without using the power-up.
    Node* backdrop = Element(b, std::string(look.name) + "Backdrop", panel);
    Stretch(*backdrop);
    menu.dismissButtons.emplace_back(AddButton(*backdrop, {1.0f, 1.0f, 1.0f, 0.0f}));

    // As wide as the power-up bar it covers in a tall window, so that no badge peeks out beside it.
    Node* card = Block(b, name + "Card", panel, POPUP_CARD,
                       Region({0.0f, 0.0f}, {1.0f, 0.0f}, {MARGIN, 49.0f}, {-MARGIN, 49.0f + POPUP_CARD.y}),
                       Window(MARGIN));
    AddImage(*card, WHITE);  // takes the taps on the card, which close nothing
    Banner(b, card, name + "Title", look.title, look.color, 900.0f);

    Node* disk = Element(b, name + "Disk", card);
    FromTop(*disk, 300.0f, {210.0f, 210.0f});
    AddImage(*disk, look.color, b.disk, false);
    Icon(b, disk, look.icon, WHITE, 130.0f);

    Node* text = Element(b, name + "Text", card);
    FromTop(*text, 530.0f, {840.0f, 200.0f});
    AddText(*text, look.sentence, 54.0f, INK, false);

    Engine::Button* later = AddCaptionButton(b.world, card, std::string(look.name) + "NotNowButton",
                                             "NOT NOW", {0.93f, 0.92f, 0.96f, 1.0f}, {0.5f, 0.0f},
                                             {-230.0f, 120.0f}, {420.0f, 140.0f}, 58.0f, INK);
    menu.dismissButtons.emplace_back(later);
    closeOut = AddCaptionButton(b.world, card, std::string(look.name) + "CloseButton", "GOT IT!", GREEN,
                                {0.5f, 0.0f}, {230.0f, 120.0f}, {420.0f, 140.0f}, 64.0f, WHITE);
    popupOut = panel;
}

/// A result panel: the dimmer, and a block holding the card with the Home button and the main
/// button in a row below it. Returns the card.
Node* ResultBlock(Builder& b, Node* canvas, const std::string& name, Node*& panelOut, Node*& blockOut) {
    Node* panel = Dimmer(b, canvas, name);
    Node* block = Block(b, name + "Block", panel, RESULT_BLOCK,
                        Region({0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 174.0f}, {0.0f, -402.0f}), Window(MARGIN));
    Node* card = Element(b, name + "Card", block);
    FromTop(*card, RESULT_CARD.y * 0.5f, RESULT_CARD);
    AddImage(*card, WHITE);
    panelOut = panel;
    blockOut = block;
    return card;
}

Engine::Button* ResultHomeButton(Builder& b, Node* block, const std::string& name) {
    return RoundButton(b, block, name, {0.5f, 0.0f}, {-295.0f, 85.0f}, UiIcons::Home(), BLUE, nullptr,
                       170.0f);
}

/// In the home button's place during the editor's play-test: back to the editor (shown by
/// PlayTestReturn).
void ResultEditorButton(Builder& b, Node* block, const std::string& name) {
    RoundButton(b, block, name, {0.5f, 0.0f}, {-295.0f, 85.0f}, UiIcons::Pencil(), PINK, nullptr, 170.0f)
        ->GetNode()
        ->SetActive(false);
}

void BuildResultPanels(Builder& b, Node* canvas, MainMenu& menu) {
    const Engine::Handle<Engine::Text> levelText = menu.currentLevelText;

    Node* cleared = nullptr;
    Node* winBlock = nullptr;
    Node* winCard = ResultBlock(b, canvas, "LevelClearedPanel", cleared, winBlock);
    Engine::Text* winLevel = Banner(b, winCard, "ClearedLevelText", "LEVEL 1", PINK, 760.0f);
    winLevel->GetNode()->AddComponent<TextMirror>()->source = levelText;
    Node* winTitle = Element(b, "ClearedTitle", winCard);
    FromTop(*winTitle, 270.0f, {860.0f, 120.0f});
    AddText(*winTitle, "WELL DONE!", 100.0f, PINK);
    Node* happy = Element(b, "ClearedPig", winCard);
    FromTop(*happy, 545.0f, {380.0f, 380.0f});
    AddImage(*happy, WHITE, UiIcons::PigFace(false), false);
    for (const float x : {-290.0f, 290.0f}) {
        Node* star = Element(b, "ClearedStar", winCard);
        FromTop(*star, x < 0.0f ? 470.0f : 500.0f, {120.0f, 120.0f}, x);
        AddImage(*star, GOLD, UiIcons::Star(), false);
    }
    Node* reward = Element(b, "RewardRow", winCard);
    FromTop(*reward, 840.0f, {520.0f, 140.0f});
    AddImage(*reward, {1.0f, 0.95f, 0.78f, 1.0f}, nullptr, false);
    Node* coin = Element(b, "Coin", reward);
    AtOffset(*coin, {0.5f, 0.5f}, {-110.0f, 0.0f}, {112.0f, 112.0f});
    AddImage(*coin, WHITE, UiIcons::Coin(), false);
    Node* rewardText = Element(b, "RewardText", reward);
    AtOffset(*rewardText, {0.5f, 0.5f}, {60.0f, 0.0f}, {220.0f, 120.0f});
    menu.rewardCoinsText = AddText(*rewardText, MainMenu::REWARD_TEXT, 96.0f, BROWN);
    menu.levelClearedPanel = cleared;
    menu.continueBtn = WideButton(b, winBlock, "ContinueButton", "CONTINUE", GREEN, {0.5f, 0.0f},
                                  {100.0f, 85.0f}, {560.0f, 170.0f});
    menu.clearedHomeBtn = ResultHomeButton(b, winBlock, "ClearedHomeButton");
    ResultEditorButton(b, winBlock, "ClearedEditorButton");

    Node* failed = nullptr;
    Node* loseBlock = nullptr;
    Node* loseCard = ResultBlock(b, canvas, "GameOverPanel", failed, loseBlock);
    Engine::Text* loseLevel = Banner(b, loseCard, "FailedLevelText", "LEVEL 1", CORAL, 760.0f);
    loseLevel->GetNode()->AddComponent<TextMirror>()->source = levelText;
    Node* loseTitle = Element(b, "FailedTitle", loseCard);
    FromTop(*loseTitle, 270.0f, {860.0f, 120.0f});
    AddText(*loseTitle, "LEVEL FAILED", 92.0f, CORAL);
    Node* sad = Element(b, "FailedPig", loseCard);
    FromTop(*sad, 530.0f, {340.0f, 340.0f});
    AddImage(*sad, WHITE, UiIcons::PigFace(true), false);
    // Why the match was lost, in the words of the holding rules.
    Node* reason = Element(b, "FailedReasonText", loseCard);
    FromTop(*reason, 800.0f, {860.0f, 90.0f});
    menu.failedReasonText = AddText(*reason, MainMenu::LossText(LossReason::None), 62.0f, CORAL);
    Node* hint = Element(b, "FailedHint", loseCard);
    FromTop(*hint, 890.0f, {820.0f, 80.0f});
    AddText(*hint, "Give it another go.", 50.0f, SOFT_INK, false);
    menu.gameOverPanel = failed;
    Engine::Button* retry = WideButton(b, loseBlock, "RetryButton", "RETRY", CORAL, {0.5f, 0.0f},
                                       {100.0f, 85.0f}, {560.0f, 170.0f});
    // Icon and word side by side, the pair centred on the button.
    Rect(*retry->GetNode()->Find("Label"))->SetAnchoredPosition({50.0f, 0.0f});
    Icon(b, retry->GetNode(), UiIcons::Retry(), WHITE, 96.0f, {-120.0f, 0.0f});
    menu.restartBtn = retry;
    menu.failedHomeBtn = ResultHomeButton(b, loseBlock, "FailedHomeButton");
    ResultEditorButton(b, loseBlock, "FailedEditorButton");
}

}  // namespace

MainMenu* BuildGameUi(Engine::World& world, GameManager* gm) {
    BuildSoundManager(world);

    Builder b{world};
    b.content = world.CreateNode("UiContent")->AddComponent<SceneContent>();
    Engine::Camera* camera = Engine::Camera::Main();
    if (camera) b.curtain = ScreenCurtain::BuildCurtain(*camera->GetNode(), camera->nearClipPlane);

    Node* canvasNode = world.CreateNode("UiCanvas");
    auto* canvas = canvasNode->AddComponent<Engine::Canvas>();
    canvas->referenceResolution = {1080.0f, 1920.0f};
    b.layout = canvasNode->AddComponent<ScreenLayout>();
    auto* menu = canvasNode->AddComponent<MainMenu>();

    // Sibling order is drawing order: the HUD lowest, the opaque main menu and levels screen on top.
    Engine::Button* hudSound = nullptr;
    Engine::Image* hudSoundIcon = nullptr;
    Engine::Button* hudSymbols = nullptr;
    Engine::Image* hudSymbolsIcon = nullptr;
    Node* frame = BuildHud(b, canvasNode, *menu, hudSound, hudSoundIcon, hudSymbols, hudSymbolsIcon);
    BuildResultPanels(b, canvasNode, *menu);

    const std::vector<PowerupLook> looks = PowerupLooks();
    BuildPopup(b, canvasNode, *menu, looks[0], menu->handPickerPopup, menu->handPickerCloseBtn);
    BuildPopup(b, canvasNode, *menu, looks[1], menu->shufflePopup, menu->shuffleCloseBtn);
    BuildPopup(b, canvasNode, *menu, looks[2], menu->superShootPopup, menu->superShootCloseBtn);
    BuildPopup(b, canvasNode, *menu, looks[3], menu->trayPopup, menu->trayCloseBtn);

    Engine::Button* menuSound = nullptr;
    Engine::Image* menuSoundIcon = nullptr;
    Engine::Button* levelsButton = nullptr;
    Engine::Button* menuSymbols = nullptr;
    Engine::Image* menuSymbolsIcon = nullptr;
    BuildMainMenu(b, canvasNode, *menu, menuSound, menuSoundIcon, levelsButton, menuSymbols, menuSymbolsIcon);
    WireSoundButtons(menuSound, menuSoundIcon, hudSound, hudSoundIcon);
    WireSymbolButtons(world, menuSymbols, menuSymbolsIcon, hudSymbols, hudSymbolsIcon);
    BuildLevelsScreen(b, canvasNode, *menu, levelsButton);

    // The camera frames the stage in what the HUD leaves free.
    if (camera)
        if (auto* fit = camera->GetNode()->GetComponent<GameViewFit>()) fit->frame = frame;
    b.layout->Apply();

    if (gm) gm->uiController = menu;
    auto* playTest = canvasNode->AddComponent<PlayTestReturn>();
    playTest->menu = menu;
    for (const char* name : {"EditorReturnButton", "ClearedEditorButton", "FailedEditorButton"})
        playTest->returnButtons.emplace_back(world.FindNode(name, true));
    for (const char* name : {"HomeButton", "ClearedHomeButton", "FailedHomeButton"})
        playTest->homeButtons.emplace_back(world.FindNode(name, true));
    playTest->showSolutionButton = world.FindNode("ShowSolutionButton", true);
    if (Node* verdict = world.FindNode("PlayTestVerdict", true))
        playTest->verdictText = verdict->GetComponent<Engine::Text>();
    canvasNode->AddComponent<RequestedLevelStart>()->menu = menu;
    return menu;
}

}  // namespace Quorvel
