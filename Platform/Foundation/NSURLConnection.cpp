#include "Platform/Foundation/NSURLConnection.h"

#include "Platform/Foundation/NSHTTPResponseHead.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <curl/curl.h>
#include <deque>
#include <map>
#include <mutex>
#include <strings.h>
#include <thread>

const char* const NSURLAuthenticationMethodHTTPBasic = "NSURLAuthenticationMethodHTTPBasic";
const char* const NSURLAuthenticationMethodHTTPDigest = "NSURLAuthenticationMethodHTTPDigest";
const char* const NSURLAuthenticationMethodDefault = "NSURLAuthenticationMethodDefault";
const char* const NSURLAuthenticationMethodServerTrust = "NSURLAuthenticationMethodServerTrust";

void NSMutableURLRequest::setValueForHTTPHeaderField(const std::string& value, const std::string& field)
{
    for (auto& entry : allHTTPHeaderFields)
    {
        if (strcasecmp(entry.first.c_str(), field.c_str()) == 0)
        {
            entry.second = value;
            return;
        }
    }
    allHTTPHeaderFields.emplace_back(field, value);
}

const std::string* NSMutableURLRequest::valueForHTTPHeaderField(const std::string& field) const
{
    for (const auto& entry : allHTTPHeaderFields)
        if (strcasecmp(entry.first.c_str(), field.c_str()) == 0)
            return &entry.second;
    return nullptr;
}

std::string NSURLResponse::localizedStringForStatusCode(int statusCode)
{
    static const std::map<int, const char*> texts = {
        {100, "continue"},
        {101, "switching protocols"},
        {200, "no error"},
        {201, "created"},
        {202, "accepted"},
        {203, "non-authoritative information"},
        {204, "no content"},
        {205, "reset content"},
        {206, "partial content"},
        {300, "multiple choices"},
        {301, "moved permanently"},
        {302, "found"},
        {303, "see other"},
        {304, "not modified"},
        {305, "needs proxy"},
        {307, "temporarily redirected"},
        {308, "permanently redirected"},
        {400, "bad request"},
        {401, "unauthorized"},
        {402, "payment required"},
        {403, "forbidden"},
        {404, "not found"},
        {405, "method not allowed"},
        {406, "unacceptable"},
        {407, "proxy authentication required"},
        {408, "request timed out"},
        {409, "conflict"},
        {410, "no longer exists"},
        {411, "length required"},
        {412, "precondition failed"},
        {413, "request too large"},
        {414, "requested URL too long"},
        {415, "unsupported media type"},
        {416, "requested range not satisfiable"},
        {417, "expectation failed"},
        {500, "internal server error"},
        {501, "unimplemented"},
        {502, "bad gateway"},
        {503, "service unavailable"},
        {504, "gateway timed out"},
        {505, "unsupported version"},
    };
    auto it = texts.find(statusCode);
    if (it != texts.end())
        return it->second;
    if (statusCode >= 100 && statusCode < 200)
        return "informational";
    if (statusCode >= 200 && statusCode < 300)
        return "success";
    if (statusCode >= 300 && statusCode < 400)
        return "redirected";
    if (statusCode >= 400 && statusCode < 500)
        return "client error";
    return "server error";
}

bool NSURLConnectionDataDelegate::connectionCanAuthenticateAgainstProtectionSpace(
    NSURLConnection*, const NSURLProtectionSpace& space)
{
    return space.authenticationMethod != NSURLAuthenticationMethodServerTrust;
}

void NSURLConnectionDataDelegate::connectionDidReceiveAuthenticationChallenge(
    NSURLConnection*, NSURLAuthenticationChallenge& challenge)
{
    challenge.sender->cancelAuthenticationChallenge(challenge);
}

