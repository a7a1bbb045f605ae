#include "host/render/UiDrawer.h"

#include "host/ui/Image.h"
