/*
 * Turns script lines into game input and reports the running scene as JSON. Each command handler
 * checks its arguments, finds its target in the world or through GameManager::Instance, and then
 * queues input, calls a game method or writes a file; on bad input it fills an error string and
 * returns false. The snapshot side reads the same GameManager and world without changing them, and
 * hands over to the editor's own snapshot in the "Editor" scene. A solver's solution is replayed
 * as a script too, through a second runner that gets the same commands and is advanced step by
 * step by its caller.
 */
#include "GameAutomation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "Core/TapTargets.h"
#include "Game/BlockController.h"
#include "Game/SolverService.h"
#include "Game/LevelSharing.h"
#include "Game/PigController.h"
#include "ScriptRunner.h"
#include "EditorAutomation.h"
#include "Scenes/EditorScene.h"
#include "Scenes/GameScene.h"
#include "Scenes/GameUi.h"
#include "UI/LevelProgress.h"
#include "UI/LevelsScreen.h"
#include "UI/MainMenu.h"
#include "Utils/ColorSymbols.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Collider.h"
#include "engine/Compat.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/StartTrace.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/Slider.h"
#include "engine/Toggle.h"
#include "engine/UiModule.h"
#include "engine/World.h"

// The state snapshot (CaptureState), one JSON object:
//   scene          the scene's name ("Game", "Editor")
//   level          {index, name, catalogueSize}, or null without a match controller (then only
//                  scene, level, panels and buttons follow)
//   isGameOver     the match has ended (won when activeBlocks is 0)
//   traces         {available, max}
//   powerUps       {handPicker, shuffle, superShoot, extraTray, handPickerActive}
//   activeBlocks   blocks still standing
//   blocks         every standing block: {colorCode, screen: the window pixel of its top face's middle}
//   deck           per column, front pig first: {colorCode, ammo, tapRect}; tapRect is the window
//                  rectangle [x, y, w, h] where a press launches the front pig (null behind it)
//   holding        per entry of GameManager::holdingPigs: null, or {colorCode, ammo, state}
//   holdingSlots   per holding slot with its crate: {slot, pig (null, or {colorCode, ammo, state}),
//                  tapRect}
//   pigs           every pig of the scene: {colorCode, ammo, state, holdingIndex}; state is a
//                  PigState name ("Deck", "Jumping", "OnBelt", "Returning", "Holding",
//                  "JumpingToHolding")
//   panels         names of the menu's panels and popups that are showing, and "LevelsPanel"
//   buttons        every active button by node name: {interactable, color, tapRect}
//   progress       {cleared: names of the cleared levels, furthest: the furthest level reached}
//   lossReason     why the match was lost: "None", "NoFreeSlot" or "SlotCollision"
//   colorSymbols   whether a symbol per color code is drawn on blocks and pigs

