#include "Board.h"
#include "config/Haptics.h"
#include "host/core/Node.h"
#include "puzzle/Board.h"
