/*
 * Runs one pig as a state machine. Update does the per-frame work of the deck, belt and holding
 * states, while coroutines carry the pig through jumps, flights and the pop, and set the next
 * state when a jump or flight lands. The holding slots are shared through GameManager's
 * holdingPigs: a pig writes itself into an entry before it flies there, and holdingIndex and
 * pendingHoldingIndex must agree with that entry. Other pigs read these same fields to decide
 * which slots are free, so state, roster and parent node have to change together. Overlaps found
 * in flight, on landing or while waiting end the match.
 */
#include "Game/PigController.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "Core/SoundManager.h"
#include "Game/BlockController.h"
#include "Game/BulletController.h"
#include "Utils/Format.h"
#include "engine/Log.h"
#include "engine/Mathf.h"
#include "engine/MeshRenderer.h"
#include "engine/Physics.h"
#include "engine/Quaternion.h"
#include "engine/TextLabel.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

using Engine::Color;
using Engine::Mathf;
using Engine::Node;
using Engine::Quaternion;
using Engine::Vector3;

// The cast starts 0.8 ahead of the pig with a radius of 0.4, so the near edge of the sphere begins
// 0.4 in front of the pig's position.
constexpr float LINE_OF_FIRE_RADIUS = 0.4f;
constexpr float LINE_OF_FIRE_OFFSET = 0.8f;
constexpr float LINE_OF_FIRE_RANGE = 20.0f;
constexpr float BELT_JUMP_HEIGHT = 4.0f;
constexpr float RETURN_FLIGHT_HEIGHT = 4.0f;
constexpr float HOP_HEIGHT = 1.5f;
// Flight checks are spaced out because each one scans the pigs of the world. At 60 frames a second
// one runs about every sixth frame, so a 0.6 s flight gets roughly five.
constexpr float FLIGHT_CHECK_PERIOD = 0.1f;
// Two pigs in holding that are closer than this count as overlapping, which ends the match. The
// spacing of the slots has to stay above it.
constexpr float MIN_PIG_DISTANCE = 0.5f;
constexpr float DIMMED_LABEL_ALPHA = 0.4f;
// Where the deck's glides and fades end: far below a pixel, and below a step of an 8-bit channel.
constexpr float DECK_SNAP_DISTANCE = 1e-4f;
constexpr float DECK_SNAP_COLOR = 1e-4f;

// The colors for codes without a palette entry; pigs know only pink and blue.
Color BuiltInPigColor(int code) {
    if (code == 1) return {1.0f, 0.4f, 0.7f, 1.0f};
    if (code == 2) return {0.2f, 0.6f, 1.0f, 1.0f};
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

// Linear blend: k = 0 gives c and k = 1 gives target. k is not clamped here, so callers pass a
// value already within 0 to 1.
Color BlendColor(Color c, Color target, float k) {
    return {c.r + (target.r - c.r) * k, c.g + (target.g - c.g) * k, c.b + (target.b - c.b) * k,
            c.a + (target.a - c.a) * k};
}

bool NearColor(Color a, Color b) {
    return std::fabs(a.r - b.r) < DECK_SNAP_COLOR && std::fabs(a.g - b.g) < DECK_SNAP_COLOR &&
           std::fabs(a.b - b.b) < DECK_SNAP_COLOR && std::fabs(a.a - b.a) < DECK_SNAP_COLOR;
}

// The states in which pendingHoldingIndex names a slot being flown to. Jumping is left out because
// that jump ends on the belt.
bool IsFlying(PigState s) { return s == PigState::Returning || s == PigState::JumpingToHolding; }

// Flying pigs count as being in holding, since they claim their slot at take-off and not at
// landing.
bool IsInHolding(PigState s) {
    return s == PigState::Returning || s == PigState::Holding || s == PigState::JumpingToHolding;
}

Vector3 ArcPoint(Vector3 start, Vector3 destination, float t, float height) {
    return start + (destination - start) * Mathf::Clamp01(t) +
           Vector3::Up() * (height * std::sin(Mathf::PI * t));
}

}  // namespace

// ---- initialisation -------------------------------------------------------------------------