namespace
{
struct Event
{
    enum Kind
    {
        kResponse,
        kData,
        kSentBody,
        kChallenge,
        kFailed,
        kFinished
    } kind;
    NSURLResponse response;
    std::vector<uint8_t> data;
    int64_t written = 0, totalWritten = 0, totalExpected = 0;
    NSError error;
};

// A data event grows until this size before a new one is queued, so a fast
// transfer costs the main thread few calls.
constexpr size_t kDataEventLimit = 256 * 1024;
constexpr int kMaxRedirects = 16;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

NSError MakeError(int code, const std::string& description)
{
    NSError error;
    error.code = code;
    error.localizedDescription = description;
    return error;
}

NSError ErrorForCurl(CURLcode code)
{
    switch (code)
    {
    case CURLE_OPERATION_TIMEDOUT:
        return MakeError(NSURLErrorTimedOut, "The request timed out.");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return MakeError(NSURLErrorCannotFindHost,
                         "A server with the specified hostname could not be found.");
    case CURLE_COULDNT_CONNECT:
        return MakeError(NSURLErrorCannotConnectToHost, "Could not connect to the server.");
    case CURLE_TOO_MANY_REDIRECTS:
        return MakeError(NSURLErrorHTTPTooManyRedirects, "too many HTTP redirects");
    case CURLE_UNSUPPORTED_PROTOCOL:
        return MakeError(NSURLErrorUnsupportedURL, "unsupported URL");
    case CURLE_URL_MALFORMAT:
        return MakeError(NSURLErrorBadURL, "bad URL");
    case CURLE_FILE_COULDNT_READ_FILE:
        return MakeError(NSURLErrorFileDoesNotExist, "The requested URL was not found on this server.");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return MakeError(NSURLErrorSecureConnectionFailed,
                         "An SSL error has occurred and a secure connection to the server cannot be made.");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_BAD_CONTENT_ENCODING:
        return MakeError(NSURLErrorNetworkConnectionLost, "The network connection was lost.");
    default:
        return MakeError(NSURLErrorUnknown, curl_easy_strerror(code));
    }
}

void NotifyEventsQueued();
} // namespace

// What the loader thread and the main thread share of one transfer. The
// event queue and the cancelled flag are guarded by the mutex; the rest is
// the loader thread's alone while the transfer runs.
struct NSURLConnection::Shared
{
    std::mutex mutex;
    std::deque<Event> events;
    std::atomic<bool> cancelled{false};

    NSMutableURLRequest request;
    bool withCredential = false;
    std::string user;
    std::string password;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    NSHTTPResponseHead head;
    bool responseQueued = false;
    bool challenged = false;
    NSURLResponse challengeResponse;
    std::vector<uint8_t> challengeBody;
    double lastActivity = 0;
    double startedAt = 0;
    // Body bytes taken so far (decoded), and whether the loader already
    // queued the failure that ends the transfer.
    int64_t bodyBytes = 0;
    bool failed = false;
    curl_off_t lastUploaded = 0;
    curl_off_t lastDownloaded = 0;
    bool finished = false;
    // Redirects are followed here, not by libcurl, so that a target's user
    // information is dropped: the present answer is a redirect, and how
    // many were followed; the first URL's scheme, host and port (a
    // credential goes only there), and the scheme of the URL being fetched
    // (an answer that came over https never sends the request on in the clear).
    bool redirecting = false;
    int redirects = 0;
    std::string firstScheme, firstHost, firstPort;
    std::string scheme;

    void Queue(Event&& event)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // A cancelled connection's events would never be delivered.
            if (cancelled.load())
                return;
            if (event.kind == Event::kData && !events.empty() && events.back().kind == Event::kData &&
                events.back().data.size() < kDataEventLimit)
            {
                events.back().data.insert(events.back().data.end(), event.data.begin(), event.data.end());
            }
            else
                events.push_back(std::move(event));
        }
        NotifyEventsQueued();
    }

    NSURLResponse MakeResponse() const
    {
        NSURLResponse response;
        response.URL = request.URL;
        if (head.hasStatus())
        {
            response.isHTTP = true;
            response.statusCode = head.status();
            response.expectedContentLength = head.expectedContentLength();
            response.allHeaderFields = head.fields();
        }
        else
        {
            response.statusCode = 200;
            curl_off_t length = -1;
            if (easy != nullptr &&
                curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
                response.expectedContentLength = length;
        }
        return response;
    }

    void Fail(const NSError& error)
    {
        if (failed)
            return;
        failed = true;
        Queue(Event{Event::kFailed, {}, {}, 0, 0, 0, error});
    }

    // False (with the failure queued) once the body passes its limit.
    bool TakeBody(size_t length)
    {
        bodyBytes += static_cast<int64_t>(length);
        if (bodyBytes <= request.maximumBodyBytes)
            return true;
        Fail(MakeError(NSURLErrorDataLengthExceedsMaximum,
                       "The answer is larger than the request's limit of " +
                           std::to_string(request.maximumBodyBytes) + " bytes."));
        return false;
    }

    void QueueResponseOnce()
    {
        if (responseQueued)
            return;
        responseQueued = true;
        Event event{Event::kResponse, MakeResponse(), {}, 0, 0, 0, {}};
        Queue(std::move(event));
    }
};

