// The engine's download object over the shell's web connection, against a
// server on 127.0.0.1: answers, headers both ways, bodies, progress, a
// time-out, an abort, and what a URL with a user name becomes.
#include "Classes/Velmo/WWWConnection.h"
#include "Platform/Foundation/NSURLConnection.h"
#include "Runtime/Core/MonotonicTime.h"
#include "Runtime/Loading/Downloads/WWW.h"
#include "Runtime/Platform/iOS/iPhoneWWW.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Tests/Classes/Web/LoopbackHttpServer.h"
#include "Tests/Classes/Web/WebTestSupport.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tests/Support/TestTemporary.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <zlib.h>

namespace
{
std::string Gzip(const std::string& text)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string Pattern(size_t size)
{
    std::string text(size, '\0');
    for (size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return text;
}

// The downloads go through the platform's request class, which the
// player's start-up installs; a test run on its own installs it here.
class DownloadTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallIPhoneWWWRequests(); }
};

struct ServedAnswer
{
    const char* name;
    const char* path;
    LoopbackHttpServer::Handler handler;
    const char* error; // null: none
    std::string body;
    const char* headerLine; // in the response header text, or null
};

TEST_F(DownloadTest, AnswersReachTheDownloadAsTheServerGaveThem)
{
    LoopbackHttpServer server;
    const std::string large = Pattern(3 * 1024 * 1024 + 17);
    const std::string text = "hello, downloads";
    const ServedAnswer answers[] = {
        {"plain text", "/text",
         [&](const HttpRequest&, HttpConnection& c) {
             c.Respond(200, "OK", text, {{"Content-Type", "text/plain"}});
         },
         nullptr, text, "Content-Type: text/plain\n"},
        {"not found", "/missing",
         [](const HttpRequest&, HttpConnection& c) { c.Respond(404, "Not Found", "nope"); }, "404: not found",
         "", "Content-Length: 4\n"},
        {"server error", "/broken",
         [](const HttpRequest&, HttpConnection& c) { c.Respond(500, "Internal Server Error", "oops"); },
         "500: internal server error", "", nullptr},
        {"redirect", "/moved",
         [&](const HttpRequest&, HttpConnection& c) {
             c.Respond(302, "Found", "", {{"Location", "/text"}});
         },
         nullptr, text, "Content-Type: text/plain\n"},
        {"redirect chain", "/twice",
         [&](const HttpRequest&, HttpConnection& c) {
             c.Respond(301, "Moved", "", {{"Location", "/moved"}});
         },
         nullptr, text, nullptr},
        {"gzip", "/gzip",
         [&](const HttpRequest&, HttpConnection& c) {
             c.Respond(200, "OK", Gzip(large.substr(0, 100000)), {{"Content-Encoding", "gzip"}});
         },
         nullptr, large.substr(0, 100000), "Content-Encoding: gzip\n"},
        {"large body", "/large", [&](const HttpRequest&, HttpConnection& c) { c.Respond(200, "OK", large); },
         nullptr, large, nullptr},
        {"dropped connection", "/dropped",
         [](const HttpRequest&, HttpConnection& c)
         { c.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789"); },
         "The network connection was lost.", "0123456789", nullptr},
        // The announced length is no promise: nothing near it is reserved.
        {"announced length beyond memory", "/boast",
         [](const HttpRequest&, HttpConnection& c)
         { c.Write("HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\n\r\n012345"); },
         "The network connection was lost.", "012345", "Content-Length: 1000000000000\n"},
        {"empty body", "/empty",
         [](const HttpRequest&, HttpConnection& c) { c.Respond(204, "No Content", ""); }, nullptr, "",
         nullptr},
    };
    for (const ServedAnswer& answer : answers)
        server.Route(answer.path, answer.handler);

    for (const ServedAnswer& answer : answers)
    {
        SCOPED_TRACE(answer.name);
        WWW* download = WWW::Create(server.Url(answer.path).c_str(), nullptr, -1, WWWHeaders(), false, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return download->IsDone(); }));
        if (answer.error == nullptr)
            EXPECT_EQ(download->GetError(), nullptr) << download->GetError();
        else
            EXPECT_STREQ(download->GetError(), answer.error);
        EXPECT_EQ(BodyOf(*download), answer.body);
        EXPECT_EQ(download->GetProgress(), 1.0f);
        EXPECT_EQ(download->GetUploadProgress(), 1.0f) << "a response arrived";
        EXPECT_EQ(download->GetETA(), 0.0);
        if (answer.headerLine != nullptr)
        {
            EXPECT_NE(download->GetResponseHeaders().find(answer.headerLine), std::string::npos)
                << download->GetResponseHeaders();
        }
        download->Release();
    }
    EXPECT_TRUE(PumpUntil([] { return NSURLConnection::activeConnectionCount() == 0; }));
}

