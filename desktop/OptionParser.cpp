// OptionParser: one table of options, each with a setter that checks its value.
#include "OptionParser.h"

#include <cctype>
#include <charconv>

#include "ServiceConfig.h"
#include "ServiceAddress.h"

namespace {

// Checks the form only: 1 to 16 letters, digits, '_' or '-'. "en_US" passes and "en US" fails, but
// a well-formed code for no real language passes too.
bool isCode(const std::string& value)
{
    if (value.empty() || value.size() > 16) {
        return false;
    }
    // The loop variable is unsigned because std::isalnum is undefined for negative values, which
    // bytes above 127 have where plain char is signed.
    for (unsigned char c : value) {
        if (!std::isalnum(c) && c != '_' && c != '-') {
            return false;
        }
    }
    return true;
}

// ADDR:PORT as the connection reads it: a numeric address ("[v6]:PORT" for IPv6) and a port of
// 1..65535; or tls://HOST:PORT, where HOST may also be a name.
bool isServiceAddress(const std::string& value)
{
    vs::ServiceAddress address;
    // The parsed form is used for this check alone and then dropped; the option keeps the text as
    // it was typed.
    return vs::parseServiceAddress(value, address) && address.port != 0;
}

// Accepts a whole decimal number above 0 and writes `frames` only on success. "600" is stored; "",
// "0", "-5", "+5", "60s" and a number too large for long are refused.
bool parseFrameCount(const std::string& value, long& frames)
{
    long parsed = 0;
    const char* end = value.data() + value.size();
    auto [next, error] = std::from_chars(value.data(), end, parsed);
    // from_chars stops at the first character it cannot use and still reports success, so for
    // "60s" only the test against the end catches the rest.
    if (error != std::errc() || next != end || parsed <= 0) {
        return false;
    }
    frames = parsed;
    return true;
}

// The setter is a plain function pointer, so the table's lambdas cannot capture anything. Options
// that take no value are handed an empty string, which their setters ignore.
struct OptionRule {
    const char* name;
    bool takesValue;
    // Stores the value; returns an error message, empty when the value is good.
    std::string (*apply)(DesktopOptions& options, const std::string& value);
};

// Returns the second half of a message; the parser puts the option's name in front, giving for
// instance "--data-dir needs a directory".
std::string requireValue(const std::string& value, const char* what)
{
    return value.empty() ? std::string("needs ") + what : std::string();
}

// Most setters store the value before checking it, so after an error the options may hold the
// refused value and must not be used. A new option needs a row here and a line in desktopUsage, as
// neither is built from the other.
const OptionRule kOptions[] = {
    {"--data-dir", true,
     [](DesktopOptions& o, const std::string& v) {
         o.dataDir = v;
         return requireValue(v, "a directory");
     }},
    {"--assets", true,
     [](DesktopOptions& o, const std::string& v) {
         o.assetsDir = v;
         return requireValue(v, "a directory");
     }},
    {"--lang", true,
     [](DesktopOptions& o, const std::string& v) {
         o.language = v;
         return isCode(v) ? std::string() : std::string("needs a language code such as ko or en_US");
     }},
    {"--country", true,
     [](DesktopOptions& o, const std::string& v) {
         o.country = v;
         return isCode(v) ? std::string() : std::string("needs a country code such as KR or US");
     }},
    {"--headless", false,
     [](DesktopOptions& o, const std::string&) {
         o.headless = true;
         return std::string();
     }},
    {"--realtime", false,
     [](DesktopOptions& o, const std::string&) {
         o.realtime = true;
         return std::string();
     }},
    {"--frames", true,
     [](DesktopOptions& o, const std::string& v) {
         // Unlike the text options, a bad count leaves the earlier value of `frames` in place.
         return parseFrameCount(v, o.frames) ? std::string() : std::string("needs a whole number of frames above 0");
     }},
    {"--screenshot", true,
     [](DesktopOptions& o, const std::string& v) {
         o.screenshot = v;
         return requireValue(v, "a file name");
     }},
    {"--script", true,
     [](DesktopOptions& o, const std::string& v) {
         o.script = v;
         return requireValue(v, "a file name");
     }},
    {"--verbose", false,
     [](DesktopOptions& o, const std::string&) {
         o.verbose = true;
         return std::string();
     }},
    {"--player-name", true,
     [](DesktopOptions& o, const std::string& v) {
         o.playerName = v;
         return requireValue(v, "a name");
     }},
    {"--open-links", false,
     [](DesktopOptions& o, const std::string&) {
         o.openLinks = true;
         return std::string();
     }},
    {"--more-catalog", true,
     [](DesktopOptions& o, const std::string& v) {
         o.moreCatalogUrl = v;
         return requireValue(v, "an address");
     }},
    {"--service", true,
     [](DesktopOptions& o, const std::string& v) {
         o.serviceAddress = v;
         return isServiceAddress(v) ? std::string() : std::string("needs HOST:PORT or tls://HOST:PORT, e.g. localhost:7401 or [::1]:7401");
     }},
    {"--service-ca", true,
     [](DesktopOptions& o, const std::string& v) {
         o.serviceCa = v;
         return requireValue(v, "a file name");
     }},
    {"--no-practice", false,
     [](DesktopOptions& o, const std::string&) {
         o.noPractice = true;
         return std::string();
     }},
    {"--showcase", false,
     [](DesktopOptions& o, const std::string&) {
         o.showcase = true;
         return std::string();
     }},
};

}  // namespace