Color PigController::BuiltInColor(std::int32_t code) { return BuiltInPigColor(code); }

// A forced color wins over the built-in one. baseColor is set only when a renderer is found, and
// later tinting starts from it, so recoloring the renderer alone would not last on the deck.
void PigController::Init(std::optional<Engine::Color> forcedColor) {
    meshRenderer = GetComponentInChildren<Engine::MeshRenderer>();
    if (Engine::MeshRenderer* renderer = meshRenderer.Get()) {
        baseColor = forcedColor ? *forcedColor : BuiltInPigColor(colorCode);
        renderer->SetColor(baseColor);
    }
    ShowAmmo();
}

void PigController::Start() {
    // A baseColor that is still all zero marks a pig whose color was not set. The built-in colors
    // have alpha 1, so their sum of squares is at least 1 and far above the threshold.
    float sq = baseColor.r * baseColor.r + baseColor.g * baseColor.g + baseColor.b * baseColor.b +
               baseColor.a * baseColor.a;
    if (sq < 1e-10f) Init(std::nullopt);
}

void PigController::Update() {
    // Jumping and Returning need no work here because their routine moves the pig; a second mover
    // would fight with it.
    switch (state) {
        case PigState::Deck:
            UpdateDeckPosition();
            break;
        case PigState::OnBelt:
            MoveAlongBelt();
            // Runs even when the lap has just ended: the pig may fire once more this frame.
            HandleShooting();
            break;
        case PigState::Holding:
            UpdateHoldingPosition();
            break;
        case PigState::JumpingToHolding:
            ValidateHoldingTarget();
            break;
        case PigState::Jumping:
        case PigState::Returning:
            break;
    }
    // The label shows the count already on nearly every frame: that test is made here, inline.
    const Engine::TextLabel* label = ammoText.Get();
    if (label && !AmmoShown(*label)) ShowAmmo();
}

void PigController::OnDestroy() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) return;
    // The entry is cleared only if it still refers to this pig. The slot may have passed to
    // another pig, and clearing it then would make an occupied slot look free.
    if (holdingIndex >= 0 && holdingIndex < static_cast<int>(gm->holdingPigs.size()) &&
        gm->holdingPigs[holdingIndex].Get() == this) {
        gm->holdingPigs[holdingIndex] = nullptr;
        gm->HoldingChanged();
    }
}

// Compares the label with the cached digits one character at a time, so no string is built. A
// count that differs from digitsFor means the cache is stale, which also counts as not shown.
bool PigController::AmmoShown(const Engine::TextLabel& label) const {
    if (ammo != digitsFor) return false;
    const std::string& text = label.text;
    bool same = text.size() == digitCount;
    for (std::size_t i = 0; same && i < digitCount; ++i) same = text[i] == digits[i];
    return same;
}

void PigController::ShowAmmo() {
    Engine::TextLabel* label = ammoText.Get();
    if (!label) return;
    if (ammo != digitsFor) {
        // The longest 32-bit value, -2147483648, takes 11 characters, so the 12-byte buffer cannot
        // overflow. to_chars writes no terminator, which is why the length is kept in digitCount.
        digitCount = static_cast<std::uint8_t>(std::to_chars(digits, digits + sizeof digits, ammo).ptr - digits);
        digitsFor = ammo;
    }
    if (!AmmoShown(*label)) label->text.assign(digits, digitCount);
}

void PigController::SetTraceVisible(bool visible) {
    if (Node* trace = traceObj.Get()) trace->SetActive(visible);
}

// ---- deck -------------------------------------------------------------------------------------

