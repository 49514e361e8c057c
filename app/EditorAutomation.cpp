#include "EditorAutomation.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Core/GameManager.h"
#include "Game/SolverService.h"
#include "Game/BlockColorizer.h"
#include "Game/BlockContainerEdit.h"
#include "Game/ColorMismatches.h"
#include "Game/DeckContainerEdit.h"
#include "Game/EditorPigData.h"
#include "Game/EditorSession.h"
#include "Game/HoldingContainerEdit.h"
#include "Game/LevelEditorManager.h"
#include "Game/PigController.h"
#include "Game/PlayerSetupManager.h"
#include "Game/StagePainter.h"
#include "ScriptRunner.h"
#include "UI/ColorMismatchWarning.h"
#include "UI/ColorPaletteManager.h"
#include "UI/LevelSharePanel.h"
#include "UI/EditorMessagePopup.h"
#include "UI/PigEditorPopup.h"
#include "UI/PlayerSetupWarningPopup.h"
#include "UI/VisionPreview.h"
#include "Utils/ColorSymbols.h"
#include "Utils/ColorVision.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Color.h"
#include "engine/InputField.h"
#include "engine/Mathf.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "engine/UiModule.h"
#include "engine/World.h"

// The editor's state snapshot (CaptureEditorState), one JSON object:
//   scene       "Editor"
//   stage       {rows, cols, size,
//                cells: every cell in grid order (row 0 first, column 0 first) as "#RRGGBBAA" or
//                       null where no block stands,
//                deckColumns: the pig count of every deck column,
//                pigs: every pig of the deck container in child order: {color, ammo, colorCode},
//                holdingCount, holdingGap, traces}
//   colorizer   {canColorize, maxColors, overlayOffset [x, y], overlayScale [x, y], colorSeed,
//                picture: the source picture's name or null}
//   palette     the palette row's colors in order, "#RRGGBBAA"
//   playersAreSetUp  the pig setup has run at least once
//   mismatches  the colors whose bullets differ from their blocks: {color, blockCount, bulletCount}
//   panels      the names of the editor's panels and popups that are showing (PigEditorPopup and
//               ColorWarningPopup among them while they show)
//   solver      {running, verdict: the last answer ("Winnable: 14 taps", "Cannot be won",
//               "Not proven in 5 s") or null, hasSolution}
//   painter     the flat painter: board (codes by row, row 0 first), deck (per column: {colorCode,
//               ammo}), json (its JSON field's text), selectedTool
//   share       the last SHARE's {link, code}, else null
//   message     the message popup's text while it shows, else null
//   tools       the stage's painting tools: {tool: "brush" | "eraser" | "eyedropper" | "fill" |
//               "replace", color: the brush's color "#RRGGBBAA" or null}

