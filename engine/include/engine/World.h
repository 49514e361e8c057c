#pragma once
// The world: the active scene's nodes, the frame loop, time, pointer input, routines and the
// per-world modules (physics, UI events, audio) that other engine parts attach.
//
// One frame (World::Step), identical with and without a window:
//   1. time: delta = real delta * time scale; game clock += delta; unscaled += real; frame += 1
//   2. input: queued pointer events and back-key presses become this frame's state (and its
//      ordered event list); modules dispatch UI events
//   3. Start for every enabled behaviour on an active node that has not started (creation order)
//   4. Update for every enabled behaviour on an active node, creation order, over a snapshot
//   5. routines whose wait is over resume, in start order
//   6. LateUpdate, like Update
//   7. drawing (only when a drawer is installed: the windowed app)
//   8. pending destructions take effect; a requested scene change happens

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Routine.h"

namespace Engine {

/// Per-world state of an engine subsystem, created on first use by World::GetModule<T>().
class WorldModule {
public:
    virtual ~WorldModule() = default;
    /// Frame step 2, after the pointer state was updated (UI event dispatch).
    virtual void OnInput(World&) {}
    /// Just before pending destructions take effect.
    virtual void OnFrameEnd(World&) {}
    /// A component is about to be freed (its destruction took effect).
    virtual void OnComponentDestroyed(Component*) {}
};

namespace detail {
class CloneMap;
std::size_t NextModuleId();
/// A small number per module type, the same in every world: the index of its slot.
template <class T>
std::size_t ModuleId() {
    static const std::size_t id = NextModuleId();
    return id;
}
}  // namespace detail

struct TimeState {
    float deltaTime = 0.0f;          ///< scaled seconds since the previous frame
    float unscaledDeltaTime = 0.0f;
    double gameClock = 0.0;          ///< scaled seconds since start
    double unscaledTime = 0.0;
    std::uint64_t frameCount = 0;
    float timeScale = 1.0f;
};

/// One primary pointer event as the window or a script queued it.
struct PointerEvent {
    enum class Kind { Down, Up, Move };
    Kind kind = Kind::Move;
    Vector2 position;  ///< window pixels, origin top-left, y down
};

/// A camera gesture: wheel steps at a window pixel (positive: away from the user, zoom in), a
/// two-finger pinch (scale: the fingers' distance now over before, with the move of their middle),
/// or a pan (a drag with the secondary button or two fingers: a move in pixels).
struct ViewGesture {
    enum class Kind { Wheel, Pinch, Pan };
    Kind kind = Kind::Wheel;
    Vector2 position;     ///< window pixels: the pointer, or the middle of the two fingers
    float amount = 0.0f;  ///< wheel steps, or the pinch's scale
    Vector2 delta;        ///< the pan's (or the pinch middle's) move in pixels
};

struct PointerState {
    bool pressedThisFrame = false;   ///< primary pointer went down this frame
    bool releasedThisFrame = false;  ///< primary pointer went up this frame
    bool held = false;
    Vector2 position;                ///< window pixels, origin top-left, y down
    bool backThisFrame = false;      ///< the back key (Escape, a phone's back button) went down
    float wheelThisFrame = 0.0f;     ///< mouse wheel steps this frame (positive: away from the user)
    /// The press of this frame landed on a UI element, which takes it (set in step 2 by the UI
    /// module): it is meant for that element, not for the scene behind it.
    bool pressTakenByUi = false;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world that was created last and still lives (the engine runs one at a time).
    static World& Current();
    static World* TryCurrent();

    // ---- nodes ---------------------------------------------------------------------------------
    /// A new node in the scene (a root, or a child of `parent`).
    Node* CreateNode(std::string name, Node* parent = nullptr);
    /// A template: a node tree outside the scene, owned by the caller; never updated or found.
    static std::unique_ptr<Node> CreateTemplate(std::string name);
    /// A child node inside a template tree.
    static Node* CreateTemplateChild(Node& templateParent, std::string name);
    /// Deep copy of `original` (a template or a scene node) into the scene as a child of `parent`
    /// (local pose kept), with references inside the copied tree remapped onto the copies.
    Node* Instantiate(const Node& original, Node* parent = nullptr);
    /// Deep copy placed at a world pose, as a root or under `parent`.
    Node* Instantiate(const Node& original, Vector3 position, Quaternion rotation, Node* parent = nullptr);
    /// Typed clone: the copy of `component`'s counterpart in the cloned tree.
    template <class T>
    T* Instantiate(const T& component, Node* parent = nullptr) {
        Node* copy = Instantiate(*component.GetNode(), parent);
        return copy ? static_cast<T*>(FindCounterpart(*component.GetNode(), *copy, &component)) : nullptr;
    }
    /// Destroys the node and its subtree at the end of this frame (or at the next FlushDestroyed()).
    void Destroy(Node* node);
    /// Destroys one component at the end of this frame.
    void Destroy(Component* component);
    /// Keeps a root node (and its subtree) through scene changes.
    void DontDestroyOnLoad(Node* node);

