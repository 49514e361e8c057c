/*
 * Opens and closes the editor stage where pigs get colors and ammo, deals both from the blocks,
 * and lets single pigs be edited. Start ties the buttons to their handlers; the setup button goes
 * through CheckConditions to SetupPlayers or to the question about dealing again, while Update
 * passes presses on the stage through HandleClick to ShowPigPopup. SetupPlayers also fills
 * cachedAvailableColors, the choices a pig popup offers, so a deal comes before the first popup.
 * activePopup and popupPig tie the popup to its pig, which lets a new deal refresh it.
 */
#include "Game/PlayerSetupManager.h"

#include "Game/ColorMismatches.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>

#include "Core/CameraController.h"
#include "Core/CameraFocusController.h"
#include "Game/BlockController.h"
#include "Game/PigController.h"
#include "UI/BlockEditorTabManager.h"
#include "UI/EditorMessagePopup.h"
#include "UI/PigEditorPopup.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/TextLabel.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

using Engine::Color;

// The color renderer of a block or pig: the first renderer on its node, then on its descendants.
Engine::MeshRenderer* ColorRenderer(const Engine::Node& node) {
    return node.GetComponentInChildren<Engine::MeshRenderer>();
}

void ShowAmmo(PigController& pig) {
    if (Engine::TextLabel* label = pig.ammoText.Get()) label->text = std::to_string(pig.ammo);
}

// Old listeners go first, so wiring a button twice still runs its action once; this also drops
// listeners added elsewhere before. An unset button is skipped.
void Wire(const Engine::Handle<Engine::Button>& button, std::function<void()> action) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
}

// One block color of the automatic setup: its blocks, its color code and the pigs that got it.
struct ColorEntry {
    Color color;
    int blocks = 0;
    // Position in the entries list plus one: the third color met gets code 3.
    std::int32_t code = 0;
    // Not owned, in the order dealt; the ammo pass gives the remainder to the last one.
    std::vector<PigController*> pigs;
};

}  // namespace

void PlayerSetupManager::Start() {
    // The listeners hold a handle instead of a bare this, and test it on each click, because a
    // button may outlive the manager.
    const Engine::Handle<PlayerSetupManager> self(this);
    Wire(setupPlayersButton, [self] {
        if (self) self->OnSetupButtonClicked();
    });
    Wire(randomizeButton, [self] {
        if (self) self->SetupPlayers();
    });
    Wire(backButton, [self] {
        if (self) self->OnBackButtonClicked();
    });
    Wire(dealAgainButton, [self] {
        if (!self) return;
        if (self->dealAgainPopup) self->dealAgainPopup->SetActive(false);
        self->SetupPlayers();
    });
    // Keeping the pigs records nothing, so the question returns at the next opening if they still
    // do not add up.
    Wire(keepPigsButton, [self] {
        if (self && self->dealAgainPopup) self->dealAgainPopup->SetActive(false);
    });
    if (firstSetupBlocksPopup) firstSetupBlocksPopup->SetActive(false);
    if (slidersPlayersPanel) slidersPlayersPanel->SetActive(false);
    if (dealAgainPopup) dealAgainPopup->SetActive(false);
}

// A missing container counts as adding up, so no question is raised when there is nothing to
// compare.
bool PlayerSetupManager::PigsAddUp() const {
    if (!blockContainer || !deckContainer) return true;
    return FindColorMismatches(*blockContainer, *deckContainer).empty();
}

void PlayerSetupManager::Update() {
    // A press that a UI element took (a button, a slider, the popup and its buttons) is not a tap
    // on the stage behind it.
    if (slidersPlayersPanel && slidersPlayersPanel->IsActiveSelf() && Engine::Input::GetScenePointerDown())
        HandleClick();
}

void PlayerSetupManager::OnSetupButtonClicked() {
    std::string message;
    if (!CheckConditions(message)) {
        // The shared popup takes the message if it is set; otherwise ShowPopupRoutine shows the
        // local one and hides it after popupDuration.
        if (EditorMessagePopup* shared = messages.Get()) {
            shared->Show(message, popupDuration);
            return;
        }
        if (popupText) popupText->text = message;
        StartRoutine(ShowPopupRoutine());
        return;
    }
    if (slidersPlayersPanel) slidersPlayersPanel->SetActive(true);
    // Hides the container if there is one, else just the button. PerformBack makes the same choice
    // in reverse, so the two must change together.
    if (setupButtonContainer)
        setupButtonContainer->SetActive(false);
    else if (setupPlayersButton)
        setupPlayersButton->GetNode()->SetActive(false);
    if (mainCameraController) mainCameraController->SetEnabled(false);
    if (cameraController) cameraController->FocusOnPlayers();
    // Opening the stage again must not throw away what the author set by hand.
    if (!playersAreSetUp)
        SetupPlayers();
    else if (dealAgainPopup && !PigsAddUp())
        dealAgainPopup->SetActive(true);
}

