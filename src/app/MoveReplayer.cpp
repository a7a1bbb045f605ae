/*
 * Plays one level of the game by queued taps and steps of a sixtieth of a second. The constructor
 * starts a session and steps until the board is idle, then takes a snapshot whose layout State()
 * reads later boards against. Play() sends a move as two taps, the first on the source lot and the
 * second on the target, and judges each by what the board and the level flow report afterwards.
 * Callers check Ready() first, since State() follows board_ without testing it.
 */
#include "app/MoveReplayer.h"

#include "app/GameSession.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/device/Preferences.h"
#include "host/physics/Camera.h"
#include "host/physics/Physics.h"
#include "puzzle/board/GridUtils.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/control/SortController.h"
#include "puzzle/services/GamePlayService.h"

namespace app {

using GamePlay::Components::GridUtils;
using GamePlay::Components::ParkingLot;
using GamePlay::Components::SortController;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
// Enough for any cascade of sorting on the biggest board.
constexpr int kFramesToSettle = 60 * 120;
constexpr int kQuietFrames = 3;
constexpr float kTapHeight = 0.3f;
}  // namespace

MoveReplayer::MoveReplayer(const std::filesystem::path& resourcesRoot, int index, uint64_t seed) {
    SessionSettings settings;
    settings.resourcesRoot = resourcesRoot;
    settings.seed = seed;
    settings.preferences = std::make_unique<host::MemoryPreferences>();
    settings.startLevel = index;
    session_ = std::make_unique<GameSession>(std::move(settings));
    session_->Start();
    auto* service = session_->GamePlay();
    // Without levels flow_ and input_ stay null along with board_, so Decided() and MovesUsed(),
    // which follow flow_, are to be called only once Ready() is true.
    if (!service || !service->HasLevels())
        return;
    flow_ = std::make_unique<LevelFlow>(*service);
    flow_->Begin();
    input_ = std::make_unique<host::PointerInput>(session_->Runtime());
    for (int frame = 0; frame < kFramesToSettle; ++frame) {
        Step();
        SortController* board = SortController::Find(session_->Runtime());
        if (board && board->IsStarted() && !board->IsInert() && board->IsIdle()) {
            board_ = board;
            break;
        }
    }
    if (board_)
        start_ = BoardSnapshot::Take(*board_);
}

MoveReplayer::~MoveReplayer() = default;

void MoveReplayer::Step() {
    session_->Runtime().Step(kFrame);
}

bool MoveReplayer::AtRest() const {
    if (!board_->IsIdle())
        return false;
    for (const ParkingLot* lot : GridUtils::AllLots(board_->Grid())) {
        if (lot->isReserved || lot->HasBusyVehicle())
            return false;
    }
    return true;
}

bool MoveReplayer::Tap(int id) {
    ParkingLot* lot = BoardSnapshot::LotOf(*board_, id);
    const host::Camera* camera = host::Camera::Main(session_->Runtime());
    if (!lot || !camera)
        return false;
    const host::Vec3 screen =
        camera->WorldToScreenPoint(lot->Node().Position() + host::Vec3(0, kTapHeight, 0));
    const host::Vec2 point(screen.x, screen.y);
    // The ray must hit the lot's own node. When it meets something else, the tap is refused before
    // any input is queued.
    const auto hit = host::Physics::Raycast(session_->Runtime(), camera->ScreenPointToRay(point));
    if (!hit || !hit->collider || hit->collider->NodePtr() != &lot->Node())
        return false;
    input_->QueuePress(point);
    input_->QueueRelease(point);
    return true;
}

bool MoveReplayer::Play(GamePlay::Model::Move move) {
    if (!board_ || flow_->Decided())
        return false;
    if (!Tap(move.from))
        return false;
    Step();
    if (board_->SelectedLot() != BoardSnapshot::LotOf(*board_, move.from))
        return false;
    const int before = flow_->MovesUsed();
    // Read before the second tap, so the loop below can tell a settling that follows this move
    // from one counted earlier.
    const uint64_t settled = flow_->SettledEvents();
    if (!Tap(move.to))
        return false;
    Step();
    if (flow_->MovesUsed() == before) {
        if (board_->SelectedLot())
            Tap(move.from), Step();
        return false;
    }
    int quiet = 0;
    for (int frame = 0; frame < kFramesToSettle && quiet < kQuietFrames; ++frame) {
        Step();
        if (flow_->Decided())
            break;
        // One busy frame puts the count back to 0, so it takes three restful frames in a row,
        // after a new settle event, to end the loop. Running out of frames ends it too, and the
        // move still counts as taken.
        quiet = AtRest() && flow_->SettledEvents() > settled ? quiet + 1 : 0;
    }
    return true;
}

GamePlay::Model::BoardState MoveReplayer::State() const {
    GamePlay::Model::BoardState state = ReadState(*board_, start_.layout);
    if (flow_->Decided() && *flow_->Decided() == LevelOutcome::Complete)
        state.outcome = GamePlay::Model::Outcome::Complete;
    return state;
}

}  // namespace app
