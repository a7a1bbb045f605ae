/*
 * Maps mediation error codes to fixed names for logs; the views point at string literals, so they
 * stay valid for the whole run.
 */
#include "vendors/mediation/Mediation.h"

namespace vendors::mediation {

std::string_view ErrorCodeName(ErrorCode code) {
    switch (code) {
        case ErrorCode::Unspecified:
            return "Unspecified";
        case ErrorCode::NoFill:
            return "NoFill";
        case ErrorCode::NetworkError:
            return "NetworkError";
        case ErrorCode::NetworkTimeout:
            return "NetworkTimeout";
        case ErrorCode::NoNetwork:
            return "NoNetwork";
        case ErrorCode::FullscreenAdAlreadyShowing:
            return "FullscreenAdAlreadyShowing";
        case ErrorCode::FullscreenAdNotReady:
            return "FullscreenAdNotReady";
        case ErrorCode::AdLoadFailed:
            return "AdLoadFailed";
        case ErrorCode::DisplayFailed:
            return "DisplayFailed";
    }
    // Reached only by a value outside the enumerators, such as a network's own integer cast to
    // ErrorCode.
    return "Unknown";
}

}  // namespace vendors::mediation
