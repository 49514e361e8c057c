#include "Scenes/EditorScene.h"

#include "Core/CameraController.h"
#include "Core/CameraFocusController.h"
#include "Core/GameManager.h"
#include "Game/BlockColorizer.h"
#include "Game/BlockContainerEdit.h"
#include "Game/DeckContainerEdit.h"
#include "Game/HoldingContainerEdit.h"
#include "Scenes/BeltLayout.h"
#include "Scenes/EditorUi.h"
#include "Scenes/EmptyColorLook.h"
#include "Scenes/GameScene.h"
#include "Scenes/PictureOutline.h"
#include "Scenes/PreviewTints.h"
#include "Scenes/SceneContent.h"
#include "Scenes/StageFraming.h"
#include "Scenes/UiKit.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Light.h"
#include "engine/MeshRenderer.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

using Engine::Node;
using Engine::Vector3;

// The editor's units: the game's, so that a saved level plays with the look of the shipped ones.
constexpr int GRID_MAX = 20;
constexpr float DECK_PIG_WIDTH = 0.9f;
constexpr float HOLDING_CUBE_WIDTH = 0.9f;
constexpr float HOLDING_GAP_MIN = 0.3f;
constexpr float HOLDING_GAP_MAX = 0.8f;
constexpr float HOLDING_GAP_START = 0.5f;

// The per-column slider: a card in slider units; the canvas scale turns its width into a little
// less than the deck pitch.
constexpr float SLIDER_CANVAS_SCALE = 0.1f;
constexpr Engine::Vector2 COLUMN_SLIDER_SIZE{440.0f, 150.0f};
// Two lines ("Col 1:" over the count) at a size that reads on a phone.
constexpr Engine::Vector2 COLUMN_LABEL_SIZE{460.0f, 350.0f};

Node* BuildColumnSliderTemplate(SceneContent& content) {
    using namespace UiKit;
    Node* root = content.CreateTemplate("PigCountSlider");
    Rect(*root)->SetSizeDelta(COLUMN_SLIDER_SIZE);
    // A faint card under the track is the slider's hit area.
    AddImage(*root, {1.0f, 1.0f, 1.0f, 0.55f});
    auto* slider = root->AddComponent<Engine::Slider>();
    slider->SetMinValue(1.0f);
    slider->SetMaxValue(9.0f);
    slider->SetWholeNumbers(true);
    slider->SetValueWithoutNotify(3.0f);

    Node* label = Engine::World::CreateTemplateChild(*root, DeckContainerEdit::PIGS_TEXT_NAME);
    AtOffset(*label, {0.5f, 1.0f}, {0.0f, COLUMN_LABEL_SIZE.y * 0.5f + 12.0f}, COLUMN_LABEL_SIZE);
    AddImage(*label, {1.0f, 1.0f, 1.0f, 0.85f}, nullptr, false);
    AddText(*label, "Col 1: 3", 170.0f, INK);
    return root;
}

}  // namespace