namespace Quorvel {

namespace {

using Engine::Vector2;
using Engine::Vector3;

// Succeeds only when the whole text is one integer: "12" passes, while "12x", " 12", "+12" and an
// empty string fail, as does a value too large for long. A trailing-character failure has already
// stored the leading number in out, so callers must not use out after false.
bool ParseInt(const std::string& text, long& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Like ParseInt, the whole text must be consumed. The finite check is there because infinity and
// NaN can parse as numbers, and neither makes sense as a pixel position or slider value.
bool ParseNumber(const std::string& text, float& out) {
    auto [end, ec] = Engine::FromChars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// These strings are part of the snapshot format that scripts compare against, so renaming one
// changes the output. The switch has no default, which lets a compiler warn when a new PigState
// lacks a case; such a value would come out as "Unknown".
const char* StateName(PigState state) {
    switch (state) {
        case PigState::Deck: return "Deck";
        case PigState::Jumping: return "Jumping";
        case PigState::OnBelt: return "OnBelt";
        case PigState::Returning: return "Returning";
        case PigState::Holding: return "Holding";
        case PigState::JumpingToHolding: return "JumpingToHolding";
    }
    return "Unknown";
}

// A null result always comes with the error text set, so a caller can simply return false. The
// instance is looked up on each call rather than kept, since handlers outlive the match that was
// running when they were registered.
GameManager* RequireGameManager(std::string& error) {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) error = "no match in this scene";
    return gm;
}

// Where a tap on a 3D node should land: the middle of its collider (what the tap ray must meet),
// else its origin.
Vector3 AimPoint(const Engine::Node& node) {
    if (const auto* collider = node.GetComponentInChildren<Engine::Collider>()) return collider->GetWorldVolume().center;
    return node.GetPosition();
}

// Writes screen only on success; otherwise error tells whether the camera is missing or the target
// cannot be seen. The phrase in what names the target inside either message.
bool ProjectToScreen(Engine::World& world, const Engine::Node& node, const std::string& what, Vector2& screen,
                     std::string& error) {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) {
        error = "no main camera to tap " + what + " through";
        return false;
    }
    const Vector3 p = camera->WorldToScreenPoint(AimPoint(node));
    // The depth test is negated so that a NaN depth is refused along with points behind the
    // camera, whose projected x and y could still fall inside the window. The window's edges count
    // as inside: in an 800 pixel wide window x = 800 passes and 801 does not.
    if (!(p.z > 0.0f) || p.x < 0.0f || p.y < 0.0f || p.x > static_cast<float>(world.ScreenWidth()) ||
        p.y > static_cast<float>(world.ScreenHeight())) {
        error = what + " is off-screen";
        return false;
    }
    screen = {p.x, p.y};
    return true;
}

// The order matters: the pointer is moved to the spot before the press, and the release comes at
// the same point, so the gesture reads as a tap and not as a drag. Nothing is delivered here; the
// events are only queued.
void QueueTap(Engine::World& world, Vector2 at) {
    world.QueuePointerMove(at);
    world.QueuePointerDown(at);
    world.QueuePointerUp(at);
}

// Accepts null because callers pass the result of a handle's Get(), which is null for an empty
// entry. The tap goes through the normal pointer path, so the game decides what the press on the
// pig does.
bool TapPig(Engine::World& world, PigController* pig, const std::string& what, std::string& error) {
    if (!pig) {
        error = what + " has no pig";
        return false;
    }
    Vector2 at;
    if (!ProjectToScreen(world, *pig->GetNode(), what, at, error)) return false;
    QueueTap(world, at);
    return true;
}

// Callers depend on error being filled whenever null is returned, because they pass the failure on
// without adding text.
Engine::Node* RequireNode(Engine::World& world, const std::string& name, std::string& error) {
    Engine::Node* node = world.FindNode(name);
    if (!node) error = "no active node named '" + name + "'";
    return node;
}

// Fails in two distinct ways: no such node, with the message from RequireNode kept, or a node
// without the component. Only the named node itself is asked for T, so a script must name the node
// that carries the control, not a parent of it.
template <class T>
T* RequireControl(Engine::World& world, const std::string& name, const char* kind, std::string& error) {
    Engine::Node* node = RequireNode(world, name, error);
    if (!node) return nullptr;
    T* control = node->GetComponent<T>();
    if (!control) error = "node '" + name + "' has no " + kind;
    return control;
}

// Runs a GameManager method directly, bypassing the buttons and pointer input. It reads args[0]
// unchecked, relying on the minimum of one argument given where "call" is registered.
bool CallMethod(const ScriptLine& line, std::string& error) {
    GameManager* gm = RequireGameManager(error);
    if (!gm) return false;
    const std::string& method = line.args[0];
    const bool takesIndex = method == "LoadLevel";
    // args includes the method name, so "call LoadLevel 3" has two entries and "call
    // ActivateShuffle" has one. This runs before the name is matched: an unknown method with an
    // extra argument is reported as taking no argument, not as unknown.
    if (line.args.size() != (takesIndex ? 2u : 1u)) {
        error = takesIndex ? "call LoadLevel needs a level index" : "call " + method + " takes no argument";
        return false;
    }
    if (method == "ToggleHandPicker") {
        gm->ToggleHandPicker();
    } else if (method == "ActivateShuffle") {
        gm->ActivateShuffle();
    } else if (method == "ActivateSuperShoot") {
        gm->ActivateSuperShoot();
    } else if (method == "ActivateExtraTray") {
        gm->ActivateExtraTray();
    } else if (method == "LoadLevel") {
        long index = 0;
        // The upper bound keeps the later cast from long to int within range. The catalogue's size
        // plays no part here, so 1000000 is passed on to LoadLevel even when there are far fewer
        // levels.
        if (!ParseInt(line.args[1], index) || index < 0 || index > 1000000) {
            error = "call LoadLevel needs a level index of 0 or more, not '" + line.args[1] + "'";
            return false;
        }
        gm->LoadLevel(static_cast<int>(index));
    } else {
        error = "unknown method '" + method +
                "' (ToggleHandPicker, ActivateShuffle, ActivateSuperShoot, ActivateExtraTray, LoadLevel N)";
        return false;
    }
    return true;
}

// The fields shared by the deck, holding and pig entries. Callers append their own keys
// afterwards, and ordered_json keeps insertion order, so colorCode and ammo come first in each of
// those entries.
nlohmann::ordered_json PigSummary(const PigController& pig) {
    return {{"colorCode", pig.colorCode}, {"ammo", pig.ammo}};
}

// Without a MainMenu the result is an empty array straight away, and an open LevelsScreen is not
// reported either. A panel counts only if its whole chain of parents is active, not just the panel
// itself.
nlohmann::ordered_json VisiblePanels(Engine::World& world) {
    nlohmann::ordered_json panels = nlohmann::ordered_json::array();
    const MainMenu* menu = world.FindObjectOfType<MainMenu>();
    if (!menu) return panels;
    // Pointers to the menu's own handles, so the handles are not copied. A new panel or popup must
    // be added here to show up in the snapshot; the order here is the order of the output.
    const Engine::Handle<Engine::Node>* nodes[] = {
        &menu->mainMenuPanel,   &menu->gameHUDPanel,  &menu->levelClearedPanel, &menu->gameOverPanel,
        &menu->handPickerPopup, &menu->shufflePopup,  &menu->superShootPopup,   &menu->trayPopup,
    };
    for (const auto* handle : nodes)
        if (const Engine::Node* node = handle->Get(); node && node->IsActiveInHierarchy())
            panels.push_back(node->GetName());
    if (const LevelsScreen* levels = world.FindObjectOfType<LevelsScreen>(); levels && levels->IsOpen())
        panels.push_back(levels->panel->GetName());
    return panels;
}

// Four plain numbers in braces become a JSON array, not an object, which gives the [x, y, w, h]
// form.
nlohmann::ordered_json RectJson(const Engine::Rect& r) { return {r.x, r.y, r.width, r.height}; }

// Every button on screen by node name: whether it takes taps, the color of its face, and the
// window rectangle it takes presses over.
nlohmann::ordered_json VisibleButtons(Engine::World& world) {
    // Starts as an explicit object so that a scene without buttons yields {} and not null.
    nlohmann::ordered_json buttons = nlohmann::ordered_json::object();
    for (const Engine::Button* button : world.FindObjectsOfType<Engine::Button>()) {
        const Engine::Image* face = button->GetComponent<Engine::Image>();
        // A button with no Image on its own node has no face color to report and gets an empty
        // string; the key itself is present either way.
        nlohmann::ordered_json entry = {
            {"interactable", button->IsInteractable()},
            {"color", face ? Engine::Color::ToHexRGBA(face->color) : std::string()},
        };
        std::array<Vector2, 4> corners;
        // The corners are reduced to an upright bounding box, which works for any corner order and
        // for rotated buttons. Corners (10,20), (50,20), (50,40), (10,40) give lo = (10,20) and hi
        // = (50,40). For a rotated button the box also covers some area outside its face.
        if (Engine::RectTransform::ScreenCornersOf(*button->GetNode(), corners)) {
            Vector2 lo = corners[0], hi = corners[0];
            for (const Vector2& c : corners) {
                lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
                hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
            }
            entry["tapRect"] = RectJson(Engine::Rect::MinMax(lo, hi));
        } else {
            entry["tapRect"] = nullptr;
        }
        // Keyed by node name, so when two buttons share a name the one visited later replaces the
        // earlier entry.
        buttons[button->GetNode()->GetName()] = std::move(entry);
    }
    return buttons;
}

}  // namespace

// Ties the scene names to their builders; CaptureState compares against "Editor" and open-code
// loads "Game", so the names must stay in step. In the game scene the UI is built second because
// it takes the GameManager that BuildGameScene returns.
void RegisterScenes(Engine::World& world) {
    world.RegisterScene("Game", [](Engine::World& w) {
        GameManager* gm = BuildGameScene(w);
        Engine::StartTrace::Mark("game scene built");
        BuildGameUi(w, gm);
    });
    world.RegisterScene("Editor", [](Engine::World& w) { BuildEditorScene(w); });
}

// The handlers capture world by reference, so the world must outlive the runner. The two numbers
// in each registration bound the argument count, which is why handlers index args without
// checking; -1 leaves "type" open-ended. The last flag is false for "state" and "screenshot",
// which send nothing to the game, and true for the other commands registered here.
void RegisterGameCommands(ScriptRunner& runner, Engine::World& world) {
    runner.Register("tap", 2, 2, [&world](const ScriptLine& l, std::string& error) {
        float x = 0, y = 0;
        if (!ParseNumber(l.args[0], x) || !ParseNumber(l.args[1], y)) {
            error = "tap needs two pixel coordinates, not '" + l.args[0] + " " + l.args[1] + "'";
            return false;
        }
        // The coordinates are passed on as written. Unlike taps aimed at a node or pig, they are
        // not compared with the window's size.
        QueueTap(world, {x, y});
        return true;
    }, true);

    runner.Register("tap-node", 1, 1, [&world](const ScriptLine& l, std::string& error) {
        Engine::Node* node = RequireNode(world, l.args[0], error);
        if (!node) return false;
        Vector2 at;
        // A node under a canvas is placed by the UI module, while one in the 3D scene must be
        // projected through the main camera. Only the second path applies the off-screen test in
        // ProjectToScreen.
        if (Engine::Canvas::FindRootCanvas(*node)) {
            if (!world.GetModule<Engine::UiModule>().TryGetScreenCenter(*node, at)) {
                error = "UI node '" + l.args[0] + "' cannot be placed on screen";
                return false;
            }
        } else if (!ProjectToScreen(world, *node, "node '" + l.args[0] + "'", at, error)) {
            return false;
        }
        QueueTap(world, at);
        return true;
    }, true);

    runner.Register("tap-pig", 2, 2, [&world](const ScriptLine& l, std::string& error) {
        GameManager* gm = RequireGameManager(error);
        if (!gm) return false;
        long col = 0, row = 0;
        if (!ParseInt(l.args[0], col) || !ParseInt(l.args[1], row)) {
            error = "tap-pig needs a column and a row index";
            return false;
        }
        const std::string what = "deck pig " + l.args[0] + " " + l.args[1];
        // Both indexes are checked as signed values before the cast to size_t, since a negative
        // number would otherwise turn into a huge index. With 3 columns, 0 to 2 pass, and -1 and 3
        // are refused with the column count in the message.
        if (col < 0 || col >= static_cast<long>(gm->deckColumns.size())) {
            error = what + ": column out of range (the deck has " + std::to_string(gm->deckColumns.size()) +
                    " columns)";
            return false;
        }
        const auto& column = gm->deckColumns[static_cast<std::size_t>(col)];
        if (row < 0 || row >= static_cast<long>(column.size())) {
            error = what + ": row out of range (column " + l.args[0] + " holds " + std::to_string(column.size()) +
                    " pigs)";
            return false;
        }
        // The row is a position in the column's list, with 0 at the front. Rows behind the front
        // can be aimed at too, and an entry whose handle is empty ends in the "has no pig" error.
        return TapPig(world, column[static_cast<std::size_t>(row)].Get(), what, error);
    }, true);

    runner.Register("tap-holding", 1, 1, [&world](const ScriptLine& l, std::string& error) {
        GameManager* gm = RequireGameManager(error);
        if (!gm) return false;
        long slot = 0;
        // ParseInt stands first so that slot is compared only after a successful parse. Text that
        // is not a number gets the same out-of-range message as a slot that does not exist.
        if (!ParseInt(l.args[0], slot) || slot < 0 || slot >= static_cast<long>(gm->holdingPigs.size())) {
            error = "holding slot " + l.args[0] + " out of range (there are " +
                    std::to_string(gm->holdingPigs.size()) + " slots)";
            return false;
        }
        return TapPig(world, gm->holdingPigs[static_cast<std::size_t>(slot)].Get(), "holding slot " + l.args[0],
                      error);
    }, true);

    runner.Register("click", 1, 1, [&world](const ScriptLine& l, std::string& error) {
        auto* button = RequireControl<Engine::Button>(world, l.args[0], "button", error);
        if (!button) return false;
        // Queues the click on the button itself instead of a pointer press, so it needs no screen
        // position. Use tap-node where the press should travel through the pointer path.
        world.GetModule<Engine::UiModule>().QueueClick(button);
        return true;
    }, true);

    runner.Register("slider", 2, 2, [&world](const ScriptLine& l, std::string& error) {
        float value = 0;
        // The number is checked before the slider is looked up, so with both wrong the script
        // hears about the number. The value is not limited to the slider's range here.
        if (!ParseNumber(l.args[1], value)) {
            error = "slider needs a number, not '" + l.args[1] + "'";
            return false;
        }
        auto* slider = RequireControl<Engine::Slider>(world, l.args[0], "slider", error);
        if (!slider) return false;
        world.GetModule<Engine::UiModule>().QueueSliderValue(slider, value);
        return true;
    }, true);

    runner.Register("toggle", 2, 2, [&world](const ScriptLine& l, std::string& error) {
        // Only the exact lower-case words are accepted. Without this check any other word would
        // compare unequal to "on" below and be taken as off.
        if (l.args[1] != "on" && l.args[1] != "off") {
            error = "toggle needs on or off, not '" + l.args[1] + "'";
            return false;
        }
        auto* toggle = RequireControl<Engine::Toggle>(world, l.args[0], "toggle", error);
        if (!toggle) return false;
        world.GetModule<Engine::UiModule>().QueueToggle(toggle, l.args[1] == "on");
        return true;
    }, true);

    runner.Register("type", 1, -1, [&world](const ScriptLine& l, std::string& error) {
        auto* field = RequireControl<Engine::InputField>(world, l.args[0], "input field", error);
        if (!field) return false;
        // The text is everything after the name and one space, as written.
        const std::size_t at = l.rest.find(l.args[0]) + l.args[0].size();
        // at is the index just past the name. For "NameField Bob" it is 9 and the text is "Bob";
        // with two spaces the second is kept, giving " Bob". For "NameField" alone at equals the
        // length, so the field gets an empty text. The comparison also keeps at + 1 within what
        // substr accepts.
        std::string text = at < l.rest.size() ? l.rest.substr(at + 1) : std::string();
        world.GetModule<Engine::UiModule>().QueueText(field, std::move(text));
        return true;
    }, true);

    runner.Register("state", 1, 1, [&world](const ScriptLine& l, std::string& error) {
        if (!WriteState(world, l.args[0])) {
            error = "cannot write the state file " + l.args[0];
            return false;
        }
        return true;
    }, false);

    // The windowed run registers its own screenshot command over this one.
    runner.Register("screenshot", 1, 1, [](const ScriptLine&, std::string& error) {
        error = "screenshot needs a window";
        return false;
    }, false);

    runner.Register("call", 1, 2, [](const ScriptLine& l, std::string& error) { return CallMethod(l, error); }, true);

    runner.Register("back", 0, 0, [&world](const ScriptLine&, std::string&) {
        world.QueueBackPress();
        return true;
    }, true);

    // A shared level's code or link: added to the user's levels, then started as --open does.
    runner.Register("open-code", 1, 1, [&world](const ScriptLine& l, std::string& error) {
        std::string name;
        std::string why;
        // On success this fills name, which the start request below needs; on failure why carries
        // the reason and no scene is loaded.
        if (!LevelSharing::AddToUserLevels(l.args[0], name, why)) {
            error = "cannot open the shared level: " + why;
            return false;
        }
        Engine::Log::Info("Opened the shared level '" + name + "'");
        // The request has to be made before the scene is loaded, so that it is already waiting
        // when the game scene is built.
        LevelSharing::RequestStart(name);
        return world.LoadScene("Game");
    }, true);

    // The editor's commands go into the same runner, whichever scene is current, so one script can
    // work in both scenes.
    RegisterEditorCommands(runner, world);
}

// The caller owns replay and passes the same pointer on each call; null means no replay is
// running. The result is true only while the replay still needs a frame. Finishing, failing and
// having nothing to replay all return false, with the pointer null again.
bool AdvanceSolutionReplay(Engine::World& world, std::unique_ptr<ScriptRunner>& replay) {
    if (!replay) {
        std::string text;
        if (!SolverService::TakeReplay(text)) return false;
        replay = std::make_unique<ScriptRunner>(world);
        // A fixed step of a sixtieth of a second keeps the replay's timing independent of how fast
        // frames are really drawn.
        replay->SetFrameStep(1.0 / 60.0);
        // The solution text is an ordinary script, so its runner needs the command set before it
        // can run. These handlers keep a reference to world, which must therefore outlive the
        // replay.
        RegisterGameCommands(*replay, world);
        std::string error;
        if (!replay->LoadText(text, error)) {
            // Dropping the runner here matters: if it stayed, the next call would skip the loading
            // branch and advance a runner whose script was never accepted.
            Engine::Log::Error("Play-test: the solution cannot be replayed: " + error);
            replay.reset();
            return false;
        }
    }
    // Also reached in the call that loaded the script, so a replay starts without waiting for
    // another call.
    const ScriptRunner::Status status = replay->Advance();
    if (status == ScriptRunner::Status::NeedsFrame) return true;
    if (status == ScriptRunner::Status::Failed)
        Engine::Log::Error("Play-test: the solution stopped: " + replay->Error());
    // Reached after both success and failure. With the pointer null, the next call asks
    // SolverService for a new replay.
    replay.reset();
    return false;
}

// Builds the snapshot from live objects at the moment of the call and queues nothing. Keys appear
// in the order they are assigned, so moving a block of code here also moves its place in the
// output.
nlohmann::ordered_json CaptureState(Engine::World& world) {
    if (world.GetSceneName() == "Editor") return CaptureEditorState(world);
    nlohmann::ordered_json state;
    state["scene"] = world.GetSceneName();
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) {
        state["level"] = nullptr;
        state["panels"] = VisiblePanels(world);
        state["buttons"] = VisibleButtons(world);
        state["colorSymbols"] = ColorSymbols::IsOn();
        return state;
    }
    const int count = static_cast<int>(gm->levels.size());
    // Guards the lookup of the level's name. With 30 levels, index 29 has a name, while -1 and 30
    // are still reported as the index but with an empty name.
    const bool hasLevel = gm->currentLevelIndex >= 0 && gm->currentLevelIndex < count;
    state["level"] = {
        {"index", gm->currentLevelIndex},
        {"name", hasLevel ? gm->levels[static_cast<std::size_t>(gm->currentLevelIndex)].levelName : std::string()},
        {"catalogueSize", count},
    };
    state["isGameOver"] = gm->isGameOver;
    state["traces"] = {{"available", gm->availableTraces}, {"max", gm->maxTraces}};
    state["powerUps"] = {
        {"handPicker", gm->handPickerCount}, {"shuffle", gm->shuffleCount}, {"superShoot", gm->superShootCount},
        {"extraTray", gm->trayCount},        {"handPickerActive", gm->isHandPickerActive},
    };
    // Counts live handles instead of taking the list's size, because entries whose block is gone
    // can remain in the list.
    int blocks = 0;
    for (const auto& block : gm->activeBlocks) blocks += block ? 1 : 0;
    state["activeBlocks"] = blocks;
    // Where each standing block's top face shows, for checks of what the screen draws on it.
    nlohmann::ordered_json blockPoints = nlohmann::ordered_json::array();
    // With no main camera "blocks" stays an empty array although activeBlocks still holds the
    // count, so the two may differ.
    if (const Engine::Camera* camera = Engine::Camera::Main())
        for (const auto& block : gm->activeBlocks) {
            if (!block) continue;
            const Engine::Node* node = block->GetNode();
            // The offset is in the block's local space, so the point follows the block's rotation
            // and scale. The projected pixel is not checked against the window or the depth, and a
            // block out of view is still listed.
            const Vector3 top = node->TransformPoint({0.0f, 0.28f, 0.0f});
            const Vector3 p = camera->WorldToScreenPoint(top);
            blockPoints.push_back({{"colorCode", block->colorCode}, {"screen", {p.x, p.y}}});
        }
    state["blocks"] = std::move(blockPoints);