namespace
{
// The one loader thread with its libcurl multi handle.
class Loader
{
public:
    static Loader& Get()
    {
        static Loader loader;
        return loader;
    }

    void Start(const std::shared_ptr<NSURLConnection::Shared>& shared)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_ToStart.push_back(shared);
            ++m_Active;
        }
        curl_multi_wakeup(m_Multi);
    }

    void Cancel(const std::shared_ptr<NSURLConnection::Shared>& shared)
    {
        shared->cancelled.store(true);
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_ToCancel.push_back(shared);
        }
        curl_multi_wakeup(m_Multi);
    }

    void EventsQueued()
    {
        {
            std::lock_guard<std::mutex> lock(m_EventMutex);
            ++m_EventSerial;
        }
        m_EventCondition.notify_all();
    }

    bool WaitForEvents(double seconds, unsigned long seenSerial)
    {
        std::unique_lock<std::mutex> lock(m_EventMutex);
        return m_EventCondition.wait_for(lock, std::chrono::duration<double>(seconds),
                                         [&] { return m_EventSerial != seenSerial; });
    }

    unsigned long EventSerial()
    {
        std::lock_guard<std::mutex> lock(m_EventMutex);
        return m_EventSerial;
    }

    int ActiveCount()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Active;
    }

private:
    Loader()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_Multi = curl_multi_init();
        m_Thread = std::thread([this] { Run(); });
    }

    ~Loader()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        curl_multi_wakeup(m_Multi);
        m_Thread.join();
        for (auto& shared : m_Running)
            Remove(*shared);
        curl_multi_cleanup(m_Multi);
    }

    void Run()
    {
        for (;;)
        {
            std::vector<std::shared_ptr<NSURLConnection::Shared>> toStart, toCancel;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                if (m_Quit)
                    return;
                toStart.swap(m_ToStart);
                toCancel.swap(m_ToCancel);
            }
            for (auto& shared : toStart)
            {
                if (shared->cancelled.load())
                {
                    Ended();
                    continue;
                }
                Begin(shared);
            }
            for (auto& shared : toCancel)
            {
                for (auto it = m_Running.begin(); it != m_Running.end(); ++it)
                {
                    if (*it == shared)
                    {
                        Remove(*shared);
                        m_Running.erase(it);
                        Ended();
                        break;
                    }
                }
            }

            int running = 0;
            curl_multi_perform(m_Multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(m_Multi, &left))
            {
                if (message->msg != CURLMSG_DONE)
                    continue;
                for (auto it = m_Running.begin(); it != m_Running.end(); ++it)
                {
                    if ((*it)->easy == message->easy_handle)
                    {
                        std::shared_ptr<NSURLConnection::Shared> shared = *it;
                        CURLcode result = message->data.result;
                        if (result == CURLE_OK && shared->redirecting && !shared->cancelled.load() &&
                            Follow(*shared, result))
                            break; // the same transfer goes on at the target
                        m_Running.erase(it);
                        // Counted out only once its last event is queued: no
                        // active transfers means nothing more will come.
                        Complete(*shared, result);
                        Remove(*shared);
                        Ended();
                        break;
                    }
                }
            }

            // Idle time-outs: a transfer with no progress for its interval fails.
            const double now = Now();
            double wait = 1.0;
            for (auto it = m_Running.begin(); it != m_Running.end();)
            {
                NSURLConnection::Shared& shared = **it;
                double deadline = shared.lastActivity + shared.request.timeoutInterval;
                // A trickle of bytes keeps the idle time-out away, not the total one.
                if (shared.request.totalTimeoutInterval > 0 &&
                    shared.startedAt + shared.request.totalTimeoutInterval < deadline)
                    deadline = shared.startedAt + shared.request.totalTimeoutInterval;
                if (now >= deadline)
                {
                    if (!shared.cancelled.load())
                        shared.Fail(ErrorForCurl(CURLE_OPERATION_TIMEDOUT));
                    Remove(shared);
                    it = m_Running.erase(it);
                    Ended();
                    continue;
                }
                if (deadline - now < wait)
                    wait = deadline - now;
                ++it;
            }
            int waitMs = static_cast<int>(wait * 1000.0) + 1;
            curl_multi_poll(m_Multi, nullptr, 0, waitMs, nullptr);
        }
    }

    // A transfer stopped: waiters for events look again (the count changed).
    void Ended()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            --m_Active;
        }
        EventsQueued();
    }

    static size_t HeaderCallback(char* buffer, size_t size, size_t count, void* user)
    {
        auto& shared = *static_cast<NSURLConnection::Shared*>(user);
        const size_t length = size * count;
        if (shared.cancelled.load())
            return 0;
        shared.lastActivity = Now();
        if (!shared.head.ReadLine(buffer, length))
            return length;
        const int status = shared.head.status();
        // Interim responses and redirects libcurl follows are not the answer.
        if (status >= 100 && status < 200)
            return length;
        // Only the last head can be a challenge: with a credential, libcurl
        // answers a server's 401 itself and the next head is the answer.
        shared.challenged = false;
        shared.challengeBody.clear();
        if (status >= 300 && status < 400 && status != 304 && shared.head.field("Location") != nullptr)
        {
            shared.redirecting = true;
            return length;
        }
        if (shared.head.hasConflictingContentLength())
        {
            shared.Fail(
                MakeError(NSURLErrorBadServerResponse, "The answer gives two different body lengths."));
            return 0;
        }
        if (status == 401 && shared.head.field("WWW-Authenticate") != nullptr)
        {
            shared.challenged = true;
            shared.challengeResponse = shared.MakeResponse();
            return length;
        }
        shared.QueueResponseOnce();
        return length;
    }

    static size_t WriteCallback(char* buffer, size_t size, size_t count, void* user)
    {
        auto& shared = *static_cast<NSURLConnection::Shared*>(user);
        const size_t length = size * count;
        if (shared.cancelled.load())
            return 0;
        shared.lastActivity = Now();
        // A redirect's own body is not the answer.
        if (shared.redirecting)
            return length;
        if (!shared.TakeBody(length))
            return 0;
        if (shared.challenged)
        {
            shared.challengeBody.insert(shared.challengeBody.end(), buffer, buffer + length);
            return length;
        }
        shared.QueueResponseOnce();
        Event event{Event::kData, {}, std::vector<uint8_t>(buffer, buffer + length), 0, 0, 0, {}};
        shared.Queue(std::move(event));
        return length;
    }

    static int ProgressCallback(void* user, curl_off_t, curl_off_t downloaded, curl_off_t uploadTotal,
                                curl_off_t uploaded)
    {
        auto& shared = *static_cast<NSURLConnection::Shared*>(user);
        if (shared.cancelled.load())
            return 1;
        if (downloaded != shared.lastDownloaded)
        {
            shared.lastDownloaded = downloaded;
            shared.lastActivity = Now();
        }
        if (uploaded > shared.lastUploaded)
        {
            Event event{Event::kSentBody,
                        {},
                        {},
                        uploaded - shared.lastUploaded,
                        uploaded,
                        uploadTotal > 0 ? uploadTotal
                                        : static_cast<curl_off_t>(shared.request.HTTPBody.size()),
                        {}};
            shared.lastUploaded = uploaded;
            shared.lastActivity = Now();
            shared.Queue(std::move(event));
        }
        return 0;
    }

    void Begin(const std::shared_ptr<NSURLConnection::Shared>& pointer)
    {
        NSURLConnection::Shared& shared = *pointer;
        const NSMutableURLRequest& request = shared.request;
        CURL* easy = curl_easy_init();
        shared.easy = easy;
        shared.lastActivity = Now();
        shared.startedAt = shared.lastActivity;
        shared.bodyBytes = 0;
        const std::string url = request.URL.absoluteString();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &shared);
        // Scripts name the URL: only web and file URLs are fetched, and a
        // redirect may lead only to another web URL.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        SplitUrl(url.c_str(), shared.firstScheme, shared.firstHost, shared.firstPort, nullptr);
        shared.scheme = shared.firstScheme;
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // The machine's trust store where OpenSSL's own variable moves it;
        // otherwise the one libcurl was built with.
        if (const char* trustStore = std::getenv("SSL_CERT_FILE"); trustStore != nullptr && *trustStore != 0)
            curl_easy_setopt(easy, CURLOPT_CAINFO, trustStore);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        const double timeout = request.timeoutInterval > 0 ? request.timeoutInterval
                                                           : NSMutableURLRequest::kDefaultTimeoutInterval;
        shared.request.timeoutInterval = timeout;
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout * 1000.0) + 1);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HeaderCallback);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &shared);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteCallback);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &shared);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &ProgressCallback);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &shared);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

        if (request.HTTPMethod == "GET")
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        else if (request.HTTPMethod == "HEAD")
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        else
        {
            if (request.HTTPMethod == "POST")
                curl_easy_setopt(easy, CURLOPT_POST, 1L);
            else
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.HTTPMethod.c_str());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.HTTPBody.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.HTTPBody.data());
        }

        shared.headerList = HeaderList(request, true);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, shared.headerList);

        if (shared.withCredential)
        {
            curl_easy_setopt(easy, CURLOPT_USERNAME, shared.user.c_str());
            curl_easy_setopt(easy, CURLOPT_PASSWORD, shared.password.c_str());
            curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_BASIC | CURLAUTH_DIGEST);
            // The credential is for this host: a redirect elsewhere does not carry it.
            curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
        }
        curl_multi_add_handle(m_Multi, easy);
        m_Running.push_back(pointer);
    }

    // The request's header fields for libcurl; Authorization and Cookie
    // only for the first URL's host.
    static curl_slist* HeaderList(const NSMutableURLRequest& request, bool firstHost)
    {
        curl_slist* list = nullptr;
        bool hasExpect = false;
        for (const auto& field : request.allHTTPHeaderFields)
        {
            if (!firstHost && (strcasecmp(field.first.c_str(), "Authorization") == 0 ||
                               strcasecmp(field.first.c_str(), "Cookie") == 0))
                continue;
            // A field with an empty value would make libcurl drop a header
            // it adds itself; "Name;" sends it empty.
            const std::string line =
                field.second.empty() ? field.first + ";" : field.first + ": " + field.second;
            list = curl_slist_append(list, line.c_str());
            hasExpect = hasExpect || strcasecmp(field.first.c_str(), "Expect") == 0;
        }
        if (!hasExpect)
            list = curl_slist_append(list, "Expect:");
        return list;
    }

    // The scheme, host and port (the scheme's default when none is given)
    // of a URL and, when asked, the URL without user information; false
    // when libcurl cannot read it.
    static bool SplitUrl(const char* url, std::string& scheme, std::string& host, std::string& port,
                         std::string* withoutUser)
    {
        CURLU* parts = curl_url();
        bool ok = parts != nullptr && curl_url_set(parts, CURLUPART_URL, url, 0) == CURLUE_OK;
        const auto get = [&](CURLUPart part, std::string& out, unsigned flags)
        {
            char* text = nullptr;
            out = ok && curl_url_get(parts, part, &text, flags) == CURLUE_OK && text != nullptr ? text : "";
            curl_free(text);
        };
        get(CURLUPART_SCHEME, scheme, 0);
        get(CURLUPART_HOST, host, 0);
        get(CURLUPART_PORT, port, CURLU_DEFAULT_PORT);
        for (char& c : host)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        if (withoutUser != nullptr)
        {
            ok = ok && curl_url_set(parts, CURLUPART_USER, nullptr, 0) == CURLUE_OK &&
                 curl_url_set(parts, CURLUPART_PASSWORD, nullptr, 0) == CURLUE_OK &&
                 curl_url_set(parts, CURLUPART_OPTIONS, nullptr, 0) == CURLUE_OK;
            get(CURLUPART_URL, *withoutUser, 0);
            ok = ok && !withoutUser->empty();
        }
        curl_url_cleanup(parts);
        return ok;
    }

    // The transfer ended with a redirect: starts it again at the target,
    // without the target's user information (true), or gives the answer or
    // the error to end with (false; `result` says which).
    bool Follow(NSURLConnection::Shared& shared, CURLcode& result)
    {
        CURL* easy = shared.easy;
        char* location = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || location == nullptr)
        {
            // Nowhere to go: the redirect itself is the answer.
            shared.redirecting = false;
            return false;
        }
        std::string target, scheme, host, port;
        if (!SplitUrl(location, scheme, host, port, &target))
        {
            result = CURLE_URL_MALFORMAT;
            return false;
        }
        if (scheme != "http" && scheme != "https")
        {
            result = CURLE_UNSUPPORTED_PROTOCOL;
            return false;
        }
        if (++shared.redirects > kMaxRedirects)
        {
            result = CURLE_TOO_MANY_REDIRECTS;
            return false;
        }
        if (shared.scheme == "https" && scheme == "http")
        {
            // What was asked over a secure connection is not fetched in the clear.
            shared.Queue(
                Event{Event::kFailed,
                      {},
                      {},
                      0,
                      0,
                      0,
                      MakeError(NSURLErrorAppTransportSecurityRequiresSecureConnection,
                                "The resource could not be loaded because the App Transport Security "
                                "policy requires the use of a secure connection.")});
            shared.failed = true;
            result = CURLE_UNSUPPORTED_PROTOCOL;
            return false;
        }
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_multi_remove_handle(m_Multi, easy);
        // As browsers and libcurl do: a 303 fetches the target, and so does
        // a 301 or 302 answering a POST.
        const std::string& method = shared.request.HTTPMethod;
        if ((status == 303 && method != "HEAD") || ((status == 301 || status == 302) && method == "POST"))
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        if (scheme != shared.firstScheme || host != shared.firstHost || port != shared.firstPort)
        {
            // Credentials are for the first host only.
            curl_easy_setopt(easy, CURLOPT_USERNAME, nullptr);
            curl_easy_setopt(easy, CURLOPT_PASSWORD, nullptr);
            curl_slist_free_all(shared.headerList);
            shared.headerList = HeaderList(shared.request, false);
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, shared.headerList);
        }
        curl_easy_setopt(easy, CURLOPT_URL, target.c_str());
        shared.scheme = scheme;
        shared.head.Reset();
        shared.redirecting = false;
        shared.lastDownloaded = 0;
        shared.lastActivity = Now();
        curl_multi_add_handle(m_Multi, easy);
        return true;
    }

    void Remove(NSURLConnection::Shared& shared)
    {
        if (shared.easy != nullptr)
        {
            curl_multi_remove_handle(m_Multi, shared.easy);
            curl_easy_cleanup(shared.easy);
            shared.easy = nullptr;
        }
        curl_slist_free_all(shared.headerList);
        shared.headerList = nullptr;
    }

    void Complete(NSURLConnection::Shared& shared, CURLcode result)
    {
        if (shared.cancelled.load() || shared.failed)
            return;
        if (result != CURLE_OK)
        {
            shared.Queue(Event{Event::kFailed, {}, {}, 0, 0, 0, ErrorForCurl(result)});
            return;
        }
        if (shared.challenged)
        {
            Event event{
                Event::kChallenge, shared.challengeResponse, std::move(shared.challengeBody), 0, 0, 0, {}};
            shared.Queue(std::move(event));
            return;
        }
        shared.QueueResponseOnce();
        shared.Queue(Event{Event::kFinished, {}, {}, 0, 0, 0, {}});
    }

    CURLM* m_Multi = nullptr;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::vector<std::shared_ptr<NSURLConnection::Shared>> m_ToStart;
    std::vector<std::shared_ptr<NSURLConnection::Shared>> m_ToCancel;
    bool m_Quit = false;
    int m_Active = 0;
    // The loader thread's own list.
    std::vector<std::shared_ptr<NSURLConnection::Shared>> m_Running;

    std::mutex m_EventMutex;
    std::condition_variable m_EventCondition;
    unsigned long m_EventSerial = 0;
};

