/*
 * Maps the ad enums to the fixed texts used in reports and logs. The returned views point at
 * static strings, so they stay valid for the whole run.
 */
#include "sdk/ads/AdTypes.h"

namespace Tessora::Ads {

std::string_view NetworkLabel(AdNetwork network) {
    // With no default label, compilers that check enum switches can warn when a new network lacks
    // a case. None and values outside the enum reach the empty result below.
    switch (network) {
        case AdNetwork::MAX:
            return AdNetworkLabels::MAX;
        case AdNetwork::IRONSOURCE:
            return AdNetworkLabels::IronSource;
        case AdNetwork::TOPON:
            return AdNetworkLabels::Topon;
        case AdNetwork::BIGO:
            return AdNetworkLabels::BIGO;
        case AdNetwork::KWAI:
            return AdNetworkLabels::KWAI;
        case AdNetwork::None:
            break;
    }
    return {};
}

std::string_view ToString(AdKind kind) {
    switch (kind) {
        case AdKind::REWARDED:
            return "REWARDED";
        case AdKind::INTER:
            return "INTER";
        case AdKind::BANNER:
            return "BANNER";
    }
    // Reached just for a value outside the enum, for example one cast from the integer 7.
    return "?";
}

std::string_view ToString(AdShowState state) {
    switch (state) {
        case AdShowState::Waiting:
            return "Waiting";
        case AdShowState::Sucess:
            return "Sucess";
        case AdShowState::Failed:
            return "Failed";
    }
    return "?";
}

}  // namespace Tessora::Ads
