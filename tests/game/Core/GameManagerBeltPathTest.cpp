// The belt path: a closed loop through the corner nodes with every corner rounded off.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "engine/World.h"

namespace QuorvelTest {
namespace {

using Engine::Vector3;
using Quorvel::GameManager;

// Corners (0,0,0), (10,0,0), (10,0,10), (0,0,10) with radius 1: four straights of 8 and four
// corner pieces of pi / 2, so the loop is 38.283185 long.
constexpr float LOOP_LENGTH = 38.283185f;

// Builds a 10 x 10 square of corner nodes, hands them to a GameManager and checks the points that
// GetSmoothPathPoint gives for a fraction t of the loop's length. The fixture makes world, manager
// and corners afresh for every test. Tests then move, swap or destroy corners or change the radius
// and ask again, directly and without a frame having to run. Where an earlier answer might have
// been kept, a newly made manager supplies the expected one.
class GameManagerBeltPath : public ::testing::Test {
protected:
    GameManagerBeltPath() {
        gm = world.CreateNode("GameManager")->AddComponent<GameManager>();
        // Disabled, so a frame stepped by a test does not run the manager's own start-up; the path
        // can be asked for all the same.
        gm->SetEnabled(false);
        gm->beltCornerRadius = 1.0f;
        for (Vector3 p : {Vector3{0, 0, 0}, Vector3{10, 0, 0}, Vector3{10, 0, 10}, Vector3{0, 0, 10}}) {
            Engine::Node* corner = world.CreateNode("Corner");
            corner->SetPosition(p);
            corners.push_back(corner);
            gm->beltCorners.emplace_back(corner);
        }
    }