void PigController::UpdateDeckPosition() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) return;
    Node* node = GetNode();

    const float columns = static_cast<float>(gm->deckColumns.size());
    // Columns are centered on the deck's origin. With three columns the offsets are -1, 0 and 1
    // times the spacing; with four they are -1.5, -0.5, 0.5 and 1.5.
    Vector3 slot{gm->deckColSpacing * (static_cast<float>(colIndex) - (columns - 1.0f) * 0.5f), 0.0f,
                 gm->deckRowSpacing * static_cast<float>(rowIndex)};
    // While the hand picker is active the whole deck is shown at full tint; otherwise only the
    // front row is.
    const bool dimmed = rowIndex != 0 && !gm->isHandPickerActive;
    Engine::MeshRenderer* renderer = meshRenderer.Get();
    Engine::TextLabel* label = ammoText.Get();
    // Blending 0.6 toward black leaves 40 percent of each color channel: the pink 1.0, 0.4, 0.7
    // becomes 0.4, 0.16, 0.28. Alpha stays 1 because the black is opaque.
    const Color colorTarget = dimmed ? BlendColor(baseColor, Color{0.0f, 0.0f, 0.0f, 1.0f}, 0.6f) : baseColor;
    const float alphaTarget = dimmed ? DIMMED_LABEL_ALPHA : 1.0f;

    // The exact comparisons below can succeed because the snaps further down assign the target
    // values themselves. Without those snaps a pig would keep coming close and might not take the
    // early return.
    Vector3 p = node->GetLocalPosition();
    // A pig that rests in its slot in its tint (most of the deck, most frames) would be set to
    // what it is.
    if (!gm->isHandPickerActive && p == slot && (!renderer || renderer->GetColor() == colorTarget) &&
        (!label || label->color.a == alphaTarget))
        return;
    const float dt = Engine::Time::DeltaTime();
    // Each frame covers a share of the remaining way: a sixth at 60 frames a second. The clamp
    // keeps frames longer than 0.1 s from overshooting the slot.
    p = p + (slot - p) * Mathf::Clamp01(10.0f * dt);
    // The glide would approach its slot for ever (and move the pig's colliders every frame): it
    // ends where the rest is far below what a screen can show.
    if ((slot - p).SqrMagnitude() < DECK_SNAP_DISTANCE * DECK_SNAP_DISTANCE) p = slot;

    if (renderer) {
        Color blended = BlendColor(renderer->GetColor(), colorTarget, Mathf::Clamp01(5.0f * dt));
        // Like the glide, the fade ends once what is left of it no screen can show, so that the
        // tint of a resting pig is left alone.
        if (NearColor(blended, colorTarget)) blended = colorTarget;
        renderer->SetColor(blended);
    }
    if (label) {
        label->color.a += (alphaTarget - label->color.a) * Mathf::Clamp01(5.0f * dt);
        if (std::fabs(alphaTarget - label->color.a) < DECK_SNAP_COLOR) label->color.a = alphaTarget;
    }

    if (gm->isHandPickerActive) {
        // The bob is added to the current height each frame while the glide above pulls the height
        // back to 0, so the offsets do not pile up. One swing takes about 1.26 s of game time.
        p += Vector3::Up() * (0.005f * std::sin(5.0f * Engine::Time::GameTime()));
    } else {
        // The glide has already pulled the height toward 0 once this frame, so this is a second
        // pull. At 60 frames a second 25/36 of the height, about 69 percent, is left after both.
        p.y -= p.y * Mathf::Clamp01(10.0f * dt);
        if (std::fabs(p.y) < DECK_SNAP_DISTANCE) p.y = 0.0f;
    }
    node->SetLocalPosition(p);
}

// ---- launch and belt --------------------------------------------------------------------------

void PigController::JumpToBelt() {
    state = PigState::Jumping;
    // The pig becomes a root node before the routine reads its start position. MoveAlongBelt also
    // counts on this when it takes the path point as the world position.
    GetNode()->SetParent(nullptr, true);
    // The pig may leave the deck in the middle of its fade, and nothing adjusts its tint after
    // this, so full color and label alpha are restored at once.
    if (Engine::MeshRenderer* renderer = meshRenderer.Get()) renderer->SetColor(baseColor);
    if (Engine::TextLabel* label = ammoText.Get()) label->color.a = 1.0f;

    GameManager* gm = GameManager::Instance.Get();
    Vector3 destination;
    if (gm) {
        // The tray gets the same duration as the jump, so that both can arrive together. The pig
        // aims at the equip point, or at the first belt corner when there is none.
        gm->SendTrayToEquip(jumpDuration);
        if (Node* equip = gm->trayEquipPos.Get()) {
            destination = equip->GetPosition();
        } else if (!gm->beltCorners.empty() && gm->beltCorners[0]) {
            destination = gm->beltCorners[0]->GetPosition();
        }
    }
    StartRoutine(JumpRoutine(destination, PigState::OnBelt));
}

