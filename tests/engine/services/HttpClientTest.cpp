// HttpClient against a real HTTP server on 127.0.0.1 that the test runs on its own threads:
// status and body on the engine thread, failures of every kind reported once, redirects
// limited to http, and shutdown with requests in flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include <zlib.h>

#include "LoopbackHttpServer.h"
#include "engine/net/HttpClient.h"
#include "engine/thread/EngineThreadQueue.h"

namespace ve {
namespace {

using namespace std::chrono_literals;

// `size` zero bytes packed as a gzip stream: a few dozen KiB that unpack to `size`.
std::string gzipOfZeros(std::size_t size) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> zeros(1u << 20, 0);
    std::string packed;
    unsigned char out[1u << 16];
    std::size_t left = size;
    int flush = Z_NO_FLUSH;
    do {
        const std::size_t chunk = std::min(left, zeros.size());
        left -= chunk;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = zeros.data();
        stream.avail_in = static_cast<uInt>(chunk);
        do {
            stream.next_out = out;
            stream.avail_out = sizeof(out);
            deflate(&stream, flush);
            packed.append(reinterpret_cast<char*>(out), sizeof(out) - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return packed;
}

// The test's server on 127.0.0.1: a fixed set of paths, each showing the client one kind of
// answer or failure; it keeps the request head of the last request for each path.
class LocalHttpServer {
public:
    int port() const { return m_server.port(); }
    std::string url(const std::string& path) const { return m_server.url(path); }
    // The header lines of the last request for `path`.
    std::string requestFor(const std::string& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests[path];
    }

private:
    LoopbackHttpReply answer(const std::string& path, const std::string& request) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests[path] = request;
        }
        LoopbackHttpReply reply;
        if (path == "/catalogue.json") {
            reply.body = "{\"RATE\": 10}";
        } else if (path == "/picture") {
            for (int i = 0; i < 256; ++i) {
                reply.body.push_back(static_cast<char>(i));
            }
        } else if (path == "/bomb") {
            static const std::string bomb = gzipOfZeros(64u << 20);
            reply.headers = "Content-Encoding: gzip\r\n";
            reply.body = bomb;
        } else if (path == "/long") {
            reply.body.assign(3u << 20, 'x');
        } else if (path == "/missing") {
            reply.status = "404 Not Found";
            reply.body = "no such page";
        } else if (path == "/moved") {
            reply.status = "302 Found";
            reply.headers = "Location: /picture\r\n";
        } else if (path == "/moved-to-file") {
            reply.status = "302 Found";
            reply.headers = "Location: file:///etc/hostname\r\n";
        } else if (path == "/hang-up") {
            reply.hangUp = true;
        } else if (path == "/slow") {
            while (!m_server.stopping()) {  // answers only when the server stops
                std::this_thread::sleep_for(10ms);
            }
            reply.body = "late";
        } else {
            reply.status = "400 Bad Request";
        }
        return reply;
    }

    std::mutex m_mutex;
    std::map<std::string, std::string> m_requests;
    // Last, so it stops (and stops calling answer) before the requests go.
    LoopbackHttpServer m_server{[this](const std::string& path, const std::string& request) {
        return answer(path, request);
    }};
};

// What a callback saw, and on which thread it ran.
struct Delivery {
    HttpResponse response;
    std::thread::id thread;
};

// Drains the engine queue on this thread until `count` callbacks arrived or 10 s passed.
void pumpUntil(const std::vector<Delivery>& deliveries, std::size_t count) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (deliveries.size() < count && std::chrono::steady_clock::now() < deadline) {
        EngineThreadQueue::instance().drain();
        std::this_thread::sleep_for(1ms);
    }
}

HttpCallback recordInto(std::vector<Delivery>& deliveries) {
    return [&deliveries](const HttpResponse& response) {
        deliveries.push_back({response, std::this_thread::get_id()});
    };
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineThreadQueue::instance().clear();
        ASSERT_NE(m_server.port(), 0);
    }
    LocalHttpServer m_server;
};

TEST_F(HttpClientTest, DeliversStatusAndBodyOnTheEngineThreadInRequestOrder) {
    HttpClient client;
    std::vector<Delivery> deliveries;
    HttpRequest catalogue;
    catalogue.url = m_server.url("/catalogue.json");
    catalogue.tag = "catalogue";
    catalogue.headers = {"X-Velmstone-Test: yes"};
    client.send(catalogue, recordInto(deliveries));
    client.get(m_server.url("/picture"), recordInto(deliveries));
    client.get(m_server.url("/missing"), recordInto(deliveries));
    client.get(m_server.url("/moved"), recordInto(deliveries));

    // Nothing is delivered behind the engine thread's back: only a drain runs callbacks.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (EngineThreadQueue::instance().pendingCount() == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(deliveries.empty());

    pumpUntil(deliveries, 4);
    ASSERT_EQ(deliveries.size(), 4u);
    for (const Delivery& delivery : deliveries) {
        EXPECT_EQ(delivery.thread, std::this_thread::get_id());
        EXPECT_TRUE(delivery.response.succeeded) << delivery.response.error;
    }
    const HttpResponse& json = deliveries[0].response;
    EXPECT_EQ(json.statusCode, 200);
    EXPECT_EQ(json.bodyText(), "{\"RATE\": 10}");
    EXPECT_EQ(json.tag, "catalogue");
    EXPECT_NE(m_server.requestFor("/catalogue.json").find("X-Velmstone-Test: yes"),
              std::string::npos);

    const HttpResponse& picture = deliveries[1].response;
    ASSERT_EQ(picture.body.size(), 256u);  // binary bodies arrive whole, NUL bytes included
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(picture.body[i], i);
    }

    // A 404 is a response: it succeeds with its status, for the caller to judge.
    EXPECT_EQ(deliveries[2].response.statusCode, 404);
    EXPECT_EQ(deliveries[2].response.bodyText(), "no such page");
    // Redirects are followed.
    EXPECT_EQ(deliveries[3].response.statusCode, 200);
    EXPECT_EQ(deliveries[3].response.body, picture.body);
}