// Counts active blocks and their distinct colors. The block count is tested first, so a picture
// that fails both tests reports the missing blocks. Without a block container the result is false
// and the message stays empty.
bool PlayerSetupManager::CheckConditions(std::string& errorMessage) const {
    errorMessage.clear();
    if (!blockContainer) return false;
    int count = 0;
    std::vector<Color> colors;
    for (Engine::Node* block : blockContainer->GetChildren()) {
        if (!block->IsActiveSelf()) continue;
        ++count;
        // A block without a renderer still counts as a block but adds no color.
        if (const Engine::MeshRenderer* renderer = ColorRenderer(*block)) {
            const Color color = renderer->GetColor();
            if (std::find(colors.begin(), colors.end(), color) == colors.end()) colors.push_back(color);
        }
    }
    if (count < minBlocksRequired) {
        errorMessage = NOT_ENOUGH_BLOCKS_MESSAGE;
        return false;
    }
    // The cast keeps the comparison signed; as an unsigned value, a negative minimum would turn
    // into a huge one.
    if (static_cast<std::int64_t>(colors.size()) < minColorsRequired) {
        errorMessage = NOT_ENOUGH_COLORS_MESSAGE;
        // The message constant must contain {0}: if find came back empty-handed, replace would
        // throw. With a minimum of 2 the text reads "Add min. 2 different colors to blocks".
        errorMessage.replace(errorMessage.find("{0}"), 3, std::to_string(minColorsRequired));
        return false;
    }
    return true;
}

