#pragma once
// A text label laid out inside its node's RectTransform.

#include <string>

#include "engine/Color.h"
#include "engine/Graphic.h"
#include "engine/TextAnchor.h"

namespace Engine {

class Text : public Graphic {
public:
    Text() { color = {50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f}; }

    std::string text;        ///< UTF-8; "\n" breaks lines
    float fontSize = 36.0f;  ///< line height in canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
};

}  // namespace Engine