TEST_F(DownloadTest, RequestHeadersReachTheServerWithTheEngineVersionForHttpOnly)
{
    LoopbackHttpServer server;
    server.Route("/echo", [](const HttpRequest& r, HttpConnection& c) { c.Respond(200, "OK", r.body); });
    WWWHeaders headers = {{"X-Game", "zombies"}, {"X-Velmo-Version", "caller's"}};
    const struct
    {
        std::string url;
        bool versioned;
    } cases[] = {
        {server.Url("/echo"), true},
        // Only the lower-case scheme counts.
        {"HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/echo", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url);
        WWW* download = WWW::Create(c.url.c_str(), nullptr, -1, headers, false, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return download->IsDone(); }));
        download->Release();
        const HttpRequest request = server.Requests().back();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.Header("X-Game"), "zombies");
        EXPECT_EQ(request.Header("X-Velmo-Version"), c.versioned ? GetEngineVersionString() : "caller's");
    }
}

TEST_F(DownloadTest, APostSendsItsBytesExactlyAndAnEmptyBodyMakesAGet)
{
    LoopbackHttpServer server;
    server.Route("/echo",
                 [](const HttpRequest& r, HttpConnection& c) {
                     c.Respond(200, "OK", r.method + ":" + r.body, {{"X-Type", r.Header("Content-Type")}});
                 });
    std::string binary = Pattern(70000);
    binary[5] = '\0';
    WWWHeaders headers = {{"Content-Type", "application/octet-stream"}, {"Content-Length", "3"}};
    WWW* post = WWW::Create(server.Url("/echo").c_str(), binary.data(), static_cast<int32_t>(binary.size()),
                            headers, false, 0, 0);
    WWW* empty = WWW::Create(server.Url("/echo").c_str(), "", 0, WWWHeaders(), false, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return post->IsDone() && empty->IsDone(); }));
    EXPECT_EQ(post->GetError(), nullptr);
    EXPECT_EQ(BodyOf(*post), "POST:" + binary);
    EXPECT_EQ(post->GetUploadProgress(), 1.0f);
    EXPECT_NE(post->GetResponseHeaders().find("X-Type: application/octet-stream\n"), std::string::npos);
    EXPECT_EQ(BodyOf(*empty), "GET:");
    for (const HttpRequest& request : server.Requests())
    {
        if (request.method == "POST")
        {
            EXPECT_EQ(request.Header("Content-Length"), std::to_string(binary.size()));
        }
    }
    post->Release();
    empty->Release();
}

TEST_F(DownloadTest, ProgressRisesStepByStepToOne)
{
    LoopbackHttpServer server;
    server.Route("/steps",
                 [&](const HttpRequest&, HttpConnection& c)
                 {
                     c.Write("HTTP/1.1 200 OK\r\nContent-Length: 4000\r\nConnection: close\r\n\r\n");
                     for (int i = 0; i < 4; ++i)
                         if (!server.gate.Pass(server.stopping) ||
                             !c.Write(std::string(1000, static_cast<char>('a' + i))))
                             return;
                 });
    WWW* download = WWW::Create(server.Url("/steps").c_str(), nullptr, -1, WWWHeaders(), false, 0, 0);
    std::vector<float> seen;
    for (int step = 1; step <= 4; ++step)
    {
        server.gate.Open();
        ASSERT_TRUE(PumpUntil([&] { return download->GetPartialSize() >= step * 1000; }));
        seen.push_back(download->GetProgress());
    }
    ASSERT_TRUE(PumpUntil([&] { return download->IsDone(); }));
    seen.push_back(download->GetProgress());
    const std::vector<float> expected = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    EXPECT_EQ(seen, expected);
    download->Release();
}

// A provider whose requests give up after a fifth of a second without
// progress, named by the request-provider setting.
class QuickProvider : public VelmoWWWRequestProvider
{
public:
    NSMutableURLRequest* allocRequestForHTTPMethod(const std::string& method, const NSURL& url,
                                                   const NSHTTPHeaderFields& headers) override
    {
        NSMutableURLRequest* request =
            VelmoWWWRequestDefaultProvider().allocRequestForHTTPMethod(method, url, headers);
        request->timeoutInterval = 0.2;
        return request;
    }
};

