/*
 * Puts symbol and letter marks on buttons as named child nodes. Each call first removes the child
 * left by an earlier call and then builds a new one if it is still needed, so repeated calls
 * follow the current colors and settings. A node that belongs to no world gets no mark.
 */
#include "UI/ColorBadges.h"

#include <string>

#include "Scenes/UiKit.h"
#include "Utils/ColorSymbols.h"
#include "Utils/ColorVision.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/RectTransform.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

constexpr Engine::Color BADGE{0.92f, 0.3f, 0.25f, 1.0f};

Engine::Node* NewChild(Engine::Node& parent, const std::string& name) {
    if (Engine::World* world = parent.GetWorld()) return UiKit::Element(*world, name, &parent);
    return nullptr;
}

void RemoveChild(Engine::Node& parent, const std::string& name) {
    if (Engine::Node* old = parent.Find(name))
        if (Engine::World* world = parent.GetWorld()) {
            old->SetActive(false);  // gone from this frame on, destroyed at its end
            world->Destroy(old);
        }
}

}  // namespace

void ColorBadges::ShowSymbol(Engine::Node& button, int colorCode) {
    // Removed before the checks below, so switching the symbols off or passing a code without a
    // shape also clears the old symbol.
    RemoveChild(button, "Symbol");
    const int shape = ColorSymbols::ShapeOf(colorCode);
    if (!ColorSymbols::IsOn() || shape < 0) return;
    Engine::Node* node = NewChild(button, "Symbol");
    if (!node) return;
    // The anchors span 0.2 to 0.8 and the size delta adds nothing, so the icon covers the middle
    // 60% of the button: 60 units on a button 100 wide.
    node->GetComponent<Engine::RectTransform>()->SetAnchors({0.2f, 0.2f}, {0.8f, 0.8f});
    node->GetComponent<Engine::RectTransform>()->SetSizeDelta({0.0f, 0.0f});
    UiKit::AddImage(*node, Engine::Color::White(), ColorSymbols::Icon(shape), false);
}

int ColorBadges::MarkConfusable(const std::vector<Engine::Node*>& buttons,
                                const std::vector<Engine::Color>& colors) {
    for (Engine::Node* button : buttons)
        if (button) RemoveChild(*button, "ConfusableMark");
    const std::vector<ColorVision::Pair> pairs = ColorVision::ConfusablePairs(colors);
    // Each button lists the letters of every pair it belongs to, so both ends of a pair match.
    std::vector<std::string> letters(buttons.size());
    // Pairs (0,2) and (1,2) give button 0 "A", button 1 "B" and button 2 "AB"; the badges become
    // 30, 30 and 44 units wide. After 26 pairs the letters start again at A. The bounds check
    // allows for fewer buttons than colors.
    for (std::size_t k = 0; k < pairs.size(); ++k)
        for (const int index : {pairs[k].a, pairs[k].b})
            if (index >= 0 && static_cast<std::size_t>(index) < buttons.size())
                letters[static_cast<std::size_t>(index)] += static_cast<char>('A' + static_cast<int>(k % 26));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Skipping empty entries also keeps size() - 1 in the width below from wrapping around.
        if (!buttons[i] || letters[i].empty()) continue;
        Engine::Node* badge = NewChild(*buttons[i], "ConfusableMark");
        if (!badge) continue;
        // Letters 24 units high: 12 pixels on a phone, the least a label may be.
        const float width = 30.0f + 14.0f * static_cast<float>(letters[i].size() - 1);
        UiKit::AtOffset(*badge, {1.0f, 1.0f}, {-6.0f, -6.0f}, {width, 30.0f});
        UiKit::AddImage(*badge, BADGE, nullptr, false);
        Engine::Node* text = NewChild(*badge, "Letter");
        UiKit::Stretch(*text);
        UiKit::AddText(*text, letters[i], 24.0f, Engine::Color::White());
    }
    return static_cast<int>(pairs.size());
}

}  // namespace Quorvel
