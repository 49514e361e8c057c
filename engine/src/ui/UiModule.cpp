#include "engine/UiModule.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <cmath>

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Graphic.h"
#include "engine/InputField.h"
#include "engine/LayoutGroup.h"
#include "engine/Node.h"
#include "engine/PointerHandlers.h"
#include "engine/RectTransform.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/Toggle.h"

namespace Engine {

namespace {

// Root canvases under active nodes, in scene order (a canvas ends the search below it).
void CollectRootCanvases(Node& node, std::vector<Canvas*>& out) {
    if (!node.IsActiveInHierarchy()) return;
    if (Canvas* canvas = node.GetComponent<Canvas>()) {
        out.push_back(canvas);
        return;
    }
    for (std::size_t i = 0; i < node.GetChildCount(); ++i) CollectRootCanvases(*node.GetChild(i), out);
}

// Lays out `node` and its active subtree; `parentRect` is the rectangle of the node's parent (a
// canvas node ignores it and uses its own).
void LayoutSubtree(Node& node, const Rect& parentRect, bool isCanvasNode, std::vector<ScrollView*>* views = nullptr) {
    Rect own = parentRect;
    if (isCanvasNode) {
        own = RectTransform::LocalRectOf(node);
    } else if (auto* rt = node.GetComponent<RectTransform>()) {
        rt->ApplyToNode(parentRect);
        own = rt->RectFromParent(parentRect);
    }
    for (std::size_t i = 0; i < node.GetComponentCount(); ++i)
        if (auto* group = detail::CastComponent<LayoutGroup>(node.GetComponentAt(i)); group && group->IsActiveAndEnabled())
            group->ArrangeChildren();
    for (std::size_t i = 0; i < node.GetChildCount(); ++i) {
        Node* child = node.GetChild(i);
        if (child->IsActiveInHierarchy()) LayoutSubtree(*child, own, false, views);
    }
    if (views)
        if (ScrollView* view = node.GetComponent<ScrollView>(); view && view->IsActiveAndEnabled())
            views->push_back(view);
}

// The scroll view around `node` that clips it (its nearest one), or nullptr.
ScrollView* EnclosingScrollView(const Node& node) {
    for (const Node* n = node.GetParent(); n; n = n->GetParent()) {
        if (ScrollView* view = n->GetComponent<ScrollView>(); view && view->IsActiveAndEnabled()) return view;
        if (Canvas* c = n->GetComponent<Canvas>(); c && c->IsRootCanvas()) break;
    }
    return nullptr;
}

// Whether a window pixel lies inside every scroll viewport around `node`.
bool InsideViewports(const Node& node, Vector2 screenPixel) {
    for (const ScrollView* view = EnclosingScrollView(node); view; view = EnclosingScrollView(*view->GetNode()))
        if (!RectTransform::NodeContains(*view->GetNode(), screenPixel)) return false;
    return true;
}

// The nodes of a canvas that pointer hits stop at, in draw order (depth first, parents before
// children): those with a raycast-target graphic, and input fields, which the backend draws and
// edits in their rectangle whether or not they carry a graphic of their own.
void CollectTargets(Node& node, std::vector<Node*>& out) {
    if (!node.IsActiveInHierarchy()) return;
    bool target = false;
    for (Graphic* g : node.GetComponents<Graphic>())
        target = target || (g->raycastTarget && g->IsActiveAndEnabled());
    if (const auto* field = node.GetComponent<InputField>(); field && field->IsActiveAndEnabled()) target = true;
    if (target) out.push_back(&node);
    for (std::size_t i = 0; i < node.GetChildCount(); ++i) CollectTargets(*node.GetChild(i), out);
}

}  // namespace

UiModule::UiModule(World& w) : world(w) {}

void UiModule::OnInput(World&) {
    // Taken out of the member first, so an action queued by a listener waits for the next call
    // instead of altering the vector being walked.
    std::vector<Queued> items = std::move(queue);
    queue.clear();
    for (Queued& item : items) Dispatch(item);
    UpdateLayout();
    if (pointerHitTesting) ProcessPointer();
}

// ---- layout -------------------------------------------------------------------------------------

const std::vector<Canvas*>& UiModule::RootCanvases() const {
    const std::uint64_t version = world.GetStructureVersion();
    if (!rootCanvasesKnown || version != rootCanvasesVersion) {
        rootCanvases.clear();
        for (const auto& root : world.GetRootNodes()) CollectRootCanvases(*root, rootCanvases);
        rootCanvasesVersion = version;
        rootCanvasesKnown = true;
    }
    return rootCanvases;
}

void UiModule::UpdateLayout() {
    layoutViews.clear();
    layoutCanvases.assign(RootCanvases().begin(), RootCanvases().end());
    for (Canvas* canvas : layoutCanvases) LayoutSubtree(*canvas->GetNode(), Rect{}, true, &layoutViews);
    // A scroll view's content is measured once its children are placed; a content that moved or
    // grew is laid out again (inner views were collected first, so outer ones see them settled).
    for (std::size_t i = 0; i < layoutViews.size(); ++i)
        if (ScrollView* view = layoutViews[i]; view->FitContent())
            if (Node* content = view->content.Get())
                LayoutSubtree(*content, RectTransform::LocalRectOf(*view->GetNode()), false);
}

std::vector<Canvas*> UiModule::GetCanvasesInDrawOrder() const {
    std::vector<Canvas*> canvases;
    FillDrawOrder(canvases);
    return canvases;
}

void UiModule::FillDrawOrder(std::vector<Canvas*>& canvases) const {
    canvases.assign(RootCanvases().begin(), RootCanvases().end());
    std::erase_if(canvases, [](Canvas* c) { return !c->IsActiveAndEnabled(); });
    auto before = [](const Canvas* a, const Canvas* b) {
        if (a->IsWorldSpace() != b->IsWorldSpace()) return a->IsWorldSpace();
        return a->sortOrder < b->sortOrder;
    };
    // A stable insertion sort: a scene has a handful of canvases, and std::stable_sort takes a
    // buffer from the heap on every call.
    for (std::size_t i = 1; i < canvases.size(); ++i)
        for (std::size_t j = i; j > 0 && before(canvases[j], canvases[j - 1]); --j)
            std::swap(canvases[j], canvases[j - 1]);
}

bool UiModule::TryGetScreenCenter(const Node& node, Vector2& center) {
    // Brings positions up to date first, so changes made since the last input step count.
    UpdateLayout();
    return RectTransform::ScreenCenterOf(node, center);
}

bool UiModule::ProjectToScreen(Vector3 worldPoint, Vector2& screen) const {
    // When set, this function replaces the camera entirely: if it fails, no camera is tried.
    if (worldToScreen) return worldToScreen(worldPoint, screen);
    const Camera* camera = Camera::Main();
    // Without a main camera, the first active and enabled one serves.
    if (!camera)
        for (const Camera* c : Camera::All())
            if (c->IsActiveAndEnabled()) {
                camera = c;
                break;
            }
    // A camera of another world is refused, and the search does not go on to the next.
    if (!camera || camera->GetWorld() != &world) return false;
    Vector3 p = camera->WorldToScreenPoint(worldPoint);
    // The negated form also rejects a NaN depth, which a plain p.z <= 0 test would let through.
    if (!(p.z > 0.0f)) return false;
    screen = {p.x, p.y};
    return true;
}

// ---- queue --------------------------------------------------------------------------------------

void UiModule::QueueClick(Button* button) {
    if (button) queue.emplace_back(Queued::Kind::Click, button, nullptr);
}

void UiModule::QueueToggle(Toggle* toggle, bool isOn) {
    if (!toggle) return;
    Queued q(Queued::Kind::Toggle, toggle, nullptr);
    q.flag = isOn;
    queue.push_back(std::move(q));
}

void UiModule::QueueSliderValue(Slider* slider, float value) {
    if (!slider) return;
    Queued q(Queued::Kind::Slider, slider, nullptr);
    q.number = value;
    queue.push_back(std::move(q));
}

void UiModule::QueueText(InputField* field, std::string text) {
    if (!field) return;
    Queued q(Queued::Kind::Text, field, nullptr);
    q.text = std::move(text);
    queue.push_back(std::move(q));
}

void UiModule::QueueEndEdit(InputField* field) {
    if (field) queue.emplace_back(Queued::Kind::EndEdit, field, nullptr);
}

void UiModule::QueuePointerEnter(Node* node) {
    if (node) queue.emplace_back(Queued::Kind::Enter, nullptr, node);
}

void UiModule::QueuePointerExit(Node* node) {
    if (node) queue.emplace_back(Queued::Kind::Exit, nullptr, node);
}

// Null is accepted here, unlike for enter and exit: it means that nothing is hovered.
void UiModule::QueueHover(Node* node) { queue.emplace_back(Queued::Kind::Hover, nullptr, node); }

bool KeyPress::Parse(const std::string& text, KeyPress& out) {
    KeyPress press;
    std::string rest;
    for (char c : text) rest.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // Each pass strips one modifier: "Ctrl+Shift+S" leaves "shift+s", then "s". A plus sign at the
    // very end is not taken as a separator, so "ctrl++" gives the key "+" with ctrl set.
    for (std::size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();) {
        const std::string modifier = rest.substr(0, plus);
        if (modifier == "ctrl" || modifier == "control") press.ctrl = true;
        else if (modifier == "shift") press.shift = true;
        else if (modifier == "alt") press.alt = true;
        else return false;
        rest.erase(0, plus + 1);
    }
    if (rest.empty()) return false;
    press.key = rest;
    // Written on success only, so a failed parse leaves the caller's value as it was.
    out = press;
    return true;
}

void UiModule::QueueKeyPress(KeyPress key) {
    Queued q(Queued::Kind::Key, nullptr, nullptr);
    q.key = std::move(key);
    queue.push_back(std::move(q));
}

void UiModule::QueueFileDrop(std::string path) {
    Queued q(Queued::Kind::FileDrop, nullptr, nullptr);
    q.text = std::move(path);
    queue.push_back(std::move(q));
}

InputField* UiModule::GetTypingField() const { return typingField.Get(); }

void UiModule::Dispatch(Queued& item) {
    Component* target = item.target.Get();
    switch (item.kind) {
        case Queued::Kind::Text:
            if (auto* field = dynamic_cast<InputField*>(target); field && field->IsInteractable()) {
                if (typingField.Get() != field) ++typingRun;
                typingField = field;
            }
            break;
        case Queued::Kind::Enter:
        case Queued::Kind::Exit:
        case Queued::Kind::Hover:
            break;
        default:
            typingField = nullptr;
            break;
    }
    switch (item.kind) {
        case Queued::Kind::Click:
            if (auto* button = dynamic_cast<Button*>(target)) button->Click();
            break;
        case Queued::Kind::Toggle:
            if (auto* toggle = dynamic_cast<Toggle*>(target); toggle && toggle->IsInteractable())
                toggle->SetIsOn(item.flag);
            break;
        case Queued::Kind::Slider:
            if (auto* slider = dynamic_cast<Slider*>(target); slider && slider->IsInteractable())
                slider->SetValue(item.number);
            break;
        case Queued::Kind::Text:
            if (auto* field = dynamic_cast<InputField*>(target); field && field->IsInteractable())
                field->SetText(std::move(item.text));
            break;
        case Queued::Kind::EndEdit:
            if (auto* field = dynamic_cast<InputField*>(target); field && field->IsInteractable())
                field->EndEdit();
            break;
        case Queued::Kind::Enter:
            if (Node* n = item.node.Get()) RaiseEnter(n);
            break;
        case Queued::Kind::Exit:
            if (Node* n = item.node.Get()) RaiseExit(n);
            break;
        case Queued::Kind::Hover:
            UpdateHover(item.node.Get());
            break;
        case Queued::Kind::FileDrop:
            onFileDropped.Invoke(item.text);
            break;
        case Queued::Kind::Key:
            // The arrow keys move the slider that has the focus; every other key goes on.
            if (!item.key.ctrl && !item.key.alt)
                if (auto* slider = dynamic_cast<Slider*>(focused.Get()); slider && slider->IsInteractable()) {
                    const std::string& k = item.key.key;
                    const float sign = k == "right" || k == "up" ? 1.0f : k == "left" || k == "down" ? -1.0f : 0.0f;
                    if (sign != 0.0f) {
                        slider->SetValue(slider->GetValue() + sign * slider->KeyStep());
                        break;
                    }
                }
            onKeyPressed.Invoke(item.key);
            break;
    }
}

// ---- pointer ------------------------------------------------------------------------------------

void UiModule::SetPointerHitTesting(bool enabled) {
    pointerHitTesting = enabled;
    // Forgets a press in progress; otherwise a release after hit testing is switched on again
    // could still complete the old click.
    if (!enabled) pressed = nullptr;
}

Node* UiModule::HitTest(Vector2 screenPixel) const {
    // Runs every frame once a pointer was seen (for hover): its lists are kept between calls.
    std::vector<Canvas*>& canvases = hitCanvases;
    FillDrawOrder(canvases);
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
        std::vector<Node*>& targets = hitTargets;
        targets.clear();
        CollectTargets(*(*canvas)->GetNode(), targets);
        for (auto n = targets.rbegin(); n != targets.rend(); ++n)
            if (RectTransform::NodeContains(**n, screenPixel) && InsideViewports(**n, screenPixel)) return *n;
    }
    return nullptr;
}