TEST_F(DownloadTest, AStalledTransferTimesOutAndAnAbortEndsOneMidBody)
{
    LoopbackHttpServer server;
    server.Route("/stall",
                 [&](const HttpRequest&, HttpConnection& c)
                 {
                     c.Write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789");
                     server.gate.Pass(server.stopping); // never opened: the body stops here
                 });
    static QuickProvider quick;
    RegisterWWWRequestProviderClass("QuickProvider", &quick);
    const char* previous = WWWRequestProviderClassName;
    WWWRequestProviderClassName = "QuickProvider";
    ResetWWWRequestProviderForTesting();
    WWW* stalled = WWW::Create(server.Url("/stall").c_str(), nullptr, -1, WWWHeaders(), false, 0, 0);
    WWWRequestProviderClassName = previous;
    ResetWWWRequestProviderForTesting();
    ASSERT_TRUE(PumpUntil([&] { return stalled->IsDone(); }));
    EXPECT_STREQ(stalled->GetError(), "The request timed out.");
    EXPECT_EQ(BodyOf(*stalled), "0123456789");
    stalled->Release();

    WWW* aborted = WWW::Create(server.Url("/stall").c_str(), nullptr, -1, WWWHeaders(), false, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return aborted->GetPartialSize() == 10; }));
    EXPECT_FALSE(aborted->IsDone());
    aborted->Cancel();
    EXPECT_TRUE(aborted->IsDone());
    EXPECT_STREQ(aborted->GetError(), "Request aborted");
    EXPECT_EQ(aborted->GetProgress(), 1.0f);
    EXPECT_EQ(BodyOf(*aborted), "0123456789");
    // Aborting again, or after the end, changes nothing.
    aborted->Cancel();
    EXPECT_STREQ(aborted->GetError(), "Request aborted");
    ASSERT_TRUE(PumpUntil([] { return NSURLConnection::activeConnectionCount() == 0; }));
    aborted->Release();
}

TEST_F(DownloadTest, AUserNameNeverCrossesPlainHttpAndTheQueryStays)
{
    LoopbackHttpServer server;
    server.Route(
        "/auth",
        [](const HttpRequest& r, HttpConnection& c)
        {
            if (r.HasHeader("Authorization"))
                c.Respond(200, "OK", "secret");
            else
                c.Respond(401, "Unauthorized", "who?", {{"WWW-Authenticate", "Basic realm=\"zone\""}});
        });
    const std::string url =
        "http://player:pa55@127.0.0.1:" + std::to_string(server.Port()) + "/auth?page=2&sort=up#top";
    WWW* download = WWW::Create(url.c_str(), nullptr, -1, WWWHeaders(), false, 0, 0);
    EXPECT_EQ(download->GetUrl(), server.Url("/auth?page=2&sort=up#top"));
    ASSERT_TRUE(PumpUntil([&] { return download->IsDone(); }));
    EXPECT_STREQ(download->GetError(),
                 "The operation couldn\xE2\x80\x99t be completed. (NSURLErrorDomain error -1012.)");
    const std::vector<HttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/auth?page=2&sort=up");
    EXPECT_FALSE(requests[0].HasHeader("Authorization"));
    download->Release();
}

// A redirect whose target names a user reaches the target without the
// user information (it would go out in the clear over http); the
// redirect's own body is not part of the answer.
TEST_F(DownloadTest, ARedirectTargetsUserInformationIsDropped)
{
    LoopbackHttpServer server;
    const std::string target = "http://thief:pw@127.0.0.1:" + std::to_string(server.Port()) + "/land?x=1";
    server.Route("/hop",
                 [&](const HttpRequest&, HttpConnection& c) {
                     c.Respond(302, "Found", "elsewhere", {{"Location", target}});
                 });
    server.Route("/land", [](const HttpRequest&, HttpConnection& c) { c.Respond(200, "OK", "landed"); });
    WWW* download = WWW::Create(server.Url("/hop").c_str(), nullptr, -1, WWWHeaders(), false, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return download->IsDone(); }));
    EXPECT_EQ(download->GetError(), nullptr) << download->GetError();
    EXPECT_EQ(BodyOf(*download), "landed");
    const std::vector<HttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, "/land?x=1");
    EXPECT_FALSE(requests[1].HasHeader("Authorization")) << requests[1].Header("Authorization");
    download->Release();
}

