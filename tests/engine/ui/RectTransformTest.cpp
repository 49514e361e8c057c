/*
 * Checks how anchors, pivot, anchored position and size become rectangles in the canvas, in the
 * world and on the screen. The screen canvas starts as 1080 x 1920 units on a 540 x 960 window, so
 * a unit is half a pixel, and y flips on the way to the screen. Some tests move the node directly,
 * resize the screen or hand in a projection, and check which values follow and which stay. The
 * last one compares two ways to the same geometry: climbing from a node to its canvas, and handing
 * the parent's result down.
 */
#include "engine/RectTransform.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/UiModule.h"
#include "engine/ui/UiTestScene.h"

using namespace Engine;

namespace {

struct AnchorCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect canvasRect;  // canvas units, y up, origin at the screen centre (1080 x 1920 canvas)
    Rect screenRect;  // pixels of the 540 x 960 window, y down
};

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

}  // namespace

TEST(RectTransform, AnchorsPivotPositionAndSizeGiveTheRectangle) {
    // The size is the anchor span times the parent's size plus sizeDelta, and the pivot sits at
    // the anchor plus anchoredPosition. For the top-left corner the anchor is (-540, 960) and the
    // pivot point (-530, 940); 50 units of height below it give y 890. On screen that is (10 / 2,
    // 20 / 2) = (5, 10).
    const AnchorCase cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {-100, -50, 200, 100},
         {220, 455, 100, 50}},
        {"top-left corner",
         {0, 1},
         {0, 1},
         {0, 1},
         {10, -20},
         {100, 50},
         {-530, 890, 100, 50},
         {5, 10, 50, 25}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-100, -200},
         {-490, -860, 980, 1720},
         {25, 50, 490, 860}},
        {"bottom-right corner",
         {1, 0},
         {1, 0},
         {1, 0},
         {-40, 60},
         {100, 100},
         {400, -900, 100, 100},
         {470, 880, 50, 50}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200}, {-540, 760, 1080, 200}, {0, 0, 540, 100}},
        {"pivot off the anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {40, 20},
         {0, 0, 40, 20},
         {270, 470, 20, 10}},
    };
    World world;
    Canvas* canvas = UiTest::AddCanvas(world);
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rt = UiTest::AddRect(world, canvas->GetNode(), c.name, {}, {});
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetAnchoredPosition(c.anchoredPosition);
        rt->SetSizeDelta(c.sizeDelta);
        ExpectRect(rt->GetCanvasRect(), c.canvasRect);
        ExpectRect(rt->GetScreenRect(), c.screenRect);
        Vector2 inside = c.screenRect.Center();
        EXPECT_TRUE(rt->Contains(inside));
        EXPECT_FALSE(rt->Contains({c.screenRect.x - 1.0f, inside.y}));
    }
}

TEST(RectTransform, NestedRectanglesFollowTheParentsRectAndScale) {
    World world;
    Canvas* canvas = UiTest::AddCanvas(world);
    RectTransform* panel = UiTest::AddRect(world, canvas->GetNode(), "panel", {100, 0}, {400, 200});
    panel->GetNode()->SetLocalScale({2, 2, 1});
    RectTransform* child = UiTest::AddRect(world, panel->GetNode(), "child", {}, {0, 0});
    child->SetAnchors({0, 0}, {0.5f, 1});  // left half of the panel
    child->SetPivot({0, 0});
    // The rectangle is relative to the child's own pivot and leaves the panel's scale out: half of
    // 400 wide and all of 200 high, starting at 0 because the pivot is the bottom-left corner.
    ExpectRect(child->GetRect(), {0, 0, 200, 200});
    // panel spans -100..300 x -100..100 before scaling about its pivot at (100, 0)
    ExpectRect(child->GetCanvasRect(), {-300, -200, 400, 400});
}

// The blend is geometric, not linear. At 1080 x 1080 the ratios to the 1080 x 1920 reference are 1
// and 0.5625, and a match of 0.5 gives sqrt(1 x 0.5625) = 0.75, where a plain average would give
// 0.78125. At 540 x 960 both ratios are 0.5, so the match changes nothing.
TEST(RectTransform, CanvasScaleBlendsWidthAndHeightRatios) {
    struct Case {
        int width, height;
        float match, scale;
    };
    const Case cases[] = {
        {540, 960, 0.0f, 0.5f},   {540, 960, 1.0f, 0.5f},      {540, 960, 0.5f, 0.5f},
        {1080, 1080, 0.0f, 1.0f}, {1080, 1080, 1.0f, 0.5625f}, {1080, 1080, 0.5f, 0.75f},
    };
    World world;
    Canvas* canvas = UiTest::AddCanvas(world);
    EXPECT_EQ(canvas->matchWidthOrHeight, 0.5f);
    for (const Case& c : cases) {
        world.SetScreenSize(c.width, c.height);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), c.scale)
            << c.width << "x" << c.height << " match " << c.match;
        // The canvas is measured in units, so its width is the screen's divided by the scale: 1080
        // / 0.75 = 1440.
        EXPECT_FLOAT_EQ(canvas->GetRect().width, c.width / c.scale);
    }
}