Selectable* UiModule::GetFocused() const { return focused.Get(); }

bool UiModule::IsPointerOverUi() const { return IsPointerOverUi(world.Pointer().position); }

Selectable* UiModule::FindHandler(Node* node) {
    for (Node* n = node; n; n = n->GetParent()) {
        // Only active and enabled state counts here. A Selectable that is not interactable still
        // catches the pointer, and nothing further up receives it.
        for (Selectable* s : n->GetComponents<Selectable>())
            if (s->IsActiveAndEnabled()) return s;
        if (Canvas* c = n->GetComponent<Canvas>(); c && c->IsRootCanvas()) break;
    }
    return nullptr;
}

void UiModule::ProcessPointer() {
    const PointerState& pointer = world.Pointer();
    const std::vector<PointerEvent>& events = world.PointerEventsThisFrame();
    if (!pointerSeen) {
        // The pointer state starts at (0, 0) before any pointer event; hovering there would raise
        // enter events for a pointer that does not exist yet.
        if (events.empty() && !pointer.held && pointer.position == Vector2{}) return;
        pointerSeen = true;
    }
    // Presses and releases one by one, each at its own place: at a low frame rate the release of a
    // tap and the press of the next one fall into the same frame.
    for (const PointerEvent& event : events) {
        if (event.kind == PointerEvent::Kind::Move) {
            if (pointer.held || scrolling) DragScroll(event.position);
            continue;
        }
        Node* hit = HitTest(event.position);
        UpdateHover(hit);
        if (event.kind == PointerEvent::Kind::Down) {
            // The element under the press takes it, control or not: the scene behind gets nothing.
            if (hit) world.MarkPressTakenByUi();
            Selectable* handler = FindHandler(hit);
            pressed = handler;
            focused = handler;
            if (handler != typingField.Get()) typingField = nullptr;
            scrolling = false;
            dragView = nullptr;
            auto* slider = dynamic_cast<Slider*>(handler);
            // A second press on the same slider soon after the first, near it, restores its default.
            const double now = world.Time().unscaledTime;
            const bool second = slider && slider == lastPressed.Get() && now - lastPressTime <= DOUBLE_PRESS_SECONDS &&
                                Vector2::Distance(event.position, lastPressPlace) <= DOUBLE_PRESS_PIXELS;
            lastPressed = handler;
            lastPressTime = second ? -1.0 : now;  // a third press starts over
            lastPressPlace = event.position;
            if (second && slider->IsInteractable() && slider->HasDefaultValue()) {
                slider->SetValue(slider->GetDefaultValue());
                pressed = nullptr;  // the rest of this press does not drag it away again
            } else if (slider && slider->IsInteractable()) {
                DragSlider(*slider, event.position);
            } else if (hit) {
                // A press elsewhere may become a drag of the list it lies in.
                for (ScrollView* view = FindScrollView(hit); view; view = EnclosingScrollView(*view->GetNode()))
                    if (view->CanScroll()) {
                        dragView = view;
                        break;
                    }
                dragStart = event.position;
                if (ScrollView* view = dragView.Get()) dragStartOffset = view->GetOffset();
            }
            continue;
        }
        DragScroll(event.position);
        Selectable* down = pressed.Get();
        pressed = nullptr;
        dragView = nullptr;
        const bool wasScrolling = scrolling;
        scrolling = false;
        if (wasScrolling) continue;  // a drag of a list is no tap on what it started on
        if (auto* slider = dynamic_cast<Slider*>(down); slider && slider->IsInteractable())
            DragSlider(*slider, event.position);  // the release place counts too
        if (down && down == FindHandler(hit)) down->Click();
    }
    UpdateHover(HitTest(pointer.position));
    if (pointer.held)
        if (auto* slider = dynamic_cast<Slider*>(pressed.Get()); slider && slider->IsInteractable())
            DragSlider(*slider, pointer.position);
    // The wheel scrolls the innermost list under the pointer that can scroll.
    if (pointer.wheelThisFrame != 0.0f)
        if (Node* hit = HitTest(pointer.position))
            for (ScrollView* view = FindScrollView(hit); view; view = EnclosingScrollView(*view->GetNode()))
                if (view->CanScroll()) {
                    view->ScrollBy(-pointer.wheelThisFrame * view->wheelStep);
                    UpdateLayout();
                    break;
                }
}

