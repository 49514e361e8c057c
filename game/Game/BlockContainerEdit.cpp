// Temporary link stub: the block grid's real implementation replaces this file on merge.
#include "Game/BlockContainerEdit.h"

namespace Quorvel {

void BlockContainerEdit::Start() {}

void BlockContainerEdit::OnSliderChanged(float) {}

void BlockContainerEdit::UpdateLayout() {}

}  // namespace Quorvel
