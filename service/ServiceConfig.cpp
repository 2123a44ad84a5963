// The service program's command line.
#include "ServiceConfig.h"

#include <charconv>
#include <cstdlib>
#include <map>

#include <asio/ip/address.hpp>

#include "ServiceAddress.h"

namespace vs {
namespace {

// Reads the whole text as one number and accepts it only within low to high, both ends included.
// `out` is written only on success, so a refused value leaves the caller's default in place.
bool parseSeconds(const std::string& text, double low, double high, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so "10s" leaves `end` short of the text's
  // end and is refused. The range test is negated on purpose: strtod also reads "nan", for which
  // both comparisons are false, and `value < low || value > high` would let it through.
  if (end != text.c_str() + text.size() || !(value >= low && value <= high)) return false;
  out = value;
  return true;
}

// Whole numbers only: from_chars into an unsigned type takes no sign, space or point, so "-1",
// "+5" and "1.5" fail, and a number too large for the type comes back as an error. The result is
// handed on as a double so that one kind of storing function serves every row of the option table.
bool parseCount(const std::string& text, double low, double high, double& out) {
  unsigned long long value = 0;
  const auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || next != text.data() + text.size()) return false;
  if (!(static_cast<double>(value) >= low && static_cast<double>(value) <= high)) return false;
  out = static_cast<double>(value);
  return true;
}

}  // namespace

bool splitRedisUrl(const std::string& text, std::string& host, unsigned short& port) {
  static constexpr char kScheme[] = "redis://";
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  if (text.rfind(kScheme, 0) != 0) return false;
  // sizeof counts the terminating NUL, so the prefix length is 9 - 1 = 8.
  return splitHostPort(text.substr(sizeof kScheme - 1), host, port);
}

// Unlike splitHostPort, this takes numeric addresses only and allows port 0, which asks the system
// to pick a free port when binding. Both outputs stay untouched unless the whole text is valid.
bool splitListenAddress(const std::string& text, std::string& address, unsigned short& port) {
  // The last colon is the one before the port, as an IPv6 address has colons of its own:
  // "[::1]:7401" splits at index 5 into "[::1]" and "7401", and the brackets are then dropped.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  unsigned value = 0;
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  const auto [next, error] = std::from_chars(first, last, value);
  if (error != std::errc() || next != last || value > 65535) return false;
  asio::error_code code;
  // The overload with an error code reports a bad address there instead of throwing. A host name
  // such as "localhost" fails here, since nothing is looked up.
  asio::ip::make_address(host, code);
  if (code) return false;
  address = host;
  port = static_cast<unsigned short>(value);
  return true;
}

// The defaults in this text are written by hand, so a changed default, range or option has to be
// changed here as well.
const char* serviceUsage() {
  return "usage: velmstone-service [options]\n"
         "  --listen ADDR:PORT     address to listen on (default 127.0.0.1:7401)\n"
         "  --data DIR             folder of the record file service.sqlite (default: in memory)\n"
         "  --store STORE          sqlite:PATH (a record file) or postgresql://USER@HOST/DB (default:\n"
         "                         service.sqlite in the --data folder)\n"
         "  --cluster redis://HOST:PORT  one game over every process with this Redis server:\n"
         "                         the match queue, presence and the relay between processes\n"
         "  --tls-cert FILE        TLS on every connection: the certificate chain (PEM)\n"
         "  --tls-key FILE         and its private key (PEM); both or neither\n"
         "  --tls-handshake-timeout S  cut a connection whose TLS handshake takes longer (10)\n"
         "  --metrics [ADDR:]PORT  serve /metrics (Prometheus text) and /healthz over HTTP\n"
         "                         (ADDR default 127.0.0.1)\n"
         "  --assets DIR           asset tree with raw/stage0_all.dat for the practice player\n"
         "  --drain-timeout S      on SIGTERM, take no new players and stop once the rooms end or\n"
         "                         after S seconds (120); a second SIGTERM or SIGINT stops at once\n"
         "  --verbose              log every request\n"
         "  --faults               honour the test requests that drop, delay or cut messages\n"
         "  --no-practice          never seat the practice player\n"
         "  --practice-wait S      seconds alone in the queue before the practice player comes (10)\n"
         "  --practice-pace MIN:MAX  seconds between its moves (1.5:3)\n"
         "  --idle S               cut connections silent for S seconds (15; empty lines do not count)\n"
         "  --hello-timeout S      cut connections without a hello after S seconds (10)\n"
         "  --max-connections N    connections at once (default: from the open-file limit, which is\n"
         "                         raised at start as far as allowed)\n"
         "  --max-per-address N    connections at once from one address (32)\n"
         "  --output-limit MIB     output waiting for one connection before it is cut (8)\n"
         "  --output-budget MIB    output waiting for all connections; past it the slowest readers\n"
         "                         are cut first (256)\n"
         "  --invites-sent N       invitation requests per player per minute (10)\n"
         "  --invites-received N   invitations told to one player per minute (10)\n"
         "  --registrations N      new devices registered from one address per minute (20)\n"
         "  --practice-maps N      maps the practice player prepares for one player per minute (12)\n"
         "  --help                 this text\n";
}

