// The desktop host's connection to a TLS service: a good certificate signs in; a certificate
// for another host, one from an authority the game does not trust, an expired one, and a
// plain service behind a tls:// address all fail the sign-in with a plain reason, never in
// the clear.
#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "ServiceFixture.h"
#include "TestCertificates.h"
#include "engine/files/JsonText.h"
#include "host/desktop/ServiceConnection.h"

namespace {

// The first "googlelogin" event a connection hands the game, waited for on its condition.
class LoginResult {
 public:
  void take(const std::string& text) {
    Json::Value event;
    if (!ve::parseJsonObject(text, event) || event["command"] != "googlelogin") return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_event.isNull()) m_event = event;
    m_changed.notify_all();
  }
  Json::Value wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return !m_event.isNull(); });
    return m_event;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  Json::Value m_event;
};

Json::Value signInThrough(const std::string& address, const std::string& caFile) {
  DesktopServiceConfig config;
  config.address = address;
  config.caFile = caFile;
  config.connectTimeoutSeconds = 10;
  LoginResult result;
  ServiceConnection connection(config, {"dev-a", std::string(40, 's'), "Ann"},
                               [&](const std::string& text) { result.take(text); }, nullptr);
  connection.start();
  Json::Value login(Json::objectValue);
  login["command"] = "googlelogin";
  connection.request(login);
  return result.wait();
}

TEST(DesktopServiceTls, TheSignInChecksTheServicesCertificate) {
  TestCertificates certificates;
  const struct {
    const char* name;
    TestCertificates::Made made;
    std::string caFile;
    bool signsIn;
  } cases[] = {
      {"good", certificates.server("good", {"localhost"}), certificates.caFile(), true},
      {"wrong host name", certificates.server("other", {"other.example"}), certificates.caFile(), false},
      {"untrusted: the system does not know the authority", certificates.server("good2", {"localhost"}), "", false},
      {"expired", certificates.server("expired", {"localhost"}, -2 * 86400, -86400), certificates.caFile(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vs::ServiceConfig config = plainConfig();
    config.tlsCertFile = c.made.cert;
    config.tlsKeyFile = c.made.key;
    RunningService running(config);
    const Json::Value event = signInThrough("tls://localhost:" + std::to_string(running.port()), c.caFile);
    ASSERT_TRUE(event.isObject()) << "no answer to the sign-in";
    EXPECT_EQ(event["ret_code"], c.signsIn ? "0" : "1") << event;
    if (!c.signsIn) {
      EXPECT_NE(event["ret_msg"].asString().find("could not prove who it is"), std::string::npos) << event;
      EXPECT_EQ(running.service().handledCount("hello"), 0u) << "nothing was sent in the clear";
    }
  }
}

TEST(DesktopServiceTls, APlainServiceBehindATlsAddressIsNoService) {
  TestCertificates certificates;
  vs::ServiceConfig config = plainConfig();
  config.helloSeconds = 0.5;
  RunningService running(config);
  const Json::Value event = signInThrough("tls://127.0.0.1:" + std::to_string(running.port()), certificates.caFile());
  ASSERT_TRUE(event.isObject()) << "no answer to the sign-in";
  EXPECT_EQ(event["ret_code"], "1") << event;
  EXPECT_EQ(running.service().handledCount("hello"), 0u);
}

}  // namespace
