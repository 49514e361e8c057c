#pragma once
// Zoom and pan of the editor's stage camera, on top of the framing: the wheel and a pinch zoom
// towards the pointer (the point under it stays under it), a drag with the secondary button or two
// fingers pans (the ground under the pointer follows it), and FrameWholeStage() glides back to
// the framing that shows the whole stage. A new framing (the grid, the deck or the window
// changed) starts from the whole stage again. Gestures over the UI, or while the camera is away
// at the pig setup, leave the view alone; a gesture that starts during a brush stroke takes the
// stroke back.

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Vector.h"

namespace Engine {
class Button;
class Camera;
}  // namespace Engine

namespace Quorvel {

class BlockContainerEdit;
class CameraController;
class StagePainter;

class StageView : public Engine::Behaviour {
public:
    /// Each wheel step brings the camera this much nearer (a step back takes it as much farther).
    static constexpr float WHEEL_ZOOM = 1.15f;
    /// How near and how far the view may go, as a share of the framed distance.
    static constexpr float NEAREST = 0.2f;
    static constexpr float FARTHEST = 1.5f;

    Engine::Handle<CameraController> rig;  ///< the stage camera's rig, whose defaultPos the framing sets
    Engine::Handle<Engine::Camera> camera;
    Engine::Handle<BlockContainerEdit> blocks;   ///< the picture: the pan keeps it within reach
    Engine::Handle<StagePainter> painter;        ///< its stroke under way is taken back by a gesture
    Engine::Handle<Engine::Button> frameButton;  ///< frames the whole stage again

    /// Wires the frame button.
    void Start() override;
    /// Takes the framing's place when it moved, then this frame's gestures. Runs after the framing.
    void LateUpdate() override;

    /// Zooms by `factor` (above 1 nearer) towards what lies under the window pixel.
    void ZoomAt(Engine::Vector2 screenPixel, float factor);
    /// Moves the view so that the ground under `from` comes under `to`.
    void Pan(Engine::Vector2 from, Engine::Vector2 to);
    /// Glides back to the framing of the whole stage.
    void FrameWholeStage();
    /// Whether the view is the framing's (not zoomed or panned).
    bool IsFramed() const { return framed == place; }

private:
    void Place(Engine::Vector3 camera);
    Engine::Vector3 framed;  // the framing's camera place
    Engine::Vector3 place;   // the view's camera place (the rig's defaultPos as this component set it)
    bool known = false;
};

}  // namespace Quorvel
