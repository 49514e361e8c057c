#pragma once
// The UI event system of one world: `world.GetModule<UiModule>()`.
//
// Every user action on the UI reaches the model through this module and is dispatched in frame
// step 2 (OnInput), before any Start or Update of that frame:
//   1. queued actions, in the order they were queued (actions queued while dispatching wait for
//      the next frame);
//   2. layout (UpdateLayout);
//   3. pointer hit testing, when on: hover enter / leave, then press, drag and release.
// A queued action on a destroyed target, a target on an inactive node or a disabled component is
// dropped; clicks, value changes and edits are dropped for controls that are not interactable.
//
// Automatic pointer hit testing (on by default) turns the world's pointer state into UI events:
// the topmost raycast-target graphic under the pointer (HitTest) is hovered; its subtree owners
// with PointerHandlers get enter / exit; a press and a later (or same-frame) release over the same
// control is a click (Button: onClick; Toggle: flips); a press on a slider sets its value from the
// pointer's place along its width and the held pointer drags it. The frame's presses and releases
// (World::PointerEventsThisFrame) are handled one by one in their order, each at its own place:
// at a low frame rate the release of one tap and the press of the next fall into one frame. A press
// that lands on any UI element is taken by it: the world's PointerState::pressTakenByUi is set, and
// Input::GetScenePointerDown() (what rays into the scene listen to) stays false. Hover follows the
// last known pointer place (mouse-like: it stays after a release) and starts with the first pointer event.
// Scroll views (ScrollView.h) clip hit testing to their viewports; a press that moves up or down
// beyond a view's threshold drags its content instead of clicking, and the wheel
// (PointerState::wheelThisFrame) scrolls the innermost scrollable view under the pointer. A press
// gives its control the focus; the arrow keys (left/down, right/up) then move a focused slider by
// its KeyStep instead of reaching onKeyPressed, and a second press on a slider within
// DOUBLE_PRESS_SECONDS restores its default value.
//
// Contract with a drawing backend (such as the Dear ImGui one), which reads the model and feeds
// interaction back only through this API:
//   - SetPointerHitTesting(false): the backend does its own hit testing, and queues what the user
//     did: QueueClick, QueueToggle, QueueSliderValue, QueueText (each edit) and QueueEndEdit (when
//     the field is left), and QueueHover(topmost hovered UI node, or nullptr) every frame (or
//     QueuePointerEnter / QueuePointerExit for single nodes). The world's pointer events still go
//     to the game as usual.
//   - Before drawing: UpdateLayout(); then GetCanvasesInDrawOrder(), and per canvas its active
//     subtree depth-first (a parent before its children, children in order); for each enabled
//     Graphic: RectTransform::ScreenCornersOf (pixels), Graphic::GetDisplayColor(), and for Text
//     its fontSize times Canvas::GetScaleFactor() as the pixel size (world space: scale by the
//     projected height of the rectangle). Controls use their own state (Slider::GetValue, ...).
//     Node::GetInstanceId() is a stable widget id.
//   - World-space canvases are projected through the main camera (Camera::Main(), else the first
//     enabled camera) unless SetWorldToScreen installs another projection; points behind the
//     camera, or no camera at all, leave them neither hit nor placed on screen.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Vector.h"
#include "engine/World.h"

namespace Engine {

class Button;
class Canvas;
class Graphic;
class InputField;
class Node;
class ScrollView;
class Selectable;
class Slider;
class Toggle;

/// A key pressed on the keyboard: its name in lower case ("a" to "z", "0" to "9", "escape",
/// "enter", "tab", "backspace", "delete", "space", "left", "right", "up", "down", "f1" ...) and the
/// modifiers held with it.
struct KeyPress {
    std::string key;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;

    /// Reads "ctrl+shift+z", "escape", "Ctrl+S": modifiers then the key, joined by '+', any case;
    /// false for an empty key or an unknown modifier.
    static bool Parse(const std::string& text, KeyPress& out);
    bool operator==(const KeyPress&) const = default;
};

class UiModule : public WorldModule {
public:
    explicit UiModule(World& world);

