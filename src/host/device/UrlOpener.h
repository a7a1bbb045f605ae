#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Opens a link (store page, privacy policy, support mail) in the user's
// default handler. On the desktop that is `xdg-open URL`, started without a
// shell and without waiting for it. Returns false if the URL was refused or
// the opener could not be started; what the browser then does is not known.
bool OpenUrl(std::string_view url);

// What OpenUrl accepts: non-empty, no control characters, and starting with
// one of the schemes "https:", "http:" or "mailto:" (any case). The scheme
// rule also keeps a URL from looking like an option ("-x") to the opener.
bool IsAcceptableUrl(std::string_view url);

// Replaces the real opener so tests can see the URL instead of opening a
// browser. Only URLs that pass IsAcceptableUrl reach it. An empty function
// puts the real opener back.
void SetUrlOpenerForTests(std::function<bool(std::string_view)> opener);

// Starts argv[0] (looked up in PATH) with the given arguments, each passed as
// one argument as-is, and returns without waiting for it to finish. The
// program is double-forked so it never becomes a zombie of the game. True if
// the program was found and started.
bool SpawnDetached(const std::vector<std::string>& argv);

}  // namespace host
