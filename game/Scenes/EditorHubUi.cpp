// The editor hub's screens: the top bar's level name and Save, and the flat painter, a second
// screen of the hub with its board, tools, deck columns and JSON text exchange.

#include <string>

#include "Game/BlockColorizer.h"
#include "Game/BlockContainerEdit.h"
#include "Game/DeckContainerEdit.h"
#include "Game/EditorSession.h"
#include "Game/HoldingContainerEdit.h"
#include "Game/LevelEditorManager.h"
#include "Game/PlayerSetupManager.h"
#include "Scenes/EditorScene.h"
#include "Scenes/EditorScreen.h"
#include "Scenes/SceneContent.h"
#include "Scenes/UiIcons.h"
#include "UI/BlockColorizerUI.h"
#include "UI/ColorBadges.h"
#include "UI/ColorMismatchWarning.h"
#include "UI/ColorPaletteManager.h"
#include "UI/EditorMessagePopup.h"
#include "UI/LevelEditorCell.h"
#include "UI/LevelSharePanel.h"
#include "UI/PainterColumnRemover.h"
#include "UI/PainterDeckSizer.h"
#include "UI/PictureChooser.h"
#include "UI/UserLevelActions.h"
#include "engine/Button.h"
#include "engine/GridLayoutGroup.h"
#include "engine/HorizontalLayoutGroup.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/LayoutElement.h"
#include "engine/Node.h"
#include "engine/RectTransform.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/VerticalLayoutGroup.h"
#include "engine/World.h"

