#pragma once

#include <string>
#include <string_view>

#include "host/core/Component.h"

namespace host {

class Node;

// Fades, gates and lets pointers through a whole UI subtree. Groups nest:
// alphas multiply, and any group that is not interactable or does not block
// raycasts switches that off below it, unless a lower group ignores its
// parents. A disabled group has no effect.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static constexpr std::string_view kTypeName = "CanvasGroup";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(FieldReader& reader) override;
};

// What the groups on a node and above it add up to.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // `group` applied below this state.
    GroupState Then(const CanvasGroup& group) const;
};
GroupState EvaluateGroups(const Node& node);

}  // namespace host
