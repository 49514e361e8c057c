/*
 * Keeps a tree of nodes in which each parent, or the world for a root, owns its children through
 * unique_ptr, while the parent link is a plain pointer. Local position, rotation and scale are the
 * source of truth; a change marks the subtree dirty, and UpdateWorld works out the world matrix
 * and rotation when they are next needed. Activity is handled the other way round: it is pushed
 * down the tree at once and then reported to the world. Changes to the tree's shape raise the
 * world's version counters.
 */
#include "engine/Node.h"

#include <algorithm>
#include <atomic>

#include "engine/Log.h"
#include "engine/World.h"

namespace Engine {

namespace {
// Each thread draws its stamps from a range of its own: worlds stepped on several threads at once
// (the solver's searches) neither race on one counter nor hand one stamp out twice.
std::uint64_t NextTransformStamp() {
    static std::atomic<std::uint64_t> threads{0};
    // The thread's number goes in from bit 40 up: the first thread to come here returns (1 << 40)
    // + 1 first, the second (2 << 40) + 1, so each has 2^40 stamps before reaching the next range.
    // Across threads a larger stamp does not mean a later change. Relaxed order is enough, as only
    // the uniqueness of the number matters.
    thread_local std::uint64_t next = (threads.fetch_add(1, std::memory_order_relaxed) + 1) << 40;
    return ++next;
}
}  // namespace

Node::Node(std::string nodeName) { name = std::move(nodeName); }

Node::Node(std::string nodeName, std::shared_ptr<ObjectLife> prepared) : Object(std::move(prepared)) {
    name = std::move(nodeName);
}

Node::~Node() {
    // Children first, so that no child outlives the node it points to as parent.
    children.clear();
    components.clear();
}

Node* Node::GetChild(std::size_t index) const {
    return index < children.size() ? children[index].get() : nullptr;
}

std::vector<Node*> Node::GetChildren() const {
    std::vector<Node*> out;
    out.reserve(children.size());
    for (auto& c : children) out.push_back(c.get());
    return out;
}

// Follows one name per level: for "a/b" it picks the child "a", moves start to 2 and looks for "b"
// under it. Only the first child of a given name is followed, with no return to a later sibling of
// the same name. A missing part ends the walk with null.
Node* Node::Find(const std::string& path) const {
    const Node* current = this;
    std::size_t start = 0;
    while (current && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Node* next = nullptr;
        for (auto& c : current->children)
            if (c->GetName() == part) {
                next = c.get();
                break;
            }
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Node*>(current == this ? nullptr : current);
}

// Depth first, the node itself before its children, so a match deep in an early child wins over a
// later direct child. Without includeInactive an inactive node ends the search of its whole
// branch.
Node* Node::FindInDescendants(const std::string& wanted, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy) return nullptr;
    if (name == wanted) return this;
    for (auto& c : children)
        if (Node* found = c->FindInDescendants(wanted, includeInactive)) return found;
    return nullptr;
}

int Node::GetSiblingIndex() const {
    const auto* list = parent ? &parent->children : (world ? &world->roots : nullptr);
    if (!list) return 0;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this) return static_cast<int>(i);
    return 0;
}

// The index is the place after the move: in A B C D, moving A to 2 first leaves B C D and then
// gives B C A D. Values out of range are clamped to the ends, which SetAsLastSibling relies on.
void Node::SetSiblingIndex(int index) {
    auto* list = parent ? &parent->children : (world ? &world->roots : nullptr);
    if (!list || list->empty()) return;
    int current = GetSiblingIndex();
    int target = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (current == target) return;
    auto owned = std::move((*list)[current]);
    list->erase(list->begin() + current);
    list->insert(list->begin() + target, std::move(owned));
    if (world) ++world->structureVersion;
}

void Node::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

// A request on an ancestor counts too, since destroying it takes this node along.
bool Node::IsDestroyPending() const {
    for (const Node* n = this; n; n = n->parent)
        if (n->destroyRequested || n->destroyCollected) return true;
    return false;
}

// A node counts as a child of itself, which lets SetParent refuse both kinds of cycle with one
// test.
bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent)
        if (n == ancestor) return true;
    return false;
}

