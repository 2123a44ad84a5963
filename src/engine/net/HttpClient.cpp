// HttpClient over libcurl's easy interface on one worker thread. One easy handle is reused so
// connections to the same host stay open between requests. Only http and https are allowed,
// also across redirects, so an address taken from downloaded data cannot read local files or
// reach other protocols.
#include "engine/net/HttpClient.h"

#include <curl/curl.h>
#include <utility>

#include "engine/thread/EngineThreadQueue.h"

namespace ve {

namespace {

constexpr long kMaxRedirects = 5;

std::once_flag g_curlInit;

// The body as it arrives, already decompressed when the server sent it compressed, so the
// limit holds for what is kept in memory, not for what crossed the wire.
struct BodySink {
    std::vector<uint8_t>* body;
    std::size_t limit;
    bool tooLong = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* target) {
    auto* sink = static_cast<BodySink*>(target);
    const size_t length = size * count;
    if (length > sink->limit - sink->body->size()) {
        sink->tooLong = true;
        return 0;  // a short count makes curl abort the transfer
    }
    sink->body->insert(sink->body->end(), reinterpret_cast<uint8_t*>(data),
                       reinterpret_cast<uint8_t*>(data) + length);
    return length;
}

HttpResponse failure(const HttpRequest& request, std::string why) {
    HttpResponse response;
    response.url = request.url;
    response.tag = request.tag;
    response.error = std::move(why);
    return response;
}

}  // namespace

HttpClient& HttpClient::getInstance() {
    static HttpClient instance;
    return instance;
}

HttpClient::HttpClient() {
    // The queue must outlive every client, so make sure it exists first.
    EngineThreadQueue::instance();
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::get(const std::string& url, HttpCallback callback) {
    HttpRequest request;
    request.url = url;
    send(std::move(request), std::move(callback));
}

void HttpClient::get(const std::string& url, std::size_t maxBodyBytes, HttpCallback callback) {
    HttpRequest request;
    request.url = url;
    request.maxBodyBytes = maxBodyBytes;
    send(std::move(request), std::move(callback));
}

void HttpClient::send(HttpRequest request, HttpCallback callback) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_stopping) {
            if (!m_worker.joinable()) {
                m_worker = std::thread([this] { workerLoop(); });
            }
            m_jobs.push_back(Job{std::move(request), std::move(callback)});
            m_wake.notify_one();
            return;
        }
    }
    deliver(std::move(callback), failure(request, "the HTTP client is shut down"));
}

void HttpClient::shutdown() {
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_jobs);
        m_wake.notify_all();
    }
    if (m_worker.joinable()) {
        m_worker.join();
    }
    for (Job& job : dropped) {
        deliver(std::move(job.callback), failure(job.request, "the HTTP client is shut down"));
    }
}

void HttpClient::deliver(HttpCallback callback, HttpResponse response) {
    if (!callback) {
        return;
    }
    EngineThreadQueue::instance().post(
        [callback = std::move(callback), response = std::move(response)] { callback(response); });
}

int HttpClient::progress(void* client, long long, long long, long long, long long) {
    auto* self = static_cast<HttpClient*>(client);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    return self->m_stopping ? 1 : 0;  // non-zero aborts the transfer
}

void HttpClient::workerLoop() {
    CURL* curl = curl_easy_init();
    while (true) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping) {
                break;  // shutdown() reports the jobs still queued
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        HttpResponse response = curl != nullptr
                                    ? perform(curl, job.request)
                                    : failure(job.request, "the HTTP library could not start");
        deliver(std::move(job.callback), std::move(response));
    }
    if (curl != nullptr) {
        curl_easy_cleanup(curl);
    }
}

HttpResponse HttpClient::perform(void* handle, const HttpRequest& request) {
    CURL* curl = static_cast<CURL*>(handle);
    curl_easy_reset(curl);
    HttpResponse response;
    response.url = request.url;
    response.tag = request.tag;

    curl_slist* headers = nullptr;
    for (const std::string& header : request.headers) {
        headers = curl_slist_append(headers, header.c_str());
    }
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Velmstone");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    BodySink sink{&response.body, request.maxBodyBytes};
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // A declared length past the limit fails before any of the body is read.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(headers);

    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response.statusCode = status;
        response.succeeded = status > 0;
        if (!response.succeeded) {
            response.error = "no HTTP status in the response";
        }
    } else {
        response.body.clear();
        response.body.shrink_to_fit();
        if (sink.tooLong || code == CURLE_FILESIZE_EXCEEDED) {
            response.error = "the response body is longer than " +
                             std::to_string(request.maxBodyBytes) + " bytes";
        } else {
            response.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
        }
    }
    return response;
}

}  // namespace ve
