// The asset package's manifest: the JSON text, then its bundle list.
#include <nlohmann/json.hpp>

#include "FuzzTarget.h"
#include "framework/res/Manifest.h"

PARKLANE_FUZZ_TARGET(manifest) {
    const auto json = nlohmann::json::parse(fuzzing::Text(data, size), nullptr, false);
    if (json.is_discarded())
        return 0;
    try {
        (void)Tessora::Res::ReadManifest(json);
    } catch (const std::exception&) {
        // A manifest of another shape fails the package start; that is the answer.
    }
    return 0;
}
