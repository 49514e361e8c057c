#pragma once
// The browser's clipboard, in the browser build: a copy goes to the system clipboard through the
// page (navigator.clipboard, else a copy command on a hidden field); a paste reads the text the
// page last saw pasted or copied, as the browser gives the clipboard to a page only in its paste
// events.

#include <string>

#include "engine/Clipboard.h"

namespace Engine {

class WebClipboard : public Clipboard {
public:
    /// The text last pasted into the page, else the text last copied.
    std::string GetText() override;
    /// Keeps the text for GetText and hands it to the page's clipboard bridge.
    void SetText(const std::string& text) override;
};

}  // namespace Engine
