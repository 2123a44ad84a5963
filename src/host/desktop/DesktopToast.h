// The desktop host's stand-in for a phone's short notice: white words on a dark box low over
// the middle of the running scene, above everything else, gone after a couple of seconds.
#pragma once

#include <string>

namespace ve {
class Label;
}

// Adds the notice to the running scene; null (and nothing shown) without one. The returned
// label carries DesktopHost::kToastName; its box is a child drawn behind the words.
ve::Label* showDesktopToast(const std::string& text);
