/*
 * Checks how an input field cleans text before storing it and when it raises its two events.
 * Cleaning comes before the comparison with the stored text, so input that differs only in removed
 * characters counts as no change.
 */
#include "engine/InputField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"

using namespace Engine;

TEST(InputField, CleansTextByLineModeAndCharacterLimit) {
    struct Case {
        bool multiLine;
        int limit;
        std::string input, stored;
    };
    // The embedded zero needs the explicit length 3, since a plain literal would end at "x". With
    // limit 3, "h\xC3\xA9l" is four bytes but three characters.
    const Case cases[] = {
        {false, 0, "a\nb\tc\r", "abc"},
        {true, 0, "a\nb\tc", "a\nb\tc"},
        {false, 0, std::string("x\0y", 3), "xy"},
        {false, 3, "h\xC3\xA9llo", "h\xC3\xA9l"},  // counts characters, never splits one
        {false, 2, "h\xC3\xA9llo", "h\xC3\xA9"},
        {false, 0, "unlimited", "unlimited"},
    };
    World world;
    auto* field = world.CreateNode("field")->AddComponent<InputField>();
    for (const Case& c : cases) {
        // The mode and limit are set before the text because they are applied as the text is
        // stored.
        field->multiLine = c.multiLine;
        field->characterLimit = c.limit;
        field->SetTextWithoutNotify(c.input);
        EXPECT_EQ(field->GetText(), c.stored) << c.input;
    }
}

TEST(InputField, RaisesValueChangedOnlyForANewTextAndEndEditOnRequest) {
    World world;
    auto* field = world.CreateNode("field")->AddComponent<InputField>();
    std::vector<std::string> changed, ended;
    field->onValueChanged.AddListener([&](std::string t) { changed.push_back(t); });
    field->onEndEdit.AddListener([&](std::string t) { ended.push_back(t); });
    field->SetText("1");
    field->SetText("12");
    field->SetText("12");
    field->SetText("1\n2");  // cleans to the same text
    field->SetTextWithoutNotify("7");
    // Ending the edit reports the current text, "7", even though it was stored silently.
    field->EndEdit();
    EXPECT_EQ(changed, (std::vector<std::string>{"1", "12"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"7"}));
}