void NotifyEventsQueued()
{
    Loader::Get().EventsQueued();
}

// Live connections by serial (main thread), so a delegate call that destroys
// its connection, or another one, is noticed before the next call.
std::map<unsigned long, NSURLConnection*>& LiveConnections()
{
    static std::map<unsigned long, NSURLConnection*> live;
    return live;
}
unsigned long g_NextSerial = 1;
std::map<NSURLConnection*, unsigned long> g_SerialOf;

bool IsLive(NSURLConnection* connection, unsigned long serial)
{
    auto it = LiveConnections().find(serial);
    return it != LiveConnections().end() && it->second == connection;
}
} // namespace

struct ConnectionChallengeSender : NSURLAuthenticationChallengeSender
{
    explicit ConnectionChallengeSender(NSURLConnection* connection) : m_Connection(connection) {}

    void useCredential(const NSURLCredential& credential,
                       const NSURLAuthenticationChallenge& challenge) override
    {
        answered = true;
        if (credential.forTrust)
            return cancelAuthenticationChallenge(challenge);
        // The same request again, now with the credential.
        auto shared = std::make_shared<NSURLConnection::Shared>();
        shared->request = m_Connection->m_Request;
        shared->withCredential = true;
        shared->user = credential.user;
        shared->password = credential.password;
        m_Connection->m_Shared = shared;
        Loader::Get().Start(shared);
    }

