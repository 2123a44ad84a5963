// DesktopOptions: what the `velmstone` program was started with. main() stores the parsed
// options here before the game starts; the development host reads the device language and
// country, the writable directory and the verbosity from it. Header only, so any part of the
// program can include it without linking the program's own sources.
#pragma once

#include <string>

struct DesktopOptions {
    std::string dataDir;      // the writable directory
    std::string assetsDir;    // the asset tree (the folder resource names start in)
    std::string language;     // the device language the host reports; empty = from the locale
    std::string country;      // the device country the host reports; empty = from the locale
    std::string playerName;   // the signed-in player's name; empty = the login name
    bool openLinks = false;   // open web and store links with xdg-open
    std::string moreCatalogUrl;  // the more-games catalogue address; empty = none
    std::string serviceAddress;  // the game service ADDR:PORT or tls://HOST:PORT; empty = 127.0.0.1:7401, run here if absent
    std::string serviceCa;       // PEM authority a TLS service must chain to; empty = the system's
    bool noPractice = false;     // never be seated with the service's practice player
    bool headless = false;    // offscreen with a fixed 1/60 s frame step
    bool realtime = false;    // headless frames keep real time even when the game is offline
    long frames = 0;          // exit after this many frames; 0 = no limit
    std::string screenshot;   // PNG of the last frame, written at exit; empty = none
    std::string script;       // the script file to play; empty = none
    bool verbose = false;     // diagnostics on stderr
    bool showcase = false;    // show the engine's showcase instead of the game
};

// The running program's options (defaults until main() stores the parsed ones).
inline DesktopOptions& desktopOptions()
{
    static DesktopOptions options;
    return options;
}
