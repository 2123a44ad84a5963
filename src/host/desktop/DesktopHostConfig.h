// The desktop host's configuration, given by the desktop program from its command line.
#pragma once

#include <string>

struct DesktopHostConfig {
  std::string lang = {};          // device language; empty = from LC_ALL or LANG
  std::string country = {};       // device country; empty = from LC_ALL or LANG
  std::string playerName = {};    // the signed-in player's name; empty = the login name
  bool openLinks = false;      // open web and store links with xdg-open
  bool verbose = false;        // print what the host is asked to do
  std::string moreCatalogUrl = {};  // the more-games catalogue address handed to the game, if any
};

// Replaces the configuration; takes effect for the calls that follow.
void setDesktopHostConfig(const DesktopHostConfig& config);
const DesktopHostConfig& desktopHostConfig();
