#include "Scenes/StageFraming.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Core/CameraController.h"
#include "Core/CameraFocusController.h"
#include "Core/GameManager.h"
#include "Game/BlockContainerEdit.h"
#include "Game/DeckContainerEdit.h"
#include "Game/HoldingContainerEdit.h"
#include "Game/PigController.h"
#include "Scenes/BeltLayout.h"
#include "Utils/LabelTapArea.h"
#include "engine/Camera.h"
#include "engine/Mathf.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/TextLabel.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

using Engine::Vector3;

constexpr float PIG_HEIGHT = 1.6f;  // a pig with its ammo label above it
constexpr float PIG_HALF_DEPTH = 0.55f;
constexpr float BELT_OUTER_MARGIN = 0.75f;  // half the belt and its rails beyond its centre line
// Room between a column label's lower edge and the ammo figure above it, in world units up the
// screen (a few pixels at the smallest stage).
constexpr float LABEL_CLEARANCE = 0.1f;

float SliderValue(const Engine::Handle<Engine::Slider>& slider, float fallback) {
    const Engine::Slider* s = slider.Get();
    return s ? s->GetValue() : fallback;
}

// The camera's axes and the tangents of its half angles of view.
struct View {
    Vector3 right, up, forward;
    float tanH = 1.0f, tanV = 1.0f;
    Engine::Vector2 shift;  // the lens shift, in normalized device coordinates
    // Normalized device coordinates of p (x right, y up, -1..1 across the screen); z <= 0.5 means
    // behind or too close.
    Vector3 Project(Vector3 p, Vector3 camera) const {
        const Vector3 d = p - camera;
        const float z = Vector3::Dot(d, forward);
        return {Vector3::Dot(d, right) / (z * tanH) + shift.x, Vector3::Dot(d, up) / (z * tanV) + shift.y, z};
    }
};

// The band in normalized device coordinates.
struct NdcBand {
    float left, right, bottom, top;
    explicit NdcBand(const StageFraming::Band& band)
        : left(2.0f * band.left - 1.0f),
          right(2.0f * band.right - 1.0f),
          bottom(1.0f - 2.0f * band.bottom),
          top(1.0f - 2.0f * band.top) {}
};

// Whether every point shows inside the band from a camera at `camera`.
bool Fits(const std::vector<Vector3>& points, Vector3 camera, const View& view, const NdcBand& band) {
    for (const Vector3& p : points) {
        const Vector3 q = view.Project(p, camera);
        if (q.z <= 0.5f || q.x < band.left || q.x > band.right || q.y < band.bottom || q.y > band.top)
            return false;
    }
    return true;
}

// Slides the camera along `axis` (its right or its up axis: the points keep their depths) until the
// room left on both sides of the content in the band is the same; the camera unmoved when the
// content cannot be balanced within `reach`.
Vector3 Balance(const std::vector<Vector3>& points, Vector3 camera, const View& view, Vector3 axis,
                bool across, float low, float high, float reach) {
    auto imbalance = [&](float shift) {
        float most = -1e9f, least = 1e9f;
        for (const Vector3& p : points) {
            const Vector3 q = view.Project(p, camera + axis * shift);
            const float v = across ? q.x : q.y;
            most = std::max(most, v);
            least = std::min(least, v);
        }
        return (high - most) - (least - low);
    };
    float lo = -reach, hi = reach;
    if (!(imbalance(lo) < 0.0f && imbalance(hi) > 0.0f)) return camera;
    for (int i = 0; i < 40; ++i) {
        const float mid = (lo + hi) * 0.5f;
        (imbalance(mid) > 0.0f ? hi : lo) = mid;
    }
    return camera + axis * ((lo + hi) * 0.5f);
}

// Calls `visit` with the world corners of a per-column slider's card and of its children's
// rectangles (its label).
template <typename Visit>
void ForEachSliderCorner(const Engine::Node& slider, Visit visit) {
    std::array<Vector3, 4> corners;
    if (Engine::RectTransform::WorldCornersOf(slider, corners))
        for (const Vector3& c : corners) visit(c);
    for (const Engine::Node* child : slider.GetChildren())
        if (child->IsActiveSelf() && Engine::RectTransform::WorldCornersOf(*child, corners))
            for (const Vector3& c : corners) visit(c);
}

}  // namespace

