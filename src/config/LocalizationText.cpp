/*
 * Implements both localised text components, the plain and the rich one. Each reads its key from
 * the template, looks for its text on waking and, on Refresh, writes the value I18NManager gives
 * for the key. Refresh does nothing unless Awake has found a text.
 */
#include "config/LocalizationText.h"

#include "config/I18NManager.h"
#include "config/LocalizationTextPro.h"
#include "host/core/Node.h"
#include "host/scene/Template.h"
#include "host/ui/RichText.h"
#include "host/ui/Text.h"

namespace Tessora::Cfg {

namespace {
// The node's plain text: a rich text has LocalizationTextPro for it.
host::Text* PlainTextOn(const host::Node& node) {
    // A rich text is also a host::Text, so the second cast is what excludes it; texts already
    // marked for destruction are passed over too.
    for (const auto& component : node.Components()) {
        auto* text = dynamic_cast<host::Text*>(component.get());
        if (text && !dynamic_cast<host::RichText*>(text) && !text->IsDestroyRequested())
            return text;
    }
    return nullptr;
}
}  // namespace

void LocalizationText::ReadFields(host::FieldReader& reader) {
    reader.Read("keyStr", keyStr);
}

void LocalizationText::Awake() {
    text_ = PlainTextOn(Node());
}

void LocalizationText::Refresh() {
    if (host::Text* text = text_.Get())
        text->text = I18NManager::GetValue(keyStr);
}

void LocalizationTextPro::ReadFields(host::FieldReader& reader) {
    reader.Read("keyStr", keyStr);
}

void LocalizationTextPro::Awake() {
    text_ = Node().GetComponent<host::RichText>();
}

void LocalizationTextPro::Refresh() {
    if (host::RichText* text = text_.Get())
        text->text = I18NManager::GetValue(keyStr);
}

}  // namespace Tessora::Cfg
