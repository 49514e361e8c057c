/*
 * Checks which value a slider stores for a given input and when it raises its change event. The
 * fixture adds one listener that appends each raised value to `events`, so a test can check both
 * the number and the order of events. Changing the range or the rounding can raise the event too,
 * so tests that check events clear the list after setting up.
 */
#include "engine/Slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"

using namespace Engine;

namespace {

// Members are initialised in the order they are declared, so `world` must stay above `slider`,
// which is created in it.
struct SliderFixture : ::testing::Test {
    World world;
    Slider* slider = world.CreateNode("slider")->AddComponent<Slider>();
    std::vector<float> events;
    void SetUp() override {
        slider->onValueChanged.AddListener([this](float v) { events.push_back(v); });
    }
};

struct SetCase {
    float min, max;
    bool whole;
    float start, input;
    float stored;
    bool raises;
};

}  // namespace

TEST_F(SliderFixture, SetValueClampsRoundsAndRaisesOnlyOnRealChange) {
    // Halves round to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The event depends on the
    // stored result, not on the input: 2.4 rounds back to 2 and raises nothing.
    const SetCase cases[] = {
        {0, 10, false, 5, 5, 5, false},  // same value
        {0, 10, false, 5, 7.5f, 7.5f, true},
        {0, 10, true, 0, 2.5f, 2, true},  // halves to even
        {0, 10, true, 0, 3.5f, 4, true},
        {0, 10, true, 2, 2.4f, 2, false},  // rounds back onto the stored value
        {0, 10, false, 0, 12, 10, true},   // clamped to max
        {0, 10, false, 0, -3, 0, false},   // clamped onto the stored min
        {1, 32, true, 1, 40.6f, 32, true},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "min " << c.min << " max " << c.max << " whole " << c.whole
                                        << " start " << c.start << " input " << c.input);
        slider->SetMaxValue(c.max);
        slider->SetMinValue(c.min);
        slider->SetWholeNumbers(c.whole);
        slider->SetValueWithoutNotify(c.start);
        ASSERT_EQ(slider->GetValue(), c.start);
        events.clear();
        slider->SetValue(c.input);
        EXPECT_EQ(slider->GetValue(), c.stored);
        EXPECT_EQ(events, c.raises ? std::vector<float>{c.stored} : std::vector<float>{});
        slider->SetValue(c.input);  // the same input again never raises
        EXPECT_EQ(events.size(), c.raises ? 1u : 0u);
    }
}

TEST_F(SliderFixture, SetValueWithoutNotifyStoresTheClampedValueSilently) {
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    events.clear();
    slider->SetValueWithoutNotify(12.7f);
    EXPECT_EQ(slider->GetValue(), 10.0f);
    slider->SetValueWithoutNotify(6.5f);
    EXPECT_EQ(slider->GetValue(), 6.0f);
    EXPECT_TRUE(events.empty());
}

TEST_F(SliderFixture, ChangingTheRangeOrWholeNumbersReclampsWithTheEvent) {
    slider->SetMaxValue(10);
    slider->SetValue(8.5f);
    events.clear();
    slider->SetMaxValue(5);
    EXPECT_EQ(slider->GetValue(), 5.0f);
    slider->SetMaxValue(20);  // widening does not restore the old value
    slider->SetMinValue(6);
    EXPECT_EQ(slider->GetValue(), 6.0f);
    slider->SetValue(6.5f);
    slider->SetWholeNumbers(true);
    EXPECT_EQ(slider->GetValue(), 6.0f);
    // The max of 5, the min of 6, the 6.5 set by value and its rounding to even raise once each;
    // widening to 20 leaves the 5 alone and adds nothing.
    EXPECT_EQ(events, (std::vector<float>{5, 6, 6.5f, 6}));
}

TEST_F(SliderFixture, NormalizedValueMapsTheRange) {
    slider->SetMaxValue(20);
    slider->SetMinValue(10);
    slider->SetNormalizedValue(0.25f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 12.5f);
    EXPECT_FLOAT_EQ(slider->GetNormalizedValue(), 0.25f);
    slider->SetNormalizedValue(3.0f);
    EXPECT_EQ(slider->GetValue(), 20.0f);
}

TEST_F(SliderFixture, AValueThatIsNotANumberIsRefusedWithAWarning) {
    LogCapture capture;
    slider->SetValue(0.5f);
    events.clear();
    // NaN is unequal to every number, itself included, so a plain change test would take it for a
    // new value.
    slider->SetValue(std::nanf(""));
    EXPECT_EQ(slider->GetValue(), 0.5f);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(capture.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Slider slider ignores a value that is not a number"}));
}

TEST_F(SliderFixture, AStepSnapsFromTheMinimumAndKeepsBothEnds) {
    slider->SetMinValue(0.5f);
    slider->SetMaxValue(2.0f);
    slider->SetStep(0.25f);
    // Counted from the minimum of 0.5, 1.37 is 3.48 steps up and goes to 3, which is 1.25, while
    // 1.38 is 3.52 steps up and goes to 4, which is 1.5. Inputs beyond the range end at 0.5 or 2.
    struct Case {
        float input, stored;
    } cases[] = {{0.6f, 0.5f}, {0.63f, 0.75f}, {1.37f, 1.25f}, {1.38f, 1.5f}, {1.99f, 2.0f}, {9.0f, 2.0f}, {-3.0f, 0.5f}};
    for (const Case& c : cases) {
        slider->SetValue(c.input);
        EXPECT_NEAR(slider->GetValue(), c.stored, 1e-5f) << c.input;
    }
    EXPECT_FLOAT_EQ(slider->KeyStep(), 0.25f);
    slider->SetStep(0.0f);
    // The range is 2.0 - 0.5 = 1.5 here.
    EXPECT_FLOAT_EQ(slider->KeyStep(), 0.015f) << "a hundredth of the range without a step";
}
