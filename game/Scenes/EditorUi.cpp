#include "Scenes/EditorUi.h"

#include "Scenes/EditorScreen.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "Core/CameraController.h"
#include "Core/CameraFocusController.h"
#include "Core/GameManager.h"
#include "Game/BlockColorizer.h"
#include "Game/BlockContainerEdit.h"
#include "Game/DeckContainerEdit.h"
#include "Game/EditorSolver.h"
#include "Game/HoldingContainerEdit.h"
#include "Game/PlayerSetupManager.h"
#include "Scenes/EditorLayout.h"
#include "Scenes/EditorScene.h"
#include "Scenes/GameScene.h"
#include "Scenes/SceneContent.h"
#include "Scenes/StageFraming.h"
#include "Scenes/UiIcons.h"
#include "Scenes/UiKit.h"
#include "UI/BlockColorizerUI.h"
#include "UI/BlockEditorTabManager.h"
#include "UI/ColorMismatchWarning.h"
#include "UI/ColorPaletteManager.h"
#include "UI/CreateColor.h"
#include "UI/EditorMessagePopup.h"
#include "UI/PictureChooser.h"
#include "UI/PigCountButtons.h"
#include "UI/PigEditorPopup.h"
#include "UI/SliderValueField.h"
#include "UI/PlayerSetupWarningPopup.h"
#include "UI/VisionPreview.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Color.h"
#include "engine/GridLayoutGroup.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Mathf.h"
#include "engine/RectTransform.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "engine/Toggle.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

using Engine::Color;
using Engine::Node;
using Engine::TextAnchor;
using Engine::Vector2;
using namespace UiKit;
using namespace EditorScreen;

// The picker's rainbow and the brightness ramp of a hue, as strips drawn above their sliders.
std::shared_ptr<Engine::Texture2D> HueStrip() {
    auto strip = Engine::Texture2D::Create("HueStrip", 256, 1);
    // Dividing by 255 and not 256 makes the last column exactly 1.0, so the strip's two ends match
    // the 0 and 1 ends of the slider below it. Hue 1 is the same red as hue 0, so the strip begins
    // and ends in red.
    for (int x = 0; x < 256; ++x)
        strip->SetPixel(x, 0, Engine::Color::HSVToRGB(static_cast<float>(x) / 255.0f, 1.0f, 1.0f));
    return strip;
}

// The saturation ramp (grey to the pure color) at a brightness, and the brightness ramp (black to
// the color) at a saturation, of a hue.
std::shared_ptr<Engine::Texture2D> SaturationStrip(float hue, float brightness) {
    auto strip = Engine::Texture2D::Create("SaturationStrip", 128, 1);
    for (int x = 0; x < 128; ++x)
        strip->SetPixel(x, 0, CreateColor::ColorFromHsb(hue, static_cast<float>(x) / 127.0f, brightness));
    return strip;
}

std::shared_ptr<Engine::Texture2D> BrightnessStrip(float hue, float saturation) {
    auto strip = Engine::Texture2D::Create("BrightnessStrip", 128, 1);
    for (int x = 0; x < 128; ++x)
        strip->SetPixel(x, 0, CreateColor::ColorFromHsb(hue, saturation, static_cast<float>(x) / 127.0f));
    return strip;
}

}  // namespace