ScrollView* UiModule::FindScrollView(Node* node) {
    if (!node) return nullptr;
    if (ScrollView* view = node->GetComponent<ScrollView>(); view && view->IsActiveAndEnabled()) return view;
    return EnclosingScrollView(*node);
}

void UiModule::DragScroll(Vector2 screenPixel) {
    ScrollView* view = dragView.Get();
    if (!view || !view->GetNode()) return;
    const float moved = screenPixel.y - dragStart.y;
    if (!scrolling && std::fabs(moved) <= view->dragThreshold) return;
    if (!scrolling) {
        scrolling = true;
        pressed = nullptr;  // the control it started on gets no click
    }
    std::array<Vector2, 4> corners;
    const float units = view->GetViewportHeight();
    if (units <= 0.0f || !RectTransform::ScreenCornersOf(*view->GetNode(), corners)) return;
    const float pixels = Vector2::Distance(corners[0], corners[1]);
    if (pixels <= 0.0f) return;
    // Content follows the finger: dragging up shows what lies further down.
    view->SetOffset(dragStartOffset - moved * units / pixels);
    UpdateLayout();
}

void UiModule::DragSlider(Slider& slider, Vector2 screenPixel) {
    std::array<Vector2, 4> c;
    if (!slider.GetNode() || !RectTransform::ScreenCornersOf(*slider.GetNode(), c)) return;
    // Along the bottom edge, left to right, so a rotated or projected slider drags along itself.
    Vector2 axis = c[3] - c[0];
    float length = axis.x * axis.x + axis.y * axis.y;
    if (length <= 0.0f) return;
    Vector2 d = screenPixel - c[0];
    // Along the drawn track only: the knob's radius at each end is no part of the range.
    float from = 0.0f, to = 1.0f;
    Slider::TrackSpan(std::sqrt(length), Vector2::Distance(c[0], c[1]), from, to);
    const float along = (d.x * axis.x + d.y * axis.y) / length;
    slider.SetNormalizedValue(to > from ? (along - from) / (to - from) : along);
}