// Parameters are taken by value because a coroutine outlives the call that started it; a reference
// to the caller's destination would dangle after the first suspension.
Engine::Routine PigController::JumpRoutine(Engine::Vector3 destination, PigState nextState) {
    Node* node = GetNode();
    const Vector3 start = node->GetPosition();
    float elapsed = 0.0f;
    while (elapsed < jumpDuration) {
        elapsed += Engine::Time::DeltaTime();
        const float t = elapsed / jumpDuration;
        node->SetPosition(ArcPoint(start, destination, t, BELT_JUMP_HEIGHT));
        node->SetRotation(Quaternion::Euler(360.0f * t, 0.0f, 0.0f));
        co_await Engine::NextFrame{};
    }
    node->SetPosition(destination);
    node->SetRotation(Quaternion::Identity());
    // Progress is reset before the state changes, since MoveAlongBelt starts adding to it once the
    // state is OnBelt.
    pathProgress = 0.0f;
    state = nextState;
    if (nextState == PigState::OnBelt) SetTraceVisible(true);
}

void PigController::MoveAlongBelt() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) return;
    Node* node = GetNode();

    // At the default speed of 0.12 a full path takes about 8.3 s.
    pathProgress += Engine::Time::DeltaTime() * beltSpeed;
    const Vector3 onPath = gm->GetSmoothPathPoint(pathProgress);
    node->SetPosition(onPath);
    // A riding pig is a root, whose world position is the one just set: reading it back would
    // build the world matrix that the turn below changes again.
    const Vector3 here = node->GetParent() ? node->GetPosition() : onPath;

    // With an unequip point the lap ends by closeness to it, whatever the progress. The 0.1
    // minimum, about 0.83 s of riding, keeps a pig that lands near that point from ending its lap
    // at once. Without the point, one full path length ends the lap.
    if (Node* unequip = gm->trayUnequipPos.Get()) {
        if (Vector3::Distance(here, unequip->GetPosition()) < 0.5f && pathProgress > 0.1f) {
            ReturnToHolding();
            return;
        }
    } else if (pathProgress >= 1.0f) {
        ReturnToHolding();
        return;
    }

    // The heading comes from a point 2 percent further along the path. It is flattened and
    // normalized again so that slopes do not tilt the pig. When no horizontal direction is left,
    // the pig keeps its last rotation.
    Vector3 d = (gm->GetSmoothPathPoint(pathProgress + 0.02f) - here).Normalized();
    d.y = 0.0f;
    d = d.Normalized();
    if (d.SqrMagnitude() < 1e-10f) return;
    // The quarter turn that faces a riding pig to the left of its travel, worked out once.
    static const Quaternion leftOfTravel = Quaternion::AngleAxis(-90.0f, Vector3::Up());
    node->SetRotation(Quaternion::LookRotation(d, Vector3::Up()) * leftOfTravel);
}

