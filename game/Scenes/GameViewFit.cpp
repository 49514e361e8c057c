#include "Scenes/GameViewFit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Core/CameraController.h"
#include "Core/GameManager.h"
#include "engine/Camera.h"
#include "engine/Mathf.h"
#include "engine/Quaternion.h"
#include "engine/RectTransform.h"
#include "engine/TextLabel.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

using Engine::Vector3;

// How far the stage reaches around its nodes (world units): the belt's rails beyond its centre
// line, a pig with its counter, a holding crate, the tray stack.
constexpr float BELT_REACH = 0.75f;
constexpr float PIG_HALF_WIDTH = 0.5f;
constexpr float PIG_HEIGHT = 1.3f;
constexpr float CRATE_HALF = 0.6f;
constexpr float CRATE_DEPTH = 0.55f;
constexpr float TRAY_HALF = 0.6f;
constexpr float LABEL_HALF = 0.6f;
// A frame at least this much taller than wide counts as a phone held upright; there the camera
// may circle up over the stage while the view it needs is at most TALL_SLACK wider than the best.
constexpr float TALL_FRAME = 1.3f;
constexpr float TALL_SLACK = 0.015f;

// Appends the eight corners of an axis-aligned box. The three low bits of i pick the sign on x, y
// and z: i = 5 (binary 101) gives +x, -y, +z.
void AddBox(std::vector<Vector3>& points, Vector3 centre, Vector3 half) {
    for (int i = 0; i < 8; ++i)
        points.push_back({centre.x + ((i & 1) ? half.x : -half.x), centre.y + ((i & 2) ? half.y : -half.y),
                          centre.z + ((i & 4) ? half.z : -half.z)});
}

/// The pigs standing on the holding crates and the crates themselves.
void AddHoldingRow(std::vector<Vector3>& points, const GameManager& gm) {
    for (const auto& cube : gm.holdingCubes) {
        if (!cube || !cube->IsActiveInHierarchy()) continue;
        const Vector3 top = cube->GetPosition();
        const float s = cube->GetLossyScale().y;  // the crates and their pigs grow with the row
        AddBox(points, top + Vector3{0.0f, (PIG_HEIGHT - CRATE_DEPTH) * 0.5f * s, 0.0f},
               Vector3{CRATE_HALF, (PIG_HEIGHT + CRATE_DEPTH) * 0.5f, CRATE_HALF} * s);
    }
}

/// Every deck slot of the level in play (its largest column gives the rows).
void AddDeck(std::vector<Vector3>& points, const GameManager& gm) {
    if (!gm.deckContainer || gm.currentLevelIndex < 0 ||
        gm.currentLevelIndex >= static_cast<int>(gm.levels.size()))
        return;
    const LevelData& level = gm.levels[static_cast<std::size_t>(gm.currentLevelIndex)];
    const int columns = static_cast<int>(level.deck.size());
    std::size_t rows = 0;
    for (const DeckColumn& column : level.deck) rows = std::max(rows, column.pigs.size());
    if (columns == 0 || rows == 0) return;
    const Vector3 front = gm.deckContainer->GetPosition();
    const float s = gm.deckContainer->GetLossyScale().y;  // the deck may stand larger than its spacings
    const float x0 = gm.deckColSpacing * -(static_cast<float>(columns - 1) * 0.5f) * s;
    const float x1 = -x0;
    const float z1 = gm.deckRowSpacing * static_cast<float>(rows - 1) * s;
    // The deck is a box from the first to the last slot, grown by a pig all round.
    AddBox(points, front + Vector3{(x0 + x1) * 0.5f, PIG_HEIGHT * 0.5f * s, z1 * 0.5f},
           {(x1 - x0) * 0.5f + PIG_HALF_WIDTH * s, PIG_HEIGHT * 0.5f * s, z1 * 0.5f + PIG_HALF_WIDTH * s});
}

/// The smallest tan(fov / 2) that shows every point inside the frame (fractions of the screen,
/// y from the top) for a camera at `position` looking with `rotation`.
float TanHalfToFit(const std::vector<Vector3>& points, Vector3 position, Engine::Quaternion rotation,
                   float aspect, const Engine::Rect& frame) {
    const Engine::Quaternion inverse = Engine::Quaternion::Inverse(rotation);
    // Normalised device bounds of the frame: x right, y up.
    const float left = frame.x * 2.0f - 1.0f, right = (frame.x + frame.width) * 2.0f - 1.0f;
    // Screen y grows downwards and device y upwards, hence the flip: a frame from 0.2 to 0.8 of
    // the height gives top 0.6 and bottom -0.6.
    const float top = 1.0f - frame.y * 2.0f, bottom = 1.0f - (frame.y + frame.height) * 2.0f;
    float needed = 0.0f;
    for (const Vector3& p : points) {
        const Vector3 view = inverse * (p - position);
        if (view.z <= 1e-3f) continue;  // behind the camera: no field of view shows it
        // The tangent sought is that of the vertical half angle, so x is also divided by the
        // aspect to share its scale.
        const float x = view.x / (view.z * aspect);
        const float y = view.y / view.z;
        // A point lands at x / tan on the screen, so staying within right needs tan >= x / right:
        // x = 0.3 with right = 0.6 needs 0.5. The sign tests keep each divisor nonzero and each
        // quotient positive.
        if (x > 0.0f && right > 0.0f) needed = std::max(needed, x / right);
        if (x < 0.0f && left < 0.0f) needed = std::max(needed, x / left);
        if (y > 0.0f && top > 0.0f) needed = std::max(needed, y / top);
        if (y < 0.0f && bottom < 0.0f) needed = std::max(needed, y / bottom);
    }
    // Stays zero when no point set a limit, which FittingView reads as nothing to fit.
    return needed;
}

}  // namespace

