#include "BoardFixture.h"
#include "common/TempDir.h"
#include "puzzle/Board.h"
