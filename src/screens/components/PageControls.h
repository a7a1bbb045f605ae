#pragma once

#include <string_view>

#include "host/core/Log.h"
#include "host/core/Node.h"

namespace Screens {

// Every page looks its controls up once, by path below the page's node: the
// node itself, or its component T. A missing one is one error naming the
// page and the path; the page then leaves that part out.
inline host::Node* FindControlNode(const host::Node& page, std::string_view pageName,
                                   std::string_view path) {
    host::Node* node = page.Find(path);
    if (!node)
        host::log::Error("{}: no control at '{}'; carrying on without it", pageName, path);
    return node;
}

template <class T>
T* FindControl(const host::Node& page, std::string_view pageName, std::string_view path) {
    host::Node* node = FindControlNode(page, pageName, path);
    if (!node)
        return nullptr;
    T* component = node->GetComponent<T>();
    if (!component)
        host::log::Error("{}: control '{}' has no {}; carrying on without it", pageName, path,
                         T::kTypeName);
    return component;
}

}  // namespace Screens