namespace Quorvel {

namespace {

using Engine::Color;

// A missing slider reads as 0, so a half-wired stage gives zero counts instead of failing the
// snapshot.
int Rounded(const Engine::Handle<Engine::Slider>& slider) {
    return slider ? Engine::Mathf::RoundToInt(slider->GetValue()) : 0;
}

// The color renderer: the node's own renderer, else the first one below it.
const Engine::MeshRenderer* ColorRenderer(const Engine::Node& node) {
    return node.GetComponentInChildren<Engine::MeshRenderer>();
}

// Accepts null, so callers can pass a handle's pointer unchecked. Only the node's own active flag
// is read: a node under an inactive parent still passes.
bool Alive(const Engine::Node* node) { return node && !node->IsDestroyPending() && node->IsActiveSelf(); }

// Sections whose component is not in the scene are left out altogether, so a reader must test for
// a key such as "cells" or "pigs" before using it.
nlohmann::ordered_json StageState(Engine::World& world) {
    nlohmann::ordered_json stage = nlohmann::ordered_json::object();
    const BlockContainerEdit* grid = world.FindObjectOfType<BlockContainerEdit>();
    if (grid) {
        const int rows = Rounded(grid->rowsSlider), cols = Rounded(grid->colsSlider);
        stage["rows"] = rows;
        stage["cols"] = cols;
        stage["size"] = grid->sizeSlider ? grid->sizeSlider->GetValue() : 0.0f;
        nlohmann::ordered_json cells = nlohmann::ordered_json::array();
        // One entry per cell, counted along the rows: with 3 rows and 4 columns, k = 6 is row 1,
        // column 2. The size comes from the sliders and not from spawnedBlocks, so a list shorter
        // than rows * cols is padded with null and never read past its end.
        for (int k = 0; k < rows * cols; ++k) {
            const Engine::Node* block = k < static_cast<int>(grid->spawnedBlocks.size())
                                            ? grid->spawnedBlocks[static_cast<std::size_t>(k)].Get()
                                            : nullptr;
            const Engine::MeshRenderer* renderer = Alive(block) ? ColorRenderer(*block) : nullptr;
            // A cell without a live block or without a renderer still pushes null; skipping it
            // would shift the index of each later cell.
            if (renderer)
                cells.push_back(Color::ToHexRGBA(renderer->GetColor()));
            else
                cells.push_back(nullptr);
        }
        stage["cells"] = std::move(cells);
    }
    if (const DeckContainerEdit* deck = world.FindObjectOfType<DeckContainerEdit>()) {
        nlohmann::ordered_json counts = nlohmann::ordered_json::array();
        // One count per slider, so the place in the array is the deck column's index.
        for (const auto& slider : deck->pigCountSliders) counts.push_back(Rounded(slider));
        stage["deckColumns"] = std::move(counts);
        nlohmann::ordered_json pigs = nlohmann::ordered_json::array();
        // The container may have children that are not pigs; they are passed over, as are children
        // that are inactive or waiting to be destroyed.
        for (const Engine::Node* child : deck->GetNode()->GetChildren()) {
            if (!Alive(child)) continue;
            const PigController* pig = child->GetComponent<PigController>();
            if (!pig) continue;
            const Engine::MeshRenderer* renderer = ColorRenderer(*child);
            // A pig without a renderer keeps its entry with an empty color, so its ammo and code
            // are still reported.
            pigs.push_back({{"color", renderer ? Color::ToHexRGBA(renderer->GetColor()) : std::string()},
                            {"ammo", pig->ammo},
                            {"colorCode", pig->colorCode}});
        }
        stage["pigs"] = std::move(pigs);
    }
    if (const HoldingContainerEdit* holding = world.FindObjectOfType<HoldingContainerEdit>()) {
        stage["holdingCount"] = Rounded(holding->countSlider);
        stage["holdingGap"] = holding->spacingSlider ? holding->spacingSlider->GetValue() : 0.0f;
    }
    // The match controller is optional here; without one, "traces" is absent and not 0.
    if (const GameManager* gm = GameManager::Instance.Get()) stage["traces"] = gm->maxTraces;
    return stage;
}

// Becomes JSON null when the scene has no colorizer, which a reader can tell from a colorizer with
// default settings.
nlohmann::ordered_json ColorizerState(Engine::World& world) {
    const BlockColorizer* colorizer = world.FindObjectOfType<BlockColorizer>();
    if (!colorizer) return nullptr;
    nlohmann::ordered_json state = {
        {"canColorize", colorizer->canColorize},
        {"maxColors", colorizer->maxColors},
        {"overlayOffset", {colorizer->overlayOffset.x, colorizer->overlayOffset.y}},
        {"overlayScale", {colorizer->overlayScale.x, colorizer->overlayScale.y}},
        {"colorSeed", colorizer->colorSeed},
    };
    // Written as two assignments because a name and a null have no common type for a conditional
    // expression.
    if (colorizer->sourceImage)
        state["picture"] = colorizer->sourceImage->GetName();
    else
        state["picture"] = nullptr;
    return state;
}

// Panels and popups by node name, in a fixed order.
nlohmann::ordered_json VisibleEditorPanels(Engine::World& world) {
    nlohmann::ordered_json panels = nlohmann::ordered_json::array();
    for (const char* name : {"SpawnPanel", "ColorizePanel", "ColorPickerPanel", "PlayersPanel",
                             "PainterPanel", "OpenPanel", "LevelActionsPanel", "SharePanel", "MessagePopup",
                             "SetUpPigsFirstPopup", "ReplaceLevelPopup", "DealAgainPopup"})
        if (world.FindNode(name)) panels.push_back(name);
    // Popups made on demand: the pig editor and the blocks-and-bullets warning.
    if (const PlayerSetupManager* setup = world.FindObjectOfType<PlayerSetupManager>())
        if (const PigEditorPopup* popup = setup->activePopup.Get();
            popup && popup->GetNode()->IsActiveInHierarchy() && !popup->GetNode()->IsDestroyPending())
            panels.push_back("PigEditorPopup");
    if (const ColorMismatchWarning* warning = world.FindObjectOfType<ColorMismatchWarning>();
        warning && warning->IsOpen())
        panels.push_back("ColorWarningPopup");
    return panels;
}

// The flat painter: its board by row (row 0 first, column 0 first), its deck and its JSON field.
nlohmann::ordered_json PainterState() {
    // Without a painter in the scene the whole section is null.
    const LevelEditorManager* hub = LevelEditorManager::Instance.Get();
    if (!hub) return nullptr;
    nlohmann::ordered_json board = nlohmann::ordered_json::array();
    // gridData is stored by column, [x][y], but written out by row, so the loops run y outside and
    // x inside. A cell at x = 2, y = 5 is read from gridData[2][5] and lands in board[5][2].
    for (int y = 0; y < hub->gridHeight; ++y) {
        nlohmann::ordered_json row = nlohmann::ordered_json::array();
        for (int x = 0; x < hub->gridWidth; ++x) {
            // The column test must come first, since the second test already indexes gridData[x].
            // Cells beyond the stored data read as 0, so the board is gridHeight rows of gridWidth
            // codes even when the data is smaller.
            const bool inside = x < static_cast<int>(hub->gridData.size()) &&
                                y < static_cast<int>(hub->gridData[static_cast<std::size_t>(x)].size());
            row.push_back(inside ? hub->gridData[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]
                                 : 0);
        }
        board.push_back(std::move(row));
    }
    nlohmann::ordered_json deck = nlohmann::ordered_json::array();
    // An empty column is kept as an empty array, so the place in "deck" remains the column's
    // index.
    for (const auto& column : hub->deckData) {
        nlohmann::ordered_json pigs = nlohmann::ordered_json::array();
        for (const EditorPigData& pig : column)
            pigs.push_back({{"colorCode", pig.colorCode}, {"ammo", pig.ammo}});
        deck.push_back(std::move(pigs));
    }
    return {{"board", std::move(board)},
            {"deck", std::move(deck)},
            {"json", hub->jsonInputField ? hub->jsonInputField->GetText() : std::string()},
            {"selectedTool", hub->selectedToolColor}};
}

nlohmann::ordered_json ToolsState(Engine::World& world) {
    const StagePainter* painter = world.FindObjectOfType<StagePainter>(true);
    if (!painter) return nullptr;
    const ColorPaletteManager* palette = painter->palette.Get();
    nlohmann::ordered_json color = nullptr;
    if (palette && palette->hasSelectedColor) color = Color::ToHexRGBA(palette->selectedColor);
    return {{"tool", StagePainter::ToolName(painter->tool)}, {"color", std::move(color)}};
}

// The whole text must be a number, so "2a" and "" are refused. Negative numbers do parse; the
// caller has to check the range.
bool ParseIndex(const std::string& text, long& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

nlohmann::ordered_json SolverState() {
    const std::string& verdict = SolverService::LastVerdict();
    return {{"running", SolverService::IsRunning()},
            {"verdict", verdict.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(verdict)},
            {"hasSolution", !SolverService::LastSolution().empty()}};
}

nlohmann::ordered_json CaptureEditorState(Engine::World& world) {
    nlohmann::ordered_json state;
    state["scene"] = world.GetSceneName();
    state["stage"] = StageState(world);
    state["colorizer"] = ColorizerState(world);
    nlohmann::ordered_json palette = nlohmann::ordered_json::array();
    nlohmann::ordered_json confusable = nlohmann::ordered_json::array();
    if (const ColorPaletteManager* manager = world.FindObjectOfType<ColorPaletteManager>(true)) {
        for (const Color& c : manager->uniqueColors) palette.push_back(Color::ToHexRGBA(c));
        for (const ColorVision::Pair& pair : ColorVision::ConfusablePairs(manager->uniqueColors))
            confusable.push_back(
                {{"colors",
                  {Color::ToHexRGBA(manager->uniqueColors[static_cast<std::size_t>(pair.a)]),
                   Color::ToHexRGBA(manager->uniqueColors[static_cast<std::size_t>(pair.b)])}},
                 {"deficiency", ColorVision::Name(pair.deficiency)},
                 {"deltaE", pair.deltaE}});
    }
    state["palette"] = std::move(palette);
    // Pairs of the palette that a color-vision deficiency would confuse (marked on the row).
    state["confusableColors"] = std::move(confusable);
    state["colorSymbols"] = ColorSymbols::IsOn();
    // How the stage is shown: "normal", or as a deficiency sees it.
    const VisionPreview* preview = world.FindObjectOfType<VisionPreview>(true);
    state["visionPreview"] = preview ? preview->ModeName() : std::string("normal");
    const PlayerSetupManager* setup = world.FindObjectOfType<PlayerSetupManager>();
    state["playersAreSetUp"] = setup && setup->playersAreSetUp;
    nlohmann::ordered_json mismatches = nlohmann::ordered_json::array();
    const BlockContainerEdit* grid = world.FindObjectOfType<BlockContainerEdit>();
    const DeckContainerEdit* deck = world.FindObjectOfType<DeckContainerEdit>();
    if (grid && deck)
        for (const ColorMismatch& m : FindColorMismatches(*grid->GetNode(), *deck->GetNode()))
            mismatches.push_back({{"color", Color::ToHexRGBA(m.color)},
                                  {"blockCount", m.blockCount},
                                  {"bulletCount", m.bulletCount}});
    state["mismatches"] = std::move(mismatches);
    state["panels"] = VisibleEditorPanels(world);
    state["painter"] = PainterState();
    state["solver"] = SolverState();
    if (const LevelSharePanel* sharing = world.FindObjectOfType<LevelSharePanel>(true);
        sharing && !sharing->LastCode().empty())
        state["share"] = {{"link", sharing->LastLink()}, {"code", sharing->LastCode()}};
    else
        state["share"] = nullptr;
    const LevelEditorManager* hub = LevelEditorManager::Instance.Get();
    state["levelName"] = hub && hub->levelNameInput ? hub->levelNameInput->GetText() : std::string();
    // The author's steps to undo and redo, and whether the two buttons take taps.
    if (const EditorSession* session = world.FindObjectOfType<EditorSession>()) {
        const auto takes = [](const Engine::Handle<Engine::Button>& button) {
            return button && button->IsInteractable();
        };
        state["history"] = {{"undo", session->undoSteps.size()},
                            {"redo", session->redoSteps.size()},
                            {"undoButton", takes(session->undoButton)},
                            {"redoButton", takes(session->redoButton)}};
    } else {
        state["history"] = nullptr;
    }
    const EditorMessagePopup* popup = world.FindObjectOfType<EditorMessagePopup>();
    if (popup && popup->IsShowing() && popup->messageText)
        state["message"] = popup->messageText->text;
    else
        state["message"] = nullptr;
    state["tools"] = ToolsState(world);
    return state;
}

namespace {

// The window pixel of a stage cell's top, for a press through the real pointer path; false with
// the reason when the cell cannot be pressed.
bool StageCellPoint(Engine::World& world, const std::string& rowText, const std::string& colText,
                    Engine::Vector2& at, std::string& error) {
    const StagePainter* painter = world.FindObjectOfType<StagePainter>();
    const BlockContainerEdit* grid = world.FindObjectOfType<BlockContainerEdit>();
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!painter || !grid || !camera) {
        error = "the editor's stage is not there to press";
        return false;
    }
    long row = 0, col = 0;
    const int rows = Rounded(grid->rowsSlider), cols = Rounded(grid->colsSlider);
    if (!ParseIndex(rowText, row) || !ParseIndex(colText, col) || row < 0 || col < 0 || row >= rows ||
        col >= cols) {
        error = "stage cell " + rowText + " " + colText + " out of range (the grid has " +
                std::to_string(rows) + " rows and " + std::to_string(cols) + " columns)";
        return false;
    }
    const Engine::Vector3 p =
        camera->WorldToScreenPoint(painter->CellTop(static_cast<int>(row), static_cast<int>(col)));
    if (!(p.z > 0.0f) || p.x < 0.0f || p.y < 0.0f || p.x > static_cast<float>(world.ScreenWidth()) ||
        p.y > static_cast<float>(world.ScreenHeight())) {
        error = "stage cell " + rowText + " " + colText + " is off-screen";
        return false;
    }
    at = {p.x, p.y};
    if (world.GetModule<Engine::UiModule>().IsPointerOverUi(at)) {
        error = "stage cell " + rowText + " " + colText + " lies under the UI";
        return false;
    }
    return true;
}

}  // namespace

void RegisterEditorCommands(ScriptRunner& runner, Engine::World& world) {
    // Headless frames outrun the solver's real seconds: the script waits for its answer instead.
    runner.Register(
        "wait-solver", 0, 0,
        [](const ScriptLine&, std::string&) {
            SolverService::WaitUntilEnded(60.0);
            return true;
        },
        true);
    runner.Register(
        "tap-stage-block", 2, 2,
        [&world](const ScriptLine& l, std::string& error) {
            Engine::Vector2 at;
            if (!StageCellPoint(world, l.args[0], l.args[1], at, error)) return false;
            world.QueuePointerMove(at);
            world.QueuePointerDown(at);
            world.QueuePointerUp(at);
            return true;
        },
        true);

    runner.Register(
        "wheel", 3, 3,
        [&world](const ScriptLine& l, std::string& error) {
            char* end = nullptr;
            float values[3];
            for (int i = 0; i < 3; ++i) {
                const std::string& word = l.args[static_cast<std::size_t>(i)];
                values[i] = std::strtof(word.c_str(), &end);
                if (word.empty() || *end != '\0' || !std::isfinite(values[i])) {
                    error = "wheel needs X Y STEPS as numbers, not '" + word + "'";
                    return false;
                }
            }
            world.QueueViewGesture({Engine::ViewGesture::Kind::Wheel, {values[0], values[1]}, values[2], {}});
            // As a real wheel: the pointer there, and a list under it scrolls.
            world.QueuePointerMove({values[0], values[1]});
            world.QueueWheel(values[2]);
            return true;
        },
        true);

    runner.Register(
        "drag-stage", 4, 4,
        [&world](const ScriptLine& l, std::string& error) {
            Engine::Vector2 from, to;
            if (!StageCellPoint(world, l.args[0], l.args[1], from, error) ||
                !StageCellPoint(world, l.args[2], l.args[3], to, error))
                return false;
            // A finger's way: the press, small moves all along, the release.
            constexpr int MOVES = 24;
            world.QueuePointerMove(from);
            world.QueuePointerDown(from);
            for (int i = 1; i <= MOVES; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(MOVES);
                world.QueuePointerMove(from + (to - from) * t);
            }
            world.QueuePointerUp(to);
            return true;
        },
        true);

    runner.Register(
        "tap-stage-pig", 1, 1,
        [&world](const ScriptLine& l, std::string& error) {
            const DeckContainerEdit* deck = world.FindObjectOfType<DeckContainerEdit>();
            if (!deck) {
                error = "tap-stage-pig needs the editor's deck on the stage";
                return false;
            }
            std::vector<const Engine::Node*> pigs;
            for (const Engine::Node* child : deck->GetNode()->GetChildren())
                if (Alive(child) && child->IsActiveInHierarchy()) pigs.push_back(child);
            long index = 0;
            if (!ParseIndex(l.args[0], index) || index < 0 || index >= static_cast<long>(pigs.size())) {
                error = "stage pig " + l.args[0] + " out of range (the deck holds " +
                        std::to_string(pigs.size()) + " pigs)";
                return false;
            }
            const Engine::Node* pig = pigs[static_cast<std::size_t>(index)];
            const Engine::Camera* camera = Engine::Camera::Main();
            if (!camera) {
                error = "no main camera to tap stage pig " + l.args[0] + " through";
                return false;
            }
            const auto* collider = pig->GetComponentInChildren<Engine::Collider>();
            const Engine::Vector3 aim = collider ? collider->GetWorldVolume().center : pig->GetPosition();
            const Engine::Vector3 p = camera->WorldToScreenPoint(aim);
            if (!(p.z > 0.0f) || p.x < 0.0f || p.y < 0.0f || p.x > static_cast<float>(world.ScreenWidth()) ||
                p.y > static_cast<float>(world.ScreenHeight())) {
                error = "stage pig " + l.args[0] + " is off-screen";
                return false;
            }
            world.QueuePointerMove({p.x, p.y});
            world.QueuePointerDown({p.x, p.y});
            world.QueuePointerUp({p.x, p.y});
            return true;
        },
        true);

    runner.Register(
        "key", 1, 1,
        [&world](const ScriptLine& l, std::string& error) {
            Engine::KeyPress press;
            if (!Engine::KeyPress::Parse(l.args[0], press)) {
                error = "key needs a key name with optional modifiers (ctrl+z, ctrl+shift+z, escape), not '" +
                        l.args[0] + "'";
                return false;
            }
            world.GetModule<Engine::UiModule>().QueueKeyPress(std::move(press));
            return true;
        },
        true);

    runner.Register(
        "drop-file", 1, -1,
        [&world](const ScriptLine& l, std::string&) {
            // The path is everything after the verb, as written (it may hold spaces).
            world.GetModule<Engine::UiModule>().QueueFileDrop(l.rest);
            return true;
        },
        true);
}

}  // namespace Quorvel