void GameViewFit::Start() {
    pitch = GetNode()->GetEulerAngles().x;
    yaw = GetNode()->GetEulerAngles().y;
    if (const CameraController* rig = GetComponent<CameraController>()) {
        scenePlace = rig->defaultPos;
        hasScenePlace = true;
    }
    Fit();
}

void GameViewFit::Update() { Fit(); }

std::vector<Vector3> GameViewFit::StagePoints(const GameManager& gm) {
    std::vector<Vector3> points;
    for (const auto& corner : gm.beltCorners)
        if (corner) AddBox(points, corner->GetPosition(), {BELT_REACH, 0.2f, BELT_REACH});
    AddHoldingRow(points, gm);
    AddDeck(points, gm);
    if (gm.trayStackPosition) {
        // The box grows with the trays left, counting at most 20: five trays at spacing 0.1 make
        // it 0.7 high, standing on the stack's position.
        const float height =
            gm.trayStackSpacing * static_cast<float>(std::min(gm.availableTraces, 20)) + 0.2f;
        AddBox(points, gm.trayStackPosition->GetPosition() + Vector3{0.0f, height * 0.5f, 0.0f},
               {TRAY_HALF, height * 0.5f, TRAY_HALF});
    }
    if (gm.traceCounterText)
        if (const Engine::Node* counter = gm.traceCounterText->GetNode())
            AddBox(points, counter->GetPosition(), {LABEL_HALF, LABEL_HALF * 0.6f, LABEL_HALF * 0.3f});
    return points;
}

// The part of the stage that must fit from the picker place; belt, tray stack and counter are left
// out.
std::vector<Vector3> GameViewFit::DeckPoints(const GameManager& gm) {
    std::vector<Vector3> points;
    AddHoldingRow(points, gm);
    AddDeck(points, gm);
    return points;
}

// Returns pixels, falling back to the whole screen when the frame node is missing or yields no
// usable corners.
Engine::Rect GameViewFit::FrameRect() const {
    const Engine::World* world = GetWorld();
    const float width = world ? static_cast<float>(world->ScreenWidth()) : 1.0f;
    const float height = world ? static_cast<float>(world->ScreenHeight()) : 1.0f;
    std::array<Engine::Vector2, 4> corners;
    if (const Engine::Node* node = frame.Get();
        node && Engine::RectTransform::ScreenCornersOf(*node, corners)) {
        Engine::Vector2 min = corners[0], max = corners[0];
        for (const Engine::Vector2& c : corners) {
            // Taking the extremes makes the result independent of corner order and encloses a
            // rotated frame.
            min = {std::min(min.x, c.x), std::min(min.y, c.y)};
            max = {std::max(max.x, c.x), std::max(max.y, c.y)};
        }
        if (max.x - min.x > 1.0f && max.y - min.y > 1.0f) return Engine::Rect::MinMax(min, max);
    }
    return {0.0f, 0.0f, width, height};
}

void GameViewFit::FittingView(float& pitchOut, float& fieldOfViewOut) const {
    Vector3 place;
    FittingView(pitchOut, fieldOfViewOut, place);
}