Node* Node::GetRoot() {
    Node* n = this;
    while (n->parent) n = n->parent;
    return n;
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    // Must come before ownership moves: a node hung below itself would be owned by its own subtree
    // and cut off from every root.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Cannot make a node a child of itself or of its own descendant: " + name);
        return;
    }
    World* targetWorld = newParent ? newParent->world : world;
    if (targetWorld != world) {
        Log::Error("Cannot move a node between a template and the scene (clone it instead): " + name);
        return;
    }
    std::vector<std::unique_ptr<Node>>* from = parent ? &parent->children : (world ? &world->roots : nullptr);
    if (!from) {
        Log::Error("A template root is owned by its holder and cannot be re-parented: " + name);
        return;
    }
    // Read while the old parent is still in place; after the switch these would be worked out from
    // the new one.
    Vector3 worldPos = GetPosition();
    Quaternion worldRot = GetRotation();
    Vector3 worldScale = GetLossyScale();

    auto it = std::find_if(from->begin(), from->end(), [this](auto& p) { return p.get() == this; });
    std::unique_ptr<Node> owned = std::move(*it);
    from->erase(it);
    parent = newParent;
    if (newParent)
        newParent->children.push_back(std::move(owned));
    else
        world->roots.push_back(std::move(owned));
    if (world) {
        ++world->hierarchyVersion;
        ++world->structureVersion;
    }

    if (worldPositionStays) {
        if (parent) {
            localPosition = parent->InverseTransformPoint(worldPos);
            localRotation = Quaternion::Inverse(parent->GetRotation()) * worldRot;
            Vector3 ps = parent->GetLossyScale();
            // A parent scale of 0 on an axis cannot be divided out, so the world value is kept as
            // the local one there. Otherwise a world scale of 6 under a parent scale of 2 becomes
            // 3.
            auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
            localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        } else {
            localPosition = worldPos;
            localRotation = worldRot;
            localScale = worldScale;
        }
    }
    // Needed even when the local values stay the same, because the world transform now hangs on
    // another parent.
    MarkTransformDirty();
    RefreshActiveInHierarchy(parent ? parent->activeInHierarchy : true);
}

// Activity below depends only on this node's result and the children's own flags, so an unchanged
// result ends the work here. Otherwise the flags of the whole subtree are settled first and the
// world is told afterwards, so that the first notification already finds every node and component
// flag up to date.
void Node::RefreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf;
    if (now == activeInHierarchy) return;
    std::vector<Node*> changed;
    struct Walker {
        static void Run(Node& n, bool pa, std::vector<Node*>& out) {
            bool v = pa && n.activeSelf;
            if (v != n.activeInHierarchy) {
                n.activeInHierarchy = v;
                for (auto& c : n.components) c->nodeActive = v;
                out.push_back(&n);
            }
            // A child switched off by its own activeSelf keeps its value when the parent changes,
            // so it is not listed and nothing is reported for it.
            for (auto& c : n.children) Run(*c, v, out);
        }
    };
    Walker::Run(*this, parentActive, changed);
    if (world) {
        ++world->structureVersion;
        for (Node* n : changed) world->NodeActiveChanged(*n, n->activeInHierarchy);
    }
}

void Node::SetActive(bool value) {
    if (activeSelf == value) return;
    activeSelf = value;
    RefreshActiveInHierarchy(parent ? parent->activeInHierarchy : true);
}

// ---- transform --------------------------------------------------------------------------------

void Node::MarkTransformDirty() {
    if (worldDirty) return;  // a dirty node's subtree is dirty already (see UpdateWorld)
    worldDirty = true;
    // The stamp changes only when a clean node turns dirty: several moves with no UpdateWorld
    // between them share one stamp and one round of OnTransformChanged.
    transformStamp = NextTransformStamp();
    if (transformWatchers > 0) {
        // Counting down the watchers ends the loop at the last one instead of going through the
        // remaining components.
        int left = transformWatchers;
        for (auto& c : components)
            if (c->watchesTransform) {
                c->OnTransformChanged();
                if (--left == 0) break;
            }
    }
    for (auto& c : children) c->MarkTransformDirty();
}

// Brings the ancestors up to date first, so a clean node never has a dirty ancestor.
// MarkTransformDirty rests on this when it stops at a dirty node; cleaning a node without its
// parents would let later moves miss it.
void Node::UpdateWorld() const {
    if (!worldDirty) return;
    Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
    if (parent) {
        parent->UpdateWorld();
        worldMatrix = parent->worldMatrix * local;
        // Rotation is carried along as its own product rather than taken from the matrix, where
        // scale is mixed in.
        worldRotation = parent->worldRotation * localRotation;
    } else {
        worldMatrix = local;
        worldRotation = localRotation;
    }
    worldDirty = false;
}

