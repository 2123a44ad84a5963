// HttpClient: asynchronous HTTP GET. Requests run one after another on a worker thread with
// libcurl; each callback runs later on the engine thread (posted through EngineThreadQueue),
// exactly once per request, success or failure.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ve {

struct HttpRequest {
    static constexpr std::size_t kDefaultMaxBodyBytes = 8u << 20;

    std::string url;  // http:// or https:// only; any other scheme fails
    std::vector<std::string> headers;  // extra request headers, "Name: value"
    std::string tag;  // handed back in the response
    long connectTimeoutMs = 10000;
    long timeoutMs = 30000;  // the whole transfer
    // The most body bytes kept, counted after decompression; a longer body fails the request.
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
};

struct HttpResponse {
    // True when a complete HTTP response came back, whatever its status code; false when the
    // address is invalid, the server cannot be reached, the transfer breaks or times out, or
    // the client is shut down, or the body is longer than the request allows.
    bool succeeded = false;
    long statusCode = 0;  // 0 when no response came back
    std::vector<uint8_t> body;
    std::string error;  // why it failed; empty on success
    std::string url;
    std::string tag;

    std::string bodyText() const { return std::string(body.begin(), body.end()); }
};

using HttpCallback = std::function<void(const HttpResponse&)>;

class HttpClient {
public:
    static HttpClient& getInstance();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues a GET; safe from any thread. The callback may be empty.
    void send(HttpRequest request, HttpCallback callback);
    void get(const std::string& url, HttpCallback callback);
    void get(const std::string& url, std::size_t maxBodyBytes, HttpCallback callback);

    // Aborts the transfer under way, drops the queued requests (their callbacks report
    // failure) and joins the worker. Later sends fail at once. Called by the destructor.
    void shutdown();

private:
    struct Job {
        HttpRequest request;
        HttpCallback callback;
    };

    void workerLoop();
    HttpResponse perform(void* curl, const HttpRequest& request);
    static void deliver(HttpCallback callback, HttpResponse response);
    static int progress(void* client, long long, long long, long long, long long);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::thread m_worker;
    bool m_stopping = false;
};

}  // namespace ve
