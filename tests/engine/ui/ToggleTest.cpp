/*
 * Checks that a toggle raises its event for real changes of state, and that a click flips it and
 * reports success unless it is not interactable.
 */
#include "engine/Toggle.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/World.h"

using namespace Engine;

TEST(Toggle, RaisesOnlyWhenTheStateChangesAndClicksFlipWhileInteractable) {
    World world;
    auto* toggle = world.CreateNode("toggle")->AddComponent<Toggle>();
    std::vector<bool> events;
    toggle->onValueChanged.AddListener([&](bool on) { events.push_back(on); });
    toggle->SetIsOn(false);
    toggle->SetIsOn(true);
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_TRUE(toggle->Click());
    toggle->interactable = false;
    EXPECT_FALSE(toggle->Click());
    EXPECT_TRUE(toggle->GetIsOn());
    // The two entries come from SetIsOn(true) and the first Click.
    EXPECT_EQ(events, (std::vector<bool>{true, true}));
}
