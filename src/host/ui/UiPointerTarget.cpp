/*
 * Reads a control's switch and combines it with its node's state and canvas groups to decide
 * whether it takes input.
 */
#include "host/ui/UiPointerTarget.h"

#include "host/core/Node.h"
#include "host/scene/Template.h"
#include "host/ui/CanvasGroup.h"

namespace host {

void Selectable::ReadFields(FieldReader& reader) {
    reader.Read("interactable", interactable);
}

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && EvaluateGroups(Node()).interactable;
}

}  // namespace host