    // Computed once and used for both the deck and the holding slots below. Without a camera it
    // keeps its default value, which is why the code below checks its sizes before indexing.
    TapTargets::Layout targets;
    if (const Engine::Camera* camera = Engine::Camera::Main()) targets = TapTargets::Compute(*gm, *camera);
    nlohmann::ordered_json deck = nlohmann::ordered_json::array();
    for (std::size_t c = 0; c < gm->deckColumns.size(); ++c) {
        nlohmann::ordered_json pigs = nlohmann::ordered_json::array();
        for (const auto& pig : gm->deckColumns[c]) {
            if (!pig) continue;
            nlohmann::ordered_json entry = PigSummary(*pig);
            // The front pig is recognised by identity with the column's first entry, not by being
            // first in the output. If that first entry is empty, the pigs behind it are listed but
            // none of them gets a tapRect.
            const bool front = pig.Get() == gm->deckColumns[c].front().Get();
            entry["tapRect"] = front && c < targets.columns.size() ? RectJson(targets.columns[c]) : nullptr;
            pigs.push_back(std::move(entry));
        }
        deck.push_back(std::move(pigs));
    }
    state["deck"] = std::move(deck);

    nlohmann::ordered_json holding = nlohmann::ordered_json::array();
    for (const auto& pig : gm->holdingPigs) {
        // Empty slots are written as null, not skipped, so a position in this array is the same
        // number that tap-holding takes.
        if (!pig) {
            holding.push_back(nullptr);
            continue;
        }
        nlohmann::ordered_json entry = PigSummary(*pig);
        entry["state"] = StateName(pig->state);
        holding.push_back(std::move(entry));
    }
    state["holding"] = std::move(holding);

