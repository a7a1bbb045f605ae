#include "host/ui/Image.h"

#include "host/core/Log.h"
#include "host/render/Renderer.h"
