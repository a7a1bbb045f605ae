#pragma once

#include <string>

namespace Screens::Hud {

// The support mail: to the address of SupportSettings (copy and blind copy
// too), with the game's name from the SDK parameters as the subject and the
// information form as the body, handed to the device's mail client as an
// escaped mailto link. Nothing here throws: a missing parameter file, a link
// that does not parse or an opener that refuses it is logged and the mail is
// not sent. Returns the link handed to the opener, empty when none was.
std::string SendSupportMail();

}  // namespace Screens::Hud