void PigController::HandleShooting() {
    const float now = Engine::Time::GameTime();
    if (now - lastFireTime <= fireRate) return;
    if (ammo < 1) return;

    Node* node = GetNode();
    const Vector3 forward = node->Forward();
    Engine::RaycastHit hit;
    if (!Engine::Physics::SphereCast(node->GetPosition() + forward * LINE_OF_FIRE_OFFSET, LINE_OF_FIRE_RADIUS,
                                     forward, hit, LINE_OF_FIRE_RANGE)) {
        return;
    }
    Node* hitNode = hit.node;
    // Only the first thing hit counts: a block of another color, or one already reserved, shields
    // what is behind it. Such a miss costs no ammo and does not restart the fire timer, so the pig
    // tries again next frame. The collider may sit on a child of the block, hence the search
    // through parents.
    BlockController* block = hitNode ? hitNode->GetComponentInParent<BlockController>() : nullptr;
    if (!block || block->colorCode != colorCode || block->isReserved) return;

    // The reservation stops this pig and others from spending another shot on the block while a
    // bullet is on its way.
    block->isReserved = true;
    ammo -= 1;
    lastFireTime = now;

    GameManager* gm = GameManager::Instance.Get();
    Node* bulletTemplate = gm ? gm->bulletTemplate.Get() : nullptr;
    Node* bullet = bulletTemplate
                       ? GetWorld()->Instantiate(*bulletTemplate, node->GetPosition(), Quaternion::Identity())
                       : nullptr;
    if (bullet) {
        Engine::MeshRenderer* bulletRenderer = bullet->GetComponentInChildren<Engine::MeshRenderer>();
        if (bulletRenderer && meshRenderer) bulletRenderer->SetColor(meshRenderer->GetColor());
    }
    if (SoundManager* sound = SoundManager::Instance.Get()) {
        sound->PlaySFX(sound->shootClip, SoundManager::SHOOT_VOLUME);
    }
    if (BulletController* controller = bullet ? bullet->GetComponent<BulletController>() : nullptr) {
        controller->target = block->GetNode();
        controller->colorCode = colorCode;
    }

    if (ammo <= 0) {
        // A lap that ended in this very frame has already sent the tray back; a second tray
        // would hand out a trace that no pig gave back.
        const bool trayAlreadyReturned = state == PigState::Returning && pendingHoldingIndex >= 0;
        if (gm && !trayAlreadyReturned) gm->ReturnTray(node->GetPosition());
        StartRoutine(PopAndDestroy());
    }
}

Engine::Routine PigController::PopAndDestroy() {
    // Disabled first, so that Update does not go on moving or firing the pig during the pop. The
    // state is left as it was.
    SetEnabled(false);
    SetTraceVisible(false);
    Node* node = GetNode();

    // The scale grows to 1.2 times its start in 0.1 s, then shrinks to zero in 0.2 s. Halfway
    // through the shrink it is 0.6 times the starting scale.
    const Vector3 s0 = node->GetLocalScale();
    const Vector3 s1 = s0 * 1.2f;
    float elapsed = 0.0f;
    while (elapsed < 0.1f) {
        elapsed += Engine::Time::DeltaTime();
        node->SetLocalScale(s0 + (s1 - s0) * Mathf::Clamp01(elapsed / 0.1f));
        co_await Engine::NextFrame{};
    }
    node->SetLocalScale(s1);
    elapsed = 0.0f;
    do {
        elapsed += Engine::Time::DeltaTime();
        node->SetLocalScale(s1 * (1.0f - Mathf::Clamp01(elapsed / 0.2f)));
        co_await Engine::NextFrame{};
    } while (elapsed < 0.2f);
    node->SetLocalScale(Vector3::Zero());
    // The node goes last, since the routine uses it up to here. OnDestroy then releases a holding
    // slot the pig may still own.
    GetWorld()->Destroy(node);
}

// ---- holding slots ----------------------------------------------------------------------------

Engine::Node* PigController::GetHoldingCube(int slotIndex) const {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm || slotIndex < 0 || slotIndex >= static_cast<int>(gm->holdingCubes.size())) return nullptr;
    return gm->holdingCubes[slotIndex].Get();
}

Engine::Vector3 PigController::GetSlotPosition(int slotIndex) const {
    if (Node* cube = GetHoldingCube(slotIndex)) return cube->GetPosition();
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) return Vector3::Zero();
    // The row is centered like the deck columns: with five slots, slot 0 lies at -2 times the
    // spacing and slot 2 at the center. Without a container the local point serves as the world
    // position.
    const float slots = static_cast<float>(gm->holdingPigs.size());
    const Vector3 local{gm->holdingSpacing * (static_cast<float>(slotIndex) - (slots - 1.0f) * 0.5f), 0.0f,
                        0.0f};
    Node* container = gm->holdingContainer.Get();
    return container ? container->TransformPoint(local) : local;
}

