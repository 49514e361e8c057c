#pragma once
// Keeps the editor's stage looking like the level will look in the game, whatever its sliders say:
// the belt and its board fitted round the block picture (as the game fits them to a level), the
// per-column slider panel just behind the deepest deck column, and the editor camera framing the
// whole stage inside the part of the screen that the bars leave free. Work is done only when
// something it depends on changed.

#include <vector>
#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"

#include "engine/Quaternion.h"
#include "engine/Vector.h"

namespace Engine {
class Camera;
}

namespace Quorvel {

class BeltLayout;
class BlockContainerEdit;
class CameraController;
class CameraFocusController;
class DeckContainerEdit;
class HoldingContainerEdit;

class StageFraming : public Engine::Behaviour {
public:
    Engine::Handle<BlockContainerEdit> blocks;
    Engine::Handle<DeckContainerEdit> deck;
    Engine::Handle<HoldingContainerEdit> holding;
    Engine::Handle<BeltLayout> belt;
    Engine::Handle<Engine::Node> slidersCanvas;  ///< world-space canvas of the per-column sliders
    Engine::Handle<CameraController> rig;        ///< the stage camera's rig (its defaultPos is set here)
    Engine::Handle<CameraFocusController>
        focus;  ///< the camera's glide to the players; stopped while the rig leads
    Engine::Handle<Engine::Camera> camera;
    Engine::Handle<Engine::Node> playersTarget;  ///< camera place that frames the deck alone
    Engine::Handle<Engine::Node> topBar;     ///< UI bar over the stage's top; its bottom edge sets viewTop
    Engine::Handle<Engine::Node> bottomBar;  ///< UI panel under the stage; its top edge sets viewBottom
    Engine::Handle<Engine::Node>
        toolStrip;               ///< UI strip of stage tools under the top bar; the stage starts below it
    float viewTop = 0.085f;      ///< top of the free screen band, fraction of the height from the top
    float viewBottom = 0.585f;   ///< bottom of the free band
    float viewSide = 0.03f;      ///< left margin (and right margin on a tall screen), fraction of the width
    float viewRight = 0.97f;     ///< right edge of the free band, fraction of the width from the left
    float sliderGap = 1.1f;      ///< least room from the deepest pig to the slider row (world units)
    float sliderHeight = 0.25f;  ///< height of the slider row above the ground
    Engine::Vector2 popupRoom{9.2f, 4.2f};  ///< room beside the deck for a pig's popup (across, up)

    /// Frames at once on the first frame (no glide from nowhere), then follows every change. While
    /// the rig is on, a glide to the players still under way is stopped: one mover at a time.
    void LateUpdate() override;

    /// A part of the screen: its edges as fractions of the width from the left and of the height
    /// from the top.
    struct Band {
        float left = 0.0f, right = 1.0f, top = 0.0f, bottom = 1.0f;
    };
    /// Where a camera with `rotation` and vertical field of view `fov` (degrees) must stand for
    /// every point to show inside `band` of a screen of `aspect` (width / height), as near as
    /// possible, the content in the middle of the band where there is room. Points are world
    /// positions.
    /// A camera's lens shift (Engine::Camera::lensShift) may move the view's centre off the
    /// screen's middle; the framing projects with it.
    static Engine::Vector3 FrameCamera(const std::vector<Engine::Vector3>& points,
                                       Engine::Quaternion rotation, float fov, float aspect,
                                       const Band& band, Engine::Vector2 lensShift = {});
    /// The lens shift that puts the view's centre in the middle of `band`.
    static Engine::Vector2 LensShiftFor(const Band& band);

    /// From the deepest pig to the slider row (world units): at least sliderGap, and enough that,
    /// seen by a camera turned by `cameraRotation`, a slider's label shows below the ammo figure of
    /// the pig in front of it.
    float SliderGapBelowFigures(const DeckContainerEdit& deckEdit, Engine::Quaternion cameraRotation) const;

private:
    bool framed = false;
    std::vector<float> lastInputs;
};

}  // namespace Quorvel
