// The notice the desktop host shows for a link it does not open (the program runs without
// --open-links): a few words naming the page, short enough for one line of a toast.
#pragma once

#include <string>

// "Would open the store page of com.zorvane.other" for a store page, else "Would open " and the
// address without its scheme, cut to a few dozen characters.
std::string linkToastText(const std::string& address);