void GameViewFit::FittingView(float& pitchOut, float& fieldOfViewOut, Vector3& placeOut) const {
    const Engine::Camera* camera = GetComponent<Engine::Camera>();
    pitchOut = GetNode()->GetEulerAngles().x;
    fieldOfViewOut = camera ? camera->fieldOfView : 60.0f;
    const CameraController* rig = GetComponent<CameraController>();
    const Vector3 defaultPlace = hasScenePlace ? scenePlace
                                 : rig         ? rig->defaultPos
                                               : GetNode()->GetPosition();
    placeOut = defaultPlace;
    const GameManager* gm = GameManager::Instance.Get();
    const Engine::World* world = GetWorld();
    if (!camera || !gm || !world) return;
    const Vector3 pickerPlace = rig ? rig->pickerPos : GetNode()->GetPosition();

    const float screenWidth = static_cast<float>(world->ScreenWidth());
    const float screenHeight = static_cast<float>(world->ScreenHeight());
    const Engine::Rect pixels = FrameRect();
    const Engine::Rect frameFractions{pixels.x / screenWidth, pixels.y / screenHeight,
                                      pixels.width / screenWidth, pixels.height / screenHeight};
    const float aspect = screenWidth / screenHeight;
    const std::vector<Vector3> stage = StagePoints(*gm);
    const std::vector<Vector3> deck = DeckPoints(*gm);
    auto need = [&](float p, Vector3 place) {
        const Engine::Quaternion rotation = Engine::Quaternion::Euler(p, yaw, 0.0f);
        return std::max(TanHalfToFit(stage, place, rotation, aspect, frameFractions),
                        TanHalfToFit(deck, pickerPlace, rotation, aspect, frameFractions));
    };

    // The pitch that needs the narrowest view, in half-degree steps around the scene's.
    float bestTan = 0.0f;
    float bestPitch = pitch;
    for (float p = pitch - pitchRange; p <= pitch + pitchRange + 1e-3f; p += 0.5f) {
        const float needed = need(p, defaultPlace);
        // Ties keep the pitch nearest the scene's.
        if (needed > 0.0f &&
            (bestTan <= 0.0f || needed < bestTan - 1e-6f ||
             (std::fabs(needed - bestTan) <= 1e-6f && std::fabs(p - pitch) < std::fabs(bestPitch - pitch)))) {
            bestTan = needed;
            bestPitch = p;
        }
    }
    if (bestTan <= 0.0f) return;

    // A phone held upright is filled across long before top to bottom. There the camera circles
    // up over the middle of the stage, keeping its distance, and looks down more steeply: the
    // picture and the deck stand taller in the free height at the same width. The steepest such
    // view wins while it needs hardly more room than the best one.
    if (pixels.height >= pixels.width * TALL_FRAME && !stage.empty()) {
        Vector3 lo = stage[0], hi = stage[0];
        for (const Vector3& q : stage) {
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
        }
        const Vector3 middle = (lo + hi) * 0.5f;
        const Vector3 offset = defaultPlace - middle;
        const float reach = std::sqrt(offset.y * offset.y + offset.z * offset.z);
        const float rise = std::atan2(offset.y, offset.z) * Engine::Mathf::RAD2DEG;
        std::vector<std::pair<float, Vector3>> circled;
        float least = bestTan;
        std::vector<float> needs;
        for (float turn = 0.0f; turn <= tallPitchRange + 1e-3f; turn += 1.0f) {
            const float angle = (rise + turn) * Engine::Mathf::DEG2RAD;
            const Vector3 place{defaultPlace.x, middle.y + reach * std::sin(angle),
                                middle.z + reach * std::cos(angle)};
            const float needed = need(pitch + turn, place);
            if (needed <= 0.0f) continue;
            circled.emplace_back(pitch + turn, place);
            needs.push_back(needed);
            least = std::min(least, needed);
        }
        for (std::size_t k = 0; k < circled.size(); ++k)
            if (needs[k] <= least * (1.0f + TALL_SLACK) && circled[k].first > bestPitch) {
                bestPitch = circled[k].first;
                bestTan = needs[k];
                placeOut = circled[k].second;
            }
    }
    pitchOut = bestPitch;
    fieldOfViewOut =
        std::clamp(2.0f * std::atan(bestTan) * Engine::Mathf::RAD2DEG, minFieldOfView, maxFieldOfView);
}

void GameViewFit::Fit() {
    Engine::Camera* camera = GetComponent<Engine::Camera>();
    const GameManager* gm = GameManager::Instance.Get();
    const Engine::World* world = GetWorld();
    if (!camera || !gm || !world) return;
    // Only a change of what the view must show asks for a new fit.
    const Engine::Rect frameRect = FrameRect();
    // Asked every frame: the key is built in a kept buffer.
    std::vector<float>& key = keyScratch;
    key.assign({static_cast<float>(world->ScreenWidth()), static_cast<float>(world->ScreenHeight()), frameRect.x,
                frameRect.y, frameRect.width, frameRect.height, static_cast<float>(gm->currentLevelIndex),
                static_cast<float>(gm->holdingCubes.size()), static_cast<float>(gm->levels.size())});
    for (const auto& corner : gm->beltCorners)
        if (corner) {
            const Vector3 p = corner->GetPosition();
            key.insert(key.end(), {p.x, p.z});
        }
    if (key == fittedFor) return;
    fittedFor.swap(key);
    float fittedPitch = 0.0f, fieldOfView = 0.0f;
    Vector3 place;
    FittingView(fittedPitch, fieldOfView, place);
    camera->fieldOfView = fieldOfView;
    GetNode()->SetEulerAngles({fittedPitch, yaw, 0.0f});
    if (CameraController* rig = GetComponent<CameraController>(); rig && rig->defaultPos != place) {
        // The rig heads for its new default place unless the picker holds it elsewhere.
        if (rig->targetPos == rig->defaultPos) rig->targetPos = place;
        if (GetNode()->GetPosition() == rig->defaultPos) GetNode()->SetPosition(place);
        rig->defaultPos = place;
    }
}

}  // namespace Quorvel
