/*
 * Runs a match from catalogue to outcome. Start reads the level files, picks the one whose name
 * was remembered and hands it to LoadLevel, which clears the scene, copies the level's numbers
 * into the manager and builds blocks, deck pigs and holding slots. During play, other code asks
 * this one for points along the belt, sends and returns trays through a coroutine, spends
 * power-ups and reports losses. These calls share the trace counts, the deck columns, the holding
 * list and isGameOver, which LoadLevel resets and which lets the first outcome stand.
 */
#include "Core/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "Core/CameraController.h"
#include "Core/NaturalCompare.h"
#include "Core/SoundManager.h"
#include "Game/BlockController.h"
#include "Game/BulletController.h"
#include "Game/PigController.h"
#include "Game/SuperPigController.h"
#include "UI/MainMenu.h"
#include "engine/Log.h"
#include "engine/Mathf.h"
#include "engine/Prefs.h"
#include "engine/Quaternion.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/TextLabel.h"
#include "engine/World.h"

namespace Quorvel {

Engine::Handle<GameManager> GameManager::Instance;

namespace {

// The preference holds a level's name rather than its index, so adding or removing files does not
// make the saved choice point at another level.
constexpr const char* CURRENT_LEVEL_KEY = "CurrentLevelName";
// Level files end in this; what else lies in the folder (an interrupted save's .tmp, an editor's
// backup) is not a level.
constexpr const char* LEVEL_FILE_EXTENSION = ".json";
// Matched anywhere in a node's name, so "HoldingCube (3)" counts too, while the parent name below
// must match exactly.
constexpr const char* HOLDING_CUBE_NAME = "HoldingCube";
constexpr const char* HOLDING_VISUAL_PARENT_NAME = "HoldingContainers_Visual";
// The belt's corner pieces count as quarter circles with this value of pi.
constexpr float BELT_PI = 3.1415927f;
// A level file may ask for any slot count; the holding list holds one handle per slot, and a
// count in the millions would only exhaust memory.
constexpr int MAX_HOLDING_SLOTS = 10000;

// Rounds to the given number of decimals, so 0.1234 with 3 gives "0.123". A result longer than the
// buffer is cut at 63 characters, not written past it.
std::string FormatFixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// Stays at the largest int, because a signed overflow is undefined and level files supply the
// trace count.
int SaturatingIncrement(int value) { return value < std::numeric_limits<int>::max() ? value + 1 : value; }

// Puts a container back on the centre line that the layouts in LoadLevel assume; its y and z are
// kept.
void ResetLocalX(const Engine::Handle<Engine::Node>& container) {
    if (!container) return;
    Engine::Vector3 position = container->GetLocalPosition();
    position.x = 0.0f;
    container->SetLocalPosition(position);
}

// Destroys what hangs under the container but keeps the container itself, which the next level
// fills again.
void DestroyChildren(Engine::World& world, const Engine::Handle<Engine::Node>& container) {
    if (!container) return;
    for (Engine::Node* child : container->GetChildren()) world.Destroy(child);
}

// Takes a pointer to member, so the clip is looked up once a SoundManager is known to exist.
// Callers need no check of their own, and without one the call is silent.
void PlayClip(std::shared_ptr<Engine::AudioClip> SoundManager::*clip) {
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlaySFX(sound->*clip, 1.0f);
}

// Color codes count from 1: code 1 is palette[0], and with four entries code 5 gives no color, as
// do 0 and negative codes. The test for 1 must come before the cast, which would turn a negative
// code into a huge index.
std::optional<Engine::Color> PaletteColor(const LevelData& level, int code) {
    if (code >= 1 && static_cast<std::size_t>(code) <= level.palette.size()) return level.palette[code - 1];
    return std::nullopt;
}

}  // namespace

// ---- catalogue and start-up -------------------------------------------------------------------

void GameManager::Awake() {
    Instance = this;
    availableTraces = maxTraces;
}

void GameManager::Start() {
    Engine::Log::Info("[GameManager] Start called.");
    LoadLevelsFromResources();
    if (levels.empty()) {
        Engine::Log::Warning("[GameManager] No levels found to load!");
        return;
    }

    const std::string savedName = Engine::Prefs::GetString(CURRENT_LEVEL_KEY, "");
    int index = 0;
    // A saved name that no loaded level bears, such as one whose file was removed, leaves the
    // index at 0, so the first level starts.
    if (!savedName.empty()) {
        for (std::size_t i = 0; i < levels.size(); ++i) {
            if (levels[i].levelName == savedName) {
                index = static_cast<int>(i);
                break;
            }
        }
    }
    Engine::Log::Info("[GameManager] Found " + std::to_string(levels.size()) + " levels. Loading level: " +
                      std::to_string(index) + " (" + levels[index].levelName + ")");

    if (MainMenu* menu = uiController.Get()) {
        // The menu panel is hidden only when there is a HUD panel to take its place.
        if (menu->gameHUDPanel) {
            menu->gameHUDPanel->SetActive(true);
            if (menu->mainMenuPanel) menu->mainMenuPanel->SetActive(false);
        }
    }
    LoadLevel(index);
}

// Rebuilds the catalogue from nothing. Shipped and user-added levels are gathered in separate
// lists and then joined with the user's at the end, so that userLevelCount marks the border
// SortAndLogLevels needs.
void GameManager::LoadLevelsFromResources() {
    Engine::Log::Info("[GameManager] Loading JSON levels from Resources...");
    levels.clear();
    userLevelCount = 0;
    std::vector<LevelData> userLevels;

    const std::string folder(LEVELS_RESOURCES_PATH);
    std::vector<Engine::UnreadableFile> unreadable;
    const std::vector<Engine::TextAsset> texts =
        Engine::Resources::LoadAllText(folder, LEVEL_FILE_EXTENSION, unreadable);
    Engine::Log::Info("[GameManager] Found " + std::to_string(texts.size() + unreadable.size()) +
                      " level files in Resources/" + folder + ".");

    for (const Engine::UnreadableFile& file : unreadable) {
        Engine::Log::Error("[GameManager] Failed to load level " + file.name + ": cannot read " + file.path +
                           ": " + file.reason);
    }

    // Files in different subfolders may give one name; the first in path order is the level.
    std::map<std::string, std::string> pathOfName;
    for (const Engine::TextAsset& asset : texts) {
        // The try block stands inside the loop, so a file that throws costs that one level and the
        // remaining files are still read.
        try {
            std::unique_ptr<LevelData> level = LevelData::CreateFromJson(asset.text);
            if (level) {
                // The name is claimed after the text has parsed, so a broken file does not keep a
                // later good one with the same name out. emplace leaves an existing entry as it
                // is, which is why taken->second is still the first path in the warning.
                const auto [taken, added] = pathOfName.emplace(asset.name, asset.path);
                if (!added) {
                    Engine::Log::Warning("[GameManager] Two level files give the level name " + asset.name +
                                         ": " + taken->second + " and " + asset.path +
                                         "; only the first is loaded.");
                    continue;
                }
                // The asset's name replaces whatever name the parsed level carries; the saved
                // preference and the duplicate check both rely on it. The level is moved away on
                // the next statement, so the log uses asset.name.
                level->levelName = asset.name;
                (asset.userAdded ? userLevels : levels).push_back(std::move(*level));
                Engine::Log::Info("[GameManager] Loaded level: " + asset.name + " from Resources");
            } else {
                Engine::Log::Error("[GameManager] Failed to parse JSON from " + asset.name);
            }
        } catch (const std::exception& e) {
            Engine::Log::Error("[GameManager] Failed to load level " + asset.name + ": " + e.what());
        }
    }

    userLevelCount = static_cast<int>(userLevels.size());
    for (LevelData& level : userLevels) levels.push_back(std::move(level));
    if (levels.empty()) Engine::Log::Warning("[GameManager] No levels found in Resources/Levels folder!");
    SortAndLogLevels();
}

void GameManager::LoadAllJsonLevels() { LoadLevelsFromResources(); }

// Sorts the shipped levels and the user's levels each on their own, so that a user's level does
// not land between shipped ones and shift their indices.
void GameManager::SortAndLogLevels() {
    // The natural order is no strict weak order (a01 ties with a1b and with a1c, which differ),
    // and std::sort may run past the range with such a comparator; the merge sort never does.
    const auto byName = [](const LevelData& a, const LevelData& b) {
        return NaturalCompare(a.levelName, b.levelName) < 0;
    };
    // Signed arithmetic lets a user count larger than the catalogue become negative and be clamped
    // to 0. With 5 levels of which 2 are the user's, the shipped range is the first 3.
    const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(levels.size());
    const auto shippedEnd = levels.begin() + std::clamp<std::ptrdiff_t>(size - userLevelCount, 0, size);
    std::stable_sort(levels.begin(), shippedEnd, byName);
    std::stable_sort(shippedEnd, levels.end(), byName);
    Engine::Log::Info("[GameManager] Levels sorted in order:");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        Engine::Log::Info("  [" + std::to_string(i) + "] " + levels[i].levelName);
    }
}