bool PigController::IsSlotTargetedByAnyPig(int slotIndex) {
    Engine::World* world = GetWorld();
    if (!world) return false;
    return world->AnyObjectOfType<PigController>([this, slotIndex](const PigController& other) {
        // A pig does not count itself, or it would block the very slot it is flying to.
        return &other != this && IsFlying(other.state) && other.pendingHoldingIndex == slotIndex;
    });
}

bool PigController::IsAnotherPigJumpingToSameSlot(int slotIndex) { return IsSlotTargetedByAnyPig(slotIndex); }

// A slot must be free in three ways: no roster entry, no other pig flying to it, and no other pig
// parented to its cube. The roster test comes before the world scan because it is cheap and
// settles occupied slots.
bool PigController::CanClaimHoldingSlot(int slotIndex) {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) return false;
    if (slotIndex < 0 || slotIndex >= static_cast<int>(gm->holdingPigs.size())) return false;
    if (gm->holdingPigs[slotIndex]) return false;
    if (IsSlotTargetedByAnyPig(slotIndex)) return false;
    if (Node* cube = GetHoldingCube(slotIndex)) {
        for (std::size_t i = 0; i < cube->GetChildCount(); ++i) {
            PigController* resident = cube->GetChild(i)->GetComponent<PigController>();
            if (resident && resident != this) return false;
        }
    }
    return true;
}

int PigController::FindAvailableHoldingSlot() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) return -1;
    for (int i = 0; i < static_cast<int>(gm->holdingPigs.size()); ++i) {
        if (CanClaimHoldingSlot(i)) return i;
    }
    return -1;
}

void PigController::ReturnToHolding() {
    // Makes a repeated call harmless: a pig already in or bound for holding does not claim a
    // second slot or send a second tray.
    if (IsInHolding(state)) return;
    state = PigState::Returning;

    GameManager* gm = GameManager::Instance.Get();
    const int slot = FindAvailableHoldingSlot();
    if (slot < 0 || !gm) {
        Engine::Log::Warning("[PigController] No holding slots available!");
        if (gm) gm->TriggerGameOver(LossReason::NoFreeSlot);
        return;
    }
    // The slot is claimed before the flight starts, so another pig ending its lap in the same
    // frame finds it taken and picks a different one.
    gm->holdingPigs[slot] = this;
    gm->HoldingChanged();
    holdingIndex = pendingHoldingIndex = slot;
    SetTraceVisible(false);

    Node* node = GetNode();
    Node* unequip = gm->trayUnequipPos.Get();
    gm->ReturnTray(unequip ? unequip->GetPosition() : node->GetPosition());

    if (Node* cube = GetHoldingCube(slot)) {
        node->SetParent(cube, true);
        StartRoutine(ReturnToHoldingRoutine(cube->GetPosition()));
        return;
    }
    if (Node* container = gm->holdingContainer.Get()) node->SetParent(container, true);
    StartRoutine(ReturnToHoldingRoutine(GetSlotPosition(slot)));
}

Engine::Routine PigController::ReturnToHoldingRoutine(Engine::Vector3 destination) {
    return HoldingFlight(destination, true);
}

Engine::Routine PigController::JumpToHoldingRoutine(Engine::Vector3 destination) {
    return HoldingFlight(destination, false);
}

