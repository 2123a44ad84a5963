// The host events that pass the message hold of a paused match: the other device's pause and
// resume. Everything else waits in the queue until the pause ends; a resume held with it would
// never end the pause it is meant to end.
#pragma once

#include <string>

namespace match {

// True for an "onmessage" host event whose payload is "msg_main_pause" or "msg_main_resume"
// (commands compared without regard to letter case, as every receiver does).
bool passesMessageHold(const std::string& hostEvent);

}  // namespace match
