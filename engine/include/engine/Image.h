#pragma once
// A colored rectangle filling its node's RectTransform, optionally showing a sprite or texture.

#include <memory>
#include <string>

#include "engine/Graphic.h"

namespace Engine {

class Texture2D;

class Image : public Graphic {
public:
    std::string spriteName;                    ///< named picture for the backend to draw; empty: none
    std::shared_ptr<const Texture2D> texture;  ///< picture given directly; drawn tinted by the color
};

}  // namespace Engine