    Engine::World world;
    GameManager* gm = nullptr;
    std::vector<Engine::Node*> corners;
};

struct PathCase {
    const char* what;
    float t;
    Vector3 expected;
};

TEST_F(GameManagerBeltPath, PointsAlongTheSquareLoop) {
    const std::vector<PathCase> cases = {
        {"start of straight 0", 0.0f, {1, 0, 0}},
        {"middle of straight 0", 4.0f / LOOP_LENGTH, {5, 0, 0}},
        {"end of straight 0", 8.0f / LOOP_LENGTH, {9, 0, 0}},
        {"half of corner 0", 8.785398f / LOOP_LENGTH, {9.75f, 0, 0.25f}},
        {"end of corner 1", 0.5f, {9, 0, 10}},
        {"middle of straight 3", (3 * 9.5707964f + 4.0f) / LOOP_LENGTH, {0, 0, 5}},
        {"end of the loop", 1.0f, {1, 0, 0}},
        {"below 0 clamps", -0.7f, {1, 0, 0}},
        {"above 1 clamps", 3.5f, {1, 0, 0}},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 p = gm->GetSmoothPathPoint(c.t);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
    }
}

TEST_F(GameManagerBeltPath, FewerThanFourCornersGiveTheOrigin) {
    for (std::size_t count : {0u, 1u, 3u}) {
        SCOPED_TRACE(std::to_string(count) + " corners");
        gm->beltCorners.resize(count);
        for (float t : {0.0f, 0.3f, 1.0f}) EXPECT_EQ(gm->GetSmoothPathPoint(t), Vector3{});
    }
}

// Both ends of straight 0 rise, so its points all have y 2. The loop also grows, and the same t
// now means a distance of about 4.04, still on that straight.
TEST_F(GameManagerBeltPath, MovingACornerMovesThePathAtOnce) {
    const Vector3 before = gm->GetSmoothPathPoint(4.0f / LOOP_LENGTH);
    corners[0]->SetPosition({0.0f, 2.0f, 0.0f});
    corners[1]->SetPosition({10.0f, 2.0f, 0.0f});
    const Vector3 after = gm->GetSmoothPathPoint(4.0f / LOOP_LENGTH);

    EXPECT_NEAR(before.y, 0.0f, 1e-5f);
    EXPECT_NEAR(after.y, 2.0f, 1e-2f);
}

// What a path worked out before is kept only while nothing it came from changed: after each
// change the answers are those of a manager asking for the first time.
TEST_F(GameManagerBeltPath, EveryChangeOfTheCornersOrTheRadiusShowsAtTheNextQuestion) {
    Engine::Node* holder = world.CreateNode("Holder");
    corners[2]->SetParent(holder, true);
    Engine::Node* spare = world.CreateNode("Spare");
    spare->SetPosition({12.0f, 0.0f, 12.0f});
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // Applied in this order, each on top of the last: moving `spare` matters only because the step
    // before put it into slot 3.
    const std::vector<Change> changes = {
        {"a corner's parent moves", [&] { holder->SetPosition({1.0f, 0.0f, 2.0f}); }},
        {"the radius changes", [&] { gm->beltCornerRadius = 1.5f; }},
        {"a corner is another node", [&] { gm->beltCorners[3] = spare; }},
        {"that node moves", [&] { spare->SetPosition({-2.0f, 0.0f, 11.0f}); }},
        {"a corner moves", [&] { corners[1]->SetPosition({11.0f, 0.0f, -1.0f}); }},
    };
    const float ts[] = {0.05f, 0.3f, 0.55f, 0.8f, 0.99f};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Asked before the change, so that there is a worked-out path that could wrongly be kept.
        for (float t : ts) gm->GetSmoothPathPoint(t);
        change.apply();
        GameManager* fresh = world.CreateNode("Fresh")->AddComponent<GameManager>();
        fresh->SetEnabled(false);
        fresh->beltCornerRadius = gm->beltCornerRadius;
        // Copies the references, not the nodes: both managers read the same positions, so the
        // answers can be compared exactly.
        fresh->beltCorners = gm->beltCorners;
        for (float t : ts) EXPECT_EQ(gm->GetSmoothPathPoint(t), fresh->GetSmoothPathPoint(t)) << "t " << t;
    }
}

TEST_F(GameManagerBeltPath, CornersCloserThanTwoRadiiJumpBetweenCornerPieces) {
    // Straight piece 0 has length 0: the path goes from the end of corner piece 3 (A + d R) to the
    // start of corner piece 0 (B - d R) without a point in between.
    corners[1]->SetPosition({1.5f, 0.0f, 0.0f});
    corners[2]->SetPosition({1.5f, 0.0f, 10.0f});
    gm->beltCornerRadius = 1.0f;
    const Vector3 start = gm->GetSmoothPathPoint(0.0f);
    EXPECT_NEAR(start.x, 1.0f, 1e-5f);
    EXPECT_NEAR(start.z, 0.0f, 1e-5f);
    // The smallest step in t already passes the empty straight: x falls from 0 + 1 = 1.0 to 1.5 -
    // 1 = 0.5.
    const Vector3 justAfter = gm->GetSmoothPathPoint(1e-6f);
    EXPECT_NEAR(justAfter.x, 0.5f, 1e-3f);
    EXPECT_NEAR(justAfter.z, 0.0f, 1e-3f);
}

// The list still has four entries here, so the count alone does not tell that a corner is gone.
TEST_F(GameManagerBeltPath, ADestroyedCornerGivesTheOriginInsteadOfFailing) {
    world.Destroy(corners[2]);
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(gm->GetSmoothPathPoint(0.25f), Vector3{});
}

// The loop has no length here, so dividing by it or normalising a side would give NaN. Only finite
// numbers are asked for, not a certain point.
TEST_F(GameManagerBeltPath, AllCornersOnOnePointStayFinite) {
    for (Engine::Node* corner : corners) corner->SetPosition({3.0f, 0.0f, 3.0f});
    gm->beltCornerRadius = 0.0f;
    for (float t : {0.0f, 0.5f, 1.0f}) {
        const Vector3 p = gm->GetSmoothPathPoint(t);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
}

}  // namespace
}  // namespace QuorvelTest