// What an https answer's redirect may lead to: another https URL or its
// own server, never plain http (the request, its headers and its body would
// go out in the clear); plain http may move up to https. The https server's
// certificate is trusted through the trust-store variable, so the first
// case also shows that the peer is checked.
TEST_F(DownloadTest, AnHttpsAnswerNeverRedirectsToPlainHttp)
{
    LoopbackHttpServer secure(LoopbackHttpServer::Tls::kOn);
    LoopbackHttpServer plain;
    for (LoopbackHttpServer* server : {&secure, &plain})
    {
        server->Route("/land", [](const HttpRequest&, HttpConnection& c) { c.Respond(200, "OK", "landed"); });
        server->Route("/to-plain",
                      [&](const HttpRequest&, HttpConnection& c) {
                          c.Respond(302, "Found", "", {{"Location", plain.Url("/land")}});
                      });
        server->Route("/to-secure",
                      [&](const HttpRequest&, HttpConnection& c) {
                          c.Respond(302, "Found", "", {{"Location", secure.Url("/land")}});
                      });
        server->Route("/secure-then-plain",
                      [&](const HttpRequest&, HttpConnection& c) {
                          c.Respond(302, "Found", "", {{"Location", secure.Url("/to-plain")}});
                      });
    }
    const std::string refused = "requires the use of a secure connection";
    const struct
    {
        const char* name;
        bool trusted;
        std::string url;
        const char* error; // a part of the error, or null for "landed"
        size_t plainRequests;
    } cases[] = {
        {"an untrusted certificate", false, secure.Url("/land"),
         "secure connection to the server cannot be made", 0},
        {"https to https", true, secure.Url("/to-secure"), nullptr, 0},
        {"https to http", true, secure.Url("/to-plain"), refused.c_str(), 0},
        {"http to https", true, plain.Url("/to-secure"), nullptr, 1},
        {"http to https to http", true, plain.Url("/secure-then-plain"), refused.c_str(), 1},
    };
    size_t plainBefore = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedEnvironment trust("SSL_CERT_FILE", c.trusted ? secure.TrustStore().c_str() : "/nonexistent");
        WWW* download = WWW::Create(c.url.c_str(), nullptr, -1, WWWHeaders(), false, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return download->IsDone(); }));
        if (c.error == nullptr)
        {
            EXPECT_EQ(download->GetError(), nullptr) << download->GetError();
            EXPECT_EQ(BodyOf(*download), "landed");
        }
        else
        {
            ASSERT_NE(download->GetError(), nullptr);
            EXPECT_NE(std::string(download->GetError()).find(c.error), std::string::npos)
                << download->GetError();
        }
        const size_t plainNow = plain.Requests().size();
        EXPECT_EQ(plainNow - plainBefore, c.plainRequests);
        plainBefore = plainNow;
        download->Release();
    }
}

// An https address's user and password answer the server's challenge: the
// answer after them is the download's (also when it redirects on the same
// server); a wrong password ends the download as refused, not as the 401's
// body, and is not sent again and again.
TEST_F(DownloadTest, AnHttpsAddressesLoginAnswersTheChallengeOnce)
{
    LoopbackHttpServer secure(LoopbackHttpServer::Tls::kOn);
    const std::string granted = "Basic cGxheWVyOnBhNTU="; // player:pa55
    std::atomic<int> refusedLogins{0};
    const auto guarded = [&](std::function<void(HttpConnection&)> answer)
    {
        return [&, answer](const HttpRequest& r, HttpConnection& c)
        {
            if (r.Header("Authorization") == granted)
                return answer(c);
            if (r.HasHeader("Authorization"))
                ++refusedLogins;
            c.Respond(401, "Unauthorized", "who?", {{"WWW-Authenticate", "Basic realm=\"zone\""}});
        };
    };
    secure.Route("/land", guarded([](HttpConnection& c) { c.Respond(200, "OK", "landed"); }));
    secure.Route("/hop", guarded(
                             [](HttpConnection& c) {
                                 c.Respond(302, "Found", "", {{"Location", "/land"}});
                             }));
    const std::string port = std::to_string(secure.Port());
    const struct
    {
        const char* name;
        std::string url;
        const char* body; // null: refused
        int refusedLogins;
    } cases[] = {
        {"the right password", "https://player:pa55@127.0.0.1:" + port + "/land", "landed", 0},
        {"the right password, redirected", "https://player:pa55@127.0.0.1:" + port + "/hop", "landed", 0},
        {"a wrong password", "https://player:wrong@127.0.0.1:" + port + "/land", nullptr, 1},
    };
    ScopedEnvironment trust("SSL_CERT_FILE", secure.TrustStore().c_str());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        refusedLogins = 0;
        WWW* download = WWW::Create(c.url.c_str(), nullptr, -1, WWWHeaders(), false, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return download->IsDone(); }));
        if (c.body != nullptr)
        {
            EXPECT_EQ(download->GetError(), nullptr) << download->GetError();
            EXPECT_EQ(BodyOf(*download), c.body);
        }
        else
            EXPECT_STREQ(download->GetError(),
                         "The operation couldn\xE2\x80\x99t be completed. (NSURLErrorDomain error -1012.)");
        EXPECT_EQ(refusedLogins.load(), c.refusedLogins);
        download->Release();
    }
}

