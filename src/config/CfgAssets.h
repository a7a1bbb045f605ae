#pragma once

#include <string>

#include "framework/res/Bundle.h"

namespace Tessora::Cfg::detail {

// Loads a table asset synchronously from the built-in resources through the
// resource manager; none when it is missing or there is no resource manager.
Res::AssetPtr LoadCfgAsset(const std::string& path);

}  // namespace Tessora::Cfg::detail
