// The service over TLS: the game's check of the service's certificate (good, wrong host name,
// untrusted, expired), a room relaying over TLS, and what the listener refuses without harm to
// the connections it holds: plain clients, garbage, old protocol versions, stalled handshakes,
// and TLS spoken to a plain listener.
#include <gtest/gtest.h>

#include "LineClient.h"
#include "ServiceFixture.h"
#include "TestCertificates.h"
#include "TlsLineClient.h"

namespace {

vs::ServiceConfig tlsConfig(const TestCertificates::Made& made) {
  vs::ServiceConfig config = plainConfig();
  config.tlsCertFile = made.cert;
  config.tlsKeyFile = made.key;
  return config;
}

TEST(ServiceTls, TheGamesCheckOfTheCertificate) {
  TestCertificates certificates;
  const struct {
    const char* name;
    TestCertificates::Made made;
    const char* host;
    bool secured;
    const char* reason;  // part of the verification's words when refused
  } cases[] = {
      {"good", certificates.server("good", {"localhost"}), "localhost", true, ""},
      {"good by address", certificates.server("address", {"localhost"}), "127.0.0.1", true, ""},
      {"wrong host name", certificates.server("other", {"other.example"}), "localhost", false, "mismatch"},
      {"untrusted", certificates.server("self", {"localhost"}, -60, 86400, true), "localhost", false, "self-signed"},
      {"expired", certificates.server("expired", {"localhost"}, -2 * 86400, -86400), "localhost", false, "expired"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunningService running(tlsConfig(c.made));
    TlsLineClient client(running.port(), certificates.caFile(), c.host);
    EXPECT_EQ(client.secured(), c.secured) << client.error();
    if (c.secured) {
      EXPECT_TRUE(client.version() == "TLSv1.3" || client.version() == "TLSv1.2") << client.version();
      EXPECT_TRUE(client.hello("dev-a", "Ann"));
    } else {
      EXPECT_NE(client.error().find(c.reason), std::string::npos) << client.error();
    }
  }
}

TEST(ServiceTls, ARoomRelaysOverTls) {
  TestCertificates certificates;
  RunningService running(tlsConfig(certificates.server("good", {"localhost"})));
  TlsLineClient a(running.port(), certificates.caFile(), "localhost");
  TlsLineClient b(running.port(), certificates.caFile(), "localhost");
  ASSERT_TRUE(a.hello("dev-a", "Ann"));
  ASSERT_TRUE(b.hello("dev-b", "Bo"));
  for (TlsLineClient* client : {&a, &b}) {
    client->request("googlelogin");
    ASSERT_TRUE(client->waitFor("googlelogin"));
    client->request("startmatch");
  }
  ASSERT_TRUE(a.waitFor("onmessage"));  // the opponent's identity
  ASSERT_TRUE(b.waitFor("onmessage"));
  Json::Value message(Json::objectValue);
  message["command"] = "sendmessage";
  message["ret_msg"] = "{\"command\":\"ping\"}";
  ASSERT_TRUE(a.send(message));
  const auto relayed = b.waitFor("onmessage");
  ASSERT_TRUE(relayed);
  EXPECT_EQ((*relayed)["ret_msg"], "{\"command\":\"ping\"}");
  // A line far longer than one read (and than one TLS record) comes whole.
  const std::string longPayload = "{\"command\":\"ping\",\"pad\":\"" + std::string(40 * 1024, 'p') + "\"}";
  message["ret_msg"] = longPayload;
  ASSERT_TRUE(a.send(message));
  const auto relayedLong = b.waitFor("onmessage");
  ASSERT_TRUE(relayedLong);
  EXPECT_EQ((*relayedLong)["ret_msg"].asString(), longPayload);
}

TEST(ServiceTls, WhatTheListenerRefusesDoesNoHarmToOthers) {
  TestCertificates certificates;
  vs::ServiceConfig config = tlsConfig(certificates.server("good", {"localhost"}));
  config.tlsHandshakeSeconds = 0.5;
  RunningService running(config);
  TlsLineClient held(running.port(), certificates.caFile(), "localhost");
  ASSERT_TRUE(held.hello("dev-a", "Ann"));

  LineClient plain(running.port());
  ASSERT_TRUE(plain.sendRaw("{\"command\":\"hello\",\"device\":\"dev-p\"}\n"));
  EXPECT_TRUE(plain.waitClosed()) << "a plain client on the TLS port";
  LineClient garbage(running.port());
  static const char kGarbage[] = "\x16\x03\x01\x00\x05garbage\xff\xfe\n";  // a record head, then junk
  garbage.sendRaw(std::string(kGarbage, sizeof kGarbage - 1));
  EXPECT_TRUE(garbage.waitClosed()) << "garbage bytes";
  LineClient stalled(running.port());
  EXPECT_TRUE(stalled.waitClosed()) << "a handshake that never starts is cut after its time";
  TlsLineClient old(running.port(), certificates.caFile(), "localhost", TLS1_1_VERSION);
  EXPECT_FALSE(old.secured()) << "TLS 1.1 is refused";

  held.request("googlelogin");
  EXPECT_TRUE(held.waitFor("googlelogin")) << "the held connection still answers";
  EXPECT_NE(running.log().find("TLS handshake not finished in time"), std::string::npos) << running.log();
  EXPECT_NE(running.log().find("TLS handshake failed"), std::string::npos) << running.log();
}

TEST(ServiceTls, TlsSpokenToAPlainListenerFailsAndThePlainServiceGoesOn) {
  TestCertificates certificates;
  vs::ServiceConfig config = plainConfig();
  config.helloSeconds = 0.5;
  RunningService running(config);
  TlsLineClient client(running.port(), certificates.caFile(), "localhost");
  EXPECT_FALSE(client.secured());
  LineClient plain(running.port());
  EXPECT_TRUE(plain.hello("dev-a", "Ann"));
}

TEST(ServiceTls, AnUnreadableOrMismatchedCertificateStopsTheStart) {
  TestCertificates certificates;
  const auto one = certificates.server("one", {"localhost"});
  const auto two = certificates.server("two", {"localhost"});
  const struct {
    std::string cert, key, reason;
  } cases[] = {
      {"/nonexistent/cert.pem", one.key, "cannot read the certificate"},
      {one.cert, "/nonexistent/key.pem", "cannot use the private key"},
      {one.cert, two.key, "mismatch"},
  };
  for (const auto& c : cases) {
    vs::ServiceConfig config = plainConfig();
    config.port = 0;
    config.listenAddress = "127.0.0.1";
    config.tlsCertFile = c.cert;
    config.tlsKeyFile = c.key;
    vs::GameService service(config);
    std::string error;
    EXPECT_FALSE(service.start(error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
