/*
 * Owns a scene of nodes with their components, routines and modules, and advances it one frame per
 * Step. Nodes enter through CreateNode or as clones: CloneTree makes a detached copy, and
 * AdoptClone links it in, registers its behaviours and wakes them. Destroy only queues;
 * FlushDestroyed runs the callbacks and frees the objects, normally near the end of a frame and
 * before a scene change. The behaviour lists hold raw pointers, and each behaviour knows its slots
 * in them, so a released one is nulled in place and the gaps are closed later.
 */
#include "engine/World.h"

#include <algorithm>
#include <utility>

#include "CloneContext.h"
#include "engine/Log.h"

namespace Engine {

namespace {
World* currentWorld = nullptr;
std::size_t moduleIdCounter = 0;
constexpr double WAIT_EPSILON = 1e-6;  // absorbs clock rounding so 6 x (1/60) s meets a 0.1 s wait
}  // namespace

std::size_t detail::NextModuleId() { return moduleIdCounter++; }

// Worlds nest: the newest becomes the current one and remembers the one before it, which the
// destructor puts back.
World::World() : previous(currentWorld) { currentWorld = this; }

World::~World() {
    // Routines first: their frames may hold handles and locals that refer to the scene.
    auto pending = std::move(routines);
    // The list was moved out first, so a destructor inside a routine's frame that calls back into
    // the world finds routines empty and cannot disturb this walk. The cancelled mark makes a
    // StopRoutine on the same state return early.
    for (auto& s : pending) {
        s->cancelled = true;
        if (s->root) s->root.destroy();
        s->root = {};
    }
    pending.clear();
    std::vector<Node*> all;
    for (auto& r : roots) all.push_back(r.get());
    for (Node* n : all) Destroy(n);
    // Runs OnDisable and OnDestroy while the modules still exist, since each released component is
    // reported to them.
    FlushDestroyed();
    roots.clear();
    unstarted.clear();
    updaters.clear();
    lateUpdaters.clear();
    // The latest module first: a module may use those that existed before it.
    for (auto it = moduleOrder.rbegin(); it != moduleOrder.rend(); ++it)
        for (auto& owned : modules)
            if (owned.get() == *it) owned.reset();
    moduleOrder.clear();
    modules.clear();
    if (currentWorld == this) currentWorld = previous;
}

// Needs a living world, as it dereferences the pointer unchecked; TryCurrent gives null when there
// is none.
World& World::Current() { return *currentWorld; }
World* World::TryCurrent() { return currentWorld; }

// ---- nodes ------------------------------------------------------------------------------------

Node* World::CreateNode(std::string nodeName, Node* parent) {
    // A parent outside the scene belongs to a template, so the child joins the template: it gets
    // no world, and the version counters stay as they are.
    if (parent && !parent->IsInScene()) return CreateTemplateChild(*parent, std::move(nodeName));
    auto owned = std::make_unique<Node>(std::move(nodeName));
    Node* raw = owned.get();
    raw->world = this;
    raw->parent = parent;
    raw->activeInHierarchy = parent ? parent->activeInHierarchy : true;
    if (parent)
        parent->children.push_back(std::move(owned));
    else
        roots.push_back(std::move(owned));
    // DestroyNodes compares this counter to learn whether a callback changed the tree while nodes
    // were being destroyed.
    ++hierarchyVersion;
    ++structureVersion;
    return raw;
}

// A template has no world and is in none of its lists; the caller owns it, and its components stay
// asleep until a clone of it is adopted.
std::unique_ptr<Node> World::CreateTemplate(std::string nodeName) {
    auto node = std::make_unique<Node>(std::move(nodeName));
    return node;
}

Node* World::CreateTemplateChild(Node& templateParent, std::string nodeName) {
    auto owned = std::make_unique<Node>(std::move(nodeName));
    Node* raw = owned.get();
    raw->parent = &templateParent;
    raw->activeInHierarchy = templateParent.activeInHierarchy;
    templateParent.children.push_back(std::move(owned));
    return raw;
}

namespace {
// Makes a new life record for every node and component below n, filed under the original's record.
// All of them exist before the first copy is made, so a copy constructor can look up a part of the
// tree that has not been copied yet.
void PrepareLives(const Node& n, detail::CloneMap& map) {
    map.Add(n.Life().get(), std::make_shared<ObjectLife>());
    for (std::size_t i = 0; i < n.GetComponentCount(); ++i)
        map.Add(n.GetComponentAt(i)->Life().get(), std::make_shared<ObjectLife>());
    for (std::size_t i = 0; i < n.GetChildCount(); ++i) PrepareLives(*n.GetChild(i), map);
}

// The map of the clone under way on this thread, kept with its room from one clone to the next
// (a match clones a bullet a shot); a clone started inside a copy gets one of its own.
thread_local detail::CloneMap cloneScratch;
thread_local bool cloneScratchInUse = false;
}  // namespace

// Works in a fixed order: prepare the records, seal the map, copy. The copy has no world and
// nothing in it has been awakened; AdoptClone does both.
std::unique_ptr<Node> World::CloneTree(const Node& original) {
    detail::ScratchLease<detail::CloneMap> lease(cloneScratch, cloneScratchInUse);
    detail::CloneMap& map = lease.Get();
    PrepareLives(original, map);
    map.Seal();
    std::unique_ptr<Node> copy;
    {
        // The block ends the scope before the map is cleared, so copy constructors are not offered
        // a map that is being emptied.
        detail::CloneScope scope(map);
        copy = CopyNode(original, nullptr, map);
    }
    map.Clear();
    return copy;
}

// Copies the node's own state and its components, then the children in order, by recursion. World,
// activeInHierarchy and registration depend on where the copy ends up, so they are left to
// AdoptClone.
std::unique_ptr<Node> World::CopyNode(const Node& src, Node* parent, const detail::CloneMap& map) {
    // The node takes the record prepared for it; components take theirs in their copy constructors.
    std::unique_ptr<Node> node(new Node(src.GetName(), detail::CopyLife(src.Life())));
    node->parent = parent;
    node->activeSelf = src.activeSelf;
    node->localPosition = src.localPosition;
    node->localRotation = src.localRotation;
    node->localScale = src.localScale;
    node->components.reserve(src.components.size());
    for (auto& c : src.components) {
        std::unique_ptr<Component> copy = c->CloneComponent();
        if (!copy) {
            Log::Error("A component of " + src.GetName() + " cannot be copied and was left out of the clone");
            continue;
        }
        // A copy constructor that did not copy its Object base made a record of its own.
        if (const std::shared_ptr<ObjectLife>* prepared = map.Find(c->Life().get()); prepared && copy->Life() != *prepared)
            copy->AdoptLife(*prepared);
        copy->node = node.get();
        // Asked after node is set. The count on the node must match the flags of its components,
        // as DestroyComponentNow takes one off for each watcher it removes.
        copy->watchesTransform = copy->WantsTransformEvents();
        if (copy->watchesTransform) ++node->transformWatchers;
        node->components.push_back(std::move(copy));
    }
    node->children.reserve(src.children.size());
    for (auto& child : src.children) node->children.push_back(CopyNode(*child, node.get(), map));
    return node;
}

Node* World::AdoptClone(std::unique_ptr<Node> copy, Node* parent) {
    // A clone that is to live in the scene cannot hang under a template; it becomes a root
    // instead.
    if (parent && !parent->IsInScene()) parent = nullptr;
    Node* raw = copy.get();
    raw->parent = parent;
    ++hierarchyVersion;
    ++structureVersion;
    if (parent)
        parent->children.push_back(std::move(copy));
    else
        roots.push_back(std::move(copy));
    // Flags and registration for the whole tree first, then Awake/OnEnable in tree order, so a
    // component's Awake can already see its siblings and children. The order list keeps its room
    // from one clone to the next (an Awake that clones gets a list of its own).
    detail::ScratchLease<std::vector<Node*>> lease(adoptOrder, adoptOrderInUse);
    std::vector<Node*>& order = lease.Get();
    order.clear();
    struct Prep {
        static void Run(Node& n, World& w, bool parentActive, std::vector<Node*>& out) {
            n.world = &w;
            // Parents come before children because each value builds on the one above: an active
            // parent with activeSelf false gives false for the node and everything below it.
            n.activeInHierarchy = parentActive && n.activeSelf;
            n.worldDirty = true;
            out.push_back(&n);
            for (auto& c : n.components) {
                c->nodeActive = n.activeInHierarchy;
                // Behaviours on inactive nodes are registered too; Step skips them until their
                // node is active and they have been awakened.
                w.RegisterComponent(*c);
            }
            for (auto& ch : n.children) Run(*ch, w, n.activeInHierarchy, out);
        }
    };
    Prep::Run(*raw, *this, parent ? parent->activeInHierarchy : true, order);
    raw->MarkTransformDirty();
    for (std::size_t k = 0; k < order.size(); ++k) {
        Node* n = order[k];
        // Tested here and not while collecting, since an Awake earlier in this loop may have
        // switched the node off. The components are walked by index because an Awake may add some.
        if (!n->activeInHierarchy) continue;
        for (std::size_t i = 0; i < n->components.size(); ++i) ActivateComponent(*n->components[i]);
    }
    order.clear();
    return raw;
}

Node* World::Instantiate(const Node& original, Node* parent) {
    return AdoptClone(CloneTree(original), parent);
}

Node* World::Instantiate(const Node& original, Vector3 position, Quaternion rotation, Node* parent) {
    auto copy = CloneTree(original);
    // Position and rotation are given in world space, but a node stores them relative to its
    // parent. With a parent turned 90 degrees about y, a wanted 90 degrees about y becomes no
    // local rotation. Both are set before the adoption, so Awake already sees the final place.
    if (parent && parent->IsInScene()) {
        copy->localPosition = parent->InverseTransformPoint(position);
        copy->localRotation = Quaternion::Inverse(parent->GetRotation()) * rotation;
    } else {
        copy->localPosition = position;
        copy->localRotation = rotation;
    }
    return AdoptClone(std::move(copy), parent);
}

// Finds the component of a copy that matches one in the original. It notes the sibling indices
// while climbing from the component's node to originalRoot, then follows them backwards from
// copyRoot: child 2 of child 0 is noted as 2, 0 and walked as 0, 2. Both trees must have the same
// children and components at the same indices.
Component* World::FindCounterpart(const Node& originalRoot, Node& copyRoot, const Component* original) {
    std::vector<int> path;
    for (const Node* n = original->GetNode(); n && n != &originalRoot; n = n->parent)
        path.push_back(n->GetSiblingIndex());
    Node* n = &copyRoot;
    for (auto it = path.rbegin(); it != path.rend() && n; ++it)
        n = n->GetChild(static_cast<std::size_t>(*it));
    if (!n) return nullptr;
    const Node* src = original->GetNode();
    for (std::size_t i = 0; i < src->components.size(); ++i)
        if (src->components[i].get() == original) return n->GetComponentAt(i);
    return nullptr;
}

void World::Destroy(Node* node) {
    if (!node) return;
    if (!node->IsInScene()) {
        Log::Error("Destroy on a template node is ignored: " + node->GetName());
        return;
    }
    // Only the node itself is marked: its descendants are the ones it has when the destruction
    // takes effect (a child moved out before then stays, one moved in goes along).
    if (node->destroyRequested || node->destroyCollected) return;
    node->destroyRequested = true;
    // Queued as a handle, because the node may be freed along with an ancestor before its turn
    // comes; the handle then reads as null.
    pendingNodes.emplace_back(node);
}

void World::Destroy(Component* component) {
    // A second request for the same component is dropped here, so it is queued once.
    if (!component || !component->node || !component->node->IsInScene() || component->destroyPending) return;
    component->destroyPending = true;
    pendingComponents.emplace_back(component);
}

void World::DontDestroyOnLoad(Node* node) {
    if (!node) return;
    // ApplySceneChange looks at the flag of roots only, so a mark on a child would have no effect.
    Node* root = node->GetRoot();
    if (root != node) {
        Log::Warning("DontDestroyOnLoad only works for root nodes; keeping its root: " + root->GetName());
    }
    root->persistent = true;
}

// ---- queries ----------------------------------------------------------------------------------

std::vector<Node*> World::GetAllNodes(bool includeInactive) const {
    std::vector<Node*> out;
    struct Walk {
        static void Run(Node& n, bool inc, std::vector<Node*>& o) {
            // An inactive node ends the walk for its whole subtree, as nothing below it can be
            // active in the hierarchy.
            if (!inc && !n.IsActiveInHierarchy()) return;
            o.push_back(&n);
            for (std::size_t i = 0; i < n.GetChildCount(); ++i) Run(*n.GetChild(i), inc, o);
        }
    };
    for (auto& r : roots) Walk::Run(*r, includeInactive, out);
    return out;
}

Node* World::FindNode(const std::string& wanted, bool includeInactive) const {
    for (auto& r : roots)
        if (Node* n = r->FindInDescendants(wanted, includeInactive)) return n;
    return nullptr;
}

// ---- component lifecycle ----------------------------------------------------------------------

void World::RegisterComponent(Component& component) {
    if (auto* b = detail::CastComponent<Behaviour>(&component)) {
        // Given on registration, so a clone is ordered by when it entered the scene and not by its
        // original.
        b->creationOrder = NextCreationOrder();
        if (!b->started) {
            // The slot is the index in the list, which lets ReleaseComponent clear the entry
            // without searching. The other two lists work the same way, but take only behaviours
            // whose flags ask for the call.
            b->startSlot = unstarted.size();
            unstarted.push_back(b);
        }
        if (component.frameCallbacks & Component::CALLS_UPDATE) {
            b->updateSlot = updaters.size();
            updaters.push_back(b);
        }
        if (component.frameCallbacks & Component::CALLS_LATE_UPDATE) {
            b->lateUpdateSlot = lateUpdaters.size();
            lateUpdaters.push_back(b);
        }
    }
}

// Calls Awake once in a component's life, the first time its node is active, and OnEnable whenever
// it becomes enabled on an active node. enabledNotified records that OnEnable was called, so each
// OnDisable answers one OnEnable.
void World::ActivateComponent(Component& c) {
    Node* n = c.node;
    if (!n || n->world != this || !n->activeInHierarchy || c.destroyPending) return;
    if (!c.awakened) {
        // Set before the call, so an Awake that switches its node off and on does not lead to a
        // second Awake.
        c.awakened = true;
        c.Awake();
        if (!n->activeInHierarchy) return;  // Awake may deactivate its own node
    }
    if (c.IsEnabledFlag() && !c.enabledNotified) {
        c.enabledNotified = true;
        c.OnEnable();
    }
}

void World::NodeActiveChanged(Node& node, bool nowActive) {
    if (nowActive) {
        for (std::size_t i = 0; i < node.components.size(); ++i) {
            ActivateComponent(*node.components[i]);
            // The index is tested again because the callbacks just run may have shortened the
            // list.
            if (i < node.components.size()) node.components[i]->OnActiveChanged();
        }
        return;
    }
    for (std::size_t i = 0; i < node.components.size(); ++i) {
        Component& c = *node.components[i];
        // Deactivating a node ends the routines of its behaviours for good; activating it again
        // does not resume them.
        if (auto* b = detail::CastComponent<Behaviour>(&c)) StopRoutines(*b);
        if (c.enabledNotified) {
            c.enabledNotified = false;
            c.OnDisable();
        }
        c.OnActiveChanged();
    }
}

// Disabling a behaviour leaves its routines running, unlike deactivating its node.
void World::BehaviourEnabledChanged(Behaviour& b) {
    if (b.enabled) {
        ActivateComponent(b);
    } else if (b.enabledNotified) {
        b.enabledNotified = false;
        b.OnDisable();
    }
    b.OnActiveChanged();
}

void World::ReleaseComponent(Component& c) {
    if (auto* b = detail::CastComponent<Behaviour>(&c)) {
        StopRoutines(*b);
        auto leave = [this, b](std::vector<Behaviour*>& list, std::size_t& slot) {
            // Entries are nulled and not erased, because erasing would shift every later behaviour
            // away from the slot it has stored. NO_SLOT, or a slot that now holds another
            // behaviour, changes nothing.
            if (slot < list.size() && list[slot] == b) {
                list[slot] = nullptr;
                behavioursDirty = true;
            }
            slot = Behaviour::NO_SLOT;
        };
        leave(unstarted, b->startSlot);
        leave(updaters, b->updateSlot);
        leave(lateUpdaters, b->lateUpdateSlot);
    }
    // Told while the component still exists, so a module can drop what it keeps under that
    // address.
    for (WorldModule* m : moduleOrder) m->OnComponentDestroyed(&c);
}

void World::DestroyComponentNow(Component* c) {
    Node* n = c->node;
    if (c->enabledNotified) {
        c->enabledNotified = false;
        c->OnDisable();
    }
    // A component that never had its Awake gets no OnDestroy either.
    if (c->awakened) c->OnDestroy();
    ReleaseComponent(*c);
    // Searched for only now, since the callbacks above may have added or removed components and
    // shifted its place.
    auto it = std::find_if(n->components.begin(), n->components.end(), [c](auto& p) { return p.get() == c; });
    if (it != n->components.end()) {
        if (c->watchesTransform) --n->transformWatchers;
        // Taken out of the list before it is freed: its destructor runs at the end of this block,
        // when the list is whole again.
        std::unique_ptr<Component> owned = std::move(*it);
        n->components.erase(it);
        ++structureVersion;
    }
}

void World::DestroyNodes(const std::vector<Node*>& requested, DestroyScratch& scratch) {
    // Each requested node with its descendants as they are now, each node once (depth first, in
    // child order) even when an ancestor was destroyed too.
    std::vector<Node*>& all = scratch.all;
    std::vector<Node*>& stack = scratch.stack;
    all.clear();
    stack.clear();
    // Uses its own stack in place of recursion, so a deep tree cannot exhaust the call stack.
    // Children are pushed last to first, so that the first is popped first and the order stays
    // depth first.
    auto collect = [&](Node& top) {
        stack.push_back(&top);
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            if (n->destroyCollected) continue;
            n->destroyCollected = true;
            all.push_back(n);
            for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(it->get());
        }
    };
    for (Node* node : requested) collect(*node);
    // Each round handles the nodes from done to end. Nodes that callbacks attach meanwhile are
    // appended behind end and get a round of their own; the loop stops when a round adds none.
    for (std::size_t done = 0; done < all.size();) {
        const std::size_t end = all.size();
        const std::uint64_t version = hierarchyVersion;
        // Callbacks first, while every doomed node still exists; then every handle reads as none.
        for (std::size_t k = done; k < end; ++k)
            for (std::size_t i = 0; i < all[k]->components.size(); ++i) {
                Component& c = *all[k]->components[i];
                if (c.enabledNotified) {
                    c.enabledNotified = false;
                    c.OnDisable();
                }
            }
        for (std::size_t k = done; k < end; ++k)
            for (std::size_t i = 0; i < all[k]->components.size(); ++i) {
                Component& c = *all[k]->components[i];
                // Starts after every OnDisable of the round has run, so no OnDestroy comes before
                // the OnDisable of another doomed node in the same round.
                if (c.awakened) c.OnDestroy();
            }
        for (std::size_t k = done; k < end; ++k)
            for (auto& c : all[k]->components) ReleaseComponent(*c);
        done = end;
        // A node that a callback hung under a doomed one goes with it: its own callbacks next round.
        if (hierarchyVersion != version)
            for (std::size_t k = 0; k < end; ++k)
                for (auto& child : all[k]->children)
                    if (!child->destroyCollected) collect(*child);
    }
    // Detach the topmost doomed nodes from the lists that hold them now, one pass per list (a level
    // clear removes thousands of siblings at once). One that a callback moved out of its doomed
    // subtree is freed where it went.
    auto& tops = scratch.tops;
    tops.clear();
    for (Node* n : all) {
        if (n->parent && n->parent->destroyCollected) continue;  // freed with its ancestor
        tops.emplace_back(n->parent ? &n->parent->children : &this->roots, n);
    }
    // Brings nodes of the same list together, so that each list is handled in one go below.
    std::sort(tops.begin(), tops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::unique_ptr<Node>>& freed = scratch.freed;
    // A block leaves a container of a thousand and more: the few doomed entries of a list are
    // found by their addresses, so that the survivors are neither visited before the first one nor
    // after the last one, and move up in order between them.
    constexpr std::size_t FEW = 8;
    for (std::size_t g = 0; g < tops.size();) {
        auto* list = tops[g].first;
        std::size_t end = g;
        while (end < tops.size() && tops[end].first == list) ++end;
        const std::size_t count = end - g;
        const auto doomed = [&](const std::unique_ptr<Node>& p) {
            // With more than FEW doomed entries, reading each node's flag is cheaper than
            // comparing it with all of them; with few, comparing addresses avoids touching the
            // survivors' memory.
            if (count > FEW) return p->destroyCollected;
            for (std::size_t k = g; k < end; ++k)
                if (tops[k].second == p.get()) return true;
            return false;
        };
        auto first = std::find_if(list->begin(), list->end(), doomed);
        auto write = first;
        std::size_t found = 0;
        auto it = first;
        // Stops once all doomed entries are found. For A x B y C with x and y doomed, B moves to
        // index 1, the tail C to index 2, and the rest from index 3 on is erased.
        for (; it != list->end() && found < count; ++it) {
            if (doomed(*it)) {
                freed.push_back(std::move(*it));
                ++found;
            } else {
                *write++ = std::move(*it);
            }
        }
        write = std::move(it, list->end(), write);
        list->erase(write, list->end());
        // The nodes are freed here, after their list has been closed up, so a destructor does not
        // meet a list with holes.
        freed.clear();
        g = end;
    }
    tops.clear();
    all.clear();
    ++structureVersion;
}

// Carries out the queued destructions in rounds, as callbacks may queue more. After 64 rounds it
// stops, so callbacks that keep destroying new objects cannot hang the frame; what is left waits
// for the next flush.
void World::FlushDestroyed() {
    DestroyScratch local;
    // A flush started from a callback of another flush works on its own lists, because the outer
    // one is still walking the shared ones.
    const bool reuse = !destroyScratchInUse;
    DestroyScratch& scratch = reuse ? destroyScratch : local;
    destroyScratchInUse = true;
    // OnDestroy may destroy more; keep going until nothing is pending. The pending lists trade
    // places with the scratch ones, so both keep their room.
    for (int guard = 0; guard < 64 && (!pendingNodes.empty() || !pendingComponents.empty()); ++guard) {
        scratch.components.clear();
        scratch.components.swap(pendingComponents);
        // Components whose node is doomed as well are left to DestroyNodes, which runs their
        // callbacks together with the node's.
        for (auto& h : scratch.components)
            if (Component* c = h.Get(); c && c->node && !c->node->IsDestroyPending()) DestroyComponentNow(c);
        scratch.components.clear();
        scratch.handles.clear();
        scratch.handles.swap(pendingNodes);
        scratch.requested.clear();
        for (auto& h : scratch.handles)
            if (Node* n = h.Get()) scratch.requested.push_back(n);
        scratch.handles.clear();
        DestroyNodes(scratch.requested, scratch);
        scratch.requested.clear();
    }
    if (reuse) destroyScratchInUse = false;
    CompactBehaviourLists();
}

// Closes the gaps and renumbers the slots: in a, null, c the slot of c goes from 2 to 1. The order
// is kept, so behaviours are still called in the order they registered.
void World::CompactBehaviourLists() {
    if (!behavioursDirty) return;
    auto compact = [](std::vector<Behaviour*>& list, std::size_t Behaviour::*slot) {
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->*slot = i;
    };
    compact(unstarted, &Behaviour::startSlot);
    compact(updaters, &Behaviour::updateSlot);
    compact(lateUpdaters, &Behaviour::lateUpdateSlot);
    behavioursDirty = false;
}

// ---- scenes -----------------------------------------------------------------------------------

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
    // Registering a name again replaces its builder.
    scenes[name] = std::move(builder);
}