    nlohmann::ordered_json slots = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < targets.slots.size(); ++i) {
        // The slot layout and holdingPigs are separate lists, so their lengths are not assumed to
        // match; a slot beyond the end of holdingPigs is reported with a null pig.
        const PigController* pig = i < gm->holdingPigs.size() ? gm->holdingPigs[i].Get() : nullptr;
        nlohmann::ordered_json resident = nullptr;
        if (pig) {
            resident = PigSummary(*pig);
            resident["state"] = StateName(pig->state);
        }
        slots.push_back({{"slot", static_cast<int>(i)},
                         {"pig", std::move(resident)},
                         {"tapRect", RectJson(targets.slots[i])}});
    }
    state["holdingSlots"] = std::move(slots);

    nlohmann::ordered_json pigs = nlohmann::ordered_json::array();
    for (const PigController* pig : world.FindObjectsOfType<PigController>(true)) {
        // A pig marked for destruction can still be found in the world until it is really removed,
        // and listing it would show a pig that is already on its way out.
        if (pig->GetNode()->IsDestroyPending()) continue;
        nlohmann::ordered_json entry = PigSummary(*pig);
        entry["state"] = StateName(pig->state);
        entry["holdingIndex"] = pig->holdingIndex;
        pigs.push_back(std::move(entry));
    }
    state["pigs"] = std::move(pigs);
    state["panels"] = VisiblePanels(world);
    state["buttons"] = VisibleButtons(world);
    nlohmann::ordered_json cleared = nlohmann::ordered_json::array();
    for (const LevelData& level : gm->levels)
        if (LevelProgress::IsCleared(level.levelName)) cleared.push_back(level.levelName);
    const int furthest = LevelProgress::FurthestIndex(gm->levels);
    state["progress"] = {
        {"cleared", std::move(cleared)},
        {"furthest", gm->levels.empty() ? std::string() : gm->levels[static_cast<std::size_t>(furthest)].levelName},
    };
    state["solver"] = SolverState();
    state["lossReason"] = gm->lossReason == LossReason::NoFreeSlot      ? "NoFreeSlot"
                          : gm->lossReason == LossReason::SlotCollision ? "SlotCollision"
                                                                        : "None";
    state["colorSymbols"] = ColorSymbols::IsOn();
    return state;
}

// The false passed to dump leaves non-ASCII characters as UTF-8 instead of escaping them, and the
// replace handler avoids the exception that dump throws by default on invalid bytes. The result is
// the file write's success, which the "state" command turns into its error.
bool WriteState(Engine::World& world, const std::string& path) {
    // Names come from files and fields and may be any bytes; the snapshot is UTF-8 text, with a
    // replacement character for every byte that is not.
    return Engine::WriteFileAtomic(
        path, CaptureState(world).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
}

}  // namespace Quorvel