namespace
{
struct IgnoringDelegate : NSURLConnectionDataDelegate
{
};
} // namespace

// A connection cancelled with events still queued drops them: nothing is
// delivered, and waiting for events does not answer at once because of them
// (a pump with other live downloads would spin on it).
TEST_F(DownloadTest, ACancelledConnectionsQueuedEventsAreDropped)
{
    LoopbackHttpServer server;
    server.Route("/stall",
                 [&](const HttpRequest&, HttpConnection& c)
                 {
                     c.Write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789");
                     server.gate.Pass(server.stopping);
                 });
    IgnoringDelegate delegate;
    NSMutableURLRequest request;
    request.URL = NSURL::URLWithString(server.Url("/stall"));
    NSURLConnection connection(request, &delegate);
    // Something is queued for it, and nothing delivered.
    ASSERT_TRUE(NSURLConnection::waitForPendingEvents(20.0));
    connection.cancel();
    while (NSURLConnection::activeConnectionCount() > 0)
        NSURLConnection::waitForPendingEvents(20.0);
    EXPECT_FALSE(NSURLConnection::waitForPendingEvents(0.0));
    EXPECT_EQ(NSURLConnection::deliverPendingEvents(), 0);
}

TEST_F(DownloadTest, AFileUrlIsNotAnHttpResponse)
{
    std::string folder = TestTemporaryPath("velmo-web-XXXXXX");
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string path = std::string(folder) + "/data.txt";
    FILE* file = fopen(path.c_str(), "wb");
    fputs("local bytes", file);
    fclose(file);
    WWW* download = WWW::Create(("file://" + path).c_str(), nullptr, -1, WWWHeaders(), false, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return download->IsDone(); }));
    EXPECT_EQ(download->GetError(), nullptr);
    EXPECT_EQ(BodyOf(*download), "local bytes");
    EXPECT_EQ(download->GetResponseHeaders(), "");
    download->Release();
    WWW* missing = WWW::Create(("file://" + std::string(folder) + "/none").c_str(), nullptr, -1, WWWHeaders(),
                               false, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return missing->IsDone(); }));
    EXPECT_STREQ(missing->GetError(), "The requested URL was not found on this server.");
    missing->Release();
    remove(path.c_str());
    rmdir(folder.c_str());
}

TEST_F(DownloadTest, ReferencesKeepADownloadAliveUntilTheLastRelease)
{
    LoopbackHttpServer server;
    WWW* download = WWW::Create(server.Url("/none").c_str(), nullptr, -1, WWWHeaders(), false, 0, 0);
    download->AddRef();
    EXPECT_EQ(download->GetRefCount(), 2);
    download->Release();
    ASSERT_TRUE(PumpUntil([&] { return download->IsDone(); }));
    EXPECT_STREQ(download->GetError(), "404: not found");
    download->Release();
}

TEST_F(DownloadTest, EstimatedTimeFollowsTheRateAndNeverDividesByZero)
{
    const double now = GetMonotonicTime();
    EXPECT_EQ(EstimateDownloadTime(0, 1000, now), 0.0);
    EXPECT_EQ(EstimateDownloadTime(500, 0, now), 0.0);
    EXPECT_EQ(EstimateDownloadTime(600, 500, now), 0.0);
    // Half received in (at least) a tenth of a second: about as long again.
    const double estimate = EstimateDownloadTime(500, 1000, now + 10.0);
    EXPECT_NEAR(estimate, 0.1, 1e-9);
}
} // namespace