bool World::HasScene(const std::string& name) const { return scenes.count(name) > 0; }

// During a frame the change waits until the end of Step, and a later request in the same frame
// replaces this one. So true means that the scene is known, not that it is already built.
bool World::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' is not registered");
        return false;
    }
    pendingScene = name;
    if (!inFrame) ApplySceneChange();
    return true;
}

void World::ApplySceneChange() {
    if (pendingScene.empty()) return;
    std::string name = std::move(pendingScene);
    // Cleared before any callback or the builder runs, so a scene they request is not wiped out
    // afterwards.
    pendingScene.clear();
    std::vector<Node*> doomed;
    for (auto& r : roots)
        if (!r->persistent) doomed.push_back(r.get());
    for (Node* n : doomed) Destroy(n);
    // The old scene is gone before the new one is built, and its OnDestroy callbacks still see the
    // old sceneName.
    FlushDestroyed();
    sceneName = name;
    scenes[name](*this);
}

// ---- frame ------------------------------------------------------------------------------------

void World::QueuePointerDown(Vector2 position) {
    pointerQueue.push_back({PointerEvent::Kind::Down, position});
}
void World::QueuePointerUp(Vector2 position) { pointerQueue.push_back({PointerEvent::Kind::Up, position}); }
void World::QueuePointerMove(Vector2 position) {
    pointerQueue.push_back({PointerEvent::Kind::Move, position});
}