int GameManager::NaturalCompare(std::string_view a, std::string_view b) {
    return Quorvel::NaturalCompare(a, b);
}

// ---- level setup ------------------------------------------------------------------------------

void GameManager::SetResumeLevel(int levelIndex) {
    // Remembers a level for the next Start without touching the running match. An index outside
    // the catalogue is ignored, so the earlier choice stays.
    if (levelIndex < 0 || static_cast<std::size_t>(levelIndex) >= levels.size()) return;
    Engine::Prefs::SetString(CURRENT_LEVEL_KEY, levels[static_cast<std::size_t>(levelIndex)].levelName);
}

// Starts or restarts a level. The order matters: the old scene goes first, then the state and
// counts are reset, then the new objects are built, and the win check comes last because it reads
// both activeBlocks and isGameOver.
void GameManager::LoadLevel(int levelIndex) {
    ResetLocalX(blockContainer);
    ResetLocalX(deckContainer);
    ResetLocalX(holdingContainer);

    currentLevelIndex = levelIndex;
    if (levels.empty()) {
        Engine::Log::Error("[GameManager] No levels assigned in GameManager!");
        return;
    }
    // A negative index would read before the catalogue; it is treated like one beyond its end.
    if (levelIndex < 0 || static_cast<std::size_t>(levelIndex) >= levels.size()) currentLevelIndex = 0;

    // This is a reference into the catalogue, so nothing called while the level is being set up
    // may add, remove or reorder levels.
    const LevelData& level = levels[currentLevelIndex];
    Engine::Prefs::SetString(CURRENT_LEVEL_KEY, level.levelName);
    Engine::Prefs::Save();
    Engine::Log::Info("[GameManager] Loading level: " + level.levelName +
                      " (Index: " + std::to_string(currentLevelIndex) +
                      ") - name saved to preferences as \"" + CURRENT_LEVEL_KEY + "\"");

    // The values are copied because play changes some of them: ActivateExtraTray raises maxTraces
    // for the current match, and loading again brings back the level's own number.
    maxTraces = level.maxTraces;
    slotSpacing = level.slotSpacing;
    gridSize = level.gridSize;
    beltCornerRadius = level.beltCornerRadius;
    trayStackSpacing = level.trayStackSpacing;
    deckColSpacing = level.deckColSpacing;
    deckRowSpacing = level.deckRowSpacing;
    holdingSpacing = level.holdingSpacing;

    // Must run before anything new is made, since it destroys every PigController node it finds
    // and empties the block and holding lists.
    ClearScene();

    isGameOver = false;
    lossReason = LossReason::None;
    isHandPickerActive = false;
    availableTraces = maxTraces;
    SetCameraTarget(false);

    handPickerCount = HAND_PICKER_USES;
    shuffleCount = SHUFFLE_USES;
    superShootCount = SUPER_SHOOT_USES;
    trayCount = EXTRA_TRAY_USES;

    // Zero or a negative count means 5 slots, and a count above the limit is cut to it: 0 becomes
    // 5, 7 stays 7, 20000 becomes 10000.
    int holdingCount = level.holdingCount > 0 ? level.holdingCount : 5;
    if (holdingCount > MAX_HOLDING_SLOTS) {
        Engine::Log::Warning("[GameManager] Holding count " + std::to_string(holdingCount) +
                             " is too large; using " + std::to_string(MAX_HOLDING_SLOTS) + ".");
        holdingCount = MAX_HOLDING_SLOTS;
    }
    // The list's size is the number of slots, and an empty handle stands for a free slot.
    holdingPigs.assign(static_cast<std::size_t>(holdingCount), nullptr);
    SetupHoldingVisuals(holdingCount, holdingSpacing);
    HoldingChanged();

    Engine::World* world = GetWorld();
    const int rows = level.Rows();
    const int cols = level.Cols();
    const float blockScale = level.blockScale > 0.0f ? level.blockScale : 1.0f;
    if (world && blockTemplate) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const int code = level.GetCell(r, c);
                if (code == 0) continue;
                Engine::Node* node = world->Instantiate(*blockTemplate, blockContainer.Get());
                if (!node) continue;
                // Centres the grid on the container. With gridSize 1 and 4 columns, x runs -1.5,
                // -0.5, 0.5, 1.5; rows do the same along z, with row 0 at the lowest z.
                node->SetLocalPosition({gridSize * 0.5f - gridSize * cols * 0.5f + gridSize * c, 0.0f,
                                        gridSize * 0.5f - gridSize * rows * 0.5f + gridSize * r});
                node->SetLocalScale({blockScale, blockScale, blockScale});
                BlockController* block = node->GetComponent<BlockController>();
                if (!block) continue;
                block->colorCode = code;
                block->Init(PaletteColor(level, code));
                // Winning depends on this list running empty, so a block that is to count must be
                // entered here.
                activeBlocks.emplace_back(block);
            }
        }
    }

    deckColumns.clear();
    const int columnCount = static_cast<int>(level.deck.size());
    for (int ci = 0; ci < columnCount; ++ci) {
        // A column is added even when it has no pigs, so that an index into deckColumns equals the
        // column number in the level and the pigs' colIndex.
        deckColumns.emplace_back();
        const std::vector<PigInfo>& pigs = level.deck[ci].pigs;
        for (int ri = 0; ri < static_cast<int>(pigs.size()); ++ri) {
            if (!world || !pigTemplate) continue;
            Engine::Node* node = world->Instantiate(*pigTemplate, deckContainer.Get());
            if (!node) continue;
            PigController* pig = node->GetComponent<PigController>();
            if (pig) {
                // Code, ammo and place are set before Init, so the pig already has its final
                // values when it is initialised.
                pig->colorCode = pigs[ri].c;
                pig->ammo = pigs[ri].a;
                pig->colIndex = ci;
                pig->rowIndex = ri;
                pig->Init(PaletteColor(level, pigs[ri].c));
            }
            // Columns are centred and rows run from 0 towards positive z: three columns with a
            // spacing of 2 stand at x = -2, 0 and 2.
            node->SetLocalPosition(
                {deckColSpacing * (static_cast<float>(ci) - static_cast<float>(columnCount - 1) * 0.5f), 0.0f,
                 deckRowSpacing * static_cast<float>(ri)});
            node->SetLocalRotation(Engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
            if (pig) deckColumns.back().emplace_back(pig);
        }
    }

    UpdateTraceUI();
    RefreshPowerupUI();
    // No block to clear, no block whose destruction would ever ask: the level is won as it starts.
    CheckWinCondition();
}

