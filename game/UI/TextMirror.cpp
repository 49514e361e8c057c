/*
 * Copies the source label's string at start and on each late update, skipping a label that follows
 * itself.
 */
#include "UI/TextMirror.h"

#include "engine/Node.h"
#include "engine/Text.h"

namespace Quorvel {

void TextMirror::Start() { Copy(); }

void TextMirror::LateUpdate() { Copy(); }

void TextMirror::Copy() {
    Engine::Text* own = GetComponent<Engine::Text>();
    if (own && source && own != source.Get()) own->text = source->text;
}

}  // namespace Quorvel