    void continueWithoutCredential(const NSURLAuthenticationChallenge& challenge) override
    {
        answered = true;
        // The answer the server gave without a credential is the response.
        NSURLConnection::Shared& shared = *m_Connection->m_Shared;
        shared.Queue(Event{Event::kResponse, challenge.failureResponse, {}, 0, 0, 0, {}});
        if (!pendingBody.empty())
            shared.Queue(Event{Event::kData, {}, std::move(pendingBody), 0, 0, 0, {}});
        shared.Queue(Event{Event::kFinished, {}, {}, 0, 0, 0, {}});
    }

    void cancelAuthenticationChallenge(const NSURLAuthenticationChallenge&) override
    {
        answered = true;
        m_Connection->m_Shared->Queue(Event{
            Event::kFailed,
            {},
            {},
            0,
            0,
            0,
            MakeError(NSURLErrorUserCancelledAuthentication,
                      "The operation couldn\xE2\x80\x99t be completed. (NSURLErrorDomain error -1012.)")});
    }

    NSURLConnection* m_Connection;
    bool answered = false;
    std::vector<uint8_t> pendingBody;
};

namespace
{
// The scopes' limits of this thread (0: none).
thread_local int64_t t_ScopeBytes = 0;
thread_local double t_ScopeSeconds = 0;

int64_t Tighter(int64_t a, int64_t b)
{
    return a <= 0 ? b : (b <= 0 ? a : std::min(a, b));
}

double Tighter(double a, double b)
{
    return a <= 0 ? b : (b <= 0 ? a : std::min(a, b));
}

NSMutableURLRequest WithLimits(const NSMutableURLRequest& request)
{
    NSMutableURLRequest bounded = request;
    bounded.maximumBodyBytes = Tighter(bounded.maximumBodyBytes, t_ScopeBytes);
    if (bounded.maximumBodyBytes <= 0)
        bounded.maximumBodyBytes = NSMutableURLRequest::kDefaultMaximumBodyBytes;
    bounded.totalTimeoutInterval = Tighter(bounded.totalTimeoutInterval, t_ScopeSeconds);
    return bounded;
}
} // namespace