TEST(RectTransform, TheNodesLocalPositionIsThePivotAndDirectMovesBecomeTheAnchoredPosition) {
    World world;
    Canvas* canvas = UiTest::AddCanvas(world);
    RectTransform* rt = UiTest::AddRect(world, canvas->GetNode(), "corner", {}, {100, 100});
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetAnchoredPosition({50, -50});
    // The top-left anchor is (-540, 960) from the canvas centre; adding (50, -50) gives the
    // pivot's place.
    EXPECT_EQ(rt->GetNode()->GetLocalPosition(), (Vector3{-490, 910, 0}));

    rt->GetNode()->SetLocalPosition({-400, 800, 3});
    // The same sum in reverse: (-400 + 540, 800 - 960).
    EXPECT_EQ(rt->GetAnchoredPosition(), (Vector2{140, -160}));
    ExpectRect(rt->GetCanvasRect(), {-450, 750, 100, 100});

    // A wider window moves the anchor; the anchored position stays and layout rewrites the node.
    world.SetScreenSize(1080, 960);
    world.GetModule<UiModule>().UpdateLayout();
    Rect wide = canvas->GetRect();
    // The scale is now sqrt(1 x 0.5), about 0.707, so the canvas is about 1527 units wide. Without
    // a wider canvas the checks below would pass even if the anchor never moved.
    ASSERT_GT(wide.width, 1080.0f);
    EXPECT_EQ(rt->GetAnchoredPosition(), (Vector2{140, -160}));
    EXPECT_FLOAT_EQ(rt->GetNode()->GetLocalPosition().x, wide.x + 140);
    EXPECT_FLOAT_EQ(rt->GetNode()->GetLocalPosition().y, wide.Max().y - 160);
    // Layout works in x and y; the depth set by hand stays.
    EXPECT_EQ(rt->GetNode()->GetLocalPosition().z, 3.0f);
}

TEST(RectTransform, AClonedTemplateKeepsItsAnchoredPositionUnderTheNewParent) {
    World world;
    Canvas* canvas = UiTest::AddCanvas(world);
    auto item = World::CreateTemplate("Item");
    // Size and pivot keep their defaults, which the last check shows as 100 x 100 around the
    // centre.
    auto* templateRect = item->AddComponent<RectTransform>();
    templateRect->SetAnchors({1, 1}, {1, 1});
    templateRect->SetAnchoredPosition({-30, -40});
    Node* clone = world.Instantiate(*item, canvas->GetNode());
    auto* rt = clone->GetComponent<RectTransform>();
    EXPECT_EQ(rt->GetAnchoredPosition(), (Vector2{-30, -40}));
    // The parent's top-right corner (540, 960) plus (-30, -40).
    EXPECT_EQ(clone->GetLocalPosition(), (Vector3{510, 920, 0}));
    clone->SetLocalPosition({0, 0, 0});  // placed directly, as a popup next to a 3D object is
    ExpectRect(rt->GetCanvasRect(), {-50, -50, 100, 100});
}

TEST(RectTransform, AWorldSpaceCanvasIsPlacedByItsNodeAndProjectedToTheScreen) {
    World world;
    Node* canvasNode = world.CreateNode("WorldCanvas");
    canvasNode->SetLocalPosition({10, 0, 5});
    canvasNode->AddComponent<RectTransform>()->SetSizeDelta({200, 100});
    canvasNode->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    RectTransform* rt = UiTest::AddRect(world, canvasNode, "label", {50, 0}, {100, 50});

    std::array<Vector3, 4> world4;
    ASSERT_TRUE(rt->GetWorldCorners(world4));
    // Corner 0 is the bottom left and corner 2 the top right. The label's centre is the canvas
    // node's (10, 0, 5) plus (50, 0), and half of 100 x 50 goes to each side.
    EXPECT_EQ(world4[0], (Vector3{10, -25, 5}));
    EXPECT_EQ(world4[2], (Vector3{110, 25, 5}));

    EXPECT_EQ(rt->GetScreenRect(), Rect{});  // no camera and no projection yet
    EXPECT_FALSE(rt->Contains({100, 480}));
    // Stands in for a camera: it shifts x by 270 and flips y around 480, so the corners (10, 25)
    // and (110, -25) land on (280, 455) and (380, 505).
    world.GetModule<UiModule>().SetWorldToScreen([](Vector3 p, Vector2& s) {
        s = {p.x + 270.0f, 480.0f - p.y};
        return true;
    });
    ExpectRect(rt->GetScreenRect(), {280, 455, 100, 50});
    EXPECT_TRUE(rt->Contains({300, 470}));
}