// Runs in passes that build on each other: blocks are grouped by color, pigs are shuffled and
// spread over the colors, then each color's block count is split into ammo for its pigs.
void PlayerSetupManager::SetupPlayers() {
    if (!blockContainer || !deckContainer) return;
    playersAreSetUp = true;

    // Block pass: codes 1, 2, 3, ... in the order each color is first met.
    std::vector<ColorEntry> entries;
    for (Engine::Node* block : blockContainer->GetChildren()) {
        if (!block->IsActiveSelf()) continue;
        const Engine::MeshRenderer* renderer = ColorRenderer(*block);
        auto* controller = block->GetComponent<BlockController>();
        // Both parts are needed, the renderer to read the color and the controller to take the
        // code; a block lacking either is left out of the ammo total.
        if (!renderer || !controller) continue;
        const Color color = renderer->GetColor();
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const ColorEntry& e) { return e.color == color; });
        if (it == entries.end()) {
            entries.push_back({color, 0, static_cast<std::int32_t>(entries.size() + 1), {}});
            // push_back may move the entries and invalidate the iterator, so it is taken again
            // from the new last element.
            it = entries.end() - 1;
        }
        ++it->blocks;
        controller->colorCode = it->code;
    }

    std::vector<PigController*> pigs;
    for (Engine::Node* child : deckContainer->GetChildren()) {
        if (!child->IsActiveSelf()) continue;
        if (auto* pig = child->GetComponent<PigController>()) pigs.push_back(pig);
    }
    // An empty deck ends the setup here, with the block codes already written and the cached
    // colors unchanged.
    if (pigs.empty()) return;

    cachedAvailableColors.clear();
    for (const ColorEntry& entry : entries) cachedAvailableColors.push_back(entry.color);
    if (entries.empty()) {
        // No block has a color to give: the pigs keep what they have.
        Engine::Log::Warning("PlayerSetupManager: no block colors to give the pigs.");
        return;
    }

    // Shuffle: one key per pig, drawn in child order, then a stable sort by key.
    std::vector<std::pair<float, PigController*>> keyed;
    keyed.reserve(pigs.size());
    // Drawing each key once keeps the sort's ordering consistent, which a comparison that drew
    // random numbers would not. Equal keys leave pigs in child order, since the pointers are not
    // compared.
    for (PigController* pig : pigs) keyed.emplace_back(Engine::Random::Value(), pig);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    const int colorCount = static_cast<int>(entries.size());
    std::vector<int> open;
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        PigController* pig = keyed[i].second;
        int index = static_cast<int>(i);
        // The first pigs take entries 0, 1, 2 and so on, one each. With 4 pigs and 3 colors only
        // the fourth pig reaches this branch; with 2 pigs the third color gets none.
        if (i >= entries.size()) {
            // A pig more goes to a color that still has more blocks than pigs, so that every pig
            // carries a shot; only once every color has as many pigs as blocks may one go without.
            open.clear();
            // Say the colors have 5, 1 and 3 blocks and one pig each: the second is full, so open
            // holds 0 and 2 and the next pig goes to one of those.
            for (int k = 0; k < colorCount; ++k)
                if (static_cast<int>(entries[static_cast<std::size_t>(k)].pigs.size()) <
                    entries[static_cast<std::size_t>(k)].blocks)
                    open.push_back(k);
            // Range has to exclude its upper bound here, as the result is used as an index.
            // Testing for an empty list first also avoids a draw from an empty range.
            index =
                open.empty()
                    ? Engine::Random::Range(0, colorCount)
                    : open[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(open.size())))];
        }
        ColorEntry& entry = entries[static_cast<std::size_t>(index)];
        entry.pigs.push_back(pig);
        pig->colorCode = entry.code;
        if (Engine::MeshRenderer* renderer = ColorRenderer(*pig->GetNode())) renderer->SetColor(entry.color);
    }

    // Ammo pass: each color's ammo adds up to its blocks, front-heavy over its pigs.
    for (ColorEntry& entry : entries) {
        const std::size_t n = entry.pigs.size();
        // Happens when there are fewer pigs than colors.
        if (n == 0) continue;
        int t = entry.blocks;
        if (n == 1) {
            entry.pigs[0]->ammo = t;
        } else {
            const int pigCount = static_cast<int>(n);
            // Each pig gets one shot up front if the blocks suffice. With 2 blocks and 3 pigs they
            // do not, so all start at 0 and the draws below share out the 2.
            const std::int32_t start = t >= pigCount ? 1 : 0;
            for (PigController* pig : entry.pigs) pig->ammo = start;
            if (t >= pigCount) t -= pigCount;
            // Each pig but the last draws from 0 to all that is left, hence t + 1. For 7 blocks
            // and 3 pigs, 4 remain after the first shots: draws of 3 and 0 give 4 and 1, and the
            // last pig gets 1 + 1 = 2, again 7 in all.
            for (std::size_t k = 0; k + 1 < n && t >= 1; ++k) {
                const int r = Engine::Random::Range(0, t + 1);
                entry.pigs[k]->ammo += r;
                t -= r;
            }
            // Whatever the draws left goes here, which makes the sum exactly the block count.
            entry.pigs[n - 1]->ammo += t;
        }
        for (PigController* pig : entry.pigs) ShowAmmo(*pig);
    }
    // An open popup shows its pig as dealt now.
    if (PigEditorPopup* popup = activePopup.Get(); popup && popup->GetNode()->IsActiveSelf())
        if (PigController* pig = popupPig.Get()) {
            popup->ShowAmmo(pig->ammo);
            if (const Engine::MeshRenderer* renderer = ColorRenderer(*pig->GetNode()))
                popup->MarkColor(renderer->GetColor());
        }
}

// Turns a press into a pig: the open popup is ruled out first, then a ray from the camera finds a
// node, and the pig is looked up from there. Each early return leaves the current popup as it is.
void PlayerSetupManager::HandleClick() {
    Engine::World* world = GetWorld();
    if (!world) return;
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) camera = world->FindObjectOfType<Engine::Camera>();
    if (!camera) return;

    // A press on the open popup is meant for the popup: a ray through it would find the pig behind
    // it and replace the popup before its button or field could take the press.
    if (const PigEditorPopup* popup = activePopup.Get();
        popup && popup->GetNode()->IsActiveInHierarchy() && !popup->GetNode()->IsDestroyPending() &&
        Engine::RectTransform::NodeContains(*popup->GetNode(), world->Pointer().position)) {
        Engine::Log::Info("LevelEditorClick: Press on the pig editor popup.");
        return;
    }
    const Engine::Ray ray = camera->ScreenPointToRay(world->Pointer().position);
    Engine::Log::Info("LevelEditorClick: Attempting raycast...");
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(ray, hit) || !hit.node) {
        Engine::Log::Info("LevelEditorClick: Raycast hit nothing.");
        return;
    }
    Engine::Log::Info("LevelEditorClick: Hit " + hit.node->GetName());
    // The ray may hit a child of the pig, so the search goes up through the parents.
    PigController* pig = hit.node->GetComponentInParent<PigController>();
    if (!pig) {
        Engine::Log::Info("LevelEditorClick: Hit object has no PigController.");
        return;
    }
    Engine::Log::Info("LevelEditorClick: Found PigController on " + pig->GetNode()->GetName());
    ShowPigPopup(pig);
}