float StageFraming::SliderGapBelowFigures(const DeckContainerEdit& deckEdit, Engine::Quaternion cameraRotation) const {
    // Seen by the camera, the canvas faces it and a world point's height on screen goes with its
    // distance along the camera's up axis; a point one unit farther towards the camera (+z) shows
    // `descent` lower.
    const Vector3 up = cameraRotation * Vector3{0.0f, 1.0f, 0.0f};
    const float descent = -up.z;
    const Engine::Slider* slider = nullptr;
    for (const auto& s : deckEdit.pigCountSliders)
        if (s) {
            slider = s.Get();
            break;
        }
    const PigController* pig = nullptr;
    for (const auto& node : deckEdit.spawnedPigs)
        if (node)
            if ((pig = node->GetComponent<PigController>())) break;
    const Engine::TextLabel* figure = pig ? pig->ammoText.Get() : nullptr;
    if (descent < 0.05f || !slider || !figure) return sliderGap;

    // How far the slider's parts reach up the screen above the slider's own place.
    const Vector3 sliderPlace = slider->GetNode()->GetPosition();
    float top = 0.0f;
    ForEachSliderCorner(*slider->GetNode(),
                        [&](Vector3 corner) { top = std::max(top, Vector3::Dot(corner - sliderPlace, up)); });
    // The figure's lower edge, from its pig's place: its pill turns to the camera.
    float width = 0.0f, height = 0.0f;
    LabelTapArea::PillSize(*figure, width, height);
    const Vector3 figureOffset = figure->GetNode()->GetPosition() - pig->GetNode()->GetPosition();
    const float figureBottom =
        Vector3::Dot(figureOffset, up) - 0.5f * height * std::fabs(figure->GetNode()->GetLossyScale().y);
    // Along `up`, the row at (sliderHeight, backZ + gap) lies at sliderHeight * up.y - (backZ +
    // gap) * descent and the deepest pig's figure edge at figureBottom - backZ * descent: the
    // row's top, plus the clearance, must not reach that edge.
    const float needed = (sliderHeight * up.y + top + LABEL_CLEARANCE - figureBottom) / descent;
    return std::max(sliderGap, needed);
}

Engine::Vector2 StageFraming::LensShiftFor(const Band& band) {
    return {(band.left + band.right) * 0.5f - 0.5f, 0.5f - (band.top + band.bottom) * 0.5f};
}

Vector3 StageFraming::FrameCamera(const std::vector<Vector3>& points, Engine::Quaternion rotation, float fov,
                                  float aspect, const Band& free, Engine::Vector2 lensShift) {
    View view;
    view.shift = lensShift * 2.0f;
    view.forward = rotation * Vector3{0.0f, 0.0f, 1.0f};
    view.right = rotation * Vector3{1.0f, 0.0f, 0.0f};
    view.up = rotation * Vector3{0.0f, 1.0f, 0.0f};
    view.tanV = std::tan(fov * 0.5f * Engine::Mathf::Deg2Rad);
    view.tanH = view.tanV * std::max(aspect, 0.05f);
    if (points.empty()) return -view.forward * 10.0f;
    const NdcBand band(free);

    float minZ = points[0].z, maxZ = points[0].z, midX = 0.0f;
    for (const Vector3& p : points) {
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
        midX += p.x;
    }
    midX /= static_cast<float>(points.size());
    // A camera looking at a ground point from a distance along its view, slid sideways so that the
    // content sits in the middle of the band across (the band need not be in the middle of the
    // screen).
    auto place = [&](float lookZ, float distance) {
        const Vector3 camera = Vector3{midX, 0.0f, lookZ} - view.forward * distance;
        return Balance(points, camera, view, view.right, true, band.left, band.right, distance + 50.0f);
    };
    // For each ground point the nearest distance that fits is found by bisection (farther always
    // fits once near fits: every point moves towards the middle of the screen), and the best ground
    // point wins.
    auto nearestFit = [&](float lookZ) {
        float lo = 0.0f, hi = 400.0f;
        if (!Fits(points, place(lookZ, hi), view, band)) return hi * 2.0f;
        for (int i = 0; i < 40; ++i) {
            const float mid = (lo + hi) * 0.5f;
            (Fits(points, place(lookZ, mid), view, band) ? hi : lo) = mid;
        }
        return hi;
    };
    const float span = std::max(1.0f, maxZ - minZ);
    float bestZ = (minZ + maxZ) * 0.5f, best = nearestFit(bestZ);
    for (float step = span * 0.25f; step > 0.01f; step *= 0.5f) {
        // Coarse to fine: the best of the current point and its neighbours at this step.
        for (bool moved = true; moved;) {
            moved = false;
            for (float z : {bestZ - step, bestZ + step}) {
                const float d = nearestFit(z);
                if (d < best - 1e-4f) {
                    best = d;
                    bestZ = z;
                    moved = true;
                }
            }
        }
    }
    // The nearest place may leave the content against one edge of the band when the width sets the
    // distance: sliding the camera along its own up axis moves the content up or down the screen
    // without changing its size, until the room above equals the room below. (A hair farther than
    // the nearest fit, which lies exactly on an edge, so that rounding in the slide cannot push it
    // over.)
    const Vector3 nearest = place(bestZ, best * 1.001f);
    const Vector3 centred = Balance(points, nearest, view, view.up, false, band.bottom, band.top, best);
    return Fits(points, centred, view, band) ? centred : nearest;
}

