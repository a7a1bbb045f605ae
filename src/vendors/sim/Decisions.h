#pragma once

#include <string>
#include <vector>

#include "vendors/sim/AdScenario.h"
#include "vendors/sim/Random.h"

// What a simulated request turns out to be, decided from the scenario and the
// seeded source only: plain functions, so each case reads as a table.
namespace vendors::sim {

// Whether the load with this index (0 for a format's first) fills: the
// forced failures first, then the scripted loads, then the fill rate.
bool DecideFill(const FormatScript& format, int loadIndex, Random& random);

// How the show with this index ends: the scripted shows first, then the
// display-failure and close-early chances.
ShowOutcome DecideShow(const FormatScript& format, int showIndex, Random& random);

// The network that fills a mediated request (by weight); null when there is none.
const NetworkProfile* PickNetwork(const std::vector<NetworkProfile>& networks, Random& random);

double DrawEcpm(const NetworkProfile& network, Random& random);
double DrawLatency(const NetworkProfile& network, Random& random);

// An eCPM as the second network writes it: "plain" gives "8.52", "grouped"
// "1,234.50" (thousands separated), "mixed" usually plain, now and then
// padded with spaces, grouped or in exponent form.
std::string FormatEcpmText(double ecpm, const std::string& style, Random& random);

}  // namespace vendors::sim
