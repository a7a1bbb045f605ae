/*
 * Reads a group's settings and folds the groups from a node up through its ancestors into one
 * GroupState.
 */
#include "host/ui/CanvasGroup.h"

#include <vector>

#include "host/core/Node.h"
#include "host/scene/Template.h"

namespace host {

void CanvasGroup::ReadFields(FieldReader& reader) {
    reader.Read("alpha", alpha);
    reader.Read("interactable", interactable);
    reader.Read("blocksRaycasts", blocksRaycasts);
    reader.Read("ignoreParentGroups", ignoreParentGroups);
}

GroupState GroupState::Then(const CanvasGroup& group) const {
    // Replaces the inherited state outright; otherwise alphas of 0.5 above and 0.5 here give 0.25.
    if (group.ignoreParentGroups)
        return {group.alpha, group.interactable, group.blocksRaycasts};
    return {alpha * group.alpha, interactable && group.interactable,
            blocksRaycasts && group.blocksRaycasts};
}

GroupState EvaluateGroups(const Node& node) {
    // Collect upwards, apply downwards, so ignoreParentGroups cuts correctly.
    std::vector<const CanvasGroup*> chain;
    for (const Node* n = &node; n; n = n->Parent()) {
        const CanvasGroup* found = nullptr;
        for (const auto& c : n->Components()) {
            // Takes the node's first group that is enabled and not about to be destroyed; an
            // inactive one does not hide a later one.
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get());
                g && g->Enabled() && !g->IsDestroyRequested()) {
                found = g;
                break;
            }
        }
        if (found) {
            chain.push_back(found);
            // Then would discard everything above this group, so the climb can end.
            if (found->ignoreParentGroups)
                break;
        }
    }
    // With no groups found, the defaults stand: fully opaque, interactable and blocking.
    GroupState state;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        state = state.Then(**it);
    return state;
}

}  // namespace host