// Cuts short whatever is under way: flying trays, super pigs, bullets and pigs that have left the
// deck and the holding slots. Pigs in the Deck or Holding state stay where they are.
void GameManager::EndFlights() {
    // A stopped TrayMoveRoutine does not reach its own clean-up, so its tray would hang in the
    // air; trayFlights exists to find such trays. Stopping first also keeps a returning tray from
    // adding its trace afterwards.
    StopAllRoutines();  // the tray flights, the only routines of the match controller
    Engine::World* world = GetWorld();
    if (!world) return;
    // Deactivated first: a node marked for destruction would still update in this frame.
    auto end = [world](Engine::Node* node) {
        node->SetActive(false);
        world->Destroy(node);
    };
    for (const Engine::Handle<Engine::Node>& tray : trayFlights)
        if (tray) end(tray.Get());
    trayFlights.clear();
    for (SuperPigController* pig : world->FindObjectsOfType<SuperPigController>(true)) end(pig->GetNode());
    for (BulletController* bullet : world->FindObjectsOfType<BulletController>(true)) end(bullet->GetNode());
    for (PigController* pig : world->FindObjectsOfType<PigController>(true))
        if (pig->state != PigState::Deck && pig->state != PigState::Holding) end(pig->GetNode());
}

// Removes the old level's blocks and pigs and empties the lists that point at them. The holding
// cubes survive, to be reused by SetupHoldingVisuals; deckColumns is left to LoadLevel, which
// clears it before refilling.
void GameManager::ClearScene() {
    Engine::World* world = GetWorld();
    if (!world) return;
    DestroyChildren(*world, blockContainer);
    DestroyChildren(*world, deckContainer);

    if (holdingContainer) {
        std::vector<Engine::Node*> pigs;
        for (Engine::Node* child : holdingContainer->GetChildren()) {
            if (child->GetComponent<PigController>()) {
                pigs.push_back(child);
                continue;
            }
            // A held pig may hang directly under the container or one level down, under a slot's
            // cube. Both are gathered before any is destroyed.
            for (Engine::Node* grandchild : child->GetChildren()) {
                if (grandchild->GetComponent<PigController>()) pigs.push_back(grandchild);
            }
        }
        for (Engine::Node* pig : pigs) world->Destroy(pig);
    }

    // Catches the pigs outside the containers, such as those on their way along the belt.
    for (PigController* pig : world->FindObjectsOfType<PigController>(true)) world->Destroy(pig->GetNode());

    activeBlocks.clear();
    holdingPigs.clear();
    HoldingChanged();
}

