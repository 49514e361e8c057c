/*
 * Picks the assigned target image if it still resolves, otherwise the Image beside it.
 */
#include "engine/Selectable.h"

#include "engine/Image.h"
#include "engine/Node.h"

namespace Engine {

Image* Selectable::GetTargetGraphic() const {
    if (Image* image = targetGraphic.Get()) return image;
    return GetComponent<Image>();
}

}  // namespace Engine
