// Asset bundles: the archive reader, then every asset it lists.
#include "FuzzTarget.h"
#include "framework/res/Bundle.h"

PARKLANE_FUZZ_TARGET(bundle) {
    const auto bundle = Tessora::Res::Bundle::Decode(fuzzing::Bytes(data, size));
    if (!bundle)
        return 0;
    size_t bytes = 0;
    for (const auto& path : bundle->Paths())
        if (auto asset = bundle->Find(path))
            bytes += asset->bytes.size();
    FUZZ_CHECK(bytes <= size);  // never more than the input held
    return 0;
}
