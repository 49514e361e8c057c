#include "Scenes/GameUi.h"

#include <memory>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "Core/SoundManager.h"
#include "Scenes/SceneContent.h"
#include "Scenes/SoundClips.h"
#include "Scenes/UiIcons.h"
#include "Scenes/UiKit.h"
#include "UI/MainMenu.h"
#include "UI/PlayTestReturn.h"
#include "UI/ScreenCurtain.h"
#include "UI/TextMirror.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Color.h"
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

// ---- where things go (fractions of the screen height, from the top; see the header comment) --
constexpr float TOP_BAR_Y = 0.055f;
constexpr float POWERUP_BAR_Y = 0.895f;
constexpr float LEVEL_BUTTONS_Y = 0.848f;
constexpr float PLAY_BUTTON_Y = 0.943f;
constexpr float RESULT_BUTTON_Y = 0.865f;
constexpr float POPUP_CARD_Y = 0.74f;
constexpr float RESULT_CARD_Y = 0.47f;

constexpr float ROUND_BUTTON = 150.0f;
constexpr float POWERUP_BUTTON = 200.0f;

/// What the screens are built with: the world, the template owner and the shared pictures.
struct Builder {
    Engine::World& world;
    SceneContent* content = nullptr;
    Engine::Collider* curtain = nullptr;  // raised while a panel that covers the scene is shown
    std::shared_ptr<const Engine::Texture2D> disk = UiIcons::Disk();
};

Node* Element(Builder& b, const std::string& name, Node* parent) { return UiKit::Element(b.world, name, parent); }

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

/// A wide button with a bold caption, centred at a screen fraction.
Engine::Button* WideButton(Builder& b, Node* parent, const std::string& name, const std::string& caption,
                           Color face, float yFromTop, Vector2 size) {
    Node* node = Element(b, name, parent);
    AtFraction(*node, 0.5f, yFromTop, size);
    Engine::Button* button = AddButton(*node, face);
    Label(b, node, "Label", caption, 72.0f, WHITE);
    return button;
}