NSURLRequestLimitScope::NSURLRequestLimitScope(int64_t maximumBodyBytes, double totalTimeoutInterval)
    : m_PreviousBytes(t_ScopeBytes), m_PreviousSeconds(t_ScopeSeconds)
{
    t_ScopeBytes = Tighter(t_ScopeBytes, maximumBodyBytes);
    t_ScopeSeconds = Tighter(t_ScopeSeconds, totalTimeoutInterval);
}

NSURLRequestLimitScope::~NSURLRequestLimitScope()
{
    t_ScopeBytes = m_PreviousBytes;
    t_ScopeSeconds = m_PreviousSeconds;
}

NSURLConnection::NSURLConnection(const NSMutableURLRequest& request, NSURLConnectionDataDelegate* delegate)
    : m_Request(WithLimits(request)), m_Delegate(delegate), m_Shared(std::make_shared<Shared>())
{
    m_Sender.reset(new ConnectionChallengeSender(this));
    const unsigned long serial = g_NextSerial++;
    LiveConnections()[serial] = this;
    g_SerialOf[this] = serial;
    m_Shared->request = m_Request;
    if (!request.URL.valid())
    {
        m_Shared->Queue(Event{Event::kFailed, {}, {}, 0, 0, 0, MakeError(NSURLErrorBadURL, "bad URL")});
        return;
    }
    Loader::Get().Start(m_Shared);
}

