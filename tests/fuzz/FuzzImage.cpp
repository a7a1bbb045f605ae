// Images: the decoder behind textures and sprite files.
#include "FuzzTarget.h"
#include "framework/res/Texture.h"

PARKLANE_FUZZ_TARGET(image) {
    const auto texture = Tessora::Res::Texture::Decode(fuzzing::Bytes(data, size));
    if (!texture)
        return 0;
    // A decoded image holds exactly its pixels.
    const size_t expected = static_cast<size_t>(texture->width) * texture->height * 4;
    FUZZ_CHECK(texture->rgba.size() == expected);
    return 0;
}
