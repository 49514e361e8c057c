// The editor's preview deck: columns and per-column pig counts from sliders, pigs standing in their
// columns at the deck pitch (holding gap + pig width), previews with only their ammo label on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game/EditorStageFixture.h"

namespace QuorvelTest {
namespace {

using Quorvel::DeckContainerEdit;

// The deck is built on its own, outside a stage, so nothing has started or been wired and the
// values are the plain member defaults.
TEST(DeckContainerEdit, ConstructionDefaults) {
    const DeckContainerEdit deck;
    EXPECT_FLOAT_EQ(deck.pigWidth, 2.0f);
    EXPECT_EQ(deck.colMin, 1);
    EXPECT_EQ(deck.colMax, 5);
    EXPECT_EQ(deck.pigMin, 1);
    EXPECT_EQ(deck.pigMax, 9);
    EXPECT_TRUE(deck.spawnedPigs.empty());
    EXPECT_TRUE(deck.pigCountSliders.empty());
    EXPECT_FLOAT_EQ(deck.Pitch(), 4.44f);  // no holding container: 2.44 + 2
}

// A set of stage units with the pitch they lead to. The editor units have a holding gap of 0.5, so
// a pitch of 1.4 leaves 0.9 for the pig's width.
struct PitchCase {
    const char* name;
    StageUnits units;
    float pitch;
};

TEST(DeckContainerEdit, ColumnsOfThreeAndTwoStandAtTheDeckPitch) {
    const PitchCase cases[] = {
        {"construction defaults", StageUnits{}, 4.44f},
        {"editor units", EDITOR_UNITS, 1.4f},
    };
    for (const PitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorStage stage({.units = c.units});
        // The first step starts the deck, which creates the column sliders and the pigs.
        stage.Step();
        EXPECT_NEAR(stage.deck->Pitch(), c.pitch, 1e-5f);
        ASSERT_EQ(stage.deck->pigCountSliders.size(), 2u);
        // A new column starts at three pigs.
        EXPECT_FLOAT_EQ(stage.ColumnSlider(0)->GetValue(), 3.0f);
        EXPECT_EQ(stage.deck->spawnedPigs.size(), 6u);

        // Changing a slider lays the deck out again within the call, so the checks that follow
        // need no step.
        stage.ColumnSlider(1)->SetValue(2.0f);
        stage.ExpectDeck({3, 2}, c.pitch);
        EXPECT_EQ(stage.columnText->text, "2");
        EXPECT_EQ(stage.ColumnLabel(0), "Col 1: 3");
        EXPECT_EQ(stage.ColumnLabel(1), "Col 2: 2");

        // Each slider stands under its column on the slider panel, in the panel's own space.
        for (int j = 0; j < 2; ++j) {
            SCOPED_TRACE("slider " + std::to_string(j));
            Engine::Node* node = stage.ColumnSlider(j)->GetNode();
            EXPECT_EQ(node->GetParent(), stage.slidersContainer);
            // Columns are centered on the deck: with two of them, j - 0.5 gives half a pitch to
            // either side, which is -0.7 and +0.7 at a pitch of 1.4.
            const float columnX = c.pitch * (static_cast<float>(j) - 0.5f);
            // Adding the deck's x turns the column's position into world space; subtracting the
            // panel's x and dividing by its scale brings it into the panel's space.
            const float panelX =
                (columnX + EditorStage::DECK_X - EditorStage::PANEL_X) / EditorStage::PANEL_SCALE;
            ExpectNear(node->GetLocalPosition(), {panelX, -12.8f, -6.5f});
            // The scale is so small that a loose tolerance would let real differences through.
            ExpectNear(node->GetLocalScale(), {0.02782612f, 0.02782612f, 0.02782612f}, 1e-7f);
            EXPECT_EQ(node->GetLocalRotation(), Engine::Quaternion::Identity());
        }
    }
}

TEST(DeckContainerEdit, DefaultPitchPlacesColumnsAtPlusMinusHalfAPitch) {
    EditorStage stage;
    stage.Step();
    stage.ColumnSlider(1)->SetValue(2.0f);
    // Pigs are listed column by column, front to back: three at x = -2.22, then two at x = 2.22,
    // each 4.44 behind the one before.
    const float expected[][2] = {
        {-2.22f, 0.0f}, {-2.22f, 4.44f}, {-2.22f, 8.88f}, {2.22f, 0.0f}, {2.22f, 4.44f}};
    ASSERT_EQ(stage.deck->spawnedPigs.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE("pig " + std::to_string(k));
        ExpectNear(stage.deck->spawnedPigs[k]->GetLocalPosition(), {expected[k][0], 0.0f, expected[k][1]});
    }
}

TEST(DeckContainerEdit, RaisingTheColumnCountAddsAColumnOfThreeAtTheRight) {
    EditorStage stage;
    stage.Step();
    stage.ColumnSlider(1)->SetValue(2.0f);
    // A copy, because the deck changes its own list. The handles allow a check on whether the same
    // pigs are still in use.
    const std::vector<Engine::Handle<Engine::Node>> before = stage.deck->spawnedPigs;

    stage.columnSlider->SetValue(3.0f);
    ASSERT_EQ(stage.deck->pigCountSliders.size(), 3u);
    EXPECT_FLOAT_EQ(stage.ColumnSlider(2)->GetValue(), 3.0f);
    EXPECT_EQ(stage.ColumnLabel(2), "Col 3: 3");
    EXPECT_EQ(stage.columnText->text, "3");
    ASSERT_EQ(stage.deck->spawnedPigs.size(), 8u);
    // The five old pigs keep their places in the list and are moved, not respawned; the three new
    // ones follow at indices 5 to 7.
    for (std::size_t k = 0; k < before.size(); ++k) EXPECT_EQ(stage.deck->spawnedPigs[k], before[k]);
    // Columns at -4.44, 0 and +4.44: the old ones moved left by half a pitch.
    stage.ExpectDeck({3, 2, 3}, 4.44f);
    // Indices 0, 3 and 7 are the first pig of column 0, the first of column 1 and the last of
    // column 2.
    EXPECT_NEAR(stage.deck->spawnedPigs[0]->GetLocalPosition().x, -4.44f, 1e-4f);
    EXPECT_NEAR(stage.deck->spawnedPigs[3]->GetLocalPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(stage.deck->spawnedPigs[7]->GetLocalPosition().x, 4.44f, 1e-4f);
}

TEST(DeckContainerEdit, LoweringAColumnMovesTheLaterPigsAlong) {
    EditorStage stage;
    stage.Step();
    stage.ColumnSlider(1)->SetValue(2.0f);
    const std::vector<Engine::Handle<Engine::Node>> before = stage.deck->spawnedPigs;

    // A pig belongs to a place in the list, not to a column. Five pigs become four, split as 0 and
    // 1, then 2 and 3, so the pig at index 2 changes columns and the one at index 4 goes.
    stage.ColumnSlider(0)->SetValue(2.0f);
    EXPECT_EQ(stage.ColumnLabel(0), "Col 1: 2");
    ASSERT_EQ(stage.deck->spawnedPigs.size(), 4u);
    stage.ExpectDeck({2, 2}, 4.44f);
    // The former third pig of column 0 leads column 1, the former front pig of column 1 follows.
    EXPECT_EQ(stage.deck->spawnedPigs[2], before[2]);
    ExpectNear(before[2]->GetLocalPosition(), {2.22f, 0.0f, 0.0f});
    ExpectNear(before[3]->GetLocalPosition(), {2.22f, 0.0f, 4.44f});
    // The last pig of the list is destroyed, at the end of the frame.
    ASSERT_NE(before[4], nullptr);
    EXPECT_TRUE(before[4]->IsDestroyPending());
    stage.Step();
    EXPECT_EQ(before[4], nullptr);
    // Counted after the step, when the dropped pig has really left the deck.
    EXPECT_EQ(stage.deckNode->GetChildCount(), 4u);
}

TEST(DeckContainerEdit, HoldingGapOfThreeRelaysBothContainers) {
    EditorStage stage;
    stage.Step();
    stage.ColumnSlider(1)->SetValue(2.0f);

    // The slider sets the gap between pigs and not the pitch: 3 + 2 for the pig's width makes 5.
    stage.spacingSlider->SetValue(3.0f);
    EXPECT_FLOAT_EQ(stage.deck->Pitch(), 5.0f);
    stage.ExpectDeck({3, 2}, 5.0f);
    EXPECT_EQ(stage.spacingText->text, "3.00");
    // Five holding places centered on 0 at the same pitch: (k - 2) * 5.
    const float holdingX[] = {-10.0f, -5.0f, 0.0f, 5.0f, 10.0f};
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(stage.holding->children[static_cast<std::size_t>(k)]->GetLocalPosition().x, holdingX[k],
                    1e-4f);
}

TEST(DeckContainerEdit, FollowsTheHoldingGapWhicheverContainerStartsFirst) {
    // The start order must not leave the deck on the fallback gap, which would give 2.44 + 0.9 =
    // 3.34 in place of 1.4.
    for (bool deckFirst : {false, true}) {
        SCOPED_TRACE(deckFirst ? "deck first" : "holding first");
        EditorStage stage({.units = EDITOR_UNITS, .deckFirst = deckFirst});
        stage.Step();
        EXPECT_FLOAT_EQ(stage.spacingSlider->GetValue(), 0.5f);
        stage.ExpectDeck({3, 3}, 1.4f);
    }
}

TEST(DeckContainerEdit, WithoutAHoldingGapTheFallbackIsUsed) {
    StageUnits units;
    // A width of 1 makes the expected pitch 2.44 + 1 = 3.44, which cannot be mistaken for the 4.44
    // of the default width.
    units.pigWidth = 1.0f;
    {
        SCOPED_TRACE("no holding container");
        EditorStage stage({.units = units, .withHolding = false});
        stage.Step();
        EXPECT_FLOAT_EQ(stage.deck->Pitch(), 3.44f);
        stage.ExpectDeck({3, 3}, 3.44f);
    }
    {
        SCOPED_TRACE("holding container without a spacing slider");
        EditorStage stage({.units = units});
        // Cleared before the first step, so the holding container has no gap to offer from the
        // start.
        stage.holding->spacingSlider = nullptr;
        stage.Step();
        EXPECT_FLOAT_EQ(stage.deck->Pitch(), 3.44f);
        stage.ExpectDeck({3, 3}, 3.44f);
    }
}

TEST(DeckContainerEdit, NewPigIsAPreviewWithOnlyItsAmmoLabelOn) {
    EditorStage stage(StageOptions::Columns(1));
    // Three frames give a part that was wrongly left on the chance to start or update.
    stage.Step(3);
    ASSERT_EQ(stage.deck->spawnedPigs.size(), 3u);
    for (const Engine::Handle<Engine::Node>& pig : stage.deck->spawnedPigs) {
        auto* controller = pig->GetComponent<Quorvel::PigController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_FALSE(controller->IsEnabled());
        EXPECT_FALSE(controller->HasStarted());
        // The probe sits on a child node, so this shows that switching off reaches below the root
        // and not just the controller.
        auto* probe = pig->Find("Body")->GetComponent<StageProbe>();
        EXPECT_FALSE(probe->IsEnabled());
        EXPECT_EQ(probe->updates, 0);

        Engine::TextLabel* label = controller->ammoText.Get();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetNode()->GetParent(), pig.Get());  // the clone's own label
        EXPECT_TRUE(label->IsEnabled());
        EXPECT_TRUE(label->GetNode()->IsActiveSelf());
        // The label keeps the template's red, green and blue, while its alpha is raised to 1 so
        // that it can be read.
        const Engine::Color faint = EditorStage::TEMPLATE_LABEL_COLOR;
        EXPECT_EQ(label->color, (Engine::Color{faint.r, faint.g, faint.b, 1.0f}));
    }
}

TEST(DeckContainerEdit, StartClearsTheContainerAndRewiresTheColumnSlider) {
    EditorStage stage;
    // Stands for what a container may already hold before the deck starts; start has to clear it.
    Engine::Node* stray = stage.world.CreateNode("LeftOverPig", stage.deckNode);
    const Engine::Handle<Engine::Node> strayHandle(stray);
    int oldListenerCalls = 0;
    stage.columnSlider->onValueChanged.AddListener([&oldListenerCalls](float) { ++oldListenerCalls; });
    stage.Step();

    EXPECT_EQ(strayHandle, nullptr);
    EXPECT_EQ(stage.deckNode->GetChildCount(), 6u);
    EXPECT_EQ(stage.columnSlider->GetMinValue(), 1.0f);
    EXPECT_EQ(stage.columnSlider->GetMaxValue(), 5.0f);
    EXPECT_TRUE(stage.columnSlider->GetWholeNumbers());
    // Start may still raise the old listener while it sets up the slider, so the count is taken
    // after the first step and compared from there.
    const int callsAtStart = oldListenerCalls;
    stage.columnSlider->SetValue(4.0f);
    EXPECT_EQ(oldListenerCalls, callsAtStart);
    // Four columns show that the deck's own listener answered the change that the old one no
    // longer hears.
    EXPECT_EQ(stage.deck->pigCountSliders.size(), 4u);

    const Engine::Slider* perColumn = stage.ColumnSlider(0);
    EXPECT_EQ(perColumn->GetMinValue(), 1.0f);
    EXPECT_EQ(perColumn->GetMaxValue(), 9.0f);
    EXPECT_TRUE(perColumn->GetWholeNumbers());
}

TEST(DeckContainerEdit, AnyColumnAndPigCountKeepsTheDeckConsistent) {
    EditorStage stage(StageOptions::Columns(0));
    // Lowered before the first step, since start copies colMin into the slider's range and the
    // default of 1 would not let the value stay at 0.
    stage.deck->colMin = 0;
    stage.Step();
    EXPECT_TRUE(stage.deck->spawnedPigs.empty());
    EXPECT_TRUE(stage.deck->pigCountSliders.empty());

    for (int cols = 0; cols <= 5; ++cols) {
        stage.columnSlider->SetValue(static_cast<float>(cols));
        ASSERT_EQ(stage.deck->pigCountSliders.size(), static_cast<std::size_t>(cols));
        for (int pigs = 1; pigs <= 9; ++pigs) {
            SCOPED_TRACE(std::to_string(cols) + " columns of " + std::to_string(pigs));
            // With 0 columns the list is empty, and the deck must then hold no pigs whatever the
            // inner loop asks for.
            stage.SetCounts(std::vector<int>(static_cast<std::size_t>(cols), pigs));
            stage.ExpectDeck(std::vector<int>(static_cast<std::size_t>(cols), pigs), 4.44f);
        }
        // Removed pigs and sliders stay until the end of the frame, so a step has to pass before
        // child counts can match the lists.
        stage.Step();
        EXPECT_EQ(stage.deckNode->GetChildCount(), stage.deck->spawnedPigs.size());
        EXPECT_EQ(stage.slidersContainer->GetChildCount(), static_cast<std::size_t>(cols));
    }
    // Uneven counts, changed one slider at a time in any order.
    stage.SetCounts({9, 1, 4, 2, 7});
    stage.ExpectDeck({9, 1, 4, 2, 7}, 4.44f);
    // Columns go from the right, and the two that remain keep their own counts of 9 and 1.
    stage.columnSlider->SetValue(2.0f);
    stage.ExpectDeck({9, 1}, 4.44f);
    stage.columnSlider->SetValue(0.0f);
    EXPECT_TRUE(stage.deck->spawnedPigs.empty());
}

TEST(DeckContainerEdit, ColumnCountBelowZeroShowsNothing) {
    EditorStage stage(StageOptions::Columns(-2));
    stage.deck->colMin = -2;
    stage.Step();
    // The label shows the slider's value as it is, while the layout treats a negative count like
    // none.
    EXPECT_EQ(stage.columnText->text, "-2");
    EXPECT_TRUE(stage.deck->pigCountSliders.empty());
    EXPECT_TRUE(stage.deck->spawnedPigs.empty());
}

TEST(DeckContainerEdit, ColumnRemovedAndAddedAgainStartsAtThree) {
    EditorStage stage;
    stage.Step();
    // A count other than 3 is needed here, or a slider that was kept by mistake would look like a
    // new one.
    stage.ColumnSlider(1)->SetValue(7.0f);
    const Engine::Handle<Engine::Node> oldSlider(stage.ColumnSlider(1)->GetNode());

    stage.columnSlider->SetValue(1.0f);
    EXPECT_TRUE(oldSlider->IsDestroyPending());
    stage.ExpectDeck({3}, 4.44f);
    // The old slider is still waiting for destruction in this same frame, so the deck must create
    // a new one and not pick up the old.
    stage.columnSlider->SetValue(2.0f);
    EXPECT_FLOAT_EQ(stage.ColumnSlider(1)->GetValue(), 3.0f);
    stage.ExpectDeck({3, 3}, 4.44f);
    stage.Step();
    EXPECT_EQ(oldSlider, nullptr);
}

TEST(DeckContainerEdit, PigDestroyedElsewhereIsReplacedAtTheEnd) {
    EditorStage stage;
    stage.Step();
    const std::vector<Engine::Handle<Engine::Node>> before = stage.deck->spawnedPigs;
    // Destroyed without telling the deck, whose list still has a place for this pig until the next
    // layout.
    stage.world.Destroy(before[1].Get());
    stage.Step();

    stage.ColumnSlider(1)->SetValue(3.0f);  // unchanged value: no layout
    // Dropping the dead entry leaves the former pigs 0, 2, 3, 4 and 5, just the five that 3 + 2
    // needs, so no living pig is removed.
    stage.ColumnSlider(1)->SetValue(2.0f);
    stage.ExpectDeck({3, 2}, 4.44f);
    EXPECT_EQ(stage.deck->spawnedPigs[1], before[2]);
    EXPECT_EQ(stage.deck->spawnedPigs[4], before[5]);
    // Now six are needed, so one new pig joins at index 5 and the others stay where they are.
    stage.ColumnSlider(1)->SetValue(3.0f);
    stage.ExpectDeck({3, 3}, 4.44f);
    EXPECT_EQ(stage.deck->spawnedPigs[4], before[5]);
}

TEST(DeckContainerEdit, SliderTemplateWithoutASliderIsReported) {
    EditorStage stage;
    auto bare = Engine::World::CreateTemplate("NotASlider");
    stage.deck->pigCountSliderTemplate = bare.get();
    stage.Step();
    EXPECT_TRUE(stage.log.Contains("pig-count slider template has no Slider"));
    EXPECT_TRUE(stage.deck->pigCountSliders.empty());
    // Pig counts come from the column sliders, so without sliders there are no pigs to place.
    EXPECT_TRUE(stage.deck->spawnedPigs.empty());
    // One more frame lets a clone that was marked for destruction go, after which the panel must
    // be empty.
    stage.Step();
    EXPECT_EQ(stage.slidersContainer->GetChildCount(), 0u);
}

TEST(DeckContainerEdit, LayoutWithoutItsTemplatesDoesNothing) {
    EditorStage stage;
    stage.deck->pigTemplate = nullptr;
    stage.Step();
    EXPECT_TRUE(stage.deck->spawnedPigs.empty());
    // Without a pig template the sliders are left out too, so the stage does not show controls for
    // pigs that cannot appear.
    EXPECT_TRUE(stage.deck->pigCountSliders.empty());
    // A later change of the column count asks for a layout again and must come to nothing in the
    // same way.
    stage.columnSlider->SetValue(3.0f);
    EXPECT_TRUE(stage.deck->spawnedPigs.empty());
}

}  // namespace
}  // namespace QuorvelTest