EditorStage BuildEditorStage(Engine::World& world) {
    EditorStage stage;
    stage.content = world.CreateNode("SceneContent")->AddComponent<SceneContent>();

    // The match controller holds the settings a save reads (traces, grid size, block scale, belt and
    // tray settings); disabled, it never loads a level, never builds anything, never saves the
    // preferences.
    Node* managerNode = world.CreateNode("GameManager");
    auto* gm = managerNode->AddComponent<GameManager>();
    gm->SetEnabled(false);
    stage.matchSettings = gm;

    Node* blocks = world.CreateNode("BlockContainer");
    blocks->SetPosition({0.0f, 0.0f, GameLayout::PICTURE_MIDDLE_Z});
    blocks->SetEulerAngles({0.0f, 180.0f, 0.0f});
    gm->blockContainer = blocks;
    stage.blocks = blocks->AddComponent<BlockContainerEdit>();
    stage.blocks->blockTemplate = BuildBlockTemplate(*stage.content);
    blocks->AddComponent<EmptyColorLook>();
    stage.blocks->rowsMax = GRID_MAX;
    stage.blocks->colsMax = GRID_MAX;
    stage.colorizer = blocks->AddComponent<BlockColorizer>();
    auto* outline = world.CreateNode("PictureOutline")->AddComponent<PictureOutline>();
    outline->colorizer = stage.colorizer;
    outline->blocks = stage.blocks;

    Node* holding = world.CreateNode("HoldingContainer");
    holding->SetPosition(GameLayout::HOLDING_ROW);
    gm->holdingContainer = holding;
    BuildHoldingCube(*holding, "HoldingCube");
    stage.holding = holding->AddComponent<HoldingContainerEdit>();
    stage.holding->cubeWidth = HOLDING_CUBE_WIDTH;
    stage.holding->spacingMin = HOLDING_GAP_MIN;
    stage.holding->spacingMax = HOLDING_GAP_MAX;
    stage.holding->spacingDefault = HOLDING_GAP_START;

    Node* deck = world.CreateNode("DeckContainer");
    deck->SetPosition(GameLayout::DECK_FRONT);
    gm->deckContainer = deck;
    stage.deck = deck->AddComponent<DeckContainerEdit>();
    stage.deck->holdingContainerEdit = stage.holding;
    stage.deck->pigTemplate = BuildPigTemplate(*stage.content);
    stage.deck->pigCountSliderTemplate = BuildColumnSliderTemplate(*stage.content);
    stage.deck->pigWidth = DECK_PIG_WIDTH;
    deck->AddComponent<PreviewTints>();

    // The belt round the picture, fitted by the framing as the game fits it to a level.
    Node* belt = world.CreateNode("Belt");
    for (int i = 0; i < 4; ++i)
        gm->beltCorners.emplace_back(world.CreateNode("BeltCorner" + std::to_string(i), belt));
    gm->trayEquipPos = world.CreateNode("TrayEquipPos", belt);
    gm->trayUnequipPos = world.CreateNode("TrayUnequipPos", belt);
    auto* layout = belt->AddComponent<BeltLayout>();
    layout->beltModel = world.CreateNode("BeltModel", belt);
    BuildGroundAndBoard(world, *layout);

    // The per-column sliders stand on a world-space canvas facing the camera, under the deck.
    Node* canvasNode = world.CreateNode("DeckSlidersCanvas");
    canvasNode->SetEulerAngles(GameLayout::CAMERA_ANGLES);
    canvasNode->SetLocalScale({SLIDER_CANVAS_SCALE, SLIDER_CANVAS_SCALE, SLIDER_CANVAS_SCALE});
    auto* canvas = canvasNode->AddComponent<Engine::Canvas>();
    canvas->renderMode = Engine::Canvas::RenderMode::WorldSpace;
    UiKit::Rect(*canvasNode)->SetSizeDelta({4000.0f, 1000.0f});
    Node* sliders = UiKit::Element(world, "DeckSliders", canvasNode);
    stage.slidersCanvas = canvasNode;
    stage.slidersContainer = sliders;
    stage.deck->slidersContainer = sliders;

    // The editor camera: the game's rig holds it on the stage; the focus mover takes it to the
    // players during the pig setup.
    Node* cameraNode = world.CreateNode("MainCamera");
    cameraNode->SetEulerAngles(GameLayout::CAMERA_ANGLES);
    stage.camera = cameraNode->AddComponent<Engine::Camera>();
    stage.camera->fieldOfView = 50.0f;
    stage.camera->farClipPlane = 200.0f;
    stage.camera->isMain = true;
    stage.rig = cameraNode->AddComponent<CameraController>();
    stage.rig->moveSpeed = 6.0f;
    stage.focus = cameraNode->AddComponent<CameraFocusController>();
    stage.playersTarget = world.CreateNode("PlayersTarget");
    stage.focus->playersTarget = stage.playersTarget;
    cameraNode->SetPosition(stage.rig->defaultPos);

    Node* sun = world.CreateNode("DirectionalLight");
    sun->SetEulerAngles({52.0f, 150.0f, 0.0f});
    auto* light = sun->AddComponent<Engine::DirectionalLight>();
    light->intensity = 1.05f;
    light->shadowStrength = 0.45f;

    stage.framing = world.CreateNode("StageFraming")->AddComponent<StageFraming>();
    stage.framing->blocks = stage.blocks;
    stage.framing->deck = stage.deck;
    stage.framing->holding = stage.holding;
    stage.framing->belt = layout;
    stage.framing->slidersCanvas = canvasNode;
    stage.framing->rig = stage.rig;
    stage.framing->focus = stage.focus;
    stage.framing->camera = stage.camera;
    stage.framing->playersTarget = stage.playersTarget;
    return stage;
}

void BuildEditorScene(Engine::World& world) {
    EditorStage stage = BuildEditorStage(world);
    BuildEditorUi(world, stage);
}

}  // namespace Quorvel