/// A square icon button of the top bar.
Engine::Button* RoundButton(Builder& b, Node* parent, const std::string& name, float x,
                            const std::shared_ptr<const Engine::Texture2D>& icon, Color iconColor,
                            Engine::Image** iconOut) {
    Node* node = Element(b, name, parent);
    AtFraction(*node, x, TOP_BAR_Y, {ROUND_BUTTON, ROUND_BUTTON});
    Engine::Button* button = AddButton(*node, WHITE);
    Engine::Image* image = Icon(b, node, icon, iconColor, ROUND_BUTTON * 0.62f);
    if (iconOut) *iconOut = image;
    return button;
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

void BuildMainMenu(Builder& b, Node* canvas, MainMenu& menu, Engine::Button*& soundButton,
                   Engine::Image*& soundIcon) {
    Node* panel = Element(b, "MainMenuPanel", canvas);
    Stretch(*panel);
    CoverScene(b, *panel);
    AddImage(*panel, WHITE, UiIcons::Gradient({1.0f, 0.87f, 0.93f, 1.0f}, {0.58f, 0.83f, 1.0f, 1.0f}));
    menu.mainMenuPanel = panel;

    // A strip of the four block colors, like a row of the pictures the player clears.
    Node* strip = Element(b, "BlockStrip", panel);
    AtFraction(*strip, 0.5f, 0.255f, {560.0f, 70.0f});
    const Color blocks[] = {PINK, BLUE, GREEN, GOLD, PINK, BLUE, GREEN};
    for (int i = 0; i < 7; ++i) {
        Node* block = Element(b, "Block", strip);
        AtOffset(*block, {0.5f, 0.5f}, {(static_cast<float>(i) - 3.0f) * 80.0f, 0.0f}, {64.0f, 64.0f});
        AddImage(*block, blocks[i], nullptr, false);
    }

    Node* shadow = Element(b, "TitleShadow", panel);
    AtFraction(*shadow, 0.5f, 0.13f, {1000.0f, 240.0f});
    Rect(*shadow)->SetAnchoredPosition({8.0f, -10.0f});
    AddText(*shadow, "Quorvel", 200.0f, {0.56f, 0.2f, 0.42f, 0.3f});
    Node* title = Element(b, "Title", panel);
    AtFraction(*title, 0.5f, 0.13f, {1000.0f, 240.0f});
    AddText(*title, "Quorvel", 200.0f, PINK);
    Node* tagline = Element(b, "Tagline", panel);
    AtFraction(*tagline, 0.5f, 0.2f, {1000.0f, 80.0f});
    AddText(*tagline, "Pop the picture, pig by pig!", 56.0f, SOFT_INK);

    Node* pig = Element(b, "MenuPig", panel);
    AtFraction(*pig, 0.5f, 0.5f, {640.0f, 640.0f});
    AddImage(*pig, WHITE, UiIcons::PigFace(false), false);

    Node* choose = Element(b, "ChooseLevelText", panel);
    AtFraction(*choose, 0.5f, 0.775f, {900.0f, 70.0f});
    AddText(*choose, "CHOOSE A LEVEL", 52.0f, SOFT_INK);

    // Only while the catalogue is empty (MainMenu shows it), in place of the level to choose.
    Node* noLevels = Element(b, "NoLevelsText", panel);
    AtFraction(*noLevels, 0.5f, 0.715f, {900.0f, 90.0f});
    AddText(*noLevels, "No levels found", 64.0f, CORAL);
    noLevels->SetActive(false);
    menu.noLevelsNotice = noLevels;

    Node* levels = Element(b, "LevelButtons", panel);
    AtFraction(*levels, 0.5f, LEVEL_BUTTONS_Y, {900.0f, ROUND_BUTTON});
    auto* row = levels->AddComponent<Engine::HorizontalLayoutGroup>();
    row->spacing = 44.0f;
    row->childControlWidth = false;
    row->childControlHeight = false;
    row->childAlignment = TextAnchor::MiddleCenter;
    menu.levelButtonContainer = levels;
    menu.levelButtonTemplate = BuildLevelButtonTemplate(b);

    Engine::Button* play = WideButton(b, panel, "PlayButton", "PLAY", GREEN, PLAY_BUTTON_Y, {580.0f, 140.0f});
    menu.playBtn = play;

    soundButton = RoundButton(b, panel, "MenuSoundButton", 0.9f, UiIcons::Speaker(true), BLUE, &soundIcon);

    // The level editor lives in the same program, one tap away.
    Engine::Button* editor = RoundButton(b, panel, "EditorButton", 0.1f, UiIcons::Pencil(), PINK, nullptr);
    editor->onClick.AddPersistentListener([world = &b.world] {
        PlayClick();
        world->LoadScene("Editor");
    });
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

void BuildPowerupButton(Builder& b, Node* bar, const PowerupLook& look, float x,
                        Engine::Handle<Engine::Button>& button, Engine::Handle<Engine::Text>& counter) {
    Node* node = Element(b, std::string(look.name) + "Button", bar);
    AtOffset(*node, {0.5f, 0.5f}, {x, 28.0f}, {POWERUP_BUTTON, POWERUP_BUTTON});
    button = AddButton(*node, WHITE);
    Icon(b, node, look.icon, look.color, POWERUP_BUTTON * 0.62f);

    Node* badge = Element(b, std::string(look.name) + "Badge", node);
    AtOffset(*badge, {1.0f, 1.0f}, {-20.0f, -20.0f}, {88.0f, 88.0f});
    AddImage(*badge, look.color, b.disk, false);
    Node* count = Element(b, std::string(look.name) + "Count", badge);
    Stretch(*count);
    counter = AddText(*count, "0", 54.0f, WHITE);

    Node* caption = Element(b, std::string(look.name) + "Caption", bar);
    AtOffset(*caption, {0.5f, 0.5f}, {x, -122.0f}, {250.0f, 56.0f});
    AddText(*caption, look.caption, 48.0f, INK);
}

void BuildHud(Builder& b, Node* canvas, MainMenu& menu, Engine::Button*& soundButton,
              Engine::Image*& soundIcon) {
    Node* hud = Element(b, "HudPanel", canvas);
    Stretch(*hud);
    menu.gameHUDPanel = hud;

    Engine::Button* home = RoundButton(b, hud, "HomeButton", 0.1f, UiIcons::Home(), BLUE, nullptr);
    // In its place during the editor's play-test: back to the editor.
    RoundButton(b, hud, "EditorReturnButton", 0.1f, UiIcons::Pencil(), PINK, nullptr)->GetNode()->SetActive(false);
    soundButton = RoundButton(b, hud, "SoundButton", 0.9f, UiIcons::Speaker(true), BLUE, &soundIcon);

    Node* pill = Element(b, "LevelPill", hud);
    AtFraction(*pill, 0.5f, TOP_BAR_Y, {460.0f, 124.0f});
    AddImage(*pill, {1.0f, 1.0f, 1.0f, 0.92f}, nullptr, false);
    Node* levelText = Element(b, "LevelText", pill);
    Stretch(*levelText);
    menu.currentLevelText = AddText(*levelText, "LEVEL 1", 68.0f, INK);

    Node* bar = Element(b, "PowerupBar", hud);
    AtFraction(*bar, 0.5f, POWERUP_BAR_Y, {1040.0f, 330.0f});
    AddImage(*bar, GLASS, nullptr, false);
    const std::vector<PowerupLook> looks = PowerupLooks();
    BuildPowerupButton(b, bar, looks[0], -390.0f, menu.handPickerBtn, menu.handPickerCountText);
    BuildPowerupButton(b, bar, looks[1], -130.0f, menu.shuffleBtn, menu.shuffleCountText);
    BuildPowerupButton(b, bar, looks[2], 130.0f, menu.superShootBtn, menu.superShootCountText);
    BuildPowerupButton(b, bar, looks[3], 390.0f, menu.trayBtn, menu.trayCountText);
    menu.powerupHighlightColor = PICKER_ARMED;

    // Home leaves the match: what it had in flight ends, and it is built afresh behind the menu, so
    // nothing plays on unseen there.
    const Engine::Handle<MainMenu> menuHandle(&menu);
    home->onClick.AddPersistentListener([menuHandle] {
        PlayClick();
        MainMenu* m = menuHandle.Get();
        if (!m) return;
        for (const Engine::Handle<Engine::Node>* popup :
             {&m->handPickerPopup, &m->shufflePopup, &m->superShootPopup, &m->trayPopup})
            if (*popup) (*popup)->SetActive(false);
        if (m->gameHUDPanel) m->gameHUDPanel->SetActive(false);
        if (m->mainMenuPanel) m->mainMenuPanel->SetActive(true);
        if (GameManager* gm = GameManager::Instance.Get()) {
            gm->EndFlights();
            gm->LoadLevel(gm->currentLevelIndex);
        }
    });
}

// ---- popups and result panels ----------------------------------------------------------------

/// A full-screen dimmer holding a white card; returns the card.
Node* DimmedCard(Builder& b, Node* canvas, const std::string& name, float cardY, Vector2 cardSize,
                 Node*& panelOut) {
    Node* panel = Element(b, name, canvas);
    Stretch(*panel);
    CoverScene(b, *panel);
    AddImage(*panel, DIM);
    Node* card = Element(b, name + "Card", panel);
    AtFraction(*card, 0.5f, cardY, cardSize);
    AddImage(*card, WHITE);
    panelOut = panel;
    return card;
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

void BuildPopup(Builder& b, Node* canvas, const PowerupLook& look, Engine::Handle<Engine::Node>& popupOut,
                Engine::Handle<Engine::Button>& closeOut) {
    Node* panel = nullptr;
    const std::string name = std::string(look.name) + "Popup";
    // As wide as the power-up bar it covers, so that no badge peeks out beside it.
    Node* card = DimmedCard(b, canvas, name, POPUP_CARD_Y, {1040.0f, 900.0f}, panel);
    Banner(b, card, name + "Title", look.title, look.color, 900.0f);

    Node* disk = Element(b, name + "Disk", card);
    FromTop(*disk, 300.0f, {210.0f, 210.0f});
    AddImage(*disk, look.color, b.disk, false);
    Icon(b, disk, look.icon, WHITE, 130.0f);

    Node* text = Element(b, name + "Text", card);
    FromTop(*text, 530.0f, {840.0f, 200.0f});
    AddText(*text, look.sentence, 54.0f, INK, false);

    Node* close = Element(b, std::string(look.name) + "CloseButton", card);
    AtOffset(*close, {0.5f, 0.0f}, {0.0f, 120.0f}, {560.0f, 140.0f});
    closeOut = AddButton(*close, GREEN);
    Label(b, close, "Label", "GOT IT!", 64.0f, WHITE);
    popupOut = panel;
}

void BuildResultPanels(Builder& b, Node* canvas, MainMenu& menu) {
    const Engine::Handle<Engine::Text> levelText = menu.currentLevelText;
    const Vector2 cardSize{920.0f, 1000.0f};

    Node* cleared = nullptr;
    Node* winCard = DimmedCard(b, canvas, "LevelClearedPanel", RESULT_CARD_Y, cardSize, cleared);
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
    menu.continueBtn =
        WideButton(b, cleared, "ContinueButton", "CONTINUE", GREEN, RESULT_BUTTON_Y, {640.0f, 170.0f});
    RoundButton(b, cleared, "ClearedEditorButton", 0.1f, UiIcons::Pencil(), PINK, nullptr)->GetNode()->SetActive(false);

    Node* failed = nullptr;
    Node* loseCard = DimmedCard(b, canvas, "GameOverPanel", RESULT_CARD_Y, cardSize, failed);
    Engine::Text* loseLevel = Banner(b, loseCard, "FailedLevelText", "LEVEL 1", CORAL, 760.0f);
    loseLevel->GetNode()->AddComponent<TextMirror>()->source = levelText;
    Node* loseTitle = Element(b, "FailedTitle", loseCard);
    FromTop(*loseTitle, 270.0f, {860.0f, 120.0f});
    AddText(*loseTitle, "LEVEL FAILED", 92.0f, CORAL);
    Node* sad = Element(b, "FailedPig", loseCard);
    FromTop(*sad, 545.0f, {380.0f, 380.0f});
    AddImage(*sad, WHITE, UiIcons::PigFace(true), false);
    Node* hint = Element(b, "FailedHint", loseCard);
    FromTop(*hint, 850.0f, {820.0f, 130.0f});
    AddText(*hint, "So close!\nGive it another go.", 50.0f, SOFT_INK, false);
    menu.gameOverPanel = failed;
    Engine::Button* retry =
        WideButton(b, failed, "RetryButton", "RETRY", CORAL, RESULT_BUTTON_Y, {640.0f, 170.0f});
    RoundButton(b, failed, "FailedEditorButton", 0.1f, UiIcons::Pencil(), PINK, nullptr)->GetNode()->SetActive(false);
    // Icon and word side by side, the pair centred on the button.
    Rect(*retry->GetNode()->Find("Label"))->SetAnchoredPosition({50.0f, 0.0f});
    Icon(b, retry->GetNode(), UiIcons::Retry(), WHITE, 96.0f, {-120.0f, 0.0f});
    menu.restartBtn = retry;
}

}  // namespace

MainMenu* BuildGameUi(Engine::World& world, GameManager* gm) {
    BuildSoundManager(world);

    Builder b{world};
    b.content = world.CreateNode("UiContent")->AddComponent<SceneContent>();
    if (Engine::Camera* camera = Engine::Camera::Main())
        b.curtain = ScreenCurtain::BuildCurtain(*camera->GetNode(), camera->nearClipPlane);

    Node* canvasNode = world.CreateNode("UiCanvas");
    auto* canvas = canvasNode->AddComponent<Engine::Canvas>();
    canvas->referenceResolution = {1080.0f, 1920.0f};
    auto* menu = canvasNode->AddComponent<MainMenu>();

    // Sibling order is drawing order: the HUD lowest, the opaque main menu on top of everything.
    Engine::Button* hudSound = nullptr;
    Engine::Image* hudSoundIcon = nullptr;
    BuildHud(b, canvasNode, *menu, hudSound, hudSoundIcon);
    BuildResultPanels(b, canvasNode, *menu);

    const std::vector<PowerupLook> looks = PowerupLooks();
    BuildPopup(b, canvasNode, looks[0], menu->handPickerPopup, menu->handPickerCloseBtn);
    BuildPopup(b, canvasNode, looks[1], menu->shufflePopup, menu->shuffleCloseBtn);
    BuildPopup(b, canvasNode, looks[2], menu->superShootPopup, menu->superShootCloseBtn);
    BuildPopup(b, canvasNode, looks[3], menu->trayPopup, menu->trayCloseBtn);

    Engine::Button* menuSound = nullptr;
    Engine::Image* menuSoundIcon = nullptr;
    BuildMainMenu(b, canvasNode, *menu, menuSound, menuSoundIcon);
    WireSoundButtons(menuSound, menuSoundIcon, hudSound, hudSoundIcon);

    if (gm) gm->uiController = menu;
    auto* playTest = canvasNode->AddComponent<PlayTestReturn>();
    playTest->menu = menu;
    playTest->homeButton = world.FindNode("HomeButton", true);
    for (const char* name : {"EditorReturnButton", "ClearedEditorButton", "FailedEditorButton"})
        playTest->returnButtons.emplace_back(world.FindNode(name, true));
    return menu;
}

}  // namespace Quorvel