// Finds the slot cubes already in the scene and lays out the first count of them in a centred row.
// It creates none, so holdingCubes can be shorter than holdingPigs, and an index into one must be
// checked before use in the other.
void GameManager::SetupHoldingVisuals(int count, float spacing) {
    Engine::World* world = GetWorld();
    if (!world) return;

    std::vector<Engine::Node*> cubes;
    for (Engine::Node* node : world->GetAllNodes(true)) {
        if (node->GetName().find(HOLDING_CUBE_NAME) == std::string::npos) continue;
        if (node->GetComponent<PigController>()) continue;
        // When the parent bears the name as well, the parent is moved so that the pair stays
        // together. Parent and child then lead to the same node, hence the search for duplicates
        // before adding it.
        Engine::Node* taken = node;
        Engine::Node* parent = node->GetParent();
        if (parent && parent->GetName().find(HOLDING_CUBE_NAME) != std::string::npos) taken = parent;
        Engine::Node* takenParent = taken->GetParent();
        // Accepts cubes without a parent, under the visual parent, or already under the holding
        // container. The last case is how cubes placed for an earlier level are found again.
        const bool placeable = !takenParent || takenParent->GetName() == HOLDING_VISUAL_PARENT_NAME ||
                               takenParent == holdingContainer.Get();
        if (placeable && std::find(cubes.begin(), cubes.end(), taken) == cubes.end()) cubes.push_back(taken);
    }
    // Orders the cubes from left to right by world x, so slot numbers follow the row; cubes at the
    // same x keep the order in which they were found.
    std::stable_sort(cubes.begin(), cubes.end(), [](const Engine::Node* a, const Engine::Node* b) {
        return a->GetPosition().x < b->GetPosition().x;
    });

    holdingCubes.clear();
    for (std::size_t i = 0; i < cubes.size(); ++i) {
        Engine::Node* cube = cubes[i];
        // Surplus cubes are hidden rather than destroyed, so a later level with more slots can
        // switch them on again.
        if (static_cast<int>(i) >= count) {
            cube->SetActive(false);
            continue;
        }
        cube->SetActive(true);
        if (Engine::Node* container = holdingContainer.Get()) {
            cube->SetParent(container, false);
            // With 5 slots and a spacing of 2, the cubes stand at x = -4, -2, 0, 2 and 4. The row
            // is centred for count slots even when fewer cubes exist.
            const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * spacing;
            cube->SetLocalPosition({x, -0.05f, 0.0f});
            cube->SetLocalRotation(Engine::Quaternion::Identity());
            cube->SetLocalScale({1.0f, 1.0f, 1.0f});
            // Parts of a cube go back to its origin, but a pig sitting on it is left where it is.
            for (Engine::Node* child : cube->GetChildren()) {
                if (!child->GetComponent<PigController>()) child->SetLocalPosition({0.0f, 0.0f, 0.0f});
            }
        }
        holdingCubes.emplace_back(cube);
    }
    HoldingChanged();
}

