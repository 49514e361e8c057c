#pragma once
// A viewport that shows part of a taller content node and scrolls it up and down: with the mouse
// wheel over it, and with a press that drags across it (mouse or finger). What lies outside the
// viewport is neither drawn nor hit.
//
// The content is a child of the viewport's node. The view anchors it to the viewport's top edge at
// the viewport's width and makes it as tall as its children reach (measured after every layout
// pass), then moves it up by the offset: 0 shows the top, GetMaxOffset() the bottom. A press on a
// control inside the content still reaches that control unless the pointer moves farther than
// dragThreshold pixels up or down while it is held; from then on the press scrolls the content and
// the control gets no click. A press on a slider drags the slider, never the content.

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Engine {

class ScrollView : public Behaviour {
public:
    Handle<Node> content;          ///< the scrolled child
    float wheelStep = 120.0f;      ///< canvas units one wheel step scrolls
    float dragThreshold = 12.0f;   ///< window pixels a press moves before it scrolls
    float bottomPadding = 16.0f;   ///< room under the lowest child, canvas units

    /// Canvas units the content is moved up by (0: its top shows).
    float GetOffset() const { return offset; }
    /// Sets the offset, clamped to 0..GetMaxOffset(); the content moves at the next layout pass.
    void SetOffset(float units);
    void ScrollBy(float units) { SetOffset(offset + units); }
    /// The content's height as last measured, canvas units.
    float GetContentHeight() const { return contentHeight; }
    /// The viewport's height, canvas units.
    float GetViewportHeight() const;
    /// How far the content can move: its height less the viewport's, at least 0.
    float GetMaxOffset() const;
    bool CanScroll() const { return GetMaxOffset() > 0.5f; }
    /// Scrolls the least distance that shows `node` (a descendant of the content) whole.
    void ScrollToShow(const Node& node);

    /// Anchors the content to the viewport's top, sizes it to its children and places it at the
    /// offset; true when the content's place or size changed (UiModule's layout pass calls this).
    bool FitContent();

private:
    float offset = 0.0f;
    float contentHeight = 0.0f;
};

}  // namespace Engine
