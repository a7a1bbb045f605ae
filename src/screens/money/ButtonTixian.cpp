#include "screens/money/ButtonTixian.h"

#include "framework/widgets/Button.h"
#include "host/core/Node.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "screens/components/PageControls.h"

namespace Screens::Money {

ButtonTixian* ButtonTixian::GetOrAdd(host::Node& node) {
    if (auto* existing = node.GetComponent<ButtonTixian>())
        return existing;
    auto* card = node.AddComponent<ButtonTixian>();
    card->Bind();  // an inactive node wakes it only later
    return card;
}

void ButtonTixian::Bind() {
    if (bound_)
        return;
    bound_ = true;
    const host::Node& node = Node();
    const std::string owner = std::string(kTypeName) + " on '" + node.Name() + "'";
    cardButton_ = FindControl<Tessora::UI::Button>(node, owner, kCardPath);
    adsPanel_ = FindControlNode(node, owner, kAdsPanelPath);
    progressFill_ = FindControl<host::Image>(node, owner, kProgressPath);
    progressText_ = FindControl<host::Text>(node, owner, kProgressTextPath);
    adButton_ = FindControl<Tessora::UI::Button>(node, owner, kAdButtonPath);
    for (Tessora::UI::Button* button : {cardButton_, adButton_})
        if (button)
            button->pointerClick.clear();
    if (cardButton_)
        cardButton_->Node().SetActive(false);
}

}  // namespace Screens::Money
