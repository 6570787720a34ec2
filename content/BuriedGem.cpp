#include "content/BuriedGem.hpp"

#include "engine/core/SceneObject.hpp"

namespace content {

void BuriedGem::OnFrame() {
    if (uncovered_) return;
    // The cell's own flag: a cell of a field that is switched off as a whole is still sand.
    if (cell && cell->activeOwn()) return;
    uncovered_ = true;
    if (gem) gem->SwitchOn(true);
    if (glint) glint->SwitchOn(false);
    SetEnabled(false);
}

}  // namespace content