void StageFraming::LateUpdate() {
    if (CameraFocusController* mover = focus.Get(); mover && mover->isMoving)
        if (const CameraController* cameraRig = rig.Get(); cameraRig && cameraRig->IsEnabled())
            mover->isMoving = false;
    BlockContainerEdit* grid = blocks.Get();
    DeckContainerEdit* deckEdit = deck.Get();
    Engine::World* world = GetWorld();
    if (!grid || !deckEdit || !world) return;

    const float rows = static_cast<float>(Engine::Mathf::RoundToInt(SliderValue(grid->rowsSlider, 1.0f)));
    const float cols = static_cast<float>(Engine::Mathf::RoundToInt(SliderValue(grid->colsSlider, 1.0f)));
    const float size = SliderValue(grid->sizeSlider, 1.0f);
    std::vector<float> inputs{rows,
                              cols,
                              size,
                              static_cast<float>(world->ScreenWidth()),
                              static_cast<float>(world->ScreenHeight()),
                              deckEdit->Pitch()};
    int deepest = 0;
    for (const auto& slider : deckEdit->pigCountSliders) {
        const int count = slider ? Engine::Mathf::RoundToInt(slider->GetValue()) : 0;
        deepest = std::max(deepest, count);
        inputs.push_back(static_cast<float>(count));
    }
    const HoldingContainerEdit* holdingEdit = holding.Get();
    if (holdingEdit) {
        inputs.push_back(SliderValue(holdingEdit->countSlider, 0.0f));
        inputs.push_back(SliderValue(holdingEdit->spacingSlider, 0.0f));
    }
    // The free band between the bars, as they stand on this screen: under the top bar, and above
    // the bottom panel or, when the panel stands at the right (a wide screen), left of it.
    const float screenWidth = static_cast<float>(std::max(1, world->ScreenWidth()));
    const float screenHeight = static_cast<float>(std::max(1, world->ScreenHeight()));
    if (const Engine::Node* bar = topBar.Get())
        if (const auto* rect = bar->GetComponent<Engine::RectTransform>())
            if (const Engine::Rect r = rect->GetScreenRect(); r.height > 0.0f)
                viewTop = std::clamp((r.y + r.height) / screenHeight + 0.012f, 0.0f, 0.9f);
    if (const Engine::Node* strip = toolStrip.Get(); strip && strip->IsActiveInHierarchy())
        if (const auto* rect = strip->GetComponent<Engine::RectTransform>())
            if (const Engine::Rect r = rect->GetScreenRect(); r.height > 0.0f)
                viewTop = std::max(viewTop, std::clamp((r.y + r.height) / screenHeight + 0.008f, 0.0f, 0.9f));
    if (const Engine::Node* bar = bottomBar.Get())
        if (const auto* rect = bar->GetComponent<Engine::RectTransform>())
            if (const Engine::Rect r = rect->GetScreenRect(); r.height > 0.0f) {
                const bool atTheSide = r.x > screenWidth * 0.05f;
                viewBottom =
                    atTheSide ? 1.0f - 0.02f : std::clamp(r.y / screenHeight - 0.012f, viewTop + 0.1f, 1.0f);
                viewRight = atTheSide
                                ? std::clamp(r.x / screenWidth - 0.012f, viewSide + 0.1f, 1.0f - viewSide)
                                : 1.0f - viewSide;
            }
    inputs.push_back(viewRight);
    inputs.push_back(viewTop);
    inputs.push_back(viewBottom);
    if (framed && inputs == lastInputs) return;
    lastInputs = inputs;

    // The belt round the picture, as the game fits it to a level of this size.
    const float pitch = grid->blockSpacing * size;
    const Engine::Vector2 picture{cols * pitch * 0.5f, rows * pitch * 0.5f};
    const GameManager* gm = GameManager::Instance.Get();
    const float radius = gm ? gm->beltCornerRadius : 1.5f;
    Engine::Vector2 beltHalf = picture;
    float beltMiddleZ = 0.0f;
    if (BeltLayout* layout = belt.Get()) {
        beltHalf = layout->BeltHalfExtents(picture, radius);
        layout->Fit(beltHalf, radius);
        beltMiddleZ = layout->nearSideZ - beltHalf.y;
    }

    // The slider row behind the deepest column, far enough back that its labels show below the
    // last pig's ammo figure.
    Engine::Node* deckNode = deckEdit->GetNode();
    const float deckPitch = deckEdit->Pitch();
    const Vector3 deckFront = deckNode->GetPosition();
    const float columns = static_cast<float>(deckEdit->pigCountSliders.size());
    const float deckHalfWidth = std::max(1.0f, columns) * deckPitch * 0.5f;
    const float backZ = deckFront.z + static_cast<float>(std::max(deepest - 1, 0)) * deckPitch;
    Engine::Camera* cam = camera.Get();
    const float gap = cam ? SliderGapBelowFigures(*deckEdit, cam->GetNode()->GetRotation()) : sliderGap;
    const Vector3 sliderRow{deckFront.x, sliderHeight, backZ + gap};
    if (Engine::Node* canvas = slidersCanvas.Get()) {
        // A slider stands at a fixed place in its container's space: move the canvas so that place
        // lands on the row.
        const Vector3 local{0.0f, DeckContainerEdit::SLIDER_LOCAL_Y, DeckContainerEdit::SLIDER_LOCAL_Z};
        const Vector3 scale = canvas->GetLossyScale();
        const Vector3 offset =
            canvas->GetRotation() * Vector3{local.x * scale.x, local.y * scale.y, local.z * scale.z};
        canvas->SetPosition(sliderRow - offset);
    }

    // The camera frames the belt, the holding row, the deck and the slider row.
    std::vector<Vector3> points;
    const float bx = beltHalf.x + BELT_OUTER_MARGIN, bz = beltHalf.y + BELT_OUTER_MARGIN;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) points.push_back({sx * bx, 0.0f, beltMiddleZ + sz * bz});
    std::vector<Vector3> deckPoints;
    for (float sx : {-1.0f, 1.0f}) {
        const float x = deckFront.x + sx * (deckHalfWidth + 0.2f);
        deckPoints.push_back({x, 0.0f, deckFront.z - PIG_HALF_DEPTH});
        deckPoints.push_back({x, PIG_HEIGHT, deckFront.z - PIG_HALF_DEPTH});
        deckPoints.push_back({x, PIG_HEIGHT, backZ + PIG_HALF_DEPTH});
    }
    // Every slider and its label as they stand now, the canvas moved.
    for (const auto& slider : deckEdit->pigCountSliders) {
        if (!slider) continue;
        ForEachSliderCorner(*slider->GetNode(), [&](Vector3 corner) { deckPoints.push_back(corner); });
    }
    points.insert(points.end(), deckPoints.begin(), deckPoints.end());

    if (!cam) return;
    const float aspect =
        static_cast<float>(world->ScreenWidth()) / static_cast<float>(std::max(1, world->ScreenHeight()));
    const Engine::Quaternion rotation = cam->GetNode()->GetRotation();
    const Band band{viewSide, viewRight, viewTop, viewBottom};
    // The camera looks straight at the middle of the free band, so that a band off the screen's
    // middle (beside a side panel, above a bottom one) shows the stage head-on, not from aslant.
    cam->lensShift = LensShiftFor(band);
    const Vector3 place = FrameCamera(points, rotation, cam->fieldOfView, aspect, band, cam->lensShift);
    if (Engine::Node* target = playersTarget.Get()) {
        // The pig setup shows the deck alone, with room beside it for a pig's editor popup (it opens
        // to the right of its pig on screen, which is towards -x in the world).
        std::vector<Vector3> players = deckPoints;
        for (float z : {deckFront.z, backZ}) {
            players.push_back({deckFront.x - deckHalfWidth - popupRoom.x, 1.0f + popupRoom.y, z});
            players.push_back({deckFront.x - deckHalfWidth - popupRoom.x, 0.0f, z});
        }
        target->SetPosition(FrameCamera(players, rotation, cam->fieldOfView, aspect, band, cam->lensShift));
    }
    if (CameraController* cameraRig = rig.Get()) {
        cameraRig->defaultPos = place;
        cameraRig->pickerPos = place;
        if (cameraRig->IsEnabled()) cameraRig->SetTarget(false);
    }
    // The first framing is where the editor opens: no glide in from nowhere.
    if (!framed) cam->GetNode()->SetPosition(place);
    framed = true;
}

}  // namespace Quorvel