namespace {

// Every node under `node`, its geometry handed down from its parent's, against the climb's.
void ExpectWalkEqualsClimb(const Node& node, const RectTransform::Geometry& geometry, int& visited) {
    SCOPED_TRACE(node.GetName());
    ++visited;
    RectTransform::Geometry climbed;
    ASSERT_TRUE(RectTransform::GeometryOf(node, climbed));
    EXPECT_EQ(geometry.canvas, climbed.canvas);
    EXPECT_EQ(geometry.rect, RectTransform::LocalRectOf(node));
    std::array<Vector2, 4> walked{}, byNode{};
    const bool placed = RectTransform::ScreenCornersOf(node, byNode);
    ASSERT_EQ(RectTransform::ScreenCornersOf(geometry, walked), placed);
    if (placed) {
        for (int i = 0; i < 4; ++i) {
            // Exact equality: both ways have to give the same floats, not just close ones.
            EXPECT_EQ(walked[i], byNode[i]) << "corner " << i;
        }
    }
    // Children get the geometry that was handed down, not the climbed one, so an error on the way
    // down would carry on into deeper nodes.
    for (std::size_t i = 0; i < node.GetChildCount(); ++i)
        ExpectWalkEqualsClimb(*node.GetChild(i), RectTransform::ChildGeometry(geometry, *node.GetChild(i)),
                              visited);
}

}  // namespace

TEST(RectTransform, AWalkDownTheTreeGivesTheGeometryTheClimbGives) {
    World world;
    Canvas* screen = UiTest::AddCanvas(world, "Screen");
    RectTransform* panel = UiTest::AddRect(world, screen->GetNode(), "Panel", {0, 0}, {-100, -200});
    panel->SetAnchors({0, 0}, {1, 1});
    RectTransform* turned = UiTest::AddRect(world, panel->GetNode(), "Turned", {30, -40}, {300, 120});
    turned->SetPivot({0, 1});
    turned->GetNode()->SetLocalEulerAngles({0, 0, 15});
    turned->GetNode()->SetLocalScale({1.5f, 0.75f, 1});
    // A node with no rectangle of its own takes its parent's, moved and scaled by its transform.
    Node* plain = world.CreateNode("Plain", turned->GetNode());
    plain->SetLocalPosition({12, 7, 0});
    plain->SetLocalScale({2, 2, 1});
    RectTransform* leaf = UiTest::AddRect(world, plain, "Leaf", {-5, 9}, {40, 20});
    leaf->SetAnchors({1, 0}, {1, 0});
    // A canvas inside another is an ordinary node of it.
    Node* inner = UiTest::AddRect(world, panel->GetNode(), "InnerCanvas", {100, 100}, {200, 200})->GetNode();
    inner->AddComponent<Canvas>();
    UiTest::AddRect(world, inner, "InnerLeaf", {10, 10}, {50, 50});
    // The panel resized after its children were placed: they still follow its anchors.
    world.GetModule<UiModule>().UpdateLayout();
    // No UpdateLayout runs between this and the comparison, so the children's places must come
    // from the panel's new size of 780 x 1670.
    panel->SetSizeDelta({-300, -250});

    Node* worldNode = world.CreateNode("WorldCanvas");
    worldNode->SetLocalPosition({10, 0, 5});
    worldNode->SetLocalEulerAngles({54, 180, 0});
    worldNode->SetLocalScale({0.1f, 0.1f, 0.1f});
    worldNode->AddComponent<RectTransform>()->SetSizeDelta({400, 100});
    worldNode->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    UiTest::AddRect(world, worldNode, "Card", {50, -10}, {100, 50});
    world.GetModule<UiModule>().SetWorldToScreen([](Vector3 p, Vector2& s) {
        // Depth is mixed into y, so a wrong z shows up in the screen corners too.
        s = {p.x * 3.0f + 270.0f, 480.0f - p.y * 3.0f + p.z};
        return true;
    });

    int visited = 0;
    for (const Node* root : {screen->GetNode(), worldNode}) {
        RectTransform::Geometry geometry;
        ASSERT_TRUE(RectTransform::GeometryOf(*root, geometry));
        ExpectWalkEqualsClimb(*root, geometry, visited);
    }
    // Seven nodes from Screen down, plus WorldCanvas and Card; the count shows that no branch was
    // skipped.
    EXPECT_EQ(visited, 9);
}