TEST_F(HttpClientTest, FailuresAreReportedOnceEach) {
    // A port that nothing listens on: bind one, then close it.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    std::string closedPort = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    ::close(probe);

    struct Case {
        const char* name;
        std::string url;
        long timeoutMs;
    };
    const Case cases[] = {
        {"connection refused", closedPort, 5000},
        {"not an address", "this is not a url", 5000},
        {"empty address", "", 5000},
        {"local file", "file:///etc/hostname", 5000},
        {"redirect to a local file", m_server.url("/moved-to-file"), 5000},
        {"server hangs up", m_server.url("/hang-up"), 5000},
        {"timeout", m_server.url("/slow"), 300},
    };
    HttpClient client;
    std::vector<Delivery> deliveries;
    for (const Case& c : cases) {
        HttpRequest request;
        request.url = c.url;
        request.tag = c.name;
        request.timeoutMs = c.timeoutMs;
        client.send(request, recordInto(deliveries));
    }
    pumpUntil(deliveries, std::size(cases));
    std::this_thread::sleep_for(50ms);
    EngineThreadQueue::instance().drain();
    ASSERT_EQ(deliveries.size(), std::size(cases));  // exactly one callback per request
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const HttpResponse& response = deliveries[i].response;
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(response.tag, cases[i].name);
        EXPECT_FALSE(response.succeeded);
        EXPECT_EQ(response.statusCode, 0);
        EXPECT_TRUE(response.body.empty());
        EXPECT_FALSE(response.error.empty());
    }
}

TEST_F(HttpClientTest, BodiesPastTheRequestsLimitFailTheRequest) {
    struct Case {
        const char* path;
        std::size_t limit;
        bool succeeds;
    };
    const Case cases[] = {
        {"/picture", 256, true},               // exactly at the limit
        {"/picture", 255, false},              // one byte past it
        {"/long", 1u << 20, false},            // a plain body past the limit
        {"/bomb", 1u << 20, false},            // small on the wire, 64 MiB unpacked
        {"/bomb", HttpRequest::kDefaultMaxBodyBytes, false},  // the default limit holds too
    };
    HttpClient client;
    std::vector<Delivery> deliveries;
    for (const Case& c : cases) {
        HttpRequest request;
        request.url = m_server.url(c.path);
        if (c.limit != HttpRequest::kDefaultMaxBodyBytes) {
            request.maxBodyBytes = c.limit;
        }
        client.send(request, recordInto(deliveries));
    }
    pumpUntil(deliveries, std::size(cases));
    ASSERT_EQ(deliveries.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const HttpResponse& response = deliveries[i].response;
        SCOPED_TRACE(std::string(cases[i].path) + " limit " + std::to_string(cases[i].limit));
        EXPECT_EQ(response.succeeded, cases[i].succeeds) << response.error;
        if (cases[i].succeeds) {
            EXPECT_EQ(response.body.size(), cases[i].limit);
        } else {
            EXPECT_TRUE(response.body.empty());
            EXPECT_NE(response.error.find("longer than"), std::string::npos) << response.error;
        }
    }
}

TEST_F(HttpClientTest, ShutdownAbortsTheTransferAndFailsWhatIsLeft) {
    auto client = std::make_unique<HttpClient>();
    std::vector<Delivery> deliveries;
    HttpRequest slow;
    slow.url = m_server.url("/slow");
    slow.timeoutMs = 60000;
    client->send(slow, recordInto(deliveries));
    client->get(m_server.url("/catalogue.json"), recordInto(deliveries));
    // Let the slow transfer start before shutting down under it.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (m_server.requestFor("/slow").empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    client->shutdown();
    client->get(m_server.url("/catalogue.json"), recordInto(deliveries));
    pumpUntil(deliveries, 3);
    ASSERT_EQ(deliveries.size(), 3u);
    for (const Delivery& delivery : deliveries) {
        EXPECT_FALSE(delivery.response.succeeded);
    }
    client.reset();  // destroying a shut-down client is fine
}

}  // namespace
}  // namespace ve