    // ---- queries -------------------------------------------------------------------------------
    const std::vector<std::unique_ptr<Node>>& GetRootNodes() const { return roots; }
    /// Every scene node, depth-first; active ones only unless includeInactive.
    std::vector<Node*> GetAllNodes(bool includeInactive = false) const;
    /// First active node named `name` (depth-first over roots), or nullptr.
    Node* FindNode(const std::string& name, bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& r : roots)
            if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    /// Whether any component of type T in the scene passes `test` (a callable taking T&), over
    /// what FindObjectsOfType would list; it stops at the first and allocates nothing.
    template <class T, class Test>
    bool AnyObjectOfType(Test test, bool includeInactive = false) const {
        for (auto& r : roots)
            if (r->AnyInChildren<T>(test, includeInactive)) return true;
        return false;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& r : roots) r->CollectInChildren<T>(out, includeInactive);
        return out;
    }

    // ---- scenes --------------------------------------------------------------------------------
    using SceneBuilder = std::function<void(World&)>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    /// Switches scene: every node not kept by DontDestroyOnLoad is destroyed and the builder runs.
    /// Inside a frame the switch happens at the frame's end; outside, at once.
    bool LoadScene(const std::string& name);
    const std::string& GetSceneName() const { return sceneName; }

    // ---- frame ---------------------------------------------------------------------------------
    /// Runs one frame of `realDelta` seconds.
    void Step(float realDelta);
    bool IsInFrame() const { return inFrame; }
    /// Destructions requested so far take effect now (also done at the end of every frame).
    void FlushDestroyed();
    /// Installed by the windowed app: draws the scene in frame step 7.
    void SetDrawer(std::function<void(World&)> drawer) { this->drawer = std::move(drawer); }

    TimeState& Time() { return time; }
    const TimeState& Time() const { return time; }

    // ---- pointer input ------------------------------------------------------------------------
    /// Queues a primary pointer press/release/move at a window pixel; applied in the next frame's step 2.
    void QueuePointerDown(Vector2 position);
    void QueuePointerUp(Vector2 position);
    void QueuePointerMove(Vector2 position);
    /// Queues a press of the back key (Escape on a keyboard, a phone's back button); applied in the
    /// next frame's step 2, where it reads as Input::GetBackDown() for that frame.
    void QueueBackPress() { backQueued = true; }
    /// Queues mouse wheel steps at the pointer's place (positive: the wheel turned away from the
    /// user, which scrolls a list back towards its top); read as Pointer().wheelThisFrame.
    void QueueWheel(float steps) { wheelQueued += steps; }
    const PointerState& Pointer() const { return pointer; }
    /// Queues a camera gesture (window backend, tests, scripts); seen in the next frame's step 2.
    void QueueViewGesture(const ViewGesture& gesture) { gestureQueue.push_back(gesture); }
    /// The gestures of this frame, in the order they came.
    const std::vector<ViewGesture>& ViewGesturesThisFrame() const { return frameGestures; }
    /// Frame step 2 (the UI module): this frame's press landed on a UI element.
    void MarkPressTakenByUi() { pointer.pressTakenByUi = true; }
    /// This frame's pointer events in the order they were queued (from step 2 of the frame on): a
    /// release and the next press may fall into one frame, and the UI handles them one by one.
    const std::vector<PointerEvent>& PointerEventsThisFrame() const { return frameEvents; }

    /// Screen size in pixels (window size; headless default 540 x 960).
    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }
    void SetScreenSize(int width, int height);

    // ---- modules -------------------------------------------------------------------------------
    template <class T>
    T& GetModule() {
        const std::size_t id = detail::ModuleId<T>();
        if (id < modules.size() && modules[id]) return static_cast<T&>(*modules[id]);
        auto owned = std::make_unique<T>(*this);
        T* raw = owned.get();
        if (id >= modules.size()) modules.resize(id + 1);
        modules[id] = std::move(owned);
        moduleOrder.push_back(raw);
        return *raw;
    }
    template <class T>
    T* TryGetModule() const {
        const std::size_t id = detail::ModuleId<T>();
        return id < modules.size() ? static_cast<T*>(modules[id].get()) : nullptr;
    }

    // ---- routines (used by Behaviour) ----------------------------------------------------------
    RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopRoutines(Behaviour& owner);
    std::size_t RunningRoutineCount() const;
    /// Routines started so far (a frame that starts none and leaves GetStructureVersion as it was
    /// built nothing).
    std::uint64_t GetRoutineStartCount() const { return routineCounter; }

    std::uint64_t NextCreationOrder() { return ++creationCounter; }

    /// Changes whenever the scene's shape may have changed: a node added, re-parented, reordered,
    /// (de)activated or destroyed, a component added or destroyed. Caches of what lies where in
    /// the scene (the UI's root canvases) are valid while it stays the same.
    std::uint64_t GetStructureVersion() const { return structureVersion; }

