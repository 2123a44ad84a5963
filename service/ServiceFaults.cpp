// Faults: a test's control line drops, delays or cuts a player's messages (only when enabled).
#include "ServiceCore.h"

#include "ServiceSession.h"

namespace vs {

// Returns a list of its own rather than a view of m_sessions, so a caller can close the sessions
// it gets while walking them. Several connections may share a name; one that has not finished its
// hello is left out.
std::vector<std::shared_ptr<Session>> ServiceCore::sessionsNamed(const std::string& name) const {
  std::vector<std::shared_ptr<Session>> found;
  for (const auto& session : m_sessions) {
    if (session->helloDone && session->name == name) found.push_back(session);
  }
  return found;
}

void ServiceCore::fault(const std::shared_ptr<Session>& session, const Json::Value& request) {
  // Before its hello a connection has nothing else to do here, so a refusal ends it.
  auto refuse = [&](const std::string& text) {
    session->deliver(event("onerror", "1", text));
    if (!session->helloDone) session->close("a refused request before the hello");
  };
  if (!m_config.faults) {
    session->logRefusal("refused a fault request from " + session->label() + ": faults are not enabled");
    refuse("Faults are not enabled on this service.");
    return;
  }
  const Json::Value& action = request["action"];
  const Json::Value& player = request["player"];
  // get returns a value, and the const reference keeps it alive to the end of the function.
  const Json::Value& directionValue = request.get("direction", "both");
  const Json::Value& seconds = request.get("seconds", 0);
  if (!action.isString() || !player.isString() || !directionValue.isString() || !seconds.isNumeric()) {
    refuse("A fault needs a text \"action\" and \"player\".");
    return;
  }
  const std::string direction = directionValue.asString();
  const bool from = direction == "from" || direction == "both";
  const bool to = direction == "to" || direction == "both";
  if (!from && !to) {
    refuse("A fault's \"direction\" is \"from\", \"to\" or \"both\".");
    return;
  }
  const std::string name = player.asString();
  const std::string what = action.asString();
  if (what == "drop") {
    // Drops add up: "from" and then "to" leaves both directions dropped until a "clear". The entry
    // is kept by name, so it needs no connected player.
    Fault& fault = m_faults[name];
    fault.dropFrom = fault.dropFrom || from;
    fault.dropTo = fault.dropTo || to;
  } else if (what == "delay") {
    const double value = seconds.asDouble();
    // Written as a negated range so that NaN is refused too. The test comes before m_faults is
    // touched, so a refused delay leaves no entry behind.
    if (!(value >= 0 && value <= 60)) {
      refuse("A delay is 0 to 60 \"seconds\".");
      return;
    }
    Fault& fault = m_faults[name];
    // Unlike drops, a delay replaces the earlier one: "both" with 2 and then "from" with 5 leaves
    // 5 from the player and 2 to it. Zero, also the default, takes the delay away.
    if (from) fault.delayFrom = value;
    if (to) fault.delayTo = value;
  } else if (what == "clear") {
    m_faults.erase(name);
  } else if (what == "cut") {
    for (const auto& target : sessionsNamed(name)) target->close("cut on request (fault)");
  } else {
    refuse("A fault's \"action\" is \"drop\", \"delay\", \"cut\" or \"clear\".");
    return;
  }
  session->control = true;
  log(LogLevel::Warning, "fault " + what + " for player \"" + name + "\"");
  // The answer carries how many connections have that name, counted after the action; 0 is no
  // error.
  session->deliver(event("fault", "0", std::to_string(sessionsNamed(name).size())));
}

}  // namespace vs