// Tells listeners to look at the holding state again. Besides changes to the slots it is raised
// when the match ends, and ClearScene raises it while the list is empty, so listeners must cope
// with no slots.
void GameManager::HoldingChanged() { onHoldingChanged.Invoke(); }

// ---- belt path --------------------------------------------------------------------------------

Engine::Vector3 GameManager::GetSmoothPathPoint(float t) const {
    // Maps t from 0 to 1 onto a closed loop. Piece i is the straight from corner i towards corner
    // i + 1 followed by the rounded turn at corner i + 1. The geometry is kept in beltPath and
    // rebuilt when the corner nodes, their transforms or the radius change. Fewer than four
    // corners give the zero vector.
    const std::size_t n = beltCorners.size();
    if (n < 4) return {};
    BeltPath& path = beltPath;
    bool known = path.known && path.nodes.size() == n && path.radius == beltCornerRadius;
    for (std::size_t i = 0; i < n; ++i) {
        // A destroyed corner leaves no loop to follow.
        const Engine::Node* corner = beltCorners[i].Get();
        if (!corner) return {};
        // The loop goes on after a mismatch, because the rebuild below dereferences every corner
        // and each must first be known to exist. The stamp reveals a corner that is the same node
        // but has moved.
        known = known && path.nodes[i] == corner && path.stamps[i] == corner->GetTransformStamp();
    }
    const float radius = beltCornerRadius;
    // A quarter circle: radius 2 gives about 3.14. The turn is drawn as a Bezier curve, so this is
    // its nominal length for sharing out t, not its exact one.
    const float cornerLength = radius * BELT_PI * 0.5f;
    if (!known) {
        path.nodes.resize(n);
        path.stamps.resize(n);
        path.corners.resize(n);
        path.straightLengths.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const Engine::Node* corner = beltCorners[i].Get();
            path.nodes[i] = corner;
            path.corners[i] = corner->GetPosition();
            path.stamps[i] = corner->GetTransformStamp();
        }
        float total = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            const Engine::Vector3 a = path.corners[i];
            const Engine::Vector3 b = path.corners[(i + 1) % n];
            // The turns take one radius off each end: corners 10 apart with radius 2 leave a
            // straight of 6. Corners closer than two radii leave 0 instead of a negative length. A
            // square of that size has a total of 4 * (6 + 3.14), about 36.57.
            path.straightLengths[i] = std::max(0.0f, (b - a).Magnitude() - 2.0f * radius);
            total += path.straightLengths[i];
            total += cornerLength;
        }
        path.total = total;
        path.radius = radius;
        // The pieces' ends, worked out once for every point asked along this loop.
        path.straightStarts.resize(n);
        path.straightEnds.resize(n);
        path.turnEnds.resize(n);
        path.coveredBefore.resize(n);
        float covered = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            const Engine::Vector3 a = path.corners[i];
            const Engine::Vector3 b = path.corners[(i + 1) % n];
            const Engine::Vector3 c = path.corners[(i + 2) % n];
            const Engine::Vector3 d = (b - a).Normalized();
            const Engine::Vector3 e = (c - b).Normalized();
            // The straight stops one radius short of each corner, and a turn ends one radius
            // beyond its corner, which is where the next straight starts. That shared point is
            // what keeps the path unbroken.
            path.straightStarts[i] = a + d * radius;
            path.straightEnds[i] = b - d * radius;
            path.turnEnds[i] = b + e * radius;
            path.coveredBefore[i] = covered;
            // Summed piece by piece in the same order as the total, so that t = 1 lands exactly
            // on the end of the last corner piece instead of falling past it by a rounding error.
            covered = covered + path.straightLengths[i] + cornerLength;
        }
        path.known = true;
    }
    const Engine::Vector3* corners = path.corners.data();
    const float* straightLengths = path.straightLengths.data();
    const float total = path.total;

    // Values outside 0 to 1 stop at the ends and do not wrap, so a caller that goes round more
    // than once must reduce t itself.
    t = Engine::Mathf::Clamp01(t);
    const float distance = t * total;
    for (std::size_t i = 0; i < n; ++i) {
        const float covered = path.coveredBefore[i];
        const float straight = straightLengths[i];
        if (distance <= covered + straight) {
            const Engine::Vector3 straightStart = path.straightStarts[i];
            // A straight piece of length 0 is only met exactly at its start.
            const float f = straight > 0.0f ? Engine::Mathf::Clamp01((distance - covered) / straight) : 0.0f;
            return straightStart + (path.straightEnds[i] - straightStart) * f;
        }
        // On the square with side 10 and radius 2, t = 0.2 gives a distance of 7.31: past the
        // straight of 6, so v = 1.31 / 3.14, about 0.42 of the first turn. With radius 0 the test
        // above has already returned for any distance that would pass here, so the division by 0
        // is not reached.
        if (distance <= covered + straight + cornerLength) {
            const float v = (distance - covered - straight) / cornerLength;
            return GetBezierPoint(v, path.straightEnds[i], corners[(i + 1) % n], path.turnEnds[i]);
        }
    }
    return corners[0];
}