std::string defaultDataDir(const EnvironmentLookup& environment)
{
    const std::string xdg = environment("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME such as "data" is passed over and HOME is tried next. The empty
    // test must come first, because front() on an empty string is undefined.
    if (!xdg.empty() && xdg.front() == '/') {
        return xdg + "/velmstone";
    }
    const std::string home = environment("HOME");
    if (!home.empty()) {
        return home + "/.local/share/velmstone";
    }
    // With neither variable usable, the directory is relative to wherever the program was started.
    return "velmstone-data";
}

bool displayAvailable(const EnvironmentLookup& environment)
{
    const std::string driver = environment("SDL_VIDEODRIVER");
    // This is tested before the display variables, so SDL_VIDEODRIVER=offscreen gives false even
    // when DISPLAY is ":0".
    if (driver == "offscreen" || driver == "dummy") {
        return false;
    }
    return !environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty();
}

// Fills in the defaults, then applies the arguments from left to right, so a repeated option takes
// its last value: `--frames 10 --frames=20` gives 20. The first error or a help request returns at
// once, before the display check at the end, so callers look at `help` and `error` before using
// the options.
OptionParseResult parseDesktopOptions(const std::vector<std::string>& args, const EnvironmentLookup& environment,
                                      const std::string& defaultAssetsDir)
{
    OptionParseResult result;
    DesktopOptions& options = result.options;
    options.dataDir = defaultDataDir(environment);
    options.assetsDir = defaultAssetsDir;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasInlineValue = false;
        // Splits at the first '=' only, so `--script=a=b` gives the value "a=b". The flag is kept
        // apart from the value because `--script=` supplies an empty one, which must reach the
        // setter's check instead of taking the next argument.
        if (const std::size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasInlineValue = true;
        }
        // Help wins over whatever follows it, but a mistake earlier in the line has already
        // returned its error.
        if (name == "--help" || name == "-h") {
            result.help = true;
            return result;
        }
        const OptionRule* rule = nullptr;
        // The scan does not stop at a match, so if two rows had the same name the later one would
        // be used.
        for (const OptionRule& candidate : kOptions) {
            if (name == candidate.name) {
                rule = &candidate;
            }
        }
        if (!rule) {
            result.error = name.rfind("-", 0) == 0 ? "unknown option " + name : "unexpected argument " + name;
            return result;
        }
        // The next argument is taken whatever it looks like: `--script --verbose` names a file
        // called "--verbose". A value option at the very end, such as a lone `--frames`, is an
        // error.
        if (rule->takesValue && !hasInlineValue) {
            if (i + 1 >= args.size()) {
                result.error = name + " needs a value";
                return result;
            }
            // Moving the index here keeps the loop from reading the value again as an option.
            value = args[++i];
        } else if (!rule->takesValue && hasInlineValue) {
            result.error = name + " takes no value";
            return result;
        }
        // An empty message means the value was accepted; otherwise parsing ends here with the
        // option's name in front of the message.
        if (std::string problem = rule->apply(options, value); !problem.empty()) {
            result.error = name + " " + problem;
            return result;
        }
    }
    // This can only turn headless on, so `--headless` still holds where a display exists.
    if (!displayAvailable(environment)) {
        options.headless = true;
    }
    return result;
}

// Returns a string literal, which stays valid for the whole run and must not be freed. The
// defaults in the text are written by hand: the data directory comes from defaultDataDir and the
// service address from GameDelegate.cpp, so a change there has to be repeated here.
const char* desktopUsage()
{
    return "usage: velmstone [options]\n"
           "  --data-dir DIR     writable directory (default $XDG_DATA_HOME/velmstone or\n"
           "                     ~/.local/share/velmstone)\n"
           "  --assets DIR       asset tree (default: the build's asset tree)\n"
           "  --lang CODE        device language the host reports (e.g. ko, en_US)\n"
           "  --country CODE     device country the host reports (e.g. KR)\n"
           "  --player-name NAME the signed-in player's name (default: the login name)\n"
           "  --open-links       open web and store links with xdg-open\n"
           "  --more-catalog URL the more-games catalogue address the host hands the game\n"
           "  --service ADDR:PORT the game service to use (default 127.0.0.1:7401, started\n"
           "                     inside the program when nothing answers there);\n"
           "                     tls://HOST:PORT for a service that speaks TLS\n"
           "  --service-ca FILE  the authority (PEM) a TLS service's certificate must chain\n"
           "                     to (default: the system's certificates)\n"
           "  --no-practice      never be matched with the service's practice player\n"
           "  --headless         run offscreen with a fixed 1/60 s frame step (real time\n"
           "                     while the game is online)\n"
           "  --realtime         keep real time in a headless run even when offline\n"
           "  --frames N         exit after N frames\n"
           "  --screenshot FILE  save the last frame as PNG at exit\n"
           "  --script FILE      play a script: wait S | tap X Y | drag X1 Y1 X2 Y2 S | back |\n"
           "                     screenshot FILE | quit | waitfor NAME S | waitfile PATH S |\n"
           "                     solve PACE [S] | background S | label NAME |\n"
           "                     echo TEXT; '#' starts a comment\n"
           "  --verbose          diagnostics on stderr\n"
           "  --showcase         show the engine's node types instead of the game\n";
}