void World::SetScreenSize(int width, int height) {
    // Neither side goes below 1, so 0 x 0 is stored as 1 x 1 and dividing by a side stays
    // possible.
    screenWidth = std::max(1, width);
    screenHeight = std::max(1, height);
}

void World::Step(float realDelta) {
    World* saved = currentWorld;
    currentWorld = this;
    inFrame = true;

    // 1. time
    time.unscaledDeltaTime = realDelta;
    // Scaled and real time part here: with a timeScale of 0, gameClock stands still and routines
    // waiting for seconds stay asleep, while unscaledTime goes on.
    time.deltaTime = realDelta * time.timeScale;
    time.gameClock += time.deltaTime;
    time.unscaledTime += realDelta;
    time.frameCount += 1;

    // 2. input
    pointer.pressedThisFrame = false;
    pointer.releasedThisFrame = false;
    pointer.pressTakenByUi = false;
    // Input queued by callbacks during this frame lands in the emptied queue and is seen in the
    // next one.
    frameEvents.swap(pointerQueue);
    pointerQueue.clear();
    frameGestures.swap(gestureQueue);
    gestureQueue.clear();
    // All events of a frame are folded into one state. A quick tap, Down then Up, leaves
    // pressedThisFrame and releasedThisFrame both true and held false; position is that of the
    // last event.
    for (const PointerEvent& e : frameEvents) {
        pointer.position = e.position;
        if (e.kind == PointerEvent::Kind::Down) {
            pointer.pressedThisFrame = true;
            pointer.held = true;
        } else if (e.kind == PointerEvent::Kind::Up) {
            pointer.releasedThisFrame = true;
            pointer.held = false;
        }
    }
    pointer.backThisFrame = backQueued;
    backQueued = false;
    pointer.wheelThisFrame = wheelQueued;
    wheelQueued = 0.0f;
    // Walked by index, as a module's OnInput may add another module.
    for (std::size_t i = 0; i < moduleOrder.size(); ++i) moduleOrder[i]->OnInput(*this);

    auto runnable = [](Behaviour* b) { return b && b->enabled && b->GetNode() && b->nodeActive && b->awakened; };

    // 3. Start (through handles: a Start may free other behaviours by flushing destructions)
    if (!unstarted.empty()) {
        startScratch.clear();
        // Only behaviours known at this point are started; one created by a Start waits for the
        // next frame.
        for (Behaviour* b : unstarted)
            if (b) startScratch.emplace_back(b);
        for (const Handle<Behaviour>& handle : startScratch) {
            Behaviour* b = handle.Get();
            if (runnable(b) && !b->started) {
                // Set before Start is called, so Start cannot be entered twice. The slot is nulled
                // and the list compacted only after the loop.
                b->started = true;
                if (b->startSlot < unstarted.size() && unstarted[b->startSlot] == b) {
                    unstarted[b->startSlot] = nullptr;
                    behavioursDirty = true;
                }
                b->startSlot = Behaviour::NO_SLOT;
                b->Start();
            }
        }
        startScratch.clear();
        CompactBehaviourLists();
    }
    // 4. Update (behaviours that have not started yet were created during this frame)
    callScratch.assign(updaters.begin(), updaters.end());
    // Tested right before each call, so a behaviour that an earlier Update disabled is passed
    // over.
    for (Behaviour* b : callScratch)
        if (runnable(b) && b->started) b->Update();
    // 5. routines
    {
        routineScratch.clear();
        // A routine started during the walk is not in this copy; StartRoutine has already run its
        // first part. The states stay alive through the walk because finished ones are erased only
        // after it.
        for (auto& s : routines) routineScratch.push_back(s.get());
        for (detail::RoutineState* s : routineScratch) {
            if (s->done || s->cancelled || !s->root || s->running) continue;
            // Holds the routine back through the frame in waitFrame: with 10 it stays asleep in
            // frame 10 and may go on in frame 11.
            if (time.frameCount <= s->waitFrame) continue;
            bool ready = s->wait != detail::RoutineState::Wait::Seconds ||
                         time.gameClock + WAIT_EPSILON >= s->wakeTime;
            if (ready) RunRoutine(*s);
        }
        CleanupRoutines();
    }
    // 6. LateUpdate
    callScratch.assign(lateUpdaters.begin(), lateUpdaters.end());
    for (Behaviour* b : callScratch)
        if (runnable(b) && b->started) b->LateUpdate();
    // 7. drawing
    if (drawer) drawer(*this);
    // 8. destruction, then a requested scene change
    for (std::size_t i = 0; i < moduleOrder.size(); ++i) moduleOrder[i]->OnFrameEnd(*this);
    FlushDestroyed();
    // Cleared before the scene change, so a LoadScene made from the builder takes effect at once
    // and is not left waiting for another frame.
    inFrame = false;
    ApplySceneChange();
    currentWorld = saved ? saved : this;
}