// Setting a value a node already has is no change: its subtree, colliders and shadow caster stay
// as they are (a deck pig that rests in its slot is set there every frame).
void Node::SetLocalPosition(Vector3 value) {
    if (value == localPosition) return;
    localPosition = value;
    MarkTransformDirty();
}
void Node::SetLocalRotation(Quaternion value) {
    // Normalized before the comparison, so that a scaled form of the present rotation can be
    // recognised as no change.
    value = Quaternion::Normalize(value);
    if (value == localRotation) return;
    localRotation = value;
    MarkTransformDirty();
}
void Node::SetLocalScale(Vector3 value) {
    if (value == localScale) return;
    localScale = value;
    MarkTransformDirty();
}
void Node::SetLocalPositionAndRotation(Vector3 position, Quaternion rotation) {
    rotation = Quaternion::Normalize(rotation);
    if (position == localPosition && rotation == localRotation) return;
    localPosition = position;
    localRotation = rotation;
    MarkTransformDirty();
}

// World setters turn the value into the parent's frame and go through the local setters, which
// keeps the no-change test and the dirty marking in one place.
void Node::SetPosition(Vector3 value) {
    SetLocalPosition(parent ? parent->InverseTransformPoint(value) : value);
}

void Node::SetRotation(Quaternion value) {
    SetLocalRotation(parent ? Quaternion::Inverse(parent->GetRotation()) * value : value);
}

void Node::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    if (parent)
        SetLocalPositionAndRotation(parent->InverseTransformPoint(position),
                                    Quaternion::Inverse(parent->GetRotation()) * rotation);
    else
        SetLocalPositionAndRotation(position, rotation);
}

// Multiplies the scales axis by axis up to the root and leaves rotation out: a parent scale of (2,
// 1, 1) doubles x even if this node is turned 90 degrees. With uneven scales under rotation it is
// therefore only an approximation.
Vector3 Node::GetLossyScale() const {
    Vector3 s = localScale;
    for (const Node* p = parent; p; p = p->parent) s = Vector3::Scale(s, p->localScale);
    return s;
}

Vector3 Node::TransformPoint(Vector3 local) const { return GetLocalToWorldMatrix().MultiplyPoint3x4(local); }
Vector3 Node::InverseTransformPoint(Vector3 worldPoint) const {
    return GetLocalToWorldMatrix().Inverse().MultiplyPoint3x4(worldPoint);
}
Vector3 Node::InverseTransformDirection(Vector3 worldDir) const {
    return Quaternion::Inverse(GetRotation()) * worldDir;
}
Vector3 Node::TransformVector(Vector3 local) const { return GetLocalToWorldMatrix().MultiplyVector(local); }

void Node::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 dir = worldTarget - GetPosition();
    // A target within about 1e-6 units gives no usable direction, so the rotation is left as it
    // is.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

// The side of the multiplication picks the axes: delta on the left turns about the world's axes,
// on the right about the node's own.
void Node::Rotate(Vector3 eulerDegrees, bool relativeToWorld) {
    Quaternion delta = Quaternion::Euler(eulerDegrees);
    if (relativeToWorld)
        SetRotation(delta * GetRotation());
    else
        SetLocalRotation(localRotation * delta);
}

void Node::Translate(Vector3 delta, bool relativeToWorld) {
    SetPosition(GetPosition() + (relativeToWorld ? delta : TransformDirection(delta)));
}

// ---- components -------------------------------------------------------------------------------

void Node::SetCloner(Component& c, std::unique_ptr<Component> (*cloner)(const Component&)) {
    c.cloner = cloner;
}

void Node::AttachComponent(std::unique_ptr<Component> component) {
    // The reference stays valid after the move below, as only the unique_ptr changes hands and not
    // the component.
    Component& c = *component;
    c.node = this;
    c.nodeActive = activeInHierarchy;
    components.push_back(std::move(component));
    // Asked once, here: transformWatchers counts on the flag staying the same while the component
    // is attached.
    c.watchesTransform = c.WantsTransformEvents();
    if (c.watchesTransform) ++transformWatchers;
    if (world) {
        ++world->structureVersion;
        // Registered before it is activated. A node without a world, as in a template, does
        // neither.
        world->RegisterComponent(c);
        world->ActivateComponent(c);
    }
}

Component* Node::GetComponentAt(std::size_t index) const {
    return index < components.size() ? components[index].get() : nullptr;
}

}  // namespace Engine