Engine::Vector3 GameManager::GetBezierPoint(float t, Engine::Vector3 p0, Engine::Vector3 p1,
                                            Engine::Vector3 p2) {
    // The weights add up to 1: t = 0 gives p0, t = 1 gives p2, and t = 0.5 gives a quarter of each
    // end plus half of p1. The curve bends towards the corner p1 without passing through it.
    const float u = 1.0f - t;
    return p0 * (u * u) + p1 * (2.0f * u * t) + p2 * (t * t);
}

// ---- traces and trays -------------------------------------------------------------------------

void GameManager::UpdateTraceUI() {
    // Rebuilds the stack from nothing, so it must be called after each change to availableTraces
    // or maxTraces.
    Engine::World* world = GetWorld();
    if (world) {
        for (const Engine::Handle<Engine::Node>& tray : trayVisuals) {
            if (tray) world->Destroy(tray.Get());
        }
    }
    trayVisuals.clear();

    if (world && trayTemplate && availableTraces > 0) {
        // The cap limits the models in the stack; the counter text still shows the true number.
        const int shown = std::min(availableTraces, MAX_TRAY_VISUALS);
        for (int i = 0; i < shown; ++i) {
            Engine::Node* tray = world->Instantiate(*trayTemplate, trayStackPosition.Get());
            if (!tray) continue;
            tray->SetLocalPosition({0.0f, trayStackSpacing * static_cast<float>(i), 0.0f});
            trayVisuals.emplace_back(tray);
        }
    }

    if (traceCounterText) {
        traceCounterText->text = std::to_string(availableTraces) + "/" + std::to_string(maxTraces);
    }
}

