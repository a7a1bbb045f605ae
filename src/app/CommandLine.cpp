/*
 * Turns the argument list into Options in one pass from left to right and stops at the first bad
 * argument with a message in the result. Each option that takes a value fetches it through one
 * shared lambda and then applies its own checks. Rules between options are tested after the pass,
 * so their order on the command line does not matter. When an option is repeated, the later value
 * wins. On an error the options may be half filled, so the caller has to look at the error first.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "config/LanguageType.h"

namespace app {

namespace {

// Succeeds only when the whole text is one number. std::from_chars skips no spaces, takes no plus
// sign and stops at the first character that does not fit, so "12a" parses as 12 but leaves ptr
// short of end and is refused. A number too large for T gives an error code instead of wrapping.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// The country code in upper case when the game has a language for it, else
// empty.
std::string KnownCountryCode(const std::string& text) {
    std::string upper = text;
    // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
    // the unsigned char parameter. "br" becomes "BR".
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const auto& codes = Tessora::Cfg::kCountryCodes;
    return std::find(codes.begin(), codes.end(), upper) != codes.end() ? upper : std::string();
}

std::string CountryCodeList() {
    std::string list;
    for (std::string_view code : Tessora::Cfg::kCountryCodes)
        list += (list.empty() ? "" : ", ") + std::string(code);
    return list;
}

}  // namespace

// The text is not built from the parser, and the defaults in it (540x960, 5 seeds) repeat those in
// Options, so a change to either has to be made here too.
std::string UsageText() {
    return "Usage: parklane [options]\n"
           "  --headless           draw nothing on screen (offscreen, no sound device)\n"
           "  --fast               fixed 1/60 s frames without sleeping\n"
           "  --frames N           run N frames, then exit\n"
           "  --seed N             seed every random source from N\n"
           "  --data-dir DIR       persistent data directory (also PARKLANE_DATA_DIR)\n"
           "  --log-level LEVEL    info, warning, error or off\n"
           "  --size WxH           window or picture size in pixels (default 540x960)\n"
           "  --autoplay N         the bot makes N attempts from the saved level, then exits\n"
           "  --report FILE        with --autoplay: write what was played as JSON\n"
           "  --screenshot FILE    write the last frame as a PNG when the run ends\n"
           "  --check-levels       the bot plays every shipped level; fails if one is never won\n"
           "  --seeds K            with --check-levels: seeds per level (default 5)\n"
           "  --language CODE      store the player's country (US, BR, IN, ...) and play in "
           "its language\n"
           "  --ad-scenario FILE   what the simulated ad and tracking SDKs do (a JSON file)\n"
           "  --debug              SDK debug mode: full log, every rewarded ad counts as watched\n"
           "  --backend URL        the game backend's base address (http or https)\n"
           "  --csv FILE           with --check-levels: write the difficulty table as CSV\n"
           "  --screenshot-every SECONDS DIR\n"
           "                       a picture every SECONDS of game time into DIR (a film strip)\n"
           "  --journal FILE       append what was stored (levels, money) as JSON lines\n"
           "  --help               show this text\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    // Options::seeds starts at 5, so its value alone cannot tell whether --seeds was given.
    bool seedsGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Options with a value take it from the next argument or after '='.
        std::string name = arg, value;
        bool inlineValue = false;
        // Only the first '=' splits, so "--data-dir=a=b" gives the value "a=b". An argument that
        // does not start with "--" stays whole.
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        // Leaves the option's value in value, or sets the error and returns false, after which the
        // branch must return. The value may be empty, as in "--report=", so branches that need
        // text test for that themselves.
        auto takeValue = [&]() -> bool {
            if (inlineValue)
                return true;
            if (i + 1 >= args.size()) {
                result.error = name + " needs a value";
                return false;
            }
            // Moving i on keeps the loop from reading the value as an option; arg still refers to
            // the option itself.
            value = args[++i];
            return true;
        };

        // A switch written with a value, such as "--headless=1", matches no branch and ends as an
        // unknown option.
        if (name == "--headless" && !inlineValue) {
            o.headless = true;
        } else if (name == "--fast" && !inlineValue) {
            o.fast = true;
        } else if (name == "--help" || name == "-h") {
            o.help = true;
        } else if (name == "--frames") {
            if (!takeValue())
                return result;
            int64_t n = 0;
            // The type is signed, so "-1" parses and is refused by the range test; 0 frames is
            // accepted.
            if (!ParseNumber(value, n) || n < 0) {
                result.error = "--frames needs a whole number >= 0, not '" + value + "'";
                return result;
            }
            o.frames = n;
        } else if (name == "--seed") {
            if (!takeValue())
                return result;
            uint64_t n = 0;
            // No range test is needed: for an unsigned type the parse itself fails on "-1".
            if (!ParseNumber(value, n)) {
                result.error = "--seed needs a whole number >= 0, not '" + value + "'";
                return result;
            }
            o.seed = n;
        } else if (name == "--data-dir") {
            if (!takeValue())
                return result;
            if (value.empty()) {
                result.error = "--data-dir needs a directory";
                return result;
            }
            o.dataDir = value;
        } else if (name == "--log-level") {
            if (!takeValue())
                return result;
            if (value != "info" && value != "warning" && value != "error" && value != "off") {
                result.error =
                    "--log-level must be info, warning, error or off, not '" + value + "'";
                return result;
            }
            o.logLevel = value;
            // The level alone cannot show this, as it starts as "info". RunGame silences the log
            // for a level check unless this is set.
            o.logLevelGiven = true;
        } else if (name == "--autoplay") {
            if (!takeValue())
                return result;
            int64_t n = 0;
            if (!ParseNumber(value, n) || n < 1) {
                result.error = "--autoplay needs a whole number >= 1, not '" + value + "'";
                return result;
            }
            o.autoplay = n;
        } else if (name == "--report") {
            if (!takeValue())
                return result;
            if (value.empty()) {
                result.error = "--report needs a file name";
                return result;
            }
            o.reportPath = value;
        } else if (name == "--screenshot") {
            if (!takeValue())
                return result;
            if (value.empty()) {
                result.error = "--screenshot needs a file name";
                return result;
            }
            o.screenshotPath = value;
        } else if (name == "--size") {
            if (!takeValue())
                return result;
            const size_t x = value.find('x');
            int w = 0, h = 0;
            // "540x960" splits at index 3 into 540 and 960. With a second 'x', as in "540x960x2",
            // the height part is "960x2" and fails to parse. The npos test comes first because x +
            // 1 would wrap to 0.
            if (x == std::string::npos || !ParseNumber(value.substr(0, x), w) ||
                !ParseNumber(value.substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192) {
                result.error =
                    "--size needs WIDTHxHEIGHT in pixels (16 to 8192), not '" + value + "'";
                return result;
            }
            o.width = w;
            o.height = h;
        } else if (name == "--check-levels" && !inlineValue) {
            o.checkLevels = true;
        } else if (name == "--seeds") {
            if (!takeValue())
                return result;
            int64_t n = 0;
            if (!ParseNumber(value, n) || n < 1) {
                result.error = "--seeds needs a whole number >= 1, not '" + value + "'";
                return result;
            }
            o.seeds = n;
            seedsGiven = true;
        } else if (name == "--language") {
            if (!takeValue())
                return result;
            // Empty means the code is not in the list, so the test below needs no second lookup.
            o.country = KnownCountryCode(value);
            if (o.country.empty()) {
                result.error = "--language needs a country code, one of " + CountryCodeList() +
                               ", not '" + value + "'";
                return result;
            }
        } else if (name == "--ad-scenario") {
            // The simulated SDKs' scenario; the file is read (and a bad one
            // reported) when the SDKs start.
            if (!takeValue())
                return result;
            if (value.empty()) {
                result.error = "--ad-scenario needs a file name";
                return result;
            }
            o.adScenarioPath = value;
        } else if (name == "--debug" && !inlineValue) {
            // The SDK layer's debug switch, as a development build sets it.
            o.debug = true;
        } else if (name == "--backend") {
            // The development backend, or any other; the path is the API's own.
            if (!takeValue())
                return result;
            const bool web = value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0;
            if (!web || value.find_first_of(" \t\r\n") != std::string::npos ||
                value.size() <= value.find("//") + 2) {
                result.error =
                    "--backend needs an http:// or https:// address, not '" + value + "'";
                return result;
            }
            o.backendUrl = value;
        } else if (name == "--csv") {
            // The difficulty table of --check-levels.
            if (!takeValue())
                return result;
            if (value.empty()) {
                result.error = "--csv needs a file name";
                return result;
            }
            o.csvPath = value;
        } else if (name == "--screenshot-every") {
            // A film strip: the seconds between pictures, then the folder.
            if (!takeValue())
                return result;
            double seconds = 0;
            // std::stod throws on text that is no number or is out of range, but accepts trailing
            // characters: for "2s" it uses 1 of 2. Both cases end as 0, so the one range test
            // below reports them.
            try {
                size_t used = 0;
                seconds = std::stod(value, &used);
                if (used != value.size())
                    seconds = 0;
            } catch (const std::exception&) {
                seconds = 0;
            }
            // Written as a negation so that NaN, which std::stod can return, is refused as well;
            // infinity fails the upper limit.
            if (!(seconds > 0) || seconds > 3600) {
                result.error =
                    "--screenshot-every needs seconds above 0 (up to 3600), not '" + value + "'";
                return result;
            }
            // Here i stands on the argument that held the seconds, inline or separate, so the
            // folder is the next one. Another option in that place means the folder was left out.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
                result.error = "--screenshot-every needs a folder after the seconds";
                return result;
            }
            o.filmSeconds = seconds;
            // Steps over the folder too, as this option can use up three arguments.
            o.filmDir = args[++i];
        } else if (name == "--journal") {
            // What the game has committed, line by line (the kill test reads it).
            if (!takeValue())
                return result;
            if (value.empty()) {
                result.error = "--journal needs a file name";
                return result;
            }
            o.journalPath = value;
        } else {
            // Quotes arg and not name, so an inline value shows in the message.
            result.error = "unknown option '" + arg + "'";
            return result;
        }
    }
    // Flags that only mean something together with another.
    if (!o.reportPath.empty() && !o.autoplay) {
        // Only the first broken rule of this chain is reported.
        result.error = "--report needs --autoplay";
    } else if (seedsGiven && !o.checkLevels) {
        // Reached even for "--seeds 5", which equals the default.
        result.error = "--seeds needs --check-levels";
    } else if (!o.csvPath.empty() && !o.checkLevels) {
        result.error = "--csv needs --check-levels";
    } else if (!o.journalPath.empty() && o.checkLevels) {
        result.error = "--journal cannot be used with --check-levels";
    } else if (o.checkLevels && o.autoplay) {
        result.error = "--check-levels and --autoplay cannot be used together";
    }
    return result;
}

}  // namespace app
