#pragma once
// Frames the match for the window's shape. What this chooses is the camera's field of view and how
// far it looks down (its pitch, within a few degrees of the scene's; in a frame much taller than
// wide, the rig's default place may circle up over the stage so the view looks further down and
// the stage fills the free height), so that, seen from the rig's default place, the whole stage (belt,
// holding row, deck, tray stack and trace counter) lies inside the screen rectangle the HUD leaves free, and,
// seen from the picker place, the deck and the holding row do, as large as that rectangle allows.
// A phone held upright, a square window and a landscape one all show the whole belt and deck. The
// choice is made again whenever the window, the free rectangle or the level's stage changes.

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Rect.h"
#include "engine/Vector.h"

namespace Quorvel {

class GameManager;

/// Sets the main camera's vertical field of view to fit the stage into a free screen rectangle.
class GameViewFit : public Engine::Behaviour {
public:
    /// UI node whose screen rectangle the stage must fit in; the whole window when it is not set.
    Engine::Handle<Engine::Node> frame;
    float minFieldOfView = 20.0f;   ///< degrees: the closest the view zooms in
    float maxFieldOfView = 100.0f;  ///< degrees: the widest it opens
    float pitch = 54.0f;            ///< degrees the scene's camera looks down (its rotation about x)
    float pitchRange = 8.0f;        ///< degrees the fit may look further down or up from `pitch`
    float tallPitchRange = 24.0f;   ///< degrees the camera may circle up over the stage in a tall frame
    float yaw = 180.0f;             ///< degrees of the camera's turn about y (kept)

    /// Fits the view at once.
    void Start() override;
    /// Fits the view again (the window, the level or the free rectangle may have changed).
    void Update() override;

    /// The pitch and field of view (degrees) that fit the stage of the level in play largest; the
    /// camera's own when there is no match or no camera.
    void FittingView(float& pitchOut, float& fieldOfViewOut) const;
    /// The same, with the rig's default place for it: the scene's, or in a frame much taller than
    /// wide a place circled up over the stage's middle at the same distance.
    void FittingView(float& pitchOut, float& fieldOfViewOut, Engine::Vector3& placeOut) const;
    /// The free rectangle in window pixels (origin top-left, y down).
    Engine::Rect FrameRect() const;
    /// World points the default view must show: the belt's outer edge, the holding row with a pig
    /// on every slot, the deck of the level in play, the tray stack and the trace counter.
    static std::vector<Engine::Vector3> StagePoints(const GameManager& gm);
    /// World points the picker view must show: the deck and the holding row.
    static std::vector<Engine::Vector3> DeckPoints(const GameManager& gm);

private:
    void Fit();
    // What the last fit was made for.
    std::vector<float> fittedFor;
    std::vector<float> keyScratch;  // the next key, built without allocating
    // The rig's default place as the scene set it; tall frames circle up from it.
    Engine::Vector3 scenePlace;
    bool hasScenePlace = false;
};

}  // namespace Quorvel