// The destination is a local copy that the loop may change. When the pig is sent to another slot
// in flight, start and elapsed stay the same, so the landing time does not move.
Engine::Routine PigController::HoldingFlight(Engine::Vector3 destination, bool fromBelt) {
    Node* node = GetNode();
    const float height = fromBelt ? RETURN_FLIGHT_HEIGHT : HOP_HEIGHT;
    const Vector3 start = node->GetPosition();
    float elapsed = 0.0f;
    float lastCheck = 0.0f;
    while (elapsed < jumpDuration) {
        elapsed += Engine::Time::DeltaTime();
        const float t = elapsed / jumpDuration;
        node->SetPosition(ArcPoint(start, destination, t, height));
        node->SetRotation(Quaternion::Euler(360.0f * t, 0.0f, 0.0f));

        if (elapsed - lastCheck >= FLIGHT_CHECK_PERIOD) {
            lastCheck = elapsed;
            if (pendingHoldingIndex >= 0) {
                // Two pigs bound for one slot end the match, and the routine stops without landing
                // either this pig or its state.
                if (IsAnotherPigJumpingToSameSlot(pendingHoldingIndex)) {
                    const std::string slot = std::to_string(pendingHoldingIndex);
                    Engine::Log::Error(
                        fromBelt ? "[PigController] COLLISION DETECTED! Multiple pigs jumping to slot " +
                                       slot + ". Game Over!"
                                 : "[PigController] COLLISION DETECTED during holding jump! "
                                   "Multiple pigs targeting slot " +
                                       slot + ". Game Over!");
                    if (GameManager* gm = GameManager::Instance.Get())
                        gm->TriggerGameOver(LossReason::SlotCollision);
                    co_return;
                }
                GameManager* gm = GameManager::Instance.Get();
                PigController* owner = nullptr;
                if (gm && pendingHoldingIndex < static_cast<int>(gm->holdingPigs.size())) {
                    owner = gm->holdingPigs[pendingHoldingIndex].Get();
                }
                // Another pig now holds the entry, so this one looks for a new slot instead of
                // landing on top of it. An empty entry is not treated as a loss.
                if (owner && owner != this) {
                    const int slot = FindAvailableHoldingSlot();
                    if (slot < 0) {
                        Engine::Log::Warning(
                            fromBelt ? "[PigController] No holding slots available during return validation!"
                                     : "[PigController] No holding slots available during jump validation!");
                        gm->TriggerGameOver(LossReason::NoFreeSlot);
                        co_return;
                    }
                    holdingIndex = pendingHoldingIndex = slot;
                    gm->holdingPigs[slot] = this;
                    gm->HoldingChanged();
                    if (Node* cube = GetHoldingCube(slot)) {
                        node->SetParent(cube, true);
                        destination = cube->GetPosition();
                    }
                }
            }
        }
        co_await Engine::NextFrame{};
    }

    // The loop can end a little past or short of the exact end of the arc, so position and
    // rotation are set outright. Clearing the pending slot takes this pig out of the others'
    // flight checks.
    node->SetPosition(destination);
    node->SetRotation(Quaternion::Identity());
    pendingHoldingIndex = -1;
    if (fromBelt) {
        pathProgress = 0.0f;
        state = PigState::Holding;
        SetTraceVisible(false);
    } else {
        state = PigState::Holding;
    }
    // Comes last because the checks measure the final position and count this pig by its new
    // state.
    ValidateNoOverlapOnLanding();
}

// Three tests run in order: the roster entry, the distance to other pigs, and the number of pigs
// under the cubes. Later tests are skipped once a message is set, so one landing reports one
// failure.
void PigController::ValidateNoOverlapOnLanding() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm || gm->isGameOver) return;
    const int slots = static_cast<int>(gm->holdingPigs.size());
    std::string message;

    PigController* owner =
        holdingIndex >= 0 && holdingIndex < slots ? gm->holdingPigs[holdingIndex].Get() : nullptr;
    if (owner && owner != this) {
        message = "[PigController] OVERLAP DETECTED! Slot " + std::to_string(holdingIndex) +
                  " is occupied by another pig. Game Over!";
    }

    if (message.empty()) {
        const Vector3 here = GetNode()->GetPosition();
        for (int i = 0; i < slots; ++i) {
            PigController* other = gm->holdingPigs[i].Get();
            if (!other || other == this) continue;
            // Pigs still returning from the belt are skipped, as they can pass close by in the
            // air; they make this test at their own landing.
            if (other->state != PigState::Holding && other->state != PigState::JumpingToHolding) continue;
            const float distance = Vector3::Distance(here, other->GetNode()->GetPosition());
            if (distance < MIN_PIG_DISTANCE) {
                message = "[PigController] PHYSICAL OVERLAP DETECTED! Distance to pig at slot " +
                          std::to_string(i) + ": " + FormatF2(distance) + ". Game Over!";
                break;
            }
        }
    }

    if (message.empty()) {
        // Counts pigs by their parent cubes rather than by the roster. The roster has one entry
        // per slot and so cannot itself show that there are too many.
        int physical = 0;
        for (const auto& cubeHandle : gm->holdingCubes) {
            Node* cube = cubeHandle.Get();
            if (!cube) continue;
            for (std::size_t k = 0; k < cube->GetChildCount(); ++k) {
                PigController* pig = cube->GetChild(k)->GetComponent<PigController>();
                if (pig && IsInHolding(pig->state)) ++physical;
            }
        }
        if (physical > slots) {
            message = "[PigController] TOO MANY PIGS IN HOLDING! Physical: " + std::to_string(physical) +
                      ", Slots: " + std::to_string(slots) + ". Game Over!";
        }
    }

    if (!message.empty()) {
        Engine::Log::Error(message);
        gm->TriggerGameOver(LossReason::SlotCollision);
    }
}

