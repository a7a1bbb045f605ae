/*
 * Turns scenario numbers into the result of one request: whether it fills, how a show ends, which
 * network, what price and delay. Scripted results and fixed prices return before the random source
 * is touched, so they use up no draw. The functions keep no state: the caller supplies the indexes
 * and the Random.
 */
#include "vendors/sim/Decisions.h"

#include <cmath>
#include <cstdio>

namespace vendors::sim {

bool DecideFill(const FormatScript& format, int loadIndex, Random& random) {
    if (loadIndex < format.failFirst)
        return false;
    // With failFirst 2 and three scripted loads, indexes 0 and 1 fail, 2 to 4 read loads[0] to
    // loads[2], and 5 is the first to use the fill rate.
    const size_t scripted = static_cast<size_t>(loadIndex - format.failFirst);
    if (scripted < format.loads.size())
        return format.loads[scripted];
    return random.Chance(format.fillRate);
}

ShowOutcome DecideShow(const FormatScript& format, int showIndex, Random& random) {
    if (showIndex >= 0 && static_cast<size_t>(showIndex) < format.shows.size())
        return format.shows[static_cast<size_t>(showIndex)];
    // One roll serves both rates: with 0.02 for failure and 0.1 for closing early, 0.01 fails,
    // 0.05 closes early and 0.5 completes.
    const double roll = random.Uniform(0, 1);
    if (roll < format.displayFailRate)
        return ShowOutcome::DisplayFailed;
    if (roll < format.displayFailRate + format.closeEarlyRate)
        return ShowOutcome::ClosedEarly;
    return ShowOutcome::Complete;
}

const NetworkProfile* PickNetwork(const std::vector<NetworkProfile>& networks, Random& random) {
    if (networks.empty())
        return nullptr;
    std::vector<double> weights;
    for (const NetworkProfile& n : networks)
        weights.push_back(n.weight);
    // The pointer leads into the caller's vector, so it holds only while that stays unchanged.
    // With no weight above 0 the first network is picked.
    return &networks[random.Weighted(weights)];
}

double DrawEcpm(const NetworkProfile& network, Random& random) {
    if (network.fixedEcpm)
        return *network.fixedEcpm;
    // Cents are what networks bid in.
    return std::round(random.LogNormal(network.ecpmMedian, network.ecpmSpread) * 100) / 100;
}

double DrawLatency(const NetworkProfile& network, Random& random) {
    return random.Uniform(network.latencyMin, network.latencyMax);
}

namespace {

std::string Plain(double ecpm) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", ecpm);
    return text;
}

std::string Grouped(double ecpm) {
    std::string plain = Plain(ecpm);
    const size_t dot = plain.find('.');
    std::string whole = plain.substr(0, dot), fraction = plain.substr(dot);
    const size_t sign = !whole.empty() && whole[0] == '-' ? 1 : 0;
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        // 1234 gets its comma before the 2, where three digits remain; the sign check keeps -123
        // from becoming -,123.
        if (i > sign && (whole.size() - i) % 3 == 0)
            grouped += ',';
        grouped += whole[i];
    }
    return grouped.append(fraction);
}

}  // namespace

std::string FormatEcpmText(double ecpm, const std::string& style, Random& random) {
    if (style == "plain")
        return Plain(ecpm);
    if (style == "grouped")
        return Grouped(ecpm);
    // Any style other than the two above lands here, not just "mixed".
    const double roll = random.Uniform(0, 1);
    if (roll < 0.80)
        return Plain(ecpm);
    if (roll < 0.90)
        return std::string(" ").append(Plain(ecpm)).append(" ");
    if (roll < 0.95)
        return Grouped(ecpm);  // thousands separated, where there are thousands
    char text[64];
    std::snprintf(text, sizeof text, "%.4e", ecpm);
    return text;
}

}  // namespace vendors::sim