void UiModule::UpdateHover(Node* topmost) {
    std::vector<Node*> chain;
    // The chain runs from the hit node up to its root canvas, so going from a panel onto its child
    // enters the child without leaving the panel.
    for (Node* n = topmost; n; n = n->GetParent()) {
        chain.push_back(n);
        if (Canvas* c = n->GetComponent<Canvas>(); c && c->IsRootCanvas()) break;
    }
    std::vector<Node*> exits, enters;
    std::vector<Node*> previous;
    // Nodes that have gone since the last update no longer resolve and get no exit event.
    for (const Handle<Node>& h : hovered)
        if (Node* n = h.Get()) previous.push_back(n);
    for (Node* n : previous)
        if (std::find(chain.begin(), chain.end(), n) == chain.end()) exits.push_back(n);
    for (Node* n : chain)
        if (std::find(previous.begin(), previous.end(), n) == previous.end()) enters.push_back(n);
    // The new state is in place before any listener runs, so a listener may queue or query freely.
    hovered.assign(chain.begin(), chain.end());
    // All exits come before the enters, and each list runs from the innermost node outwards.
    for (Node* n : exits) RaiseExit(n);
    for (Node* n : enters) RaiseEnter(n);
}

void UiModule::RaiseEnter(Node* node) {
    for (PointerHandlers* h : node->GetComponents<PointerHandlers>())
        if (h->IsActiveAndEnabled()) h->onPointerEnter.Invoke();
}

void UiModule::RaiseExit(Node* node) {
    for (PointerHandlers* h : node->GetComponents<PointerHandlers>())
        if (h->IsActiveAndEnabled()) h->onPointerExit.Invoke();
}

}  // namespace Engine
