/*
 * Checks that an image's display color comes out the same by two routes: climbing from the image
 * through its parents, and reading a list of controls gathered on the way down. A case builds a
 * small tree in a new World, and PathTo then makes the list for the second route. No frame is
 * stepped, so the color must follow from the components as they stand.
 */
#include "engine/Graphic.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Selectable.h"
#include "engine/ui/UiTestScene.h"

using namespace Engine;

namespace {

// The Selectables from the root canvas's node down to `node`, as a walk of the tree gathers them.
std::vector<Selectable*> PathTo(const Node& node) {
    std::vector<const Node*> chain;
    // Inserting at the front turns the climb from the node into an order from the root down.
    for (const Node* n = &node; n; n = n->GetParent()) chain.insert(chain.begin(), n);
    std::vector<Selectable*> path;
    for (const Node* n : chain) {
        const std::vector<Selectable*> own = n->GetComponents<Selectable>();
        // A node's own controls go in reversed, so the first one listed ends up last, nearest to
        // the graphic. The case with two controls on one node depends on this order.
        path.insert(path.end(), own.rbegin(), own.rend());
    }
    return path;
}

}  // namespace

TEST(Graphic, TheColorFromAGatheredPathIsTheColorTheClimbFinds) {
    struct Case {
        const char* name;
        std::function<Image*(World&, Node& canvas)> build;
        Color expected;
    };
    // The tint multiplies channel by channel: face times grey is (0.25, 0.25, 0.5, 0.5). These
    // values are exact in binary, so the results can be compared with EXPECT_EQ.
    const Color face{0.5f, 0.5f, 1.0f, 1.0f};
    const Color grey{0.5f, 0.5f, 0.5f, 0.5f};
    const std::vector<Case> cases = {
        {"an image with no control", [&](World& w, Node& c) {
             auto* image = UiTest::AddRect(w, &c, "Image", {0, 0}, {10, 10})->GetNode()->AddComponent<Image>();
             image->color = face;
             return image;
         }, face},
        {"a button's own face, disabled", [&](World& w, Node& c) {
             Node* node = UiTest::AddRect(w, &c, "Button", {0, 0}, {10, 10})->GetNode();
             auto* image = node->AddComponent<Image>();
             image->color = face;
             auto* button = node->AddComponent<Button>();
             button->disabledColor = grey;
             button->interactable = false;
             return image;
         }, {0.25f, 0.25f, 0.5f, 0.5f}},
        {"a face below its button, the nearer control passing it by", [&](World& w, Node& c) {
             Node* outer = UiTest::AddRect(w, &c, "Outer", {0, 0}, {50, 50})->GetNode();
             auto* button = outer->AddComponent<Button>();
             button->normalColor = grey;
             Node* middle = UiTest::AddRect(w, outer, "Middle", {0, 0}, {40, 40})->GetNode();
             middle->AddComponent<Image>();
             middle->AddComponent<Button>();  // tints its own image only
             auto* image = UiTest::AddRect(w, middle, "Face", {0, 0}, {10, 10})->GetNode()->AddComponent<Image>();
             image->color = face;
             // The target lies two levels down, past a button that does not target it, so the
             // search cannot stop at the nearest control.
             button->targetGraphic = image;
             return image;
         }, {0.25f, 0.25f, 0.5f, 0.5f}},
        {"two controls on one node, the first one listed wins", [&](World& w, Node& c) {
             Node* node = UiTest::AddRect(w, &c, "Both", {0, 0}, {10, 10})->GetNode();
             auto* image = node->AddComponent<Image>();
             image->color = face;
             node->AddComponent<Button>()->normalColor = grey;
             // If this second button won, the color would be (0.5, 0, 0, 1).
             node->AddComponent<Button>()->normalColor = Color{1.0f, 0.0f, 0.0f, 1.0f};
             return image;
         }, {0.25f, 0.25f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Canvas* canvas = UiTest::AddCanvas(world);
        const Image* image = c.build(world, *canvas->GetNode());
        EXPECT_EQ(image->GetDisplayColor(), c.expected);
        EXPECT_EQ(image->GetDisplayColor(PathTo(*image->GetNode())), c.expected);
        EXPECT_TRUE(image->IsVisibleUnder(*canvas));
        EXPECT_EQ(image->IsVisibleUnder(*canvas), image->IsVisible());
    }
}
