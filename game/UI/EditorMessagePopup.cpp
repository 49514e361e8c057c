/*
 * Shows a text for a while in a box that stretches to fit it. Show sizes the box, activates it and
 * starts HideLater with a fresh number from shownCount; when its wait ends, a routine hides the
 * popup only if its number is still the current one. Hide advances the same counter, which makes
 * pending routines stale. The scene's own sizes are measured on the first fit, and later fits
 * start from them.
 */
#include "UI/EditorMessagePopup.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "Data/JsonFields.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"

namespace Quorvel {

void EditorMessagePopup::Start() {
    // A message may be shown before Start runs; the count is then above 0 and the message stays
    // up.
    if (Engine::Node* node = popup.Get(); node && shownCount == 0) node->SetActive(false);
}

void EditorMessagePopup::Show(const std::string& text, float seconds) {
    const std::string shown = JsonFields::ValidUtf8(text);
    if (Engine::Text* label = messageText.Get()) label->text = shown;
    FitToText(shown);
    if (Engine::Node* node = popup.Get()) node->SetActive(true);
    // With seconds = 1 the message still stays for 2.5 seconds. The counter goes up before the
    // routine gets its number, so earlier routines no longer match.
    StartRoutine(HideLater(std::max(seconds > 0.0f ? seconds : popupDuration, MIN_SECONDS), ++shownCount));
}

int EditorMessagePopup::EstimateLines(const std::string& text, float width, float fontSize) {
    // A little wider than the UI font's average glyph, so that the estimate errs on more lines.
    constexpr float GLYPH_WIDTH = 0.56f;
    // At width 280 and font size 20 a glyph counts as 11.2 wide, so 25 fit on a line. The minimum
    // of 1 keeps the division below from dividing by zero when the width is 0.
    const float perLine = std::max(1.0f, width / (fontSize * GLYPH_WIDTH));
    int lines = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        const std::string_view paragraph(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
        // UTF-8 continuation bytes (10xxxxxx) are left out, so a character of several bytes counts
        // once.
        const auto glyphs = static_cast<float>(std::count_if(
            paragraph.begin(), paragraph.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
        // Sixty glyphs at 25 a line make 3 lines. An empty paragraph still takes one, so "a\n\nb"
        // counts as 3.
        lines += std::max(1, static_cast<int>(std::ceil(glyphs / perLine)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

void EditorMessagePopup::FitToText(const std::string& text) {
    Engine::Node* node = popup.Get();
    Engine::Text* label = messageText.Get();
    auto* box = node ? node->GetComponent<Engine::RectTransform>() : nullptr;
    auto* textBox = label ? label->GetNode()->GetComponent<Engine::RectTransform>() : nullptr;
    if (!box || !textBox) return;
    // Measured once: reading the sizes again after a fit would take the stretched box as the base,
    // and the popup would grow with each long message.
    if (!measured) {
        measured = true;
        popupSize = box->GetSizeDelta();
        popupPosition = box->GetAnchoredPosition();
        textSize = textBox->GetSizeDelta();
    }
    constexpr float LINE_HEIGHT = 1.2f;  // of the font size
    const float needed =
        static_cast<float>(EstimateLines(text, textSize.x, label->fontSize)) * label->fontSize * LINE_HEIGHT;
    // Three lines at font size 20 need 72; a text box 30 high then gives extra = 42. A short text
    // gives 0, which brings the scene's sizes back.
    const float extra = std::max(0.0f, needed - textSize.y);
    box->SetSizeDelta({popupSize.x, popupSize.y + extra});
    // Moving down by half the growth, 21 for an extra of 42, holds the top edge of a box whose
    // pivot is at mid-height.
    box->SetAnchoredPosition({popupPosition.x, popupPosition.y - extra * 0.5f});
    textBox->SetSizeDelta({textSize.x, textSize.y + extra});
}

void EditorMessagePopup::Hide() {
    ++shownCount;
    if (Engine::Node* node = popup.Get()) node->SetActive(false);
}

bool EditorMessagePopup::IsShowing() const {
    const Engine::Node* node = popup.Get();
    return node && node->IsActiveSelf();
}

Engine::Routine EditorMessagePopup::HideLater(float seconds, std::uint64_t shown) {
    co_await Engine::WaitSeconds{seconds};
    // A later message owns the popup now; its own routine hides it.
    if (shown != shownCount) co_return;
    if (Engine::Node* node = popup.Get()) node->SetActive(false);
}

}  // namespace Quorvel