// ---- routines ---------------------------------------------------------------------------------

RoutineHandle World::StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine.IsValid()) return {};
    if (!owner.GetNode() || !owner.GetNode()->IsActiveInHierarchy()) {
        Log::Warning("A routine cannot start on an inactive node: " +
                     (owner.GetNode() ? owner.GetNode()->GetName() : std::string("?")));
        return {};
    }
    // The state takes over the coroutine frame from the Routine, so from here on the world has to
    // destroy it. root is the handle that is destroyed, leaf the one that is resumed; they start
    // out the same.
    auto state = std::make_shared<detail::RoutineState>();
    Routine::Handle h = routine.Release();
    h.promise().state = state;
    state->root = h;
    state->leaf = h;
    state->owner = &owner;
    state->order = ++routineCounter;
    // Listed before the first run, so that a StopRoutines on the owner from inside that run finds
    // it.
    routines.push_back(state);
    // Runs at once up to the first wait, so the routine may already be finished when the handle is
    // returned.
    RunRoutine(*state);
    return RoutineHandle(state);
}

void World::RunRoutine(detail::RoutineState& s) {
    // While this is set, stopping the routine only marks it cancelled, because destroying a
    // coroutine that is executing is undefined. The frame is destroyed below, once resume has
    // returned.
    s.running = true;
    // Reset before resuming, so a wait that is over does not hold the routine back again if it
    // next yields without a time.
    s.wait = detail::RoutineState::Wait::None;
    s.leaf.resume();
    s.running = false;
    if ((s.done || s.cancelled) && s.root) {
        s.root.destroy();
        s.root = {};
    }
}

void World::StopRoutine(const RoutineHandle& handle) {
    auto s = handle.Lock();
    if (!s || s->done || s->cancelled) return;
    s->cancelled = true;
    // A suspended routine can be destroyed right away, which runs the destructors of its locals
    // here; the emptied root lets CleanupRoutines drop the state.
    if (!s->running && s->root) {
        s->root.destroy();
        s->root = {};
    }
}

void World::StopRoutines(Behaviour& owner) {
    for (auto& s : routines) {
        if (s->owner != &owner || s->done || s->cancelled) continue;
        s->cancelled = true;
        if (!s->running && s->root) {
            s->root.destroy();
            s->root = {};
        }
    }
}

void World::CleanupRoutines() {
    // An empty root means the frame is gone. A routine cancelled while it runs keeps its root
    // until RunRoutine has destroyed it, so its state is not dropped too early.
    routines.erase(std::remove_if(routines.begin(), routines.end(), [](auto& s) { return !s->root; }),
                   routines.end());
}

std::size_t World::RunningRoutineCount() const {
    std::size_t n = 0;
    for (auto& s : routines)
        if (s->root && !s->done && !s->cancelled) ++n;
    return n;
}

}  // namespace Engine