    /// Frame step 2: queued actions, layout, pointer (see the header comment).
    void OnInput(World& world) override;

    // ---- canvases ------------------------------------------------------------------------------
    /// A Canvas component of this world at its Awake, and again when it is destroyed: the root
    /// canvases are found among these, not by a walk over the whole scene.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);

    // ---- layout ---------------------------------------------------------------------------------
    /// Re-applies every RectTransform to its node and runs the layout groups, parents first, for
    /// every active root canvas.
    void UpdateLayout();

    // ---- queued actions (backend, tests, scripts) -----------------------------------------------
    /// A click on a button (ignored when it is not interactable by then).
    void QueueClick(Button* button);
    /// The user set a toggle to `isOn` (onValueChanged only if that changes it).
    void QueueToggle(Toggle* toggle, bool isOn);
    /// The user moved a slider to `value` (clamped and rounded by the slider).
    void QueueSliderValue(Slider* slider, float value);
    /// The user changed an input field's text to `text` (onValueChanged if it changed).
    void QueueText(InputField* field, std::string text);
    /// The user left an input field: onEndEdit with its text.
    void QueueEndEdit(InputField* field);
    /// onPointerEnter / onPointerExit of the PointerHandlers on exactly this node.
    void QueuePointerEnter(Node* node);
    void QueuePointerExit(Node* node);
    /// The topmost hovered UI node is now `node` (nullptr: none); raises exit and enter along the
    /// node's ancestors exactly as automatic hit testing does.
    void QueueHover(Node* node);
    /// A file was dropped on the window (the window backend, or a script's `drop-file`): raises
    /// onFileDropped with its path in frame step 2, in order with the other queued actions.
    void QueueFileDrop(std::string path);

    /// Files dropped on the window, by path; the listeners decide what a drop means.
    Event<const std::string&> onFileDropped;
    /// A key pressed (the window backend, or a script's `key`): raises onKeyPressed in frame step 2,
    /// in order with the other queued actions. While a text field is being edited the backend
    /// keeps the keys to it, but Escape.
    void QueueKeyPress(KeyPress key);
    /// Keys pressed outside text editing.
    Event<const KeyPress&> onKeyPressed;

    // ---- typing -----------------------------------------------------------------------------------
    /// The input field the user is typing into: the target of the user's last action when that was
    /// a text edit; any other action (a click, a slider, a toggle, a key, a drop, leaving the field,
    /// a press anywhere but on that field) ends the typing. nullptr when not typing.
    InputField* GetTypingField() const;
    /// Grows by one whenever typing begins (after another action, or in another field): the edits
    /// of one run share its number, so a history can keep them as one step.
    std::uint64_t GetTypingRun() const { return typingRun; }

    // ---- pointer ----------------------------------------------------------------------------------
    /// Switches automatic pointer hit testing on or off (on by default; the ImGui backend turns it
    /// off). Turning it off ends the current press; hover is left as it is.
    void SetPointerHitTesting(bool enabled);
    bool IsPointerHitTesting() const { return pointerHitTesting; }
    /// The control pressed last (the arrow keys move it when it is a slider), or nullptr.
    Selectable* GetFocused() const;
    /// The node of the topmost raycast-target graphic (or input field) at a window pixel, or nullptr: root
    /// canvases by draw order (screen space over world space, then higher sortOrder, then later in the
    /// scene), within a canvas later in depth-first order (children over parents, later siblings
    /// over earlier ones).
    Node* HitTest(Vector2 screenPixel) const;
    bool IsPointerOverUi(Vector2 screenPixel) const { return HitTest(screenPixel) != nullptr; }
    /// At the world's current pointer position.
    bool IsPointerOverUi() const;
    /// The control a pointer action on `node` goes to: the first enabled Selectable on the node or
    /// its ancestors (even a non-interactable one, which then swallows the action), or nullptr.
    static Selectable* FindHandler(Node* node);