// Spends one trace and flies a tray from the top of the stack to the equip point. The trace is
// taken at take-off, whereas a returning tray gives its trace back on landing.
void GameManager::SendTrayToEquip(float duration) {
    if (availableTraces <= 0) {
        Engine::Log::Warning("[GameManager] SendTrayToEquip called but no traces left.");
        return;
    }
    // Unscaled time keeps the guard at the same real length when the game's time scale changes.
    const float now = Engine::Time::UnscaledTime();
    const float sinceLast = now - lastTrayEquipTime;
    if (sinceLast < TRAY_EQUIP_GUARD) {
        Engine::Log::Info("[GameManager] Blocked duplicate call. Time Delta: " + FormatFixed(sinceLast, 3) +
                          "s (Limit: 0.5s)");
        return;
    }
    // Set for accepted calls only, so repeated blocked calls do not prolong the wait.
    lastTrayEquipTime = now;

    // Worked out before the count falls: with 3 traces the top tray lies at 2 spacings above the
    // base.
    const Engine::Vector3 base = trayStackPosition ? trayStackPosition->GetPosition() : Engine::Vector3{};
    const Engine::Vector3 start =
        base + Engine::Vector3{0.0f, trayStackSpacing * static_cast<float>(availableTraces - 1), 0.0f};
    --availableTraces;
    Engine::Log::Info(
        "[GameManager] \xE2\x9C\x85 Sending Tray. Frame: " + std::to_string(Engine::Time::FrameCount()) +
        " | Time: " + FormatFixed(now, 2) + " | Traces Remaining: " + std::to_string(availableTraces));
    UpdateTraceUI();
    PlayClip(&SoundManager::jumpClip);
    if (trayEquipPos) StartRoutine(TrayMoveRoutine(start, trayEquipPos->GetPosition(), duration, true));
}

void GameManager::ReturnTray(Engine::Vector3 startPos) {
    const Engine::Vector3 base = trayStackPosition ? trayStackPosition->GetPosition() : Engine::Vector3{};
    // Aims one place above the present top: with 2 traces left, trays lie at 0 and 1 spacings and
    // this one heads for 2.
    const Engine::Vector3 end =
        base + Engine::Vector3{0.0f, trayStackSpacing * static_cast<float>(availableTraces), 0.0f};
    PlayClip(&SoundManager::jumpClip);
    StartRoutine(TrayMoveRoutine(startPos, end, TRAY_RETURN_DURATION, false));
}

// The parameters are taken by value because the coroutine lives on after its caller has returned;
// references could dangle after the first co_await.
Engine::Routine GameManager::TrayMoveRoutine(Engine::Vector3 start, Engine::Vector3 end, float duration,
                                             bool isEquipping) {
    // A handle rather than a pointer, since the node may be destroyed between two frames; each use
    // tests it again.
    Engine::Handle<Engine::Node> tray;
    if (Engine::World* world = GetWorld(); world && trayTemplate) {
        tray = world->Instantiate(*trayTemplate, start, Engine::Quaternion::Identity());
        // Drops the entries of trays that have already landed, so the list does not grow with
        // every flight.
        std::erase_if(trayFlights, [](const Engine::Handle<Engine::Node>& flight) { return !flight; });
        trayFlights.push_back(tray);
    }
    float elapsed = 0.0f;
    // A duration of 0 or less skips the loop, and with it the division, so the flight ends at
    // once.
    while (elapsed < duration) {
        elapsed += Engine::Time::DeltaTime();
        const float p = elapsed / duration;
        if (tray) {
            Engine::Vector3 position = start + (end - start) * Engine::Mathf::Clamp01(p);
            // Adds an arc to the straight line: nothing at the start, 2 units at p = 0.5, and back
            // towards nothing at p = 1.
            position.y += 2.0f * std::sin(Engine::Mathf::PI * p);
            tray->SetPosition(position);
        }
        co_await Engine::NextFrame{};
    }
    if (tray) {
        if (Engine::World* world = GetWorld()) world->Destroy(tray.Get());
    }
    if (!isEquipping) {
        // The trace counts once the tray has landed and does not lift the count above maxTraces: 4
        // of 5 becomes 5, and 5 stays 5.
        availableTraces = std::min(SaturatingIncrement(availableTraces), maxTraces);
        UpdateTraceUI();
    }
}

// ---- outcome and power-ups --------------------------------------------------------------------

