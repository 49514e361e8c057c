/*
 * Cleans incoming text before storing it, and reports a change when the cleaned text differs from
 * the current one.
 */
#include "engine/InputField.h"

namespace Engine {

std::string InputField::CleanText(std::string value) const {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == '\0') continue;
        if (!multiLine && (c == '\n' || c == '\r' || c == '\t')) continue;
        out.push_back(c);
    }
    if (characterLimit > 0) {
        int count = 0;
        std::size_t end = 0;
        for (; end < out.size(); ++end) {
            // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the cut
            // falls before a lead byte and does not split a character. A limit of zero or less
            // means no limit.
            bool startsCharacter = (static_cast<unsigned char>(out[end]) & 0xC0) != 0x80;
            if (!startsCharacter) continue;
            if (count == characterLimit) break;
            ++count;
        }
        out.resize(end);
    }
    return out;
}

void InputField::SetText(std::string value) {
    std::string clean = CleanText(std::move(value));
    if (clean == text) return;
    text = std::move(clean);
    onValueChanged.Invoke(text);
}

void InputField::SetTextWithoutNotify(std::string value) { text = CleanText(std::move(value)); }

void InputField::EndEdit() { onEndEdit.Invoke(text); }

}  // namespace Engine