namespace Quorvel::EditorScreen {

namespace {

using Engine::Node;
using Engine::TextAnchor;
using namespace UiKit;

// The painter in canvas units, below the top bar, from its top edge down.
constexpr float CELL = 62.0f;
constexpr float CELL_GAP = 5.0f;
constexpr float PAINTER_TOP = 120.0f;  // the painter's scrolling part starts below its title row
constexpr float BOARD_Y = 130.0f - PAINTER_TOP + 20.0f;  // top edge of the board
constexpr float TOOL_SIZE = 96.0f;
constexpr Vector2 COLUMN_SIZE{150.0f, 520.0f};  // nine pigs
constexpr float PIG_SLOT = 46.0f;
constexpr int PAINTER_DECK_COLUMNS_PER_ROW = 6;
constexpr float JSON_HEIGHT = 350.0f;
// The tint of UNDO and REDO while they have nothing to do: a washed-out grey of their face.
constexpr Engine::Color HISTORY_IDLE_TINT{0.8f, 0.8f, 0.84f, 0.38f};

// Takes only the parent, not a World, so the template builders below can use it with nothing but
// the content they are given; Rect is run on the child here, before a caller stretches it or adds
// text.
Node* TemplateChild(Node& parent, const std::string& name) {
    Node* node = Engine::World::CreateTemplateChild(parent, name);
    Rect(*node);
    return node;
}

/// A hint shown in an input field while it is empty.
void AddFieldHint(Engine::World& world, Node& field, const std::string& text, float size) {
    // The field must already carry its InputField when this is called: the component is fetched
    // and used below without a null check.
    Node* hint = Element(world, "Hint", &field);
    Stretch(*hint);
    Rect(*hint)->SetSizeDelta({-30.0f, 0.0f});
    Engine::Text* label = AddText(*hint, text, size, SOFT_INK, false, TextAnchor::MiddleLeft);
    auto* input = field.GetComponent<Engine::InputField>();
    // The listener hears later changes only, so the starting state comes from the text the field
    // holds now.
    label->SetEnabled(input->GetText().empty());
    // Captures a handle, not the pointer: if the hint is gone when the field changes, Get gives
    // null and the listener does nothing.
    input->onValueChanged.AddPersistentListener(
        [hintLabel = Engine::Handle<Engine::Text>(label)](std::string value) {
            if (Engine::Text* t = hintLabel.Get()) t->SetEnabled(value.empty());
        });
}

// The root is CELL square, the same size the painter's grid uses for its cells; keep both on the
// one constant.
Node* BuildCellTemplate(SceneContent& content) {
    Node* root = content.CreateTemplate("PainterCell");
    Rect(*root)->SetSizeDelta({CELL, CELL});
    AddButton(*root, WHITE);
    root->AddComponent<LevelEditorCell>();
    return root;
}

// The slot has a fixed size of its own, which matters because the column's stack has width and
// height control switched off. The ammo text is a child stretched over the disk.
Node* BuildPigSlotTemplate(SceneContent& content) {
    Node* root = content.CreateTemplate("PainterPigSlot");
    Rect(*root)->SetSizeDelta({PIG_SLOT, PIG_SLOT});
    AddImage(*root, WHITE, UiIcons::Disk(), false);
    Node* ammo = TemplateChild(*root, "PainterPigAmmo");
    Stretch(*ammo);
    AddText(*ammo, "30", 22.0f, INK);
    return root;
}

// A deck column panel: a tap on it adds a pig of the chosen color; its small cross removes it.
Node* BuildColumnTemplate(SceneContent& content, LevelEditorManager& hub) {
    Node* root = content.CreateTemplate("PainterColumn");
    Rect(*root)->SetSizeDelta(COLUMN_SIZE);
    AddButton(*root, CARD_FACE);
    auto* stack = root->AddComponent<Engine::VerticalLayoutGroup>();
    stack->spacing = 4.0f;
    // Keeps the pigs clear of the cross, which is 40 tall and centred 26 below the top edge, so it
    // ends at 46. Five slots of 46 with four gaps of 4 take 246, which with these 52 makes 298 of
    // the column's 300.
    stack->padding.top = 52.0f;
    stack->childAlignment = TextAnchor::UpperCenter;
    stack->childControlWidth = false;
    stack->childControlHeight = false;

    Node* remove = TemplateChild(*root, "RemoveColumnButton");
    // Not laid out by the column's stack: the layout only places children it can size.
    auto* rect = Rect(*remove);
    rect->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({40.0f, 40.0f});
    rect->SetAnchoredPosition({-26.0f, -26.0f});
    AddButton(*remove, CORAL);
    Node* cross = TemplateChild(*remove, "Label");
    Stretch(*cross);
    AddText(*cross, "x", 30.0f, WHITE);
    remove->AddComponent<Engine::LayoutElement>();
    // The remover gets its hub while the template is built, which is why this builder takes the
    // hub and the other two do not.
    remove->AddComponent<PainterColumnRemover>()->hub = &hub;
    return root;
}

// A screen of the hub under the top bar: an opaque panel with its title and a way back to the stage.
Node* HubScreen(Screen& s, const std::string& name, const std::string& title, const std::string& backName) {
    // The panel comes back active, so that callers can fill it; each of them switches it off when
    // its content is in place.
    Engine::World& w = s.world;
    Node* panel = Element(w, name, s.canvas);
    Engine::RectTransform* rect = Rect(*panel);
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // With the pivot on the top edge, the offset moves the top down by the bar's height and the
    // negative size delta shortens the panel by the same amount, so its bottom stays on the
    // canvas's bottom edge. Change one and the other has to follow.
    rect->SetPivot({0.5f, 1.0f});
    rect->SetAnchoredPosition({0.0f, -TOP_BAR_HEIGHT});
    rect->SetSizeDelta({0.0f, -TOP_BAR_HEIGHT});
    // Takes the panel color but forces full alpha, so the stage cannot show through.
    AddImage(*panel, {PANEL_FACE.r, PANEL_FACE.g, PANEL_FACE.b, 1.0f});
    Node* caption = Element(w, name + "Title", panel);
    AtOffset(*caption, {0.0f, 1.0f}, {250.0f, -62.0f}, {440.0f, 80.0f});
    AddText(*caption, title, 52.0f, PINK, true, TextAnchor::MiddleLeft);
    Engine::Button* back = AddCaptionButton(w, panel, backName, "BACK TO STAGE", BLUE, {1.0f, 1.0f},
                                            {-220.0f, -62.0f}, {380.0f, 96.0f}, 36.0f);
    // Going back only hides the panel. Nothing is reset or written to the stage, and the nodes
    // stay for the next opening.
    back->onClick.AddPersistentListener([node = Engine::Handle<Node>(panel)] {
        if (Node* p = node.Get()) p->SetActive(false);
    });
    return panel;
}

/// A scroll view filling `parent` from `top` canvas units below its top edge down to `bottom` above
/// its bottom edge; returns the content node (its children placed from the viewport's top).
Node* ScrollArea(Engine::World& w, Node* parent, const std::string& name, float top, float bottom) {
    Node* viewport = Element(w, name + "View", parent);
    Engine::RectTransform* rect = Rect(*viewport);
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetPivot({0.5f, 1.0f});
    rect->SetAnchoredPosition({0.0f, -top});
    rect->SetSizeDelta({0.0f, -top - bottom});
    AddImage(*viewport, {1.0f, 1.0f, 1.0f, 0.0f});  // takes the drags between the controls
    auto* view = viewport->AddComponent<Engine::ScrollView>();
    Node* content = Element(w, name, viewport);
    view->content = content;
    return content;
}

// The card a level of the author's own opens from the OPEN list: its name, a field for the new
// name with RENAME, DUPLICATE, DELETE (pressed twice) and CLOSE.
UserLevelActions* BuildUserLevelActions(Screen& s, EditorSession* session) {
    Engine::World& w = s.world;
    Node* panel = Element(w, "LevelActionsPanel", s.canvas);
    Stretch(*panel);
    AddImage(*panel, DIM);
    Node* card = Element(w, "LevelActionsCard", panel);
    AtOffset(*card, {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 560.0f});
    AddImage(*card, WHITE);
    auto* actions = panel->AddComponent<UserLevelActions>();
    actions->session = session;
    actions->messages = s.messages;
    actions->panel = panel;
    Node* title = Element(w, "LevelActionsTitle", card);
    AtOffset(*title, {0.5f, 1.0f}, {0.0f, -60.0f}, {840.0f, 80.0f});
    actions->titleText = AddText(*title, "Level", 48.0f, PINK);
    Node* fieldNode = Element(w, "LevelRenameField", card);
    AtOffset(*fieldNode, {0.5f, 1.0f}, {-130.0f, -180.0f}, {560.0f, 100.0f});
    AddImage(*fieldNode, {0.94f, 0.93f, 0.97f, 1.0f});
    auto* field = fieldNode->AddComponent<Engine::InputField>();
    field->fontSize = 36.0f;
    field->textColor = INK;
    field->characterLimit = LevelEditorManager::MAX_LEVEL_NAME_LENGTH;
    actions->nameField = field;
    actions->renameBtn = AddCaptionButton(w, card, "LevelRenameButton", "RENAME", BLUE, {0.5f, 1.0f},
                                          {290.0f, -180.0f}, {240.0f, 100.0f}, 36.0f);
    actions->duplicateBtn = AddCaptionButton(w, card, "LevelDuplicateButton", "DUPLICATE", GOLD, {0.5f, 1.0f},
                                             {-210.0f, -330.0f}, {380.0f, 110.0f}, 38.0f);
    actions->deleteBtn = AddCaptionButton(w, card, "LevelDeleteButton", "DELETE", CORAL, {0.5f, 1.0f},
                                          {210.0f, -330.0f}, {380.0f, 110.0f}, 38.0f);
    if (Node* caption = actions->deleteBtn->GetNode()->FindInDescendants("Label"))
        actions->deleteCaption = caption->GetComponent<Engine::Text>();
    else
        actions->deleteCaption = actions->deleteBtn->GetNode()->GetComponentInChildren<Engine::Text>(true);
    actions->closeBtn = AddCaptionButton(w, card, "LevelActionsCloseButton", "CLOSE", GREEN, {0.5f, 0.0f},
                                         {0.0f, 90.0f}, {380.0f, 110.0f}, 38.0f);
    return actions;
}

// SHARE's popup over the stage: the link and the code in a field to select, COPY and CLOSE.
void BuildSharePanel(Screen& s, Engine::Button* share) {
    Engine::World& w = s.world;
    Node* panel = Element(w, "SharePanel", s.canvas);
    Stretch(*panel);
    AddImage(*panel, DIM);
    Node* card = Element(w, "ShareCard", panel);
    AtOffset(*card, {0.5f, 0.5f}, {0.0f, 0.0f}, {1000.0f, 760.0f});
    AddImage(*card, WHITE);
    Node* title = Element(w, "ShareTitle", card);
    AtOffset(*title, {0.5f, 1.0f}, {0.0f, -60.0f}, {940.0f, 80.0f});
    AddText(*title, "SHARE THIS LEVEL", 52.0f, PINK);
    Node* hint = Element(w, "ShareHint", card);
    AtOffset(*hint, {0.5f, 1.0f}, {0.0f, -125.0f}, {940.0f, 50.0f});
    AddText(*hint, "The link is copied. Whoever opens it plays this level.", 30.0f, SOFT_INK, false);
    Node* fieldNode = Element(w, "ShareField", card);
    AtOffset(*fieldNode, {0.5f, 1.0f}, {0.0f, -370.0f}, {940.0f, 400.0f});
    AddImage(*fieldNode, {0.94f, 0.93f, 0.97f, 1.0f});
    auto* field = fieldNode->AddComponent<Engine::InputField>();
    field->multiLine = true;
    field->fontSize = 26.0f;
    field->textColor = INK;
    auto* sharing = panel->AddComponent<LevelSharePanel>();
    sharing->hub = s.stage.hub;
    sharing->shareBtn = share;
    sharing->panel = panel;
    sharing->linkField = field;
    sharing->copyBtn = AddCaptionButton(w, card, "ShareCopyButton", "COPY LINK", GREEN, {0.5f, 0.0f},
                                        {200.0f, 80.0f}, {340.0f, 104.0f}, 38.0f);
    sharing->closeBtn = AddCaptionButton(w, card, "ShareCloseButton", "CLOSE", CORAL, {0.5f, 0.0f},
                                         {-200.0f, 80.0f}, {340.0f, 104.0f}, 38.0f);
    // The panel's own Start wires the buttons; it runs once even though the panel starts hidden.
}

}  // namespace

void BuildLevelActions(Screen& s) {
    Engine::World& w = s.world;
    Node* bar = s.topBar;
    Node* nameNode = Element(w, "LevelNameField", bar);
    AtOffset(*nameNode, {0.0f, 0.5f}, {272.0f, 0.0f}, {224.0f, 96.0f});
    auto* name = nameNode->AddComponent<Engine::InputField>();
    name->fontSize = 38.0f;
    name->textColor = INK;
    // Above the longest name: a longer one is cut, but still too long to save, never saved as its prefix.
    name->characterLimit = 4 * LevelEditorManager::MAX_LEVEL_NAME_LENGTH;
    AddFieldHint(w, *nameNode, "Level name", 36.0f);
    Engine::Button* save = AddCaptionButton(w, bar, "SaveButton", "SAVE", GREEN, {0.0f, 0.5f}, {1000.0f, 0.0f},
                                            {120.0f, 116.0f}, 34.0f);

    // The hub is set up before it wakes: its node stays inactive until BuildPainter is done.
    Node* hubNode = w.CreateNode("EditorHub");
    hubNode->SetActive(false);
    auto* hub = hubNode->AddComponent<LevelEditorManager>();
    EditorStage& st = s.stage;
    st.hub = hub;
    hub->levelNameInput = name;
    hub->saveLevelButton = save;
    hub->playerSetupManager = st.setup;
    hub->blockColorizer = st.colorizer;
    hub->blockContainerEdit = st.blocks;
    hub->holdingContainerEdit = st.holding;
    hub->messagePopup = s.messages;
    hub->mismatchWarning = st.warning;

    // "Set up the pigs first", over the stage for the hub's two seconds.
    Node* popup = Element(w, "SetUpPigsFirstPopup", s.canvas);
    AtOffset(*popup, {0.5f, 1.0f}, {0.0f, -TOP_BAR_HEIGHT - 110.0f}, {960.0f, 150.0f});
    AddImage(*popup, MESSAGE_FACE, nullptr, false);
    Node* text = Element(w, "SetUpPigsFirstText", popup);
    AtOffset(*text, {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 130.0f});
    AddText(*text, "Set up the pigs first: open PIGS, then save", 44.0f, WHITE);
    hub->firstSetUpPlayersPopup = popup;

    // Replacing a level of the game asks first; the dimmed screen around the card takes every tap.
    Node* ask = Element(w, "ReplaceLevelPopup", s.canvas);
    Stretch(*ask);
    AddImage(*ask, DIM);
    Node* card = Element(w, "ReplaceLevelCard", ask);
    AtOffset(*card, {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 520.0f});
    AddImage(*card, WHITE);
    Node* question = Element(w, "ReplaceLevelText", card);
    AtOffset(*question, {0.5f, 1.0f}, {0.0f, -150.0f}, {820.0f, 220.0f});
    hub->replaceText = AddText(*question, "", 42.0f, INK, false);
    hub->replaceButton = AddCaptionButton(w, card, "ReplaceButton", "REPLACE", CORAL, {0.5f, 0.0f},
                                          {-210.0f, 100.0f}, {360.0f, 120.0f}, 44.0f);
    hub->cancelReplaceButton = AddCaptionButton(w, card, "CancelReplaceButton", "CANCEL", GREEN, {0.5f, 0.0f},
                                                {210.0f, 100.0f}, {360.0f, 120.0f}, 44.0f);
    ask->SetActive(false);
    hub->replacePopup = ask;
}

void BuildPainter(Screen& s) {
    Engine::World& w = s.world;
    EditorStage& st = s.stage;
    LevelEditorManager* hub = st.hub;
    const Engine::Handle<LevelEditorManager> hubHandle(hub);

    // The painter covers everything under the top bar while it is open.
    Node* screen = HubScreen(s, "PainterPanel", "FLAT PAINTER", "PainterBackButton");
    // Below the title row everything scrolls when the window is too short for it.
    Node* panel = ScrollArea(w, screen, "PainterRows", PAINTER_TOP, 0.0f);

    // The board: 12 x 12 cell buttons, row 0 at the bottom as the game shows a level.
    Node* board = Element(w, "PainterBoard", panel);
    const float boardSide = 12.0f * CELL + 11.0f * CELL_GAP;
    AtOffset(*board, {0.5f, 1.0f}, {0.0f, -(BOARD_Y + boardSide * 0.5f)}, {boardSide, boardSide});
    auto* grid = board->AddComponent<Engine::GridLayoutGroup>();
    grid->cellSize = {CELL, CELL};
    grid->spacing = {CELL_GAP, CELL_GAP};
    grid->constraint = Engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = hub->gridWidth;
    grid->startCorner = Engine::GridLayoutGroup::Corner::LowerLeft;
    hub->gridContainer = board;
    hub->cellTemplate = BuildCellTemplate(*st.content);

    // The tools: block colors, then pig colors with the ammo field and a new column.
    float y = BOARD_Y + boardSide + 70.0f;
    Node* paintCaption = Element(w, "PaintCaption", panel);
    AtOffset(*paintCaption, {0.0f, 1.0f}, {120.0f, -y}, {200.0f, 60.0f});
    AddText(*paintCaption, "PAINT", 36.0f, SOFT_INK, true, TextAnchor::MiddleLeft);
    const struct {
        const char* name;
        int code;
    } tools[] = {{"Pink", 1}, {"Blue", 2}, {"Green", 3}, {"Yellow", 4}, {"Empty", 0}};
    for (int i = 0; i < 5; ++i) {
        Node* tool = Element(w, std::string(tools[i].name) + "Tool", panel);
        AtOffset(*tool, {0.0f, 1.0f}, {290.0f + i * 118.0f, -y}, {TOOL_SIZE, TOOL_SIZE});
        auto* button = AddButton(*tool, hub->GetColorFromCode(tools[i].code));
        ColorBadges::ShowSymbol(*tool, tools[i].code);
        button->onClick.AddPersistentListener(hubHandle, &LevelEditorManager::SelectColorTool, tools[i].code);
    }
    y += 120.0f;
    Node* pigCaption = Element(w, "PigsCaption", panel);
    AtOffset(*pigCaption, {0.0f, 1.0f}, {120.0f, -y}, {200.0f, 60.0f});
    AddText(*pigCaption, "PIGS", 36.0f, SOFT_INK, true, TextAnchor::MiddleLeft);
    for (int i = 0; i < 4; ++i) {
        Node* tool = Element(w, std::string(tools[i].name) + "PigTool", panel);
        AtOffset(*tool, {0.0f, 1.0f}, {290.0f + i * 118.0f, -y}, {TOOL_SIZE, TOOL_SIZE});
        auto* button = AddButton(*tool, WHITE);
        Node* icon = Element(w, "Icon", tool);
        AtOffset(*icon, {0.5f, 0.5f}, {0.0f, 0.0f}, {TOOL_SIZE * 0.7f, TOOL_SIZE * 0.7f});
        AddImage(*icon, hub->GetColorFromCode(tools[i].code), UiIcons::Disk(), false);
        ColorBadges::ShowSymbol(*icon, tools[i].code);
        button->onClick.AddPersistentListener(hubHandle, &LevelEditorManager::SelectPigTool, tools[i].code);
    }
    Node* ammoNode = Element(w, "PainterAmmoField", panel);
    AtOffset(*ammoNode, {0.0f, 1.0f}, {820.0f, -y}, {120.0f, 84.0f});
    auto* ammo = ammoNode->AddComponent<Engine::InputField>();
    ammo->fontSize = 40.0f;
    ammo->textColor = INK;
    ammo->characterLimit = 11;
    ammo->SetTextWithoutNotify("30");
    hub->ammoInput = ammo;
    Engine::Button* addColumn = AddCaptionButton(w, panel, "AddColumnButton", "+ COLUMN", PINK, {0.0f, 1.0f},
                                                 {975.0f, -y}, {170.0f, 84.0f}, 32.0f);
    addColumn->onClick.AddPersistentListener(hubHandle, &LevelEditorManager::AddDeckColumn);

    // The deck's column panels, six to a row; more columns take more rows.
    y += 80.0f;
    Node* deck = Element(w, "PainterDeck", panel);
    Engine::RectTransform* deckRect = Rect(*deck);
    deckRect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    deckRect->SetPivot({0.5f, 1.0f});
    deckRect->SetAnchoredPosition({0.0f, -y});
    deckRect->SetSizeDelta({1040.0f, COLUMN_SIZE.y});
    auto* row = deck->AddComponent<Engine::GridLayoutGroup>();
    row->cellSize = COLUMN_SIZE;
    row->spacing = {12.0f, 12.0f};
    row->constraint = Engine::GridLayoutGroup::Constraint::FixedColumnCount;
    row->constraintCount = PAINTER_DECK_COLUMNS_PER_ROW;
    row->childAlignment = TextAnchor::UpperLeft;
    // The deck's rectangle grows with its rows, so that what follows it moves down.
    auto* sizer = deck->AddComponent<PainterDeckSizer>();
    sizer->rowHeight = COLUMN_SIZE.y + 12.0f;
    sizer->perRow = PAINTER_DECK_COLUMNS_PER_ROW;
    hub->deckContainer = deck;
    hub->columnTemplate = BuildColumnTemplate(*st.content, *hub);
    hub->pigSlotTemplate = BuildPigSlotTemplate(*st.content);

    // The JSON text exchange, under the deck (it follows the deck down as the deck grows).
    Node* exchange = Element(w, "PainterExchange", panel);
    Engine::RectTransform* exchangeRect = Rect(*exchange);
    exchangeRect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    exchangeRect->SetPivot({0.5f, 1.0f});
    exchangeRect->SetAnchoredPosition({0.0f, -(y + COLUMN_SIZE.y + 24.0f)});
    exchangeRect->SetSizeDelta({1040.0f, JSON_HEIGHT});
    sizer->below = exchange;
    sizer->gap = 24.0f;
    Node* jsonNode = Element(w, "PainterJsonField", exchange);
    Engine::RectTransform* jsonRect = Rect(*jsonNode);
    jsonRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    jsonRect->SetPivot({0.0f, 1.0f});
    jsonRect->SetAnchoredPosition({0.0f, 0.0f});
    jsonRect->SetSizeDelta({-270.0f, 0.0f});
    auto* json = jsonNode->AddComponent<Engine::InputField>();
    json->multiLine = true;
    json->fontSize = 22.0f;
    json->textColor = INK;
    hub->jsonInputField = json;
    Engine::Button* copy = AddCaptionButton(w, exchange, "CopyJsonButton", "COPY", BLUE, {1.0f, 1.0f},
                                            {-120.0f, -55.0f}, {240.0f, 100.0f}, 40.0f);
    copy->onClick.AddPersistentListener(hubHandle, &LevelEditorManager::SaveToClipboard);
    Engine::Button* load = AddCaptionButton(w, exchange, "LoadJsonButton", "LOAD", GREEN, {1.0f, 1.0f},
                                            {-120.0f, -175.0f}, {240.0f, 100.0f}, 40.0f);
    // The painted level onto the 3D stage (the editor's session does it).
    AddCaptionButton(w, exchange, "PainterToStageButton", "TO STAGE", PINK, {1.0f, 1.0f}, {-120.0f, -295.0f},
                     {240.0f, 100.0f}, 38.0f);
    load->onClick.AddPersistentListener(hubHandle, &LevelEditorManager::LoadFromInput);
    screen->SetActive(false);

    // The tab row's fourth place opens the painter.
    Engine::Button* open = AddCaptionButton(w, s.bottom, "PainterTabButton", "PAINTER", WHITE, {0.5f, 1.0f},
                                            {TabX(3), -TAB_ROW_Y}, TAB_SIZE, 32.0f, INK);
    open->onClick.AddPersistentListener([node = Engine::Handle<Node>(screen)] {
        if (Node* p = node.Get()) p->SetActive(true);
    });

    // Everything the hub needs is in place: it wakes and builds its board now.
    hub->GetNode()->SetActive(true);
}

void BuildDocumentActions(Screen& s) {
    Engine::World& w = s.world;
    EditorStage& st = s.stage;
    Node* bar = s.topBar;

    // The level list to open: every level of the catalogue, packaged and the user's.
    Node* panel = HubScreen(s, "OpenPanel", "OPEN A LEVEL", "OpenCloseButton");
    // The list scrolls between the title row and NEW STAGE.
    Node* list = ScrollArea(w, panel, "OpenLevelList", 130.0f, 180.0f);
    auto* grid = list->AddComponent<Engine::GridLayoutGroup>();
    grid->cellSize = {320.0f, 104.0f};
    grid->spacing = {14.0f, 14.0f};
    grid->constraint = Engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->childAlignment = TextAnchor::UpperCenter;
    Node* item = st.content->CreateTemplate("OpenLevelItem");
    Rect(*item)->SetSizeDelta({320.0f, 104.0f});
    AddButton(*item, WHITE);
    // The level's picture at the left, its name, and for the author's own levels a menu button.
    Node* picture = TemplateChild(*item, "Picture");
    AtOffset(*picture, {0.0f, 0.5f}, {52.0f, 0.0f}, {80.0f, 80.0f});
    AddImage(*picture, WHITE, nullptr, false);
    Node* label = TemplateChild(*item, "Label");
    Engine::RectTransform* labelRect = Rect(*label);
    labelRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    labelRect->SetSizeDelta({-170.0f, 0.0f});
    labelRect->SetAnchoredPosition({14.0f, 0.0f});
    AddText(*label, "Level", 28.0f, INK);
    Node* menu = TemplateChild(*item, "LevelMenuButton");
    AtOffset(*menu, {1.0f, 0.5f}, {-36.0f, 0.0f}, {60.0f, 84.0f});
    AddButton(*menu, GOLD);
    Node* dots = TemplateChild(*menu, "Label");
    Stretch(*dots);
    AddText(*dots, "...", 34.0f, WHITE);
    menu->SetActive(false);
    Engine::Button* fresh = AddCaptionButton(w, panel, "NewStageButton", "NEW STAGE", CORAL, {0.5f, 0.0f},
                                             {0.0f, 100.0f}, {460.0f, 120.0f}, 44.0f);
    panel->SetActive(false);

    // The session: the document, undo and redo, the draft, open, the play-test.
    Node* sessionNode = w.CreateNode("EditorSession");
    auto* session = sessionNode->AddComponent<EditorSession>();
    session->hub = st.hub;
    session->blocks = st.blocks;
    session->deck = st.deck;
    session->holding = st.holding;
    session->colorizer = st.colorizer;
    session->colorizerUi = s.bottom->GetComponent<BlockColorizerUI>();
    session->setup = st.setup;
    session->pictures = s.bottom->GetComponent<PictureChooser>();
    session->messages = s.messages;
    if (Node* trays = w.FindNode("TraysSlider", true))
        session->traysSlider = trays->GetComponent<Engine::Slider>();
    session->warning = st.warning;
    session->palette = s.bottom->GetComponent<ColorPaletteManager>();
    session->painterPanel = w.FindNode("PainterPanel", true);
    session->openPanel = panel;
    session->openList = list;
    session->openItemTemplate = item;
    session->levelActions = BuildUserLevelActions(s, session);
    st.session = session;
    const Engine::Handle<EditorSession> handle(session);

    auto action = [&](const std::string& name, const std::string& caption, Color face, float x, float width,
                      void (*run)(EditorSession&)) {
        Engine::Button* button =
            AddCaptionButton(w, bar, name, caption, face, {0.0f, 0.5f}, {x, 0.0f}, {width, 116.0f}, 26.0f);
        button->onClick.AddPersistentListener([handle, run] {
            if (EditorSession* live = handle.Get()) run(*live);
        });
        return button;
    };
    action("OpenButton", "OPEN", BLUE, 440.0f, 100.0f, [](EditorSession& e) { e.ShowOpenList(); });
    session->undoButton =
        action("UndoButton", "UNDO", GOLD, 550.0f, 100.0f, [](EditorSession& e) { e.Undo(); });
    session->redoButton =
        action("RedoButton", "REDO", GOLD, 660.0f, 100.0f, [](EditorSession& e) { e.Redo(); });
    // With nothing to undo or redo they stand greyed, and take no taps.
    for (Engine::Button* history : {session->undoButton.Get(), session->redoButton.Get()})
        history->disabledColor = HISTORY_IDLE_TINT;
    action("PlayTestButton", "PLAY", PINK, 770.0f, 100.0f, [](EditorSession& e) { e.PlayTest(); });
    BuildSharePanel(s, AddCaptionButton(w, bar, "ShareButton", "SHARE", BLUE, {0.0f, 0.5f}, {880.0f, 0.0f},
                                        {100.0f, 116.0f}, 24.0f));
    fresh->onClick.AddPersistentListener([handle] {
        if (EditorSession* live = handle.Get()) live->NewStage();
    });
    if (Node* toStage = w.FindNode("PainterToStageButton", true))
        toStage->GetComponent<Engine::Button>()->onClick.AddPersistentListener([handle] {
            if (EditorSession* live = handle.Get()) live->PainterToStage();
        });
}

}  // namespace Quorvel::EditorScreen