void GameManager::CheckWinCondition() {
    // Blocks that remain, or an outcome already given, end the check here, so a match that is lost
    // cannot turn into a win.
    if (!activeBlocks.empty() || isGameOver) return;
    if (MainMenu* menu = uiController.Get()) menu->ShowGameOver(true);
    isGameOver = true;
    HoldingChanged();
}

void GameManager::TriggerGameOver(LossReason reason) {
    if (isGameOver) return;
    // Stored before the panel opens, so that the reason is in place while ShowGameOver runs. A
    // second loss returns above and leaves the first reason.
    lossReason = reason;
    TriggerGameOver();
}

void GameManager::TriggerGameOver() {
    if (isGameOver) return;
    if (MainMenu* menu = uiController.Get()) menu->ShowGameOver(false);
    isGameOver = true;
    HoldingChanged();
}

void GameManager::ToggleHandPicker() {
    // With no uses left the picker cannot be armed, but one that is armed can still be put away.
    // Toggling costs nothing; UseHandPicker takes the use.
    if (handPickerCount <= 0 && !isHandPickerActive) return;
    isHandPickerActive = !isHandPickerActive;
    SetCameraTarget(isHandPickerActive);
    PlayClip(&SoundManager::popClip);
    RefreshPowerupUI();
}

// Disarms the picker and takes one use without checking the count, so it must follow a pick made
// while the picker was armed.
void GameManager::UseHandPicker() {
    isHandPickerActive = false;
    --handPickerCount;
    SetCameraTarget(false);
    PlayClip(&SoundManager::jumpClip);
    RefreshPowerupUI();
}

void GameManager::ActivateShuffle() {
    if (shuffleCount <= 0) return;
    // Raised before the pigs change places, so listeners still see the old columns and rows.
    onDeckShuffling.Invoke();
    --shuffleCount;
    ShuffleDeck();
    PlayClip(&SoundManager::jumpClip);
    RefreshPowerupUI();
}

// Mixes the living deck pigs and deals them out again over the same number of columns. Indices and
// lists change here; the nodes themselves are not moved.
void GameManager::ShuffleDeck() {
    std::vector<Engine::Handle<PigController>> pigs;
    for (const auto& column : deckColumns) {
        for (const Engine::Handle<PigController>& pig : column) {
            // A pig destroyed behind the deck's back is no longer part of it.
            if (pig) pigs.push_back(pig);
        }
    }
    if (pigs.empty()) return;

    const int n = static_cast<int>(pigs.size());
    for (int i = 0; i < n; ++i) {
        // A Fisher-Yates shuffle: place i takes one of the pigs not yet placed, and swapping means
        // none is lost or doubled.
        const int j = Engine::Random::Range(i, n);
        std::swap(pigs[i], pigs[j]);
    }

    for (auto& column : deckColumns) column.clear();
    const int columns = static_cast<int>(deckColumns.size());
    for (int k = 0; k < n; ++k) {
        // Deals row by row: 7 pigs over 3 columns give columns of 3, 2 and 2, and pig k = 5 goes
        // to column 2, row 1. A pig was found in some column, so columns is at least 1 and the
        // remainder is defined.
        const int column = k % columns;
        PigController* pig = pigs[k].Get();
        pig->colIndex = column;
        pig->rowIndex = k / columns;
        deckColumns[column].push_back(pigs[k]);
    }
}

void GameManager::ActivateSuperShoot() {
    if (superShootCount <= 0) return;
    --superShootCount;
    Engine::World* world = GetWorld();
    if (world && superPigTemplate) {
        const Engine::Vector3 base = blockContainer ? blockContainer->GetPosition() : Engine::Vector3{};
        world->Instantiate(*superPigTemplate, base + Engine::Vector3{0.0f, -5.0f, 6.0f},
                           Engine::Quaternion::Identity());
    }
    PlayClip(&SoundManager::jumpClip);
    RefreshPowerupUI();
}

void GameManager::ActivateExtraTray() {
    if (trayCount <= 0) return;
    --trayCount;
    // Both numbers rise together, so a counter of 2/5 becomes 3/6 and the number of trays in use
    // stays the same.
    maxTraces = SaturatingIncrement(maxTraces);
    availableTraces = SaturatingIncrement(availableTraces);
    UpdateTraceUI();
    PlayClip(&SoundManager::jumpClip);
    RefreshPowerupUI();
}

void GameManager::SetCameraTarget(bool picker) {
    // Sets the goal alone; the camera rig glides there in its own Update.
    if (CameraController* camera = CameraController::Instance.Get()) {
        camera->targetPos = picker ? camera->pickerPos : camera->defaultPos;
    }
}

void GameManager::RefreshPowerupUI() {
    if (MainMenu* menu = uiController.Get()) menu->UpdatePowerupUI();
}

}  // namespace Quorvel