void PigController::UpdateHoldingPosition() {
    GameManager* gm = GameManager::Instance.Get();
    const float now = Engine::Time::GameTime();
    if (now - lastOverlapCheckTime > OVERLAP_CHECK_INTERVAL) {
        lastOverlapCheckTime = now;
        CheckForOverlapWhileHolding();
    }
    Node* node = GetNode();

    // Pigs close gaps one slot at a time. If slot 1 empties, the pig in slot 2 claims it and frees
    // entry 2 in the same step, and the pig in slot 3 can then follow.
    if (gm && holdingIndex > 0 && CanClaimHoldingSlot(holdingIndex - 1)) {
        const int lower = holdingIndex - 1;
        gm->holdingPigs[lower] = this;
        if (holdingIndex < static_cast<int>(gm->holdingPigs.size())) gm->holdingPigs[holdingIndex] = nullptr;
        // Called after both entries are written, so GameManager does not see the pig in two slots.
        gm->HoldingChanged();
        holdingIndex = pendingHoldingIndex = lower;
        if (Node* cube = GetHoldingCube(lower)) {
            node->SetParent(cube, true);
            state = PigState::JumpingToHolding;
            StartRoutine(JumpToHoldingRoutine(cube->GetPosition()));
        } else {
            state = PigState::JumpingToHolding;
            StartRoutine(JumpToHoldingRoutine(GetSlotPosition(lower)));
        }
        return;
    }

    const Vector3 p = node->GetLocalPosition();
    // For a pig parented to its cube, local zero is the cube's own position. The rest of the way
    // shrinks by a twelfth per frame at 60 frames a second, and the last 0.01 is closed in one
    // step.
    if (p.Magnitude() > 0.01f) {
        node->SetLocalPosition(p + (Vector3::Zero() - p) * Mathf::Clamp01(5.0f * Engine::Time::DeltaTime()));
    } else {
        node->SetLocalPosition(Vector3::Zero());
    }
    node->SetLocalRotation(Quaternion::Identity());
}

void PigController::CheckForOverlapWhileHolding() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm || gm->isGameOver) return;
    const Vector3 here = GetNode()->GetPosition();
    for (int i = 0; i < static_cast<int>(gm->holdingPigs.size()); ++i) {
        PigController* other = gm->holdingPigs[i].Get();
        // Only pigs at rest are compared, since a hopping pig may pass near this one.
        if (!other || other == this || other->state != PigState::Holding) continue;
        const float distance = Vector3::Distance(here, other->GetNode()->GetPosition());
        if (distance < MIN_PIG_DISTANCE) {
            Engine::Log::Error("[PigController] OVERLAP while holding! This pig at slot " +
                               std::to_string(holdingIndex) + ", other at slot " + std::to_string(i) +
                               ", distance: " + FormatF2(distance) + ". Game Over!");
            gm->TriggerGameOver(LossReason::SlotCollision);
            return;
        }
    }
}

void PigController::ValidateHoldingTarget() {
    // HoldingFlight sets Holding itself on landing. This covers a pig still marked as hopping with
    // no slot left to fly to, which would otherwise not get its holding updates.
    if (pendingHoldingIndex < 0) state = PigState::Holding;
}

}  // namespace Quorvel
