#pragma once
// An editable text. The drawing backend does the typing; this model holds the text and the events.
//
// Every way of setting the text first cleans it: NUL characters are removed; a single-line field
// also drops line breaks ("\n", "\r") and tabs; then a positive characterLimit cuts the text to that
// many characters (UTF-8 code points, never splitting one). onValueChanged is raised with the clean
// text only when it differs from the current text. onEndEdit is raised by EndEdit, when the user
// leaves the field (UiModule::QueueEndEdit).

#include <string>

#include "engine/Color.h"
#include "engine/Event.h"
#include "engine/Selectable.h"

namespace Engine {

class InputField : public Selectable {
public:
    bool multiLine = false;
    int characterLimit = 0;  ///< most characters kept; 0 or less: no limit
    float fontSize = 36.0f;  ///< canvas units, for the backend
    Color textColor{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    const std::string& GetText() const { return text; }
    /// Stores the cleaned text; raises onValueChanged when it changed.
    void SetText(std::string value);
    /// Stores the cleaned text without raising onValueChanged.
    void SetTextWithoutNotify(std::string value);
    /// Raises onEndEdit with the current text.
    void EndEdit();
    /// The text as this field would store it.
    std::string CleanText(std::string value) const;

private:
    std::string text;
};

}  // namespace Engine
