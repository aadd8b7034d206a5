// What the transport bounds while an answer arrives, against a server on
// 127.0.0.1: the body's decoded bytes (a small gzip answer that unpacks into
// far more, a plain one past the limit), two different body lengths, the
// total deadline of a request whose server keeps it open, and the limits a
// caller sets for a server's address.
#include "Platform/Foundation/NSURLConnection.h"
#include "Tests/Classes/Web/LoopbackHttpServer.h"
#include "Tests/Classes/Web/WebTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <zlib.h>

namespace
{
std::string PackedGzip(const std::string& text)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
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

struct LimitRecorder : NSURLConnectionDataDelegate
{
    size_t received = 0;
    bool finished = false;
    bool failed = false;
    NSError error;
    void connectionDidReceiveData(NSURLConnection*, const uint8_t*, size_t length) override
    {
        received += length;
    }
    void connectionDidFailWithError(NSURLConnection*, const NSError& e) override
    {
        failed = true;
        error = e;
    }
    void connectionDidFinishLoading(NSURLConnection*) override { finished = true; }
};

TEST(ResponseLimitTest, TheTransportStopsAnAnswerPastItsLimitWhileItArrives)
{
    LoopbackHttpServer server;
    const size_t kLimit = 1 << 20;
    // 64 MiB of zeros in about 64 KB of gzip.
    const std::string bomb = PackedGzip(std::string(64u << 20, '\0'));
    ASSERT_LT(bomb.size(), 100000u);
    server.Route("/bomb",
                 [&](const HttpRequest&, HttpConnection& c) {
                     c.Respond(200, "OK", bomb, {{"Content-Encoding", "gzip"}});
                 });
    server.Route("/large", [&](const HttpRequest&, HttpConnection& c)
                 { c.Respond(200, "OK", std::string(kLimit + 1, 'x')); });
    server.Route("/exact", [&](const HttpRequest&, HttpConnection& c)
                 { c.Respond(200, "OK", std::string(kLimit, 'x')); });
    server.Route(
        "/small-gzip",
        [&](const HttpRequest&, HttpConnection& c) {
            c.Respond(200, "OK", PackedGzip(std::string(kLimit, 'y')), {{"Content-Encoding", "gzip"}});
        });
    server.Route("/two-lengths",
                 [](const HttpRequest&, HttpConnection& c) {
                     c.Write("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Length: 10\r\n\r\n0123456789");
                 });
    server.Route("/same-length-twice",
                 [](const HttpRequest&, HttpConnection& c) {
                     c.Write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\nContent-Length: 10\r\n\r\n0123456789");
                 });
    const struct
    {
        const char* path;
        int error; // 0: the answer arrives whole
        size_t body;
    } cases[] = {
        {"/bomb", NSURLErrorDataLengthExceedsMaximum, 0},
        {"/large", NSURLErrorDataLengthExceedsMaximum, 0},
        {"/exact", 0, kLimit},
        {"/small-gzip", 0, kLimit},
        {"/two-lengths", NSURLErrorBadServerResponse, 0},
        {"/same-length-twice", 0, 10},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        NSMutableURLRequest request;
        request.URL = NSURL::URLWithString(server.Url(c.path));
        request.maximumBodyBytes = kLimit;
        LimitRecorder recorder;
        NSURLConnection connection(request, &recorder);
        ASSERT_TRUE(PumpUntil([&] { return recorder.finished || recorder.failed; }));
        if (c.error == 0)
        {
            EXPECT_TRUE(recorder.finished) << recorder.error.localizedDescription;
            EXPECT_EQ(recorder.received, c.body);
            continue;
        }
        ASSERT_TRUE(recorder.failed);
        EXPECT_EQ(recorder.error.code, c.error) << recorder.error.localizedDescription;
        // Never more than the limit is handed on (or held).
        EXPECT_LE(recorder.received, kLimit);
        if (c.error == NSURLErrorDataLengthExceedsMaximum)
        {
            EXPECT_EQ(recorder.error.localizedDescription,
                      "The answer is larger than the request's limit of 1048576 bytes.");
        }
    }
    EXPECT_TRUE(PumpUntil([] { return NSURLConnection::activeConnectionCount() == 0; }));
}

// A server that keeps sending (or keeps the answer open) holds a request only
// until its total deadline, whatever its idle time-out.
TEST(ResponseLimitTest, ARequestEndsAtItsTotalDeadlineThoughBytesKeepComing)
{
    LoopbackHttpServer server;
    server.Route("/open",
                 [&](const HttpRequest&, HttpConnection& c)
                 {
                     c.Write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789");
                     server.gate.Pass(server.stopping); // never opened
                 });
    NSMutableURLRequest request;
    request.URL = NSURL::URLWithString(server.Url("/open"));
    request.timeoutInterval = 60;
    request.totalTimeoutInterval = 0.3;
    LimitRecorder recorder;
    NSURLConnection connection(request, &recorder);
    ASSERT_TRUE(PumpUntil([&] { return recorder.finished || recorder.failed; }));
    ASSERT_TRUE(recorder.failed);
    EXPECT_EQ(recorder.error.code, NSURLErrorTimedOut);
    EXPECT_EQ(recorder.received, 10u);
}

// A scope's limits hold for every connection started in it, whichever layer
// builds the request; a connection started after it keeps its own.
TEST(ResponseLimitTest, AScopesLimitsHoldForConnectionsStartedInIt)
{
    LoopbackHttpServer server;
    server.Route("/answer",
                 [](const HttpRequest&, HttpConnection& c) { c.Respond(200, "OK", std::string(2000, 'a')); });
    for (bool scoped : {true, false})
    {
        SCOPED_TRACE(scoped ? "in the scope" : "after it");
        NSMutableURLRequest request;
        request.URL = NSURL::URLWithString(server.Url("/answer"));
        LimitRecorder recorder;
        std::unique_ptr<NSURLConnection> connection;
        if (scoped)
        {
            NSURLRequestLimitScope outer(1000, 0);
            NSURLRequestLimitScope inner(5000, 0); // the tighter one holds
            connection.reset(new NSURLConnection(request, &recorder));
        }
        else
            connection.reset(new NSURLConnection(request, &recorder));
        ASSERT_TRUE(PumpUntil([&] { return recorder.finished || recorder.failed; }));
        EXPECT_EQ(recorder.failed, scoped);
        EXPECT_EQ(recorder.received <= 1000u, scoped);
    }
}
} // namespace