private:
    friend class Node;
    friend class Behaviour;
    friend class Component;

    void RegisterComponent(Component& component);
    void ActivateComponent(Component& component);   // Awake / OnEnable as the state allows
    void NodeActiveChanged(Node& node, bool nowActive);
    void BehaviourEnabledChanged(Behaviour& behaviour);
    // The lists one destruction pass works in; the world keeps one set with its room, so a frame
    // that destroys a bullet allocates nothing for them (a pass started inside another gets its own).
    struct DestroyScratch {
        std::vector<Handle<Component>> components;
        std::vector<Handle<Node>> handles;
        std::vector<Node*> requested;
        std::vector<Node*> all;
        std::vector<Node*> stack;
        std::vector<std::pair<std::vector<std::unique_ptr<Node>>*, Node*>> tops;
        std::vector<std::unique_ptr<Node>> freed;
    };
    void DestroyNodes(const std::vector<Node*>& nodes, DestroyScratch& scratch);
    void DestroyComponentNow(Component* component);
    void ReleaseComponent(Component& component);
    void RunRoutine(detail::RoutineState& state);
    /// Frees the slots of behaviours that left the lists and renumbers the rest.
    void CompactBehaviourLists();
    void CleanupRoutines();
    void ApplySceneChange();
    Node* AdoptClone(std::unique_ptr<Node> copy, Node* parent);
    Component* FindCounterpart(const Node& originalRoot, Node& copyRoot, const Component* original);
    std::unique_ptr<Node> CloneTree(const Node& original);
    std::unique_ptr<Node> CopyNode(const Node& src, Node* parent, const detail::CloneMap& map);

    std::vector<std::unique_ptr<Node>> roots;
    // Behaviours in creation order: those not started yet, and those whose type has an Update or
    // a LateUpdate of its own (a frame calls no empty callback). Entries of freed or started
    // behaviours read null until the lists are compacted.
    std::vector<Behaviour*> unstarted;
    std::vector<Behaviour*> updaters;
    std::vector<Behaviour*> lateUpdaters;
    bool behavioursDirty = false;               // entries were nulled and need compaction
    // Each frame's snapshots, kept so that a steady frame allocates nothing.
    std::vector<Handle<Behaviour>> startScratch;
    std::vector<Behaviour*> callScratch;
    std::vector<detail::RoutineState*> routineScratch;
    std::vector<std::shared_ptr<detail::RoutineState>> routines;   // start order
    std::vector<Handle<Node>> pendingNodes;
    DestroyScratch destroyScratch;
    std::vector<Node*> adoptOrder;  // AdoptClone's nodes in tree order
    bool adoptOrderInUse = false;
    bool destroyScratchInUse = false;
    std::vector<Handle<Component>> pendingComponents;
    std::map<std::string, SceneBuilder> scenes;
    std::string sceneName;
    std::string pendingScene;
    std::vector<std::unique_ptr<WorldModule>> modules;   // by detail::ModuleId
    std::vector<WorldModule*> moduleOrder;                // creation order
    std::function<void(World&)> drawer;
    TimeState time;
    PointerState pointer;
    std::vector<PointerEvent> pointerQueue;
    std::vector<PointerEvent> frameEvents;
    std::vector<ViewGesture> gestureQueue;
    std::vector<ViewGesture> frameGestures;
    bool backQueued = false;
    float wheelQueued = 0.0f;
    int screenWidth = 540;
    int screenHeight = 960;
    std::uint64_t creationCounter = 0;
    std::uint64_t hierarchyVersion = 0;  // bumped whenever a scene node gets a new parent or is added
    std::uint64_t structureVersion = 0;  // see GetStructureVersion
    std::uint64_t routineCounter = 0;
    bool inFrame = false;
    World* previous = nullptr;
};

/// Convenience access to the current world's time (Unity-style statics for game code).
struct Time {
    static float DeltaTime() { return World::Current().Time().deltaTime; }
    static float UnscaledDeltaTime() { return World::Current().Time().unscaledDeltaTime; }
    static float GameTime() { return static_cast<float>(World::Current().Time().gameClock); }
    static float UnscaledTime() { return static_cast<float>(World::Current().Time().unscaledTime); }
    static std::uint64_t FrameCount() { return World::Current().Time().frameCount; }
    static float TimeScale() { return World::Current().Time().timeScale; }
    static void SetTimeScale(float scale) { World::Current().Time().timeScale = scale; }
};

/// Convenience access to the current world's primary pointer.
struct Input {
    static bool GetPointerDown() { return World::Current().Pointer().pressedThisFrame; }
    /// A press this frame that no UI element took: one meant for the scene (a ray into the stage).
    static bool GetScenePointerDown() {
        const PointerState& pointer = World::Current().Pointer();
        return pointer.pressedThisFrame && !pointer.pressTakenByUi;
    }
    static bool GetPointerUp() { return World::Current().Pointer().releasedThisFrame; }
    static bool GetPointer() { return World::Current().Pointer().held; }
    static Vector2 PointerPosition() { return World::Current().Pointer().position; }
    /// The back key went down this frame.
    static bool GetBackDown() { return World::Current().Pointer().backThisFrame; }
};

}  // namespace Engine
