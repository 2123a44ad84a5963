// The metrics page: the gauges read from the rules' state and the counters the service keeps,
// in Prometheus's text format.
#include <set>
#include <sstream>

#include "MetricsServer.h"
#include "ServiceCore.h"
#include "ServiceSession.h"

namespace vs {
namespace {

// The value goes through the stream's own number format, so with the precision of 10 that
// metricsText sets, whole counts of up to ten digits print in full.
void metric(std::ostringstream& out, const char* name, const char* type, const char* help, double value) {
  out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n' << name << ' ' << value << '\n';
}

// One sample line per map entry, in the map's key order; an empty map leaves just the HELP and
// TYPE lines. Reasons are written unescaped, so a key must hold no quote, backslash or line break.
void labelled(std::ostringstream& out, const char* name, const char* help, const std::map<std::string, uint64_t>& values) {
  out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << " counter\n";
  for (const auto& [reason, count] : values) out << name << "{reason=\"" << reason << "\"} " << count << '\n';
}

// Prometheus wants cumulative buckets, and Histogram::observe already keeps them so: a sample of
// 0.003 raises the six buckets from 0.005 to 0.25. They are therefore printed without adding them
// up here.
void histogram(std::ostringstream& out, const char* name, const char* help, const Histogram& values) {
  out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << " histogram\n";
  for (std::size_t i = 0; i < Histogram::kBounds.size(); ++i) {
    out << name << "_bucket{le=\"" << Histogram::kBounds[i] << "\"} " << values.buckets[i] << '\n';
  }
  // A sample above the last bound, such as 0.3, is in no stored bucket and shows up only here,
  // through the total count.
  out << name << "_bucket{le=\"+Inf\"} " << values.count << '\n';
  out << name << "_sum " << values.sum << '\n' << name << "_count " << values.count << '\n';
}

}  // namespace

std::string ServiceCore::metricsText() {
  std::size_t signedIn = 0, waiting = 0;
  // Both members of a room point to the same Room, so the set counts it once.
  std::set<const Room*> rooms;
  for (const auto& session : m_sessions) {
    // A session may still be in the list after it stopped being open; its flags and room must not
    // count.
    if (!session->open()) continue;
    if (session->signedIn) ++signedIn;
    if (session->waiting) ++waiting;
    if (session->room) rooms.insert(session->room.get());
  }
  std::ostringstream out;
  // The default of six digits would print 1234567 as 1.23457e+06.
  out.precision(10);
  metric(out, "velmstone_connections_open", "gauge", "Device connections open.", static_cast<double>(m_sessions.size()));
  metric(out, "velmstone_players_signed_in", "gauge", "Connections signed in to the game service.",
         static_cast<double>(signedIn));
  metric(out, "velmstone_players_waiting", "gauge", "Players waiting in the auto-match queue.",
         static_cast<double>(waiting));
  metric(out, "velmstone_rooms", "gauge", "Rooms with a player in them.", static_cast<double>(rooms.size()));
  metric(out, "velmstone_connections_accepted_total", "counter", "Connections accepted.",
         static_cast<double>(m_metrics.connectionsAccepted));
  metric(out, "velmstone_connections_refused_total", "counter", "Connections refused by the connection limits.",
         static_cast<double>(m_metrics.connectionsRefused));
  // relay() counts a message after its drop checks, so dropped ones are missing while delayed ones
  // are included.
  metric(out, "velmstone_messages_relayed_total", "counter", "Messages passed from one member to the other.",
         static_cast<double>(m_metrics.messagesRelayed));
  metric(out, "velmstone_relayed_bytes_total", "counter", "Payload bytes passed from one member to the other.",
         static_cast<double>(m_metrics.bytesRelayed));
  // Only messages written straight to a device's line during a request are timed, so this count
  // can stay below the messages relayed.
  histogram(out, "velmstone_relay_latency_seconds", "From reading a message's line to queueing it for the other member.",
            m_metrics.relayLatency);
  labelled(out, "velmstone_lines_refused_total", "Request lines refused, by reason.", m_metrics.linesRefused);
  labelled(out, "velmstone_limit_cuts_total", "Connections cut or refused by the rate and size limits, by reason.",
           m_metrics.cuts);
  metric(out, "velmstone_store_errors_total", "counter", "Store calls that failed.",
         static_cast<double>(m_metrics.storeErrors));
  histogram(out, "velmstone_store_latency_seconds", "Time of each store call.", m_metrics.storeLatency);
  metric(out, "velmstone_tls_handshake_failures_total", "counter", "TLS handshakes that failed or did not finish.",
         static_cast<double>(m_metrics.tlsHandshakeFailures));
  return out.str();
}

// Without a store the answer is false.
bool ServiceCore::storeAnswers() { return m_store && m_store->answers(); }

unsigned short ServiceCore::metricsPort() const { return m_metricsServer ? m_metricsServer->port() : 0; }

}  // namespace vs