SliderRow EditorScreen::AddSliderRow(Engine::World& world, Node* parent, const std::string& name,
                                     const std::string& caption, float x, float y, float min, float max,
                                     bool whole, float start, float step) {
    Node* card = Element(world, name + "Card", parent);
    Engine::RectTransform* rect = Rect(*card);
    rect->SetAnchors({x, 1.0f}, {x, 1.0f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchoredPosition({0.0f, -y});
    rect->SetSizeDelta(CONTROL_CARD);
    AddImage(*card, CARD_FACE, nullptr, false);

    Node* label = Element(world, name + "Caption", card);
    AtOffset(*label, {0.0f, 1.0f}, {190.0f, -32.0f}, {340.0f, 50.0f});
    AddText(*label, caption, 36.0f, SOFT_INK, true, TextAnchor::MiddleLeft);
    // The value: a label its owner writes, shown in a field where a number can be typed.
    Node* valueNode = Element(world, name + "Text", card);
    AtOffset(*valueNode, {1.0f, 1.0f}, {-82.0f, -30.0f}, {140.0f, 48.0f});  // clear of the slider below
    SliderRow row;
    row.value = AddText(*valueNode, "", 38.0f, INK, true, TextAnchor::MiddleRight);
    auto* field = valueNode->AddComponent<Engine::InputField>();
    field->fontSize = 36.0f;
    field->textColor = INK;
    field->characterLimit = 12;
    auto* typed = valueNode->AddComponent<SliderValueField>();
    typed->label = row.value;
    typed->field = field;

    Node* sliderNode = Element(world, name + "Slider", card);
    AtOffset(*sliderNode, {0.5f, 0.0f}, {0.0f, 36.0f}, {460.0f, 58.0f});
    AddImage(*sliderNode, {1.0f, 1.0f, 1.0f, 0.0f});  // the hit area; the backend draws the track
    row.slider = sliderNode->AddComponent<Engine::Slider>();
    row.slider->SetMinValue(min);
    row.slider->SetMaxValue(max);
    row.slider->SetWholeNumbers(whole);
    row.slider->SetStep(step);
    row.slider->SetValueWithoutNotify(start);
    row.slider->SetDefaultValue(row.slider->GetValue());  // a double press comes back here
    typed->slider = row.slider;
    return row;
}

namespace {

Node* BuildColorButtonTemplate(SceneContent& content) {
    Node* root = content.CreateTemplate("ColorButton");
    Rect(*root)->SetSizeDelta({56.0f, 56.0f});
    AddButton(*root, WHITE);
    // The brush's color: a white ring round a dark dot, readable on any color.
    Node* mark = Engine::World::CreateTemplateChild(*root, ColorPaletteManager::SELECTED_MARK_NAME);
    AtOffset(*mark, {0.5f, 0.5f}, {0.0f, 0.0f}, {30.0f, 30.0f});
    AddImage(*mark, WHITE, UiIcons::Disk(), false);
    Node* dot = Engine::World::CreateTemplateChild(*mark, "Dot");
    AtOffset(*dot, {0.5f, 0.5f}, {0.0f, 0.0f}, {16.0f, 16.0f});
    AddImage(*dot, INK, UiIcons::Disk(), false);
    mark->SetActive(false);
    return root;
}

Node* BuildAddColorButtonTemplate(SceneContent& content) {
    Node* root = content.CreateTemplate("AddColorButton");
    Rect(*root)->SetSizeDelta({56.0f, 56.0f});
    AddButton(*root, WHITE);
    Node* label = Engine::World::CreateTemplateChild(*root, "Label");
    Stretch(*label);
    AddText(*label, "+", 48.0f, INK);
    return root;
}

// ---- the parts ---------------------------------------------------------------------------------

void BuildTopBar(Screen& s) {
    // The bar has to stay the canvas's first child: BuildEditorUi gives the stage framing
    // GetChild(0) as its top bar. Anything created on the canvas before this would be taken for
    // the bar.
    Node* bar = Element(s.world, "TopBar", s.canvas);
    Engine::RectTransform* rect = Rect(*bar);
    // The anchors span the parent's full width, so the size's x of 0 means no difference from that
    // width, while y is the height itself because both anchors lie on the top edge.
    rect->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect->SetPivot({0.5f, 1.0f});
    rect->SetAnchoredPosition({0.0f, 0.0f});
    rect->SetSizeDelta({0.0f, TOP_BAR_HEIGHT});
    AddImage(*bar, BAR_FACE, nullptr, true);

    Engine::Button* homeButton =
        AddIconButton(s.world, bar, "HomeButton", UiIcons::Home(), BLUE, {0.0f, 0.5f}, {95.0f, 0.0f}, 130.0f);
    // Captures the world's address and not s: the Screen is a local of BuildEditorUi and no longer
    // exists when the button is tapped.
    homeButton->onClick.AddPersistentListener([world = &s.world] { world->LoadScene("Game"); });

    s.topBar = bar;
}

/// The switch that shows the stage as a color-vision deficiency sees it, over the stage's top left
/// corner (the tool panel takes the right of a wide window), clear of the deck the author taps.
void BuildVisionPreview(Screen& s) {
    Engine::Button* button =
        AddCaptionButton(s.world, s.canvas, "VisionButton", "SEEN: NORMAL", WHITE, {0.0f, 1.0f},
                         {190.0f, -TOP_BAR_HEIGHT - 56.0f}, {340.0f, 76.0f}, 30.0f, INK);
    auto* preview = button->GetNode()->AddComponent<VisionPreview>();
    preview->button = button;
    preview->caption = button->GetNode()->Find("Label")->GetComponent<Engine::Text>();
}

// The component goes on the canvas and gets the popup node as a field, so it does not depend on
// that node being active. BuildPlayerSetup hands the same node and label to the pig setup, so both
// write to one message box.
void BuildMessagePopup(Screen& s) {
    Node* popup = Element(s.world, "MessagePopup", s.canvas);
    AtOffset(*popup, {0.5f, 1.0f}, {0.0f, -TOP_BAR_HEIGHT - 110.0f}, {960.0f, 150.0f});
    AddImage(*popup, MESSAGE_FACE, nullptr, false);
    Node* text = Element(s.world, "MessageText", popup);
    AtOffset(*text, {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 130.0f});
    auto* label = AddText(*text, "", 44.0f, WHITE);
    s.messages = s.canvas->AddComponent<EditorMessagePopup>();
    s.messages->popup = popup;
    s.messages->messageText = label;
}

// A tab's panel: a scroll view under the tab row, so that a tab taller than the panel (the palette
// row's lines, a short window) scrolls. Returns the content node its controls go on; their y is
// still counted from the bottom panel's top edge.
Node* BuildTabPanel(Screen& s, const std::string& name, Node*& panel) {
    panel = Element(s.world, name, s.bottom);
    Stretch(*panel);
    Node* viewport = Element(s.world, name + "View", panel);
    Engine::RectTransform* rect = Rect(*viewport);
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetPivot({0.5f, 1.0f});
    rect->SetAnchoredPosition({0.0f, -TAB_CONTENT_TOP});
    rect->SetSizeDelta({0.0f, -TAB_CONTENT_TOP});
    AddImage(*viewport, {1.0f, 1.0f, 1.0f, 0.0f});  // takes the drags between the controls
    auto* view = viewport->AddComponent<Engine::ScrollView>();
    Node* content = Element(s.world, name + "Content", viewport);
    view->content = content;
    // Children are placed from the bottom panel's top: the content starts that much higher.
    Node* shifted = Element(s.world, name + "Rows", content);
    Engine::RectTransform* rows = Rect(*shifted);
    rows->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rows->SetPivot({0.5f, 1.0f});
    rows->SetAnchoredPosition({0.0f, TAB_CONTENT_TOP});
    rows->SetSizeDelta({0.0f, 0.0f});
    return shifted;
}

void BuildSpawnTab(Screen& s, Node* panel) {
    EditorStage& st = s.stage;
    Engine::World& w = s.world;
    auto rowY = [](int i) { return ROW_Y0 + ROW_STEP * static_cast<float>(i); };

    // The block grid: the slider ranges match what the grid will set, so the starting values hold.
    BlockContainerEdit& grid = *st.blocks;
    SliderRow rows = AddSliderRow(w, panel, "Rows", "ROWS", LEFT_X, rowY(0), static_cast<float>(grid.rowsMin),
                                  static_cast<float>(grid.rowsMax), true, 10.0f);
    SliderRow cols =
        AddSliderRow(w, panel, "Cols", "COLUMNS", LEFT_X, rowY(1), static_cast<float>(grid.colsMin),
                     static_cast<float>(grid.colsMax), true, 10.0f);
    SliderRow size = AddSliderRow(w, panel, "Size", "BLOCK SIZE", LEFT_X, rowY(2), grid.sizeMin, grid.sizeMax,
                                  false, 1.0f, 0.05f);
    grid.rowsSlider = rows.slider;
    grid.colsSlider = cols.slider;
    grid.sizeSlider = size.slider;
    grid.rowsText = rows.value;
    grid.colsText = cols.value;
    grid.sizeText = size.value;

    // The trays of the level: the match settings' traces.
    GameManager* gm = st.matchSettings;
    SliderRow trays = AddSliderRow(w, panel, "Trays", "TRAYS", LEFT_X, rowY(3), 1.0f, 20.0f, true,
                                   static_cast<float>(gm->maxTraces));
    trays.value->text = std::to_string(gm->maxTraces);
    trays.slider->onValueChanged.AddPersistentListener(
        [settings = Engine::Handle<GameManager>(gm),
         label = Engine::Handle<Engine::Text>(trays.value)](float value) {
            const int traces = Engine::Mathf::RoundToInt(value);
            if (GameManager* m = settings.Get()) {
                m->maxTraces = traces;
                m->availableTraces = traces;
            }
            if (Engine::Text* text = label.Get()) text->text = std::to_string(traces);
        });

    DeckContainerEdit& deck = *st.deck;
    SliderRow columns =
        AddSliderRow(w, panel, "DeckColumns", "DECK COLUMNS", RIGHT_X, rowY(0),
                     static_cast<float>(deck.colMin), static_cast<float>(deck.colMax), true, 3.0f);
    deck.columnCountSlider = columns.slider;
    deck.columnCountText = columns.value;

    HoldingContainerEdit& holding = *st.holding;
    SliderRow count = AddSliderRow(w, panel, "HoldingCount", "HOLDING SLOTS", RIGHT_X, rowY(1),
                                   static_cast<float>(holding.countMin), static_cast<float>(holding.countMax),
                                   true, static_cast<float>(holding.countDefault));
    SliderRow gap = AddSliderRow(w, panel, "HoldingGap", "HOLDING GAP", RIGHT_X, rowY(2), holding.spacingMin,
                                 holding.spacingMax, false, holding.spacingDefault, 0.05f);
    holding.countSlider = count.slider;
    holding.countText = count.value;
    holding.spacingSlider = gap.slider;
    holding.spacingText = gap.value;

    Node* hint = Element(w, "DeckHint", panel);
    AtOffset(*hint, {RIGHT_X, 1.0f}, {0.0f, -rowY(3)}, CONTROL_CARD);
    AddText(*hint, "PIGS PER COLUMN, as the deck stands:", 32.0f, SOFT_INK, false);

    // Per column a - and a + round its count, in a row under the cards.
    Node* row = Element(w, "PigCountRow", panel);
    AtOffset(*row, {0.5f, 1.0f}, {0.0f, -rowY(4) + 6.0f}, {1060.0f, 110.0f});
    auto* counts = row->AddComponent<PigCountButtons>();
    counts->deck = st.deck;
    for (int column = 1; column <= deck.colMax; ++column) {
        const std::string k = std::to_string(column);
        Node* group = Element(w, "PigCountColumn" + k, row);
        AtOffset(*group, {0.5f, 0.5f}, {0.0f, 0.0f}, {204.0f, 104.0f});
        AddImage(*group, CARD_FACE, nullptr, false);
        PigCountButtons::Group g;
        g.node = group;
        g.minus = AddCaptionButton(w, group, "PigCountMinus" + k, "-", CORAL, {0.0f, 0.5f}, {44.0f, 0.0f},
                                   {80.0f, 80.0f}, 48.0f);
        g.plus = AddCaptionButton(w, group, "PigCountPlus" + k, "+", GREEN, {1.0f, 0.5f}, {-44.0f, 0.0f},
                                  {80.0f, 80.0f}, 48.0f);
        Node* count = Element(w, "PigCountText" + k, group);
        AtOffset(*count, {0.5f, 0.5f}, {0.0f, 0.0f}, {44.0f, 80.0f});
        g.count = AddText(*count, "3", 40.0f, INK);
        counts->groups.push_back(g);
    }
}

void BuildColorizeTab(Screen& s, Node* panel) {
    EditorStage& st = s.stage;
    Engine::World& w = s.world;
    auto rowY = [](int i) { return ROW_Y0 + ROW_STEP * static_cast<float>(i); };
    // The panel's components live on the bottom panel, which is always active: they start with the
    // scene, whichever tab shows first.
    auto* ui = s.bottom->AddComponent<BlockColorizerUI>();
    ui->blockColorizer = st.colorizer;

    // Offsets move the picture by up to one picture size; the scale sliders show 5.1 - scale, so
    // their range 1.1 .. 5 means scales 4 (the picture a quarter size) to 0.1 (ten times as large).
    SliderRow offsetX =
        AddSliderRow(w, panel, "OffsetX", "MOVE ACROSS", LEFT_X, rowY(0), -1.0f, 1.0f, false, 0.0f, 0.01f);
    SliderRow offsetY =
        AddSliderRow(w, panel, "OffsetY", "MOVE UP", LEFT_X, rowY(1), -1.0f, 1.0f, false, 0.0f, 0.01f);
    SliderRow scaleX =
        AddSliderRow(w, panel, "ScaleX", "ZOOM ACROSS", LEFT_X, rowY(2), 1.1f, 5.0f, false, 4.1f, 0.05f);
    SliderRow scaleY =
        AddSliderRow(w, panel, "ScaleY", "ZOOM UP", LEFT_X, rowY(3), 1.1f, 5.0f, false, 4.1f, 0.05f);
    ui->offsetXSlider = offsetX.slider;
    ui->offsetYSlider = offsetY.slider;
    ui->scaleXSlider = scaleX.slider;
    ui->scaleYSlider = scaleY.slider;
    ui->offsetXText = offsetX.value;
    ui->offsetYText = offsetY.value;
    ui->scaleXText = scaleX.value;
    ui->scaleYText = scaleY.value;

    // The picture chooser: thumbnail between previous and next, its name under it.
    Node* card = Element(w, "PictureCard", panel);
    AtOffset(*card, {RIGHT_X, 1.0f}, {0.0f, -(ROW_Y0 + ROW_STEP * 0.5f)},
             {CONTROL_CARD.x, CONTROL_CARD.y * 2.0f + 12.0f});
    AddImage(*card, CARD_FACE, nullptr, false);
    Node* frame = Element(w, "PictureFrame", card);
    AtOffset(*frame, {0.5f, 1.0f}, {0.0f, -100.0f}, {170.0f, 170.0f});
    AddImage(*frame, {1.0f, 1.0f, 1.0f, 1.0f}, nullptr, false);
    Node* thumb = Element(w, "PictureThumbnail", frame);
    AtOffset(*thumb, {0.5f, 0.5f}, {0.0f, 0.0f}, {160.0f, 160.0f});
    Engine::Image* thumbnail = AddImage(*thumb, WHITE, nullptr, false);
    Node* name = Element(w, "PictureName", card);
    AtOffset(*name, {0.5f, 0.0f}, {0.0f, 30.0f}, {480.0f, 50.0f});
    Engine::Text* nameText = AddText(*name, "", 36.0f, INK);
    auto arrow = [&](const std::string& nodeName, bool right) {
        return AddIconButton(w, card, nodeName, UiIcons::Arrow(right), PINK, {0.5f, 1.0f},
                             {right ? 175.0f : -175.0f, -100.0f}, 110.0f);
    };
    auto* chooser = s.bottom->AddComponent<PictureChooser>();
    chooser->colorizer = st.colorizer;
    chooser->nameText = nameText;
    chooser->thumbnail = thumbnail;
    chooser->thumbnailFrame = thumb;
    chooser->previousButton = arrow("PreviousPictureButton", false);
    chooser->nextButton = arrow("NextPictureButton", true);

    SliderRow colors = AddSliderRow(
        w, panel, "Colors", "COLORS", RIGHT_X, rowY(2), static_cast<float>(BlockColorizer::MIN_COLORS),
        static_cast<float>(BlockColorizer::MAX_COLORS), true, static_cast<float>(st.colorizer->maxColors));
    ui->maxColorsSlider = colors.slider;
    ui->maxColorsText = colors.value;

    // The master switch over the "transparent is empty" switch, and new colors.
    auto toggle = [&](const std::string& nodeName, const std::string& caption, float y) {
        Node* node = Element(w, nodeName, panel);
        AtOffset(*node, {RIGHT_X, 1.0f}, {-125.0f, -rowY(3) + y}, {240.0f, 54.0f});
        AddImage(*node, CARD_FACE);
        auto* control = node->AddComponent<Engine::Toggle>();
        Node* label = Element(w, "Label", node);
        AtOffset(*label, {1.0f, 0.5f}, {-96.0f, 0.0f}, {186.0f, 50.0f});
        AddText(*label, caption, 26.0f, INK, true, TextAnchor::MiddleLeft);
        return control;
    };
    ui->canColorizeToggle = toggle("ColorizeToggle", "COLORIZE", 29.0f);
    ui->transparentIsEmptyToggle = toggle("TransparentIsEmptyToggle", "CLEAR IS EMPTY", -29.0f);
    ui->pickNewColorsButton = AddCaptionButton(w, panel, "NewColorsButton", "NEW COLORS", PINK,
                                               {RIGHT_X, 1.0f}, {125.0f, -rowY(3)}, {240.0f, 100.0f}, 34.0f);

    // Any picture from disk: a path, or a file dropped on the window.
    const float pathY = rowY(3) + 110.0f;
    Node* pathNode = Element(w, "PicturePathField", panel);
    AtOffset(*pathNode, {0.5f, 1.0f}, {-120.0f, -pathY}, {780.0f, 84.0f});
    auto* field = pathNode->AddComponent<Engine::InputField>();
    field->fontSize = 34.0f;
    field->textColor = INK;
    chooser->pathField = field;
    // A hint in the empty field.
    Node* hint = Element(w, "Hint", pathNode);
    AtOffset(*hint, {0.0f, 0.5f}, {380.0f, 0.0f}, {740.0f, 60.0f});
    Engine::Text* hintText = AddText(*hint, "Path of a PNG or JPEG picture, or drop a file", 30.0f, SOFT_INK,
                                     false, TextAnchor::MiddleLeft);
    field->onValueChanged.AddPersistentListener(
        [label = Engine::Handle<Engine::Text>(hintText)](std::string text) {
            if (Engine::Text* t = label.Get()) t->SetEnabled(text.empty());
        });
    chooser->loadButton = AddCaptionButton(w, panel, "LoadPictureButton", "OPEN", BLUE, {0.5f, 1.0f},
                                           {390.0f, -pathY}, {220.0f, 84.0f}, 38.0f);

    // The palette row: one button per color on the stage.
    auto* palette = s.bottom->AddComponent<ColorPaletteManager>();
    Node* row = Element(w, "PaletteRow", panel);
    AtOffset(*row, {0.5f, 1.0f}, {0.0f, -(pathY + 110.0f)}, {1040.0f, 122.0f});
    auto* grid = row->AddComponent<Engine::GridLayoutGroup>();
    grid->cellSize = {56.0f, 56.0f};
    grid->spacing = {9.0f, 10.0f};
    grid->childAlignment = TextAnchor::UpperCenter;
    palette->colorListContainer = row;
    palette->colorButtonTemplate = BuildColorButtonTemplate(*st.content);
    palette->addColorButtonTemplate = BuildAddColorButtonTemplate(*st.content);
    palette->blockContainer = st.blocks;
}

void BuildColorCreator(Screen& s) {
    Engine::World& w = s.world;
    // Over the bottom panel, so that the whole stage stays in view while its colors change.
    Node* panel = Element(w, "ColorPickerPanel", s.bottom);
    Stretch(*panel);
    AddImage(*panel, {PANEL_FACE.r, PANEL_FACE.g, PANEL_FACE.b, 1.0f});

    Node* title = Element(w, "ColorPickerTitle", panel);
    AtOffset(*title, {0.5f, 1.0f}, {0.0f, -70.0f}, {800.0f, 80.0f});
    Engine::Text* titleText = AddText(*title, "EDIT COLOR", 56.0f, PINK);

    Node* swatch = Element(w, "ColorPreview", panel);
    AtOffset(*swatch, {0.0f, 1.0f}, {170.0f, -300.0f}, {220.0f, 220.0f});
    Engine::Image* preview = AddImage(*swatch, WHITE, nullptr, false);

    auto* creator = panel->AddComponent<CreateColor>();
    auto strip = [&](const std::string& name, const std::string& caption, float y,
                     std::shared_ptr<const Engine::Texture2D> texture) {
        Node* label = Element(w, name + "Caption", panel);
        AtOffset(*label, {0.0f, 1.0f}, {470.0f, -y + 52.0f}, {300.0f, 44.0f});
        AddText(*label, caption, 34.0f, SOFT_INK, true, TextAnchor::MiddleLeft);
        Node* band = Element(w, name + "Strip", panel);
        AtOffset(*band, {0.0f, 1.0f}, {670.0f, -y + 14.0f}, {660.0f, 24.0f});
        Engine::Image* image = AddImage(*band, WHITE, std::move(texture), false);
        Node* sliderNode = Element(w, name + "Slider", panel);
        AtOffset(*sliderNode, {0.0f, 1.0f}, {670.0f, -y - 26.0f}, {700.0f, 56.0f});
        AddImage(*sliderNode, {1.0f, 1.0f, 1.0f, 0.0f});
        auto* slider = sliderNode->AddComponent<Engine::Slider>();
        slider->SetMinValue(0.0f);
        slider->SetMaxValue(1.0f);
        // The creator leaves its sliders to the scene: all three call UpdateColor().
        slider->onValueChanged.AddPersistentListener(Engine::Handle<CreateColor>(creator),
                                                     &CreateColor::UpdateColor);
        return std::pair{slider, image};
    };
    auto [hue, hueStrip] = strip("Hue", "HUE", 205.0f, HueStrip());
    auto [saturation, saturationStrip] =
        strip("Saturation", "SATURATION", 335.0f, SaturationStrip(0.0f, 1.0f));
    auto [brightness, brightnessStrip] =
        strip("Brightness", "BRIGHTNESS", 465.0f, BrightnessStrip(0.0f, 1.0f));
    creator->hueSlider = hue;
    creator->saturationSlider = saturation;
    creator->brightnessSlider = brightness;
    creator->swatchImage = preview;

    // The color as hexadecimal text, under the swatch: a color typed there takes effect at once.
    Node* hexNode = Element(w, "ColorHexField", panel);
    AtOffset(*hexNode, {0.0f, 1.0f}, {170.0f, -470.0f}, {240.0f, 72.0f});
    auto* hexField = hexNode->AddComponent<Engine::InputField>();
    hexField->fontSize = 34.0f;
    hexField->textColor = INK;
    hexField->characterLimit = 9;
    creator->hexField = hexField;

    // The ramps follow the color on show: saturation at its hue and brightness, brightness at its
    // hue and saturation.
    auto followRamps = [creator = Engine::Handle<CreateColor>(creator),
                        sat = Engine::Handle<Engine::Image>(saturationStrip),
                        bright = Engine::Handle<Engine::Image>(brightnessStrip)](Color) {
        const CreateColor* c = creator.Get();
        if (!c || !c->hueSlider || !c->saturationSlider || !c->brightnessSlider) return;
        const float h = c->hueSlider->GetValue(), sv = c->saturationSlider->GetValue(),
                    b = c->brightnessSlider->GetValue();
        if (Engine::Image* image = sat.Get()) image->texture = SaturationStrip(h, b);
        if (Engine::Image* image = bright.Get()) image->texture = BrightnessStrip(h, sv);
    };
    creator->OnColorShown.AddPersistentListener(followRamps);

    auto* palette = s.bottom->GetComponent<ColorPaletteManager>();
    Engine::Button* remove = AddCaptionButton(w, panel, "RemoveColorButton", "REMOVE BLOCKS", CORAL,
                                              {0.5f, 0.0f}, {-230.0f, 110.0f}, {400.0f, 120.0f}, 42.0f);
    Engine::Button* close = AddCaptionButton(w, panel, "ClosePickerButton", "DONE", GREEN, {0.5f, 0.0f},
                                             {230.0f, 110.0f}, {400.0f, 120.0f}, 48.0f);
    panel->SetActive(false);
    if (palette) {
        palette->colorPickerPanel = panel;
        palette->createColorPicker = creator;
        palette->closePickerButton = close;
        palette->removeColorButton = remove;
        palette->pickerTitle = titleText;
    }
}

// ---- the pig setup ---------------------------------------------------------------------------

// The pig editor popup in its canvas's units (the setup canvas stands in the scene, one unit a world
// unit; the popup is cloned at a fiftieth of that): a card with the picture's colors and the ammo.
// The colors show three rows at a time and scroll when the picture has more (up to 32).
constexpr Vector2 PIG_POPUP_SIZE{405.0f, 405.0f};
// A color button, shown twice as large by the popup: a finger wide at the smallest stage.
constexpr float PIG_COLOR_CELL = 34.0f;
constexpr float PIG_COLOR_STEP = 72.9f;
constexpr int PIG_COLOR_COLUMNS = 5;
constexpr int PIG_COLOR_ROWS_SHOWN = 3;

Node* BuildPigColorButtonTemplate(SceneContent& content) {
    Node* root = content.CreateTemplate("PigColorButton");
    Rect(*root)->SetSizeDelta({PIG_COLOR_CELL, PIG_COLOR_CELL});
    AddButton(*root, WHITE);
    return root;
}

Node* BuildPigEditorPopupTemplate(SceneContent& content) {
    Node* root = content.CreateTemplate("PigEditorPopup");
    Engine::RectTransform* rect = Rect(*root);
    rect->SetSizeDelta(PIG_POPUP_SIZE);
    rect->SetPivot({0.0f, 0.5f});  // it opens to the right of its pig
    AddImage(*root, {1.0f, 1.0f, 1.0f, 0.97f});
    auto* popup = root->AddComponent<PigEditorPopup>();

    auto child = [&](Node& parent, const std::string& name) {
        Node* node = Engine::World::CreateTemplateChild(parent, name);
        Rect(*node);
        return node;
    };
    Node* title = child(*root, "PigColorsCaption");
    AtOffset(*title, {0.5f, 1.0f}, {-27.0f, -38.0f}, {270.0f, 54.0f});
    AddText(*title, "COLOR", 35.1f, SOFT_INK);
    const float gridWidth = PIG_COLOR_COLUMNS * PIG_COLOR_STEP;
    const float gridHeight = PIG_COLOR_ROWS_SHOWN * PIG_COLOR_STEP;
    Node* viewport = child(*root, "PigColorsView");
    AtOffset(*viewport, {0.5f, 1.0f}, {0.0f, -(70.0f + gridHeight * 0.5f)}, {gridWidth + 22.0f, gridHeight});
    AddImage(*viewport, {1.0f, 1.0f, 1.0f, 0.0f});
    auto* view = viewport->AddComponent<Engine::ScrollView>();
    view->wheelStep = PIG_COLOR_STEP;
    view->bottomPadding = 0.0f;
    Node* colors = child(*viewport, "PigColors");
    view->content = colors;
    auto* grid = colors->AddComponent<Engine::GridLayoutGroup>();
    grid->cellSize = {PIG_COLOR_CELL, PIG_COLOR_CELL};
    grid->spacing = {PIG_COLOR_STEP - PIG_COLOR_CELL, PIG_COLOR_STEP - PIG_COLOR_CELL};
    grid->padding.left = grid->padding.top = static_cast<int>((PIG_COLOR_STEP - PIG_COLOR_CELL) * 0.5f);
    grid->padding.bottom = grid->padding.right = grid->padding.top;
    grid->constraint = Engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = PIG_COLOR_COLUMNS;
    grid->childAlignment = TextAnchor::UpperCenter;
    popup->colorsContainer = colors;
    popup->colorButtonTemplate = BuildPigColorButtonTemplate(content);

    // The ammo: its caption, then - field +.
    Node* ammoCaption = child(*root, "AmmoCaption");
    AtOffset(*ammoCaption, {0.0f, 0.0f}, {67.5f, 51.3f}, {121.5f, 54.0f});
    AddText(*ammoCaption, "AMMO", 35.1f, SOFT_INK);
    auto smallButton = [&](const std::string& name, const std::string& caption, Color face, Vector2 anchor,
                           Vector2 at) {
        Node* node = child(*root, name);
        AtOffset(*node, anchor, at, {64.8f, 64.8f});
        Engine::Button* button = AddButton(*node, face);
        Node* label = child(*node, "Label");
        Stretch(*label);
        AddText(*label, caption, 40.5f, WHITE);
        return button;
    };
    popup->ammoMinusButton = smallButton("AmmoMinusButton", "-", CORAL, {0.0f, 0.0f}, {165.0f, 51.0f});
    Node* ammo = child(*root, "AmmoInput");
    AtOffset(*ammo, {0.0f, 0.0f}, {262.0f, 51.0f}, {114.0f, 66.0f});
    auto* field = ammo->AddComponent<Engine::InputField>();
    field->fontSize = 40.5f;
    field->textColor = INK;
    field->characterLimit = 11;
    popup->ammoInput = field;
    popup->ammoPlusButton = smallButton("AmmoPlusButton", "+", GREEN, {0.0f, 0.0f}, {359.0f, 51.0f});
    popup->closeButton = smallButton("PigPopupCloseButton", "x", SOFT_INK, {1.0f, 1.0f}, {-40.0f, -38.0f});
    popup->markIcon = UiIcons::Check();
    return root;
}

Node* BuildColorWarningTemplate(SceneContent& content) {
    Node* root = content.CreateTemplate("ColorWarningPopup");
    Stretch(*root);
    AddImage(*root, DIM);  // dims the editor and takes its taps
    auto* warning = root->AddComponent<PlayerSetupWarningPopup>();
    auto child = [](Node& parent, const std::string& name) {
        Node* node = Engine::World::CreateTemplateChild(parent, name);
        Rect(*node);
        return node;
    };
    Node* card = child(*root, "ColorWarningCard");
    // The warning sizes the card to its list, at most as tall as the window allows; the list in
    // it scrolls.
    AtOffset(*card, {0.5f, 0.5f}, {0.0f, 0.0f}, {960.0f, 1160.0f});
    AddImage(*card, WHITE);
    Node* title = child(*card, "ColorWarningTitle");
    AtOffset(*title, {0.5f, 1.0f}, {0.0f, -80.0f}, {900.0f, 80.0f});
    AddText(*title, "BLOCKS AND BULLETS DIFFER", 52.0f, CORAL);
    Node* hint = child(*card, "ColorWarningHint");
    AtOffset(*hint, {0.5f, 1.0f}, {0.0f, -150.0f}, {880.0f, 60.0f});
    AddText(*hint, "The pigs of these colors carry more or fewer shots than there are blocks:", 30.0f,
            SOFT_INK, false);

    // From below the hint down to above the buttons, however tall the card grows: a list that
    // scrolls.
    Node* viewport = child(*card, "ColorWarningList");
    Engine::RectTransform* viewRect = Rect(*viewport);
    viewRect->SetAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
    viewRect->SetPivot({0.5f, 1.0f});
    viewRect->SetAnchoredPosition({0.0f, -200.0f});
    viewRect->SetSizeDelta({900.0f, -400.0f});
    AddImage(*viewport, {1.0f, 1.0f, 1.0f, 0.0f});
    auto* scroll = viewport->AddComponent<Engine::ScrollView>();
    Node* items = child(*viewport, "ColorWarningItems");
    scroll->content = items;
    auto* grid = items->AddComponent<Engine::GridLayoutGroup>();
    grid->cellSize = {430.0f, 170.0f};
    grid->spacing = {20.0f, 14.0f};
    grid->constraint = Engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    grid->childAlignment = TextAnchor::UpperCenter;
    warning->itemsContainer = items;

    Node* item = content.CreateTemplate("ColorWarningItem");
    Rect(*item)->SetSizeDelta({430.0f, 170.0f});
    AddImage(*item, CARD_FACE, nullptr, false);
    Node* circle = child(*item, PlayerSetupWarningPopup::COLOR_CIRCLE_NAME);
    AtOffset(*circle, {0.0f, 0.5f}, {80.0f, 0.0f}, {110.0f, 110.0f});
    AddImage(*circle, WHITE, UiIcons::Disk(), false);
    Node* info = child(*item, PlayerSetupWarningPopup::INFO_TEXT_NAME);
    AtOffset(*info, {1.0f, 0.5f}, {-150.0f, 0.0f}, {280.0f, 150.0f});
    AddText(*info, "", 34.0f, INK, true, TextAnchor::MiddleLeft);
    warning->itemTemplate = item;

    auto button = [&](const std::string& name, const std::string& caption, Color face, float x) {
        Node* node = child(*card, name);
        AtOffset(*node, {0.5f, 0.0f}, {x, 110.0f}, {400.0f, 120.0f});
        Engine::Button* b = AddButton(*node, face);
        Node* label = child(*node, "Label");
        Stretch(*label);
        AddText(*label, caption, 44.0f, WHITE);
        return b;
    };
    warning->fixButton = button("FixButton", "FIX", GREEN, -220.0f);
    warning->ignoreButton = button("IgnoreButton", "IGNORE", CORAL, 220.0f);
    return root;
}

void BuildPlayerSetup(Screen& s) {
    Engine::World& w = s.world;
    EditorStage& st = s.stage;

    // The setup canvas stands in the scene over the deck, facing the camera, so that a pig's
    // popup opens beside it at a size that reads.
    Node* canvasNode = w.CreateNode("PigSetupCanvas");
    canvasNode->SetPosition(st.deck->GetNode()->GetPosition());
    canvasNode->SetEulerAngles(GameLayout::CAMERA_ANGLES);
    auto* canvas = canvasNode->AddComponent<Engine::Canvas>();
    canvas->renderMode = Engine::Canvas::RenderMode::WorldSpace;
    Rect(*canvasNode)->SetSizeDelta({40.0f, 40.0f});
    auto* setup = canvasNode->AddComponent<PlayerSetupManager>();
    st.setup = setup;
    setup->blockContainer = st.blocks->GetNode();
    setup->deckContainer = st.deck->GetNode();
    setup->cameraController = st.focus;
    setup->mainCameraController = st.rig;
    setup->pigEditorPopupTemplate = BuildPigEditorPopupTemplate(*st.content);
    setup->messages = s.messages;

    // The setup button takes the tab row's third place.
    Node* container = Element(w, "SetupButtonContainer", s.bottom);
    AtOffset(*container, {0.5f, 1.0f}, {TabX(2), -TAB_ROW_Y}, TAB_SIZE);
    setup->setupButtonContainer = container;
    setup->setupPlayersButton = AddCaptionButton(w, container, "SetupPlayersButton", "PIGS", GOLD,
                                                 {0.5f, 0.5f}, {0.0f, 0.0f}, TAB_SIZE, 40.0f);

    // The players panel covers the bottom panel while the stage is open: the deck stays in view.
    Node* panel = Element(w, "PlayersPanel", s.bottom);
    Stretch(*panel);
    AddImage(*panel, {PANEL_FACE.r, PANEL_FACE.g, PANEL_FACE.b, 1.0f});
    setup->slidersPlayersPanel = panel;
    Node* title = Element(w, "PlayersTitle", panel);
    AtOffset(*title, {0.5f, 1.0f}, {0.0f, -80.0f}, {900.0f, 80.0f});
    AddText(*title, "THE PIGS", 60.0f, PINK);
    Node* hint = Element(w, "PlayersHint", panel);
    AtOffset(*hint, {0.5f, 1.0f}, {0.0f, -230.0f}, {900.0f, 200.0f});
    AddText(*hint,
            "Every pig got a color and shots that add up, color by color, to the blocks. Tap a pig to "
            "change its color or its ammo.",
            38.0f, SOFT_INK, false);
    setup->randomizeButton = AddCaptionButton(w, panel, "RandomizeButton", "RANDOMIZE", PINK, {0.5f, 0.0f},
                                              {-260.0f, 330.0f}, {460.0f, 130.0f}, 46.0f);
    Engine::Button* check = AddCaptionButton(w, panel, "CheckTotalsButton", "CHECK TOTALS", BLUE,
                                             {0.5f, 0.0f}, {260.0f, 330.0f}, {460.0f, 130.0f}, 46.0f);
    setup->backButton = AddCaptionButton(w, panel, "BackButton", "BACK", GREEN, {0.5f, 0.0f}, {-260.0f, 140.0f},
                                         {460.0f, 130.0f}, 50.0f);
    // SOLVE asks the solver whether the stage can be won; the answer comes in the message popup.
    auto* solver = s.canvas->AddComponent<EditorSolver>();
    solver->solveButton = AddCaptionButton(w, panel, "SolveButton", "SOLVE", GOLD, {0.5f, 0.0f},
                                           {260.0f, 140.0f}, {460.0f, 130.0f}, 50.0f);
    solver->solveLabel = solver->solveButton->GetNode()->GetComponentInChildren<Engine::Text>();
    solver->messages = s.messages;
    panel->SetActive(false);

    // Opening PIGS over pigs that no longer add up asks before dealing over them.
    Node* ask = Element(w, "DealAgainPopup", s.canvas);
    Stretch(*ask);
    AddImage(*ask, DIM);  // dims the editor and takes its taps
    Node* askCard = Element(w, "DealAgainCard", ask);
    AtOffset(*askCard, {0.5f, 0.5f}, {0.0f, 0.0f}, {920.0f, 440.0f});
    AddImage(*askCard, WHITE);
    Node* askText = Element(w, "DealAgainText", askCard);
    AtOffset(*askText, {0.5f, 1.0f}, {0.0f, -120.0f}, {840.0f, 180.0f});
    AddText(*askText,
            "The pigs no longer add up to the blocks. Deal them again? What you set on single pigs is "
            "replaced.",
            38.0f, INK, false);
    setup->dealAgainButton = AddCaptionButton(w, askCard, "DealAgainButton", "DEAL AGAIN", PINK, {0.5f, 0.0f},
                                              {-215.0f, 100.0f}, {390.0f, 120.0f}, 40.0f);
    setup->keepPigsButton = AddCaptionButton(w, askCard, "KeepPigsButton", "KEEP THEM", GREEN, {0.5f, 0.0f},
                                             {215.0f, 100.0f}, {390.0f, 120.0f}, 40.0f);
    setup->dealAgainPopup = ask;

    // The blocks-and-bullets warning, over everything on the screen canvas.
    auto* warning = s.canvas->AddComponent<ColorMismatchWarning>();
    warning->warningTemplate = BuildColorWarningTemplate(*st.content);
    warning->popupParent = s.canvas;
    warning->blockContainer = st.blocks->GetNode();
    warning->deckContainer = st.deck->GetNode();
    st.warning = warning;
    check->onClick.AddPersistentListener([warningHandle = Engine::Handle<ColorMismatchWarning>(warning),
                                          setupHandle = Engine::Handle<PlayerSetupManager>(setup),
                                          messages = Engine::Handle<EditorMessagePopup>(s.messages)] {
        ColorMismatchWarning* shown = warningHandle.Get();
        if (!shown) return;
        const bool differ = shown->Show(
            [setupHandle] {
                if (PlayerSetupManager* m = setupHandle.Get()) m->SetupPlayers();
            },
            nullptr);
        if (!differ)
            if (EditorMessagePopup* popup = messages.Get())
                popup->Show("Every color adds up: as many shots as blocks", 2.0f);
    });
}

void BuildBottomPanel(Screen& s) {
    Node* bottom = Element(s.world, "BottomPanel", s.canvas);
    Engine::RectTransform* rect = Rect(*bottom);
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect->SetPivot({0.5f, 0.0f});
    rect->SetAnchoredPosition({0.0f, 0.0f});
    rect->SetSizeDelta({0.0f, BOTTOM_PANEL_HEIGHT});
    AddImage(*bottom, PANEL_FACE);
    s.bottom = bottom;

    auto* tabs = bottom->AddComponent<BlockEditorTabManager>();
    tabs->spawnTabButton = AddCaptionButton(s.world, bottom, "SpawnTabButton", "BLOCKS", WHITE, {0.5f, 1.0f},
                                            {TabX(0), -TAB_ROW_Y}, TAB_SIZE, 32.0f, INK);
    tabs->colorizeTabButton = AddCaptionButton(s.world, bottom, "ColorizeTabButton", "PICTURE", WHITE,
                                               {0.5f, 1.0f}, {TabX(1), -TAB_ROW_Y}, TAB_SIZE, 32.0f, INK);

    Node* spawn = nullptr;
    BuildSpawnTab(s, BuildTabPanel(s, "SpawnPanel", spawn));
    Node* colorize = nullptr;
    BuildColorizeTab(s, BuildTabPanel(s, "ColorizePanel", colorize));
    tabs->spawnPropertiesPanel = spawn;
    tabs->colorizePropertiesPanel = colorize;
}

}  // namespace

void BuildEditorUi(Engine::World& world, EditorStage& stage) {
    Node* canvasNode = world.CreateNode("EditorCanvas");
    canvasNode->AddComponent<Engine::Canvas>();
    Rect(*canvasNode);

    Screen s{world, stage};
    s.canvas = canvasNode;
    BuildTopBar(s);
    BuildVisionPreview(s);
    BuildBottomPanel(s);
    BuildColorCreator(s);
    BuildMessagePopup(s);  // last: it shows over everything
    if (auto* chooser = s.bottom->GetComponent<PictureChooser>()) chooser->messages = s.messages;
    BuildPlayerSetup(s);
    BuildLevelActions(s);
    BuildPainter(s);
    BuildDocumentActions(s);
    BuildStageTools(s);
    // The stage's tools lie on the stage: the panels and popups built after the tool panel (the
    // painter, OPEN, the level actions) cover them as they cover the stage.
    if (Node* tools = world.FindNode("StageTools", true)) tools->SetSiblingIndex(s.bottom->GetSiblingIndex() + 1);
    // The panels that cover the bottom panel go over everything else in it (the tab row included).
    for (const char* name : {"ColorPickerPanel", "PlayersPanel"})
        if (Node* cover = world.FindNode(name, true)) cover->SetAsLastSibling();
    if (Node* ask = world.FindNode("DealAgainPopup", true)) ask->SetAsLastSibling();
    if (Node* replace = world.FindNode("ReplaceLevelPopup", true)) replace->SetAsLastSibling();
    // Messages show over every screen.
    s.messages->popup->SetAsLastSibling();
    if (Node* pigsFirst = world.FindNode("SetUpPigsFirstPopup", true)) pigsFirst->SetAsLastSibling();

    // The stage's tool strip: a named place under the top bar for the stage's tool buttons.
    Node* strip = Element(world, "StageToolStrip", canvasNode);
    strip->SetSiblingIndex(1);  // under every panel and popup

    // The tool panel follows the window's shape (under the stage, or at its right on a wide screen).
    auto* layout = canvasNode->AddComponent<EditorLayout>();
    layout->canvas = canvasNode->GetComponent<Engine::Canvas>();
    layout->toolPanel = s.bottom;
    layout->toolStrip = strip;
    if (StageFraming* framing = stage.framing) {
        // The stage shows below the strip: its bottom edge is the top of the stage's band.
        framing->topBar = strip;
        framing->bottomBar = s.bottom;
    }
}

}  // namespace Quorvel