    // ---- drawing and scripts ----------------------------------------------------------------------
    /// Active, enabled root canvases, back to front: world space first, then by sortOrder, ties in
    /// scene order.
    std::vector<Canvas*> GetCanvasesInDrawOrder() const;
    /// Window pixel of a UI node's rectangle centre, after UpdateLayout (for `tap-node NAME`);
    /// false when the node is not under a root canvas or cannot be placed on screen.
    bool TryGetScreenCenter(const Node& node, Vector2& center);

    // ---- world-space canvases ------------------------------------------------------------------
    /// World point -> window pixel; returns false for points that cannot be shown (behind the camera).
    using WorldToScreen = std::function<bool(Vector3 world, Vector2& screen)>;
    /// Replaces the camera projection of world-space canvases (an empty function restores it).
    void SetWorldToScreen(WorldToScreen projector) { worldToScreen = std::move(projector); }
    /// Projects with the installed projection, else with the main camera (in front of it only).
    bool ProjectToScreen(Vector3 world, Vector2& screen) const;

private:
    struct Queued {
        enum class Kind { Click, Toggle, Slider, Text, EndEdit, Enter, Exit, Hover, FileDrop, Key };
        Queued(Kind k, Component* c, Node* n) : kind(k), target(c), node(n) {}
        Kind kind;
        Handle<Component> target;
        Handle<Node> node;
        float number = 0.0f;
        bool flag = false;
        std::string text;
        KeyPress key;
    };

    void Dispatch(Queued& item);
    void ProcessPointer();
    void UpdateHover(Node* topmost);
    static void RaiseEnter(Node* node);
    static void RaiseExit(Node* node);
    static void DragSlider(Slider& slider, Vector2 screenPixel);
    static constexpr double DOUBLE_PRESS_SECONDS = 0.4;
    static constexpr float DOUBLE_PRESS_PIXELS = 24.0f;

    /// The scroll view on `node` or the nearest one around it.
    static ScrollView* FindScrollView(Node* node);
    /// Moves the list being dragged, once the press has moved far enough to be a drag.
    void DragScroll(Vector2 screenPixel);

    /// Root canvases under active nodes in scene order, picked from the known canvases only when
    /// the scene's structure changed since the last time (World::GetStructureVersion).
    const std::vector<Canvas*>& RootCanvases() const;
    /// GetCanvasesInDrawOrder into `out`.
    void FillDrawOrder(std::vector<Canvas*>& out) const;

    World& world;
    std::vector<Canvas*> canvases;  // every awake Canvas component of the world
    mutable std::vector<Canvas*> rootCanvases;
    mutable std::uint64_t rootCanvasesVersion = 0;
    mutable bool rootCanvasesKnown = false;
    // One layout pass's canvases and scroll views, kept so that a steady frame allocates nothing.
    std::vector<Canvas*> layoutCanvases;
    std::vector<ScrollView*> layoutViews;
    mutable std::vector<Canvas*> hitCanvases;
    mutable std::vector<Node*> hitTargets;
    std::vector<Queued> queue;
    bool pointerHitTesting = true;
    bool pointerSeen = false;
    Handle<Selectable> pressed;
    Handle<ScrollView> dragView;  // the list a press may drag
    Vector2 dragStart;
    float dragStartOffset = 0.0f;
    bool scrolling = false;  // the press has become a drag of dragView
    Handle<Selectable> focused;      // the control pressed last: the arrow keys move it when a slider
    Handle<Selectable> lastPressed;  // for a double press
    double lastPressTime = -1.0;
    Vector2 lastPressPlace;
    Handle<InputField> typingField;
    std::uint64_t typingRun = 0;
    std::vector<Handle<Node>> hovered;  // topmost hovered node first, then its ancestors
    WorldToScreen worldToScreen;
};

}  // namespace Engine