void PlayerSetupManager::ShowPigPopup(PigController* pig) {
    Engine::World* world = GetWorld();
    if (!pig || !world || !pigEditorPopupTemplate) return;
    // The old popup goes before the canvas and template checks, so a failure below leaves the
    // stage without a popup.
    if (activePopup) world->Destroy(activePopup->GetNode());

    Engine::Canvas* canvas = GetNode()->GetComponent<Engine::Canvas>();
    if (!canvas) {
        Engine::Log::Error("PlayerSetupManager is not attached to a Canvas!");
        return;
    }
    Engine::Node* canvasNode = canvas->GetNode();
    Engine::Node* clone = world->Instantiate(*pigEditorPopupTemplate, canvasNode);
    PigEditorPopup* popup = clone ? clone->GetComponent<PigEditorPopup>() : nullptr;
    // Stored before the null test, so a template without the component clears the handle too.
    activePopup = popup;
    if (!popup) {
        Engine::Log::Error("PlayerSetupManager: the pig editor popup template has no PigEditorPopup.");
        // Without this the useless clone would stay on the canvas.
        if (clone) world->Destroy(clone);
        return;
    }

    // The pig's world position becomes a point in canvas space before the offset is added: (10,
    // 20, 0) puts the popup at (11.5, 21, 0).
    const Engine::Vector3 local = canvasNode->InverseTransformPoint(pig->GetNode()->GetPosition());
    clone->SetLocalPosition(local + POPUP_OFFSET);
    clone->SetLocalRotation(Engine::Quaternion::Identity());
    clone->SetLocalScale({POPUP_SCALE, POPUP_SCALE, POPUP_SCALE});

    const Engine::MeshRenderer* renderer = ColorRenderer(*pig->GetNode());
    const Color current = renderer ? renderer->GetColor() : Color{};
    // The callbacks capture handles because the pig or the popup may be destroyed while the
    // callbacks still exist; each tests its target before use.
    const Engine::Handle<PigController> target(pig);
    const Engine::Handle<PigEditorPopup> shown(popup);
    popupPig = target;
    popup->Setup(
        cachedAvailableColors, current, pig->ammo,
        [target, shown](Color color) {
            // Only the displayed color: the save step reads pig colors from the renderer.
            if (!target) return;
            if (Engine::MeshRenderer* r = ColorRenderer(*target->GetNode())) r->SetColor(color);
            if (PigEditorPopup* open = shown.Get()) open->MarkColor(color);
        },
        [target](std::int32_t ammo) {
            if (!target) return;
            target->ammo = ammo;
            ShowAmmo(*target);
        });
    popup->MarkColor(current);
}

Engine::Routine PlayerSetupManager::ShowPopupRoutine() {
    if (!firstSetupBlocksPopup) co_return;
    firstSetupBlocksPopup->SetActive(true);
    co_await Engine::WaitSeconds{popupDuration};
    // Tested again because the node may have been destroyed during the wait.
    if (firstSetupBlocksPopup) firstSetupBlocksPopup->SetActive(false);
}

void PlayerSetupManager::OnBackButtonClicked() { PerformBack(); }

// Hides the pig popup without destroying it, so activePopup stays set; the next ShowPigPopup
// destroys and replaces it, and a deal made meanwhile skips it as inactive.
void PlayerSetupManager::PerformBack() {
    if (slidersPlayersPanel) slidersPlayersPanel->SetActive(false);
    // A pig's popup left open would float over the stage and still edit its pig.
    if (PigEditorPopup* popup = activePopup.Get()) popup->GetNode()->SetActive(false);
    if (dealAgainPopup) dealAgainPopup->SetActive(false);
    if (setupButtonContainer)
        setupButtonContainer->SetActive(true);
    else if (setupPlayersButton)
        setupPlayersButton->GetNode()->SetActive(true);
    if (mainCameraController) {
        mainCameraController->SetEnabled(true);
        mainCameraController->SetTarget(false);
    }
    if (Engine::World* world = GetWorld())
        if (BlockEditorTabManager* tabs = world->FindObjectOfType<BlockEditorTabManager>())
            tabs->ShowColorizeTab();
}

}  // namespace Quorvel
