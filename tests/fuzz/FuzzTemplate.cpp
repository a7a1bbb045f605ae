// Templates (vehicles, passengers, lots, pages): the JSON, built into a
// node tree, woken and run for one frame.
#include "TemplateWorld.h"

PARKLANE_FUZZ_TARGET(template) {
    auto json = fuzzing::Json(data, size);
    if (json.is_discarded())
        return 0;
    fuzzing::TemplateWorld world;
    auto& templates = world.runtime.Templates();
    try {
        const auto templ = templates.FromJson("Templates/FuzzInput", std::move(json));
        templates.Instantiate(templ);
    } catch (const host::TemplateError&) {
        // Refused with the file and the place in it: the caller logs it.
        return 0;
    }
    world.Frame();
    return 0;
}
