// Board scenes: a scene file built root by root, woken and run for one frame.
#include "TemplateWorld.h"

PARKLANE_FUZZ_TARGET(scene) {
    auto json = fuzzing::Json(data, size);
    if (json.is_discarded())
        return 0;
    fuzzing::TemplateWorld world;
    auto& templates = world.runtime.Templates();
    (void)templates.FromJson("Scenes/FuzzInput", std::move(json));
    try {
        templates.BuildScene("FuzzInput");
    } catch (const host::TemplateError&) {
        return 0;
    }
    world.Frame();
    return 0;
}