// Walks the arguments from left to right, writing each value straight into result.config; a
// repeated option overwrites the earlier one. The first error ends the walk with the options
// before it already stored, so the config counts only when `error` is empty.
ServiceOptionsResult parseServiceOptions(const std::vector<std::string>& args) {
  ServiceOptionsResult result;
  ServiceConfig& config = result.config;
  struct CountOption {
    double low, high;
    std::function<void(double)> store;
  };
  // Each helper returns a function that keeps a reference to a member of `config`, so the table
  // must not be used once `result` is gone. This one turns MiB into bytes by shifting 20 bits.
  auto bytes = [](std::size_t& field) { return [&field](double mib) { field = static_cast<std::size_t>(mib) << 20; }; };
  auto size = [](std::size_t& field) { return [&field](double n) { field = static_cast<std::size_t>(n); }; };
  auto rate = [](double& field) { return [&field](double n) { field = n; }; };
  // A new whole-number option needs just a row here, with its inclusive range and its target; the
  // lookup at the end of the chain below does the rest.
  const std::map<std::string, CountOption> countOptions = {
      {"--max-connections", {1, 1000000, size(config.maxConnections)}},
      {"--max-per-address", {1, 1000000, size(config.maxConnectionsPerAddress)}},
      {"--output-limit", {1, 1024, bytes(config.maxQueuedBytes)}},
      {"--output-budget", {1, 65536, bytes(config.outputBudgetBytes)}},
      {"--invites-sent", {1, 100000, rate(config.invitesSentPerMinute)}},
      {"--invites-received", {1, 100000, rate(config.invitesReceivedPerMinute)}},
      {"--registrations", {1, 100000, rate(config.registrationsPerMinute)}},
      {"--practice-maps", {1, 100000, rate(config.practiceMapsPerMinute)}},
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    // Takes the next argument whatever it looks like, so "--data --verbose" names a folder
    // "--verbose". It moves `i` forward, which keeps the loop from reading the value as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        result.error = name + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string text;
    if (name == "--help" || name == "-h") {
      // Help does not stop the walk, so a later bad option still sets an error beside it.
      result.help = true;
    } else if (name == "--verbose") {
      config.verbose = true;
    } else if (name == "--faults") {
      config.faults = true;
    } else if (name == "--no-practice") {
      config.practice = false;
    } else if (name == "--listen") {
      if (!value(text)) return result;
      if (!splitListenAddress(text, config.listenAddress, config.port)) {
        result.error = "--listen needs ADDR:PORT, e.g. 127.0.0.1:7401";
        return result;
      }
    } else if (name == "--data") {
      if (!value(config.dataDir)) return result;
      if (config.dataDir.empty()) result.error = "--data needs a folder";
    } else if (name == "--store") {
      if (!value(config.store)) return result;
      // Only the prefix is checked here, not the path or the database address after it.
      const bool known = config.store.rfind("sqlite:", 0) == 0 || config.store.rfind("postgresql://", 0) == 0 ||
                         config.store.rfind("postgres://", 0) == 0;
      if (!known) result.error = "--store needs sqlite:PATH or postgresql://...";
    } else if (name == "--cluster") {
      if (!value(text)) return result;
      if (!splitRedisUrl(text, config.clusterHost, config.clusterPort)) {
        result.error = "--cluster needs redis://HOST:PORT, e.g. redis://127.0.0.1:6379";
      }
    } else if (name == "--tls-cert") {
      if (!value(config.tlsCertFile)) return result;
      if (config.tlsCertFile.empty()) result.error = "--tls-cert needs a file";
    } else if (name == "--tls-key") {
      if (!value(config.tlsKeyFile)) return result;
      if (config.tlsKeyFile.empty()) result.error = "--tls-key needs a file";
    } else if (name == "--tls-handshake-timeout") {
      if (!value(text)) return result;
      if (!parseSeconds(text, 0.1, 3600, config.tlsHandshakeSeconds)) {
        result.error = "--tls-handshake-timeout needs seconds";
      }
    } else if (name == "--metrics") {
      if (!value(text)) return result;
      const std::string full = text.find(':') == std::string::npos ? "127.0.0.1:" + text : text;
      if (!splitListenAddress(full, config.metricsAddress, config.metricsPort)) {
        result.error = "--metrics needs [ADDR:]PORT, e.g. 127.0.0.1:9401";
      }
      config.metrics = true;
    } else if (name == "--assets") {
      if (!value(config.assetsDir)) return result;
    } else if (name == "--practice-wait") {
      if (!value(text)) return result;
      if (!parseSeconds(text, 0, 3600, config.practiceWaitSeconds)) result.error = "--practice-wait needs seconds";
    } else if (name == "--practice-pace") {
      if (!value(text)) return result;
      const std::size_t colon = text.find(':');
      double low = 0, high = 0;
      // The order matters: MIN is read first and then serves as the lower bound for MAX, so
      // "3:1.5" is refused while "2:2" passes. The local variables keep a bad MAX from leaving a
      // new MIN in the config.
      if (colon == std::string::npos || !parseSeconds(text.substr(0, colon), 0, 60, low) ||
          !parseSeconds(text.substr(colon + 1), low, 60, high)) {
        result.error = "--practice-pace needs MIN:MAX seconds";
      } else {
        config.practiceMinMoveSeconds = low;
        config.practiceMaxMoveSeconds = high;
      }
    } else if (name == "--drain-timeout") {
      if (!value(text)) return result;
      if (!parseSeconds(text, 0, 86400, config.drainSeconds)) result.error = "--drain-timeout needs seconds";
    } else if (name == "--idle") {
      if (!value(text)) return result;
      if (!parseSeconds(text, 1, 86400, config.idleSeconds)) result.error = "--idle needs seconds";
    } else if (name == "--hello-timeout") {
      if (!value(text)) return result;
      if (!parseSeconds(text, 0.1, 3600, config.helloSeconds)) result.error = "--hello-timeout needs seconds";
    } else if (const auto count = countOptions.find(name); count != countOptions.end()) {
      if (!value(text)) return result;
      double number = 0;
      // For example, "--output-limit 8" is read as 8.0, lies within 1 to 1024 and is stored as
      // 8388608 bytes.
      if (!parseCount(text, count->second.low, count->second.high, number)) {
        result.error = name + " needs a whole number from " + std::to_string(static_cast<long long>(count->second.low));
      } else {
        count->second.store(number);
      }
    } else {
      result.error = "unknown option " + name;
    }
    // Branches that set an error without returning end here, before a later argument could replace
    // the message.
    if (!result.error.empty()) return result;
  }
  // This has to wait until the loop is over, as the two options may come in either order. The
  // emptiness tests differ exactly when one file is given without the other.
  if (config.tlsCertFile.empty() != config.tlsKeyFile.empty()) result.error = "--tls-cert and --tls-key go together";
  return result;
}

}  // namespace vs
