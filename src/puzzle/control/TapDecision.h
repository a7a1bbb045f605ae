#pragma once

namespace GamePlay::Components {

// What a tap on the board does, decided from plain facts; the board's tap
// handler only carries it out.
enum class TapAction {
    Ignore,           // input off or paused, or nothing to do
    CancelSelection,  // a busy or reserved lot was tapped while one is selected
    Move,             // drive the selected vehicle to the tapped empty lot
    Deny,             // the selected vehicle cannot go there: shake and deselect
    Select,           // select the tapped lot's vehicle
};

struct TapFacts {
    bool inputOpen = true;  // input enabled and not paused
    bool busyLot = false;   // the lot sent the tap without itself (busy or reserved)
    bool selected = false;  // a lot is selected
    bool selectedHasVehicle = false;
    bool targetEmpty = false;        // the tapped lot holds no vehicle
    bool pathReachesTarget = false;  // the way from the selected lot ends at the tapped one
};

constexpr TapAction DecideTap(const TapFacts& f) {
    if (!f.inputOpen)
        return TapAction::Ignore;
    if (f.busyLot)
        return f.selected ? TapAction::CancelSelection : TapAction::Ignore;
    if (f.selected) {
        const bool canMove = f.selectedHasVehicle && f.targetEmpty && f.pathReachesTarget;
        return canMove ? TapAction::Move : TapAction::Deny;
    }
    return f.targetEmpty ? TapAction::Ignore : TapAction::Select;
}

}  // namespace GamePlay::Components
