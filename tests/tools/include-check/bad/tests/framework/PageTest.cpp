#include <gtest/gtest.h>

#include "app/Game.h"
