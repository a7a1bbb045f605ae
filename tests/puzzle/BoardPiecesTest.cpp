/*
 * Exercises single lots, seats and passengers of a loaded board: what a tap reports, when a lot
 * counts as free, how the highlight alters a material and how a colour reaches a passenger's
 * parts. The fixture loads one line of five lots before each test, so lots 0, 1 and 4 carry
 * vehicles, lot 2 is open and lot 3 is invisible. Tests fetch pieces by group, line and index,
 * change them directly and read the result back without running further frames.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "host/core/CompletionSignal.h"
#include "host/core/Node.h"
#include "host/render/MeshRenderer.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/Passenger.h"
#include "puzzle/board/Seat.h"
#include "puzzle/board/Vehicle.h"
#include "puzzle/control/SortController.h"
#include "puzzle/data/ColorUtils.h"

namespace puzzle_test {
namespace {

using GamePlay::Components::ParkingLot;
using GamePlay::Components::Passenger;
using GamePlay::Components::Seat;
using GamePlay::Components::Vehicle;

class BoardPiecesTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardLayout layout = ThreeVehicleLine();
        // The flags read empty, invisible, obstacle, so this also clears the empty mark the layout
        // gave this lot.
        layout.groups[0].lines[0][3] = {false, true, false};  // lot 3 invisible
        LoadBoard(layout);
    }
    // Who raised the lot's tap event, and with what.
    std::vector<std::pair<ParkingLot*, Vehicle*>> TapsOn(ParkingLot* lot) {
        std::vector<std::pair<ParkingLot*, Vehicle*>> taps;
        const auto sub = lot->OnParkingLotClicked.Subscribe(
            [&](ParkingLot* s, Vehicle* v) { taps.emplace_back(s, v); });
        // The event has to be raised before Click returns, because the collected taps are handed
        // back straight after.
        lot->Click();
        return taps;
    }
};

TEST_F(BoardPiecesTest, InvisibleLotIsHiddenOpenGroundAndIgnoresTaps) {
    ParkingLot* lot = Lot(0, 0, 3);
    EXPECT_FALSE(lot->Node().ActiveSelf());
    // Blocked and free hold at the same time here, so code that looks for a way through must not
    // take one as the opposite of the other.
    EXPECT_TRUE(lot->isBlocked);
    EXPECT_TRUE(lot->IsFree());
    EXPECT_TRUE(TapsOn(lot).empty());
}

TEST_F(BoardPiecesTest, BusyLotSendsTheTapWithoutSender) {
    ParkingLot* lot = Lot(0, 0, 0);
    auto taps = TapsOn(lot);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].first, lot);
    EXPECT_EQ(taps[0].second, lot->GetVehicle());

    // Starting the animation is enough to make the lot busy; no frame runs before the check below.
    lot->GetVehicle()->Seats()[0]->AnimateIntoPlace(std::make_shared<host::CompletionSignal>(),
                                                    false, false);
    ASSERT_TRUE(lot->HasBusyVehicle());
    // A busy lot still raises the event once, but with both pointers null, so listeners must test
    // them before use.
    taps = TapsOn(lot);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].first, nullptr);
    EXPECT_EQ(taps[0].second, nullptr);

    ParkingLot* empty = Lot(0, 0, 2);
    // A reservation has the same effect on a lot without a vehicle: it stops being free and its
    // tap loses the sender.
    empty->Reserve();
    EXPECT_FALSE(empty->IsFree());
    taps = TapsOn(empty);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].first, nullptr);
}

TEST_F(BoardPiecesTest, ObstacleIsNeverFree) {
    ParkingLot* lot = Lot(0, 0, 2);
    lot->Init(false, true, true, lot->Coord());
    EXPECT_FALSE(lot->IsFree());
}

TEST_F(BoardPiecesTest, HighlightOnlyChangesTheSecondMaterialsAlpha) {
    ParkingLot* lot = Lot(0, 0, 2);
    // Held by reference, so the later reads see what SetHighlight writes into the lot's own
    // material.
    host::Material& highlight = lot->Renderer()->Materials().at(1);
    lot->SetHighlight(true);
    EXPECT_NEAR(highlight.GetColor("_BaseColor").a, 100.0f / 255.0f, 1e-6f);
    EXPECT_EQ(highlight.GetColor("_BaseColor").r, 1.0f);
    lot->SetHighlight(false);
    EXPECT_EQ(highlight.GetColor("_BaseColor").a, 0.0f);
    EXPECT_EQ(lot->Renderer()->Materials().at(0).GetColor("_BaseColor").a, 1.0f);
}

TEST_F(BoardPiecesTest, UnlabelledSeatSpawnsNobody) {
    Seat* seat = VehicleAt(0, 0, 0)->Seats()[0];
    // Filling the board may have seated someone already. The node is destroyed and the seat
    // cleared first, so the final check depends on SpawnPassenger alone.
    if (Passenger* p = seat->GetPassenger())
        p->Node().Destroy();
    seat->ClearPassenger();
    seat->colorLabel = ColorType::NONE;
    seat->SpawnPassenger(runtime_.Templates().Load("Templates/Passenger"));
    EXPECT_TRUE(seat->IsEmpty());
}

TEST_F(BoardPiecesTest, PassengerColourGoesToEveryPartThroughTheBlock) {
    SetColors(0, 0, 0, {ColorType::PURPLE});
    Passenger* p = VehicleAt(0, 0, 0)->Seats()[0]->GetPassenger();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Color(), ColorType::PURPLE);
    ASSERT_EQ(p->Parts().size(), 2u);
    for (host::Node* part : p->Parts()) {
        auto* renderer = part->GetComponent<host::MeshRenderer>();
        EXPECT_EQ(renderer->EffectiveColor(0, "_Color"),
                  GamePlay::Extension::ColorUtils::ToColor(ColorType::PURPLE));
        // The material itself stays white; the tint shows only in the renderer's effective colour.
        EXPECT_EQ(renderer->Materials()[0].GetColor("_Color"), (host::Color{1, 1, 1, 1}));
    }
    EXPECT_NEAR(p->SeatedOffset(1).y, 0.25f * 1.6f, 1e-6f);
}

}  // namespace
}  // namespace puzzle_test