NSURLConnection::~NSURLConnection()
{
    cancel();
    auto it = g_SerialOf.find(this);
    if (it != g_SerialOf.end())
    {
        LiveConnections().erase(it->second);
        g_SerialOf.erase(it);
    }
}

void NSURLConnection::cancel()
{
    if (m_Ended)
        return;
    m_Ended = true;
    Loader::Get().Cancel(m_Shared);
    DropEvents();
}

// An ended connection delivers nothing more: what was queued for it (a
// body, say) is freed at once instead of waiting for the connection's owner.
void NSURLConnection::DropEvents()
{
    std::deque<Event> dropped;
    std::lock_guard<std::mutex> lock(m_Shared->mutex);
    dropped.swap(m_Shared->events);
}

bool NSURLConnection::isCancelled() const
{
    return m_Shared->cancelled.load();
}

void NSURLConnection::Deliver(int* calls)
{
    const unsigned long serial = g_SerialOf[this];
    for (;;)
    {
        if (!IsLive(this, serial))
            return;
        if (m_Ended)
            return DropEvents();
        std::shared_ptr<Shared> shared = m_Shared;
        Event event;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->events.empty())
                return;
            event = std::move(shared->events.front());
            shared->events.pop_front();
        }
        ++*calls;
        switch (event.kind)
        {
        case Event::kResponse:
            m_Delegate->connectionDidReceiveResponse(this, event.response);
            break;
        case Event::kData:
            m_Delegate->connectionDidReceiveData(this, event.data.data(), event.data.size());
            break;
        case Event::kSentBody:
            m_Delegate->connectionDidSendBodyData(this, event.written, event.totalWritten,
                                                  event.totalExpected);
            break;
        case Event::kFailed:
            m_Ended = true;
            m_Delegate->connectionDidFailWithError(this, event.error);
            break;
        case Event::kFinished:
            m_Ended = true;
            m_Delegate->connectionDidFinishLoading(this);
            break;
        case Event::kChallenge:
        {
            NSURLAuthenticationChallenge challenge;
            challenge.protectionSpace.host = m_Request.URL.host();
            challenge.protectionSpace.port = m_Request.URL.hasPort()             ? m_Request.URL.port()
                                             : m_Request.URL.scheme() == "https" ? 443
                                                                                 : 80;
            challenge.protectionSpace.protocol = m_Request.URL.scheme();
            const std::string* scheme = nullptr;
            for (const auto& field : event.response.allHeaderFields)
                if (strcasecmp(field.first.c_str(), "WWW-Authenticate") == 0)
                    scheme = &field.second;
            challenge.protectionSpace.authenticationMethod =
                scheme != nullptr && strncasecmp(scheme->c_str(), "Digest", 6) == 0
                    ? NSURLAuthenticationMethodHTTPDigest
                    : NSURLAuthenticationMethodHTTPBasic;
            challenge.previousFailureCount = shared->withCredential ? 1 : 0;
            challenge.failureResponse = event.response;
            auto* sender = static_cast<ConnectionChallengeSender*>(m_Sender.get());
            sender->answered = false;
            sender->pendingBody = std::move(event.data);
            challenge.sender = sender;
            m_Delegate->connectionDidReceiveAuthenticationChallenge(this, challenge);
            // A challenge nobody answered would leave the request hanging.
            if (IsLive(this, serial) && !m_Ended && !sender->answered)
                sender->cancelAuthenticationChallenge(challenge);
            break;
        }
        }
    }
}

int NSURLConnection::deliverPendingEvents()
{
    int calls = 0;
    std::vector<std::pair<unsigned long, NSURLConnection*>> connections(LiveConnections().begin(),
                                                                        LiveConnections().end());
    for (const auto& entry : connections)
        if (IsLive(entry.second, entry.first))
            entry.second->Deliver(&calls);
    return calls;
}

bool NSURLConnection::waitForPendingEvents(double seconds)
{
    Loader& loader = Loader::Get();
    const unsigned long seen = loader.EventSerial();
    for (const auto& entry : LiveConnections())
    {
        // An ended connection's leftovers are never delivered.
        if (entry.second->m_Ended)
            continue;
        std::lock_guard<std::mutex> lock(entry.second->m_Shared->mutex);
        if (!entry.second->m_Shared->events.empty())
            return true;
    }
    return loader.WaitForEvents(seconds, seen);
}

int NSURLConnection::activeConnectionCount()
{
    return Loader::Get().ActiveCount();
}
