// The operator's metrics scraped during a match and checked against what happened, and the
// health page.
#include <gtest/gtest.h>

#include "HttpGet.h"
#include "LineClient.h"
#include "ServiceFixture.h"

namespace {

// Starts the service with its metrics listener on, plays a little traffic over real sockets and
// compares the counters read over HTTP with that traffic. Each test builds a RunningService from
// metricsConfig and asks it for the metrics port; port 0 in the config leaves the choice to the
// system. Game lines go to running.port(), scrapes to the metrics port. A scrape shows one moment,
// so the clients first wait for the effects of what they sent.
vs::ServiceConfig metricsConfig() {
  vs::ServiceConfig config = plainConfig();
  config.metrics = true;
  config.metricsPort = 0;
  return config;
}

TEST(ServiceMetrics, AScrapeDuringAMatchCountsWhatHappened) {
  RunningService running(metricsConfig());
  const unsigned short metrics = running.service().metricsPort();
  ASSERT_NE(metrics, 0);
  {
    // Counts as one malformed line and one accepted connection, but not as an open one. Waiting
    // for the close settles this before the scrape.
    LineClient refused(running.port());
    refused.sendRaw("not json\n");
    ASSERT_TRUE(refused.waitClosed());
  }
  LineClient a(running.port()), b(running.port()), c(running.port());
  ASSERT_TRUE(a.signIn("dev-a", "Ann"));
  ASSERT_TRUE(b.signIn("dev-b", "Bo"));
  ASSERT_TRUE(c.signIn("dev-c", "Cy"));
  a.request("startmatch");
  b.request("startmatch");
  // Ann and Bo must be in their room before c asks, or c could be paired with one of them instead
  // of waiting alone.
  ASSERT_TRUE(a.waitForData("setopp"));
  ASSERT_TRUE(b.waitForData("setopp"));
  c.request("startmatch");
  c.request("nosuchrequest");
  ASSERT_TRUE(c.waitFor("onerror"));
  // The payloads are 18, 25 and 1 bytes long, 44 together. The byte counter is held to the
  // payloads themselves, not to the longer escaped lines that carry them.
  const std::string payloads[] = {"{\"command\":\"ping\"}", "{\"command\":\"pong\",\"n\":12}", "x"};
  std::size_t bytes = 0;
  for (const std::string& payload : payloads) {
    Json::Value message(Json::objectValue);
    message["command"] = "sendmessage";
    message["ret_msg"] = payload;
    a.send(message);
    bytes += payload.size();
  }
  for (std::size_t i = 0; i < std::size(payloads); ++i) ASSERT_TRUE(b.waitFor("onmessage")) << i;

  const HttpAnswer page = httpGet(metrics, "/metrics");
  ASSERT_EQ(page.status, 200);
  const std::string& text = page.body;
  EXPECT_EQ(sample(text, "velmstone_connections_open"), 3) << text;
  EXPECT_EQ(sample(text, "velmstone_players_signed_in"), 3);
  EXPECT_EQ(sample(text, "velmstone_players_waiting"), 1) << "c waits alone";
  EXPECT_EQ(sample(text, "velmstone_rooms"), 1);
  EXPECT_EQ(sample(text, "velmstone_messages_relayed_total"), 3);
  EXPECT_EQ(sample(text, "velmstone_relayed_bytes_total"), static_cast<double>(bytes));
  EXPECT_EQ(sample(text, "velmstone_relay_latency_seconds_count"), 3);
  EXPECT_EQ(sample(text, "velmstone_relay_latency_seconds_bucket{le=\"+Inf\"}"), 3);
  EXPECT_EQ(sample(text, "velmstone_lines_refused_total{reason=\"malformed\"}"), 1);
  EXPECT_EQ(sample(text, "velmstone_lines_refused_total{reason=\"unknown_command\"}"), 1);
  EXPECT_EQ(sample(text, "velmstone_connections_accepted_total"), 4);
  // Each hello is one sign-in call of the store; sign-in reads the cloud record once more; the
  // room's two players are kept as met in one more.
  EXPECT_EQ(sample(text, "velmstone_store_latency_seconds_count"), 7);
  EXPECT_EQ(sample(text, "velmstone_store_errors_total"), 0);
  EXPECT_EQ(sample(text, "velmstone_tls_handshake_failures_total"), 0);

  const HttpAnswer health = httpGet(metrics, "/healthz");
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.body, "ok\n");
  EXPECT_EQ(httpGet(metrics, "/other").status, 404);
}

TEST(ServiceMetrics, TheMetricsListenerRefusesWhatIsNoRequest) {
  RunningService running(metricsConfig());
  const unsigned short metrics = running.service().metricsPort();
  {
    LineClient junk(metrics);
    junk.sendRaw(std::string(9000, 'x'));
    EXPECT_TRUE(junk.waitClosed()) << "a request head past its size";
  }
  LineClient post(metrics);
  // A complete head with a method other than GET ends its own connection, and the scrape after it
  // shows that the listener goes on.
  post.sendRaw("POST /metrics HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(post.waitClosed());
  EXPECT_EQ(httpGet(metrics, "/metrics").status, 200) << "still serving";
  LineClient device(running.port());
  EXPECT_TRUE(device.hello("dev-a", "Ann")) << "the service goes on";
}

}  // namespace
