/*
 * Reads the image component's settings and, on waking, settles its picture key: a key already set
 * is kept, otherwise the image's current sprite name is taken.
 */
#include "config/LocalizationImage.h"

#include "host/core/Node.h"
#include "host/scene/Template.h"
#include "host/ui/Image.h"

namespace Tessora::Cfg {

void LocalizationImage::ReadFields(host::FieldReader& reader) {
    reader.Read("isSetNativeSize", isSetNativeSize);
    reader.Read("keyStr", keyStr);
    reader.Read("isCheckSpec", isCheckSpec);
}

void LocalizationImage::Awake() {
    image_ = Node().GetComponent<host::Image>();
    if (keyStr.empty() && image_)
        keyStr = image_->sprite;
}

}  // namespace Tessora::Cfg
