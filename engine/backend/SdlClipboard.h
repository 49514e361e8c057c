#pragma once
// The system clipboard through SDL, installed as Engine::Clipboard by the windowed app.

#include <string>

#include "engine/Clipboard.h"

namespace Engine {

class SdlClipboard : public Clipboard {
public:
    /// The clipboard's text, or an empty string when it holds none (or no text).
    std::string GetText() override;
    void SetText(const std::string& text) override;
};

}  // namespace Engine
