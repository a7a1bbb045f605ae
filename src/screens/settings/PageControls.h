#pragma once

#include <string_view>

#include "host/core/Log.h"
#include "host/core/Node.h"

namespace Screens::Settings {

// A page's control at `path` under the page object: the node itself, or the
// component of type T on it. A missing one is one error line naming the page
// and the path; the page then runs without that control.
inline host::Node* FindNode(host::Node& page, std::string_view path) {
    host::Node* node = page.Find(path);
    if (!node)
        host::log::Error("Page '{}' has no control '{}'; it stays without it", page.Name(), path);
    return node;
}

template <class T>
T* FindControl(host::Node& page, std::string_view path) {
    host::Node* node = FindNode(page, path);
    if (!node)
        return nullptr;
    T* control = node->GetComponent<T>();
    if (!control)
        host::log::Error("Page '{}': control '{}' has no {}; it stays without it", page.Name(),
                         path, T::kTypeName);
    return control;
}

}  // namespace Screens::Settings
