// The in-house raw HTTP client against a server on 127.0.0.1: the request
// it writes (form-encoded, GET query rebuilt per send, POST body length in
// bytes, multipart photo), the replies it reads (404, repeated headers,
// HTTP/1.0, multi-byte bodies, exactly Content-Length bytes, replies it
// refuses), a silent peer, a second send while one runs, destruction
// mid-request, and ten requests at once while frames run.
#include "Game/Online/ZN_WWW.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Tests/Classes/Web/LoopbackHttpServer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace
{
using ZN::HTTPMETHOD;
using ZN::ZN_WWW;

// Drives ZN_WWW over real sockets to a LoopbackHttpServer, and feeds its head parser directly in
// the tests at the end. Send starts a request and returns; the test then runs frames until IsDone
// and reads status, text, headers and error. Malformed replies are written to the socket as they
// stand, and handlers that must stay silent or slow wait at the server's gate. What the client
// sent is checked in the server's list of requests, and what it logged or reported in LogCapture
// and ServicesRecorder.
class RawHttpClientTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        // The recorder is shared by the whole program, so calls left by an earlier test would
        // spoil the counts checked here.
        ServicesRecorder::Clear();
        server.reset(new LoopbackHttpServer());
        // Answers with a fixed body whatever the request was. The blanks and line feeds in it are
        // there to be removed by text().
        server->Route("/echo",
                      [](const HttpRequest&, HttpConnection& c) { c.Respond(200, "OK", " body\nend \n"); });
    }
    void TearDown() override
    {
        server.reset();
        ServicesRecorder::Clear();
        ScriptTestFixture::TearDown();
    }
    // The client takes host, port and path without a scheme.
    std::string Address(const std::string& path) const
    {
        return "127.0.0.1:" + std::to_string(server->Port()) + path;
    }
    // Runs frames until the request ends (a hang guard, not a measure).
    bool RunUntilDone(const ZN_WWW& www)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!www.IsDone())
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            // Frames have to run while waiting, and the yield after it gives the threads of client
            // and server a chance to move on.
            RunFrame(0.02);
            std::this_thread::yield();
        }
        return true;
    }
    // Writes the reply exactly as given, with no header added or corrected, which Respond would
    // not allow. The handler keeps its own copy, since it runs after this call has returned.
    void Raw(const std::string& path, const std::string& reply)
    {
        server->Route(path, [reply](const HttpRequest&, HttpConnection& c) { c.Write(reply); });
    }

    std::unique_ptr<LoopbackHttpServer> server;
};

// Two sends of one GET object and one POST, checked in the order in which the server received
// them.
TEST_F(RawHttpClientTest, RequestsAreWrittenFormEncodedAndTheGetPathIsRebuiltEachSend)
{
    ZN_WWW get(Address("/echo"));
    get.Parameters() = {{"a", "1 2"}, {"b", "x&y=z"}};
    ASSERT_TRUE(get.Send());
    ASSERT_TRUE(RunUntilDone(get));
    // Sends the same object again: if the query were added to the stored path, the second target
    // would carry it twice.
    ASSERT_TRUE(get.Send());
    ASSERT_TRUE(RunUntilDone(get));
    EXPECT_EQ(get.error(), "");
    EXPECT_EQ(get.text(), "bodyend"); // trimmed, line feeds removed

    ZN_WWW post(Address("/echo"));
    post.SetMethod(HTTPMETHOD::POST);
    post.Parameters() = {{"name", "\xC3\xA9t\xC3\xA9"}};
    post.RequestHeaders() = {{"X-Token", "secret-header-value"}};
    // Started just before the POST, so the checks below cover that request's log: a header's name
    // may appear there, its value and the reply's body may not.
    LogCapture log;
    ASSERT_TRUE(post.Send());
    ASSERT_TRUE(RunUntilDone(post));

    const std::vector<HttpRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "GET");
    // The blank becomes '+', and '&' and '=' inside a value are escaped, so they cannot be taken
    // for separators.
    EXPECT_EQ(requests[0].target, "/echo?a=1+2&b=x%26y%3Dz");
    EXPECT_EQ(requests[1].target, requests[0].target);
    EXPECT_EQ(requests[0].body, "");
    EXPECT_FALSE(requests[0].HasHeader("Content-Length"));
    EXPECT_EQ(requests[0].Header("Host"), "127.0.0.1:" + std::to_string(server->Port()));
    EXPECT_EQ(requests[2].method, "POST");
    EXPECT_EQ(requests[2].body, "name=%C3%A9t%C3%A9");
    // Counted after escaping: "name=" is 5 bytes, each accented letter 6 and the t between them 1,
    // so 5 + 6 + 1 + 6 = 18.
    EXPECT_EQ(requests[2].Header("Content-Length"), "18");
    EXPECT_EQ(requests[2].Header("X-Token"), "secret-header-value");
    EXPECT_FALSE(log.Contains("secret-header-value"));
    EXPECT_FALSE(log.Contains("bodyend"));
    EXPECT_TRUE(log.Contains("X-Token"));

    // One entry for each Send, the repeated GET included.
    const std::vector<ServiceCall> calls = ServicesRecorder::CallsOf("RawHTTP");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2], (ServiceCall{"RawHTTP", "Send", {"POST", Address("/echo")}}));
}

TEST_F(RawHttpClientTest, RepliesAreReadByTheirHeadAndLength)
{
    // 13 bytes but only 10 characters, so a client that counted characters against Content-Length
    // would wait for too much or cut the text.
    const std::string body = "{\"t\":\"\xC3\xA9\xE6\xBC\xA2\"}"; // 2- and 3-byte characters
    // Where fails is set, the status, text and cookie of the row are not checked. Of a repeated
    // header the first value is kept, "a=1" here. Content-Length must be present, and may be
    // repeated only with the same value. The last two rows lie just past the limits: 70000 bytes
    // of header against 65536, and an announced 16777217 bytes, one more than 16 MiB, refused
    // although no body follows.
    const struct
    {
        const char* name;
        std::string reply;
        int status;
        std::string text;
        std::string cookie;
        bool fails;
    } cases[] = {
        {"404", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnone", 404, "none", "", false},
        {"two Set-Cookie",
         "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\nContent-Length: 2\r\n\r\nok", 200, "ok",
         "a=1", false},
        {"multi-byte body",
         "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body, 200, body,
         "", false},
        {"HTTP/1.0", "HTTP/1.0 201 Created\r\nContent-Length: 1\r\n\r\nx", 201, "x", "", false},
        {"bytes past the length", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\nextra", 200, "", "", false},
        {"no Content-Length", "HTTP/1.1 200 OK\r\n\r\nbody", 200, "", "", true},
        {"two different Content-Length",
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\ncontent-length: 4\r\n\r\nokay", 200, "", "", true},
        {"the same Content-Length twice",
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nok", 200, "ok", "", false},
        {"a header without colon", "HTTP/1.1 200 OK\r\nbroken\r\nContent-Length: 0\r\n\r\n", 200, "", "",
         true},
        {"body shorter than announced", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", 200, "", "",
         true},
        {"head over 64 KiB", "HTTP/1.1 200 OK\r\nX: " + std::string(70000, 'a') + "\r\n\r\n", 200, "", "",
         true},
        {"body over 16 MiB", "HTTP/1.1 200 OK\r\nContent-Length: 16777217\r\n\r\n", 200, "", "", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Raw("/raw", c.reply);
        ZN_WWW www(Address("/raw"));
        ASSERT_TRUE(www.Send());
        ASSERT_TRUE(RunUntilDone(www));
        // Compares two truth values: an error must be there exactly when the row expects one.
        EXPECT_EQ(!www.error().empty(), c.fails) << www.error();
        if (c.fails)
            continue;
        EXPECT_EQ(www.Status(), c.status);
        // The parser also files the code as text under the name "status", next to the peer's own
        // headers.
        EXPECT_EQ(www.ResponseHeader("status"), std::to_string(c.status));
        EXPECT_EQ(www.text(), c.text);
        EXPECT_EQ(www.ResponseHeader("Set-Cookie"), c.cookie);
    }
}

// The status is the final reply's, read whole: interim replies are skipped,
// a longer number is refused, and a failed request never reports 200.
TEST_F(RawHttpClientTest, TheStatusIsTheFinalRepliesAndAFailureIsNoSuccess)
{
    // A reply may start with several 1xx heads; each is skipped and only the last one counts.
    // 99999 has to be refused as a whole, not cut to its first three digits. In the failing rows
    // the status is 0, also where "200 OK" had already arrived but the head was never finished.
    const struct
    {
        const char* name;
        std::string reply;
        int status;
        const char* text;
        const char* error; // part of the error, null when none
    } cases[] = {
        {"100 Continue first",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok", 201, "ok",
         nullptr},
        {"two interim replies",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: "
         "1\r\n\r\nx",
         200, "x", nullptr},
        {"a five-digit status", "HTTP/1.1 99999 Odd\r\nContent-Length: 0\r\n\r\n", 0, "",
         "the status line has no status"},
        {"a status without digits", "HTTP/1.1 OK\r\nContent-Length: 0\r\n\r\n", 0, "",
         "the status line has no status"},
        {"a reply cut in its head", "HTTP/1.1 200 OK\r\nContent-Le", 0, "", "before the reply's head ended"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Raw("/raw", c.reply);
        ZN_WWW www(Address("/raw"));
        ASSERT_TRUE(www.Send());
        ASSERT_TRUE(RunUntilDone(www));
        EXPECT_EQ(www.Status(), c.status);
        EXPECT_EQ(www.text(), c.text);
        if (c.error == nullptr)
            EXPECT_EQ(www.error(), "");
        else
            EXPECT_NE(www.error().find(c.error), std::string::npos) << www.error();
    }
}

// A peer that keeps the reply open, sending now and then, is cut off at the
// whole exchange's deadline, not only when one read waits too long.
TEST_F(RawHttpClientTest, ATricklingPeerIsCutOffAtTheTotalDeadline)
{
    LoopbackHttpServer* s = server.get();
    // The announced 16000000 bytes stay under the 16 MiB limit, so the reply is accepted and only
    // the time can end it.
    server->Route("/trickle",
                  [s](const HttpRequest&, HttpConnection& c)
                  {
                      c.Write("HTTP/1.1 200 OK\r\nContent-Length: 16000000\r\n\r\n");
                      // One byte at each gate step, until the server stops.
                      while (s->gate.Pass(s->stopping) && c.Write("x"))
                      {
                      }
                  });
    ZN_WWW www(Address("/trickle"));
    // Must be set before Send. It limits the exchange as a whole, unlike SetTimeoutForTesting,
    // which the silent peer's test uses.
    www.SetTotalTimeoutForTesting(300);
    ASSERT_TRUE(www.Send());
    // Bytes keep coming, each well inside the per-read time-out.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // RunUntilDone would not do here, because the gate has to be opened on every turn to keep the
    // bytes coming.
    while (!www.IsDone() && std::chrono::steady_clock::now() < giveUp)
    {
        server->gate.Open();
        RunFrame(0.02);
        std::this_thread::yield();
    }
    ASSERT_TRUE(www.IsDone());
    EXPECT_NE(www.error().find("the reply took longer than 300 ms in all"), std::string::npos) << www.error();
    // The head with its 200 had arrived long before the deadline, yet a request that failed
    // reports 0.
    EXPECT_EQ(www.Status(), 0);
}

TEST_F(RawHttpClientTest, AnAddressWithoutPathAsksForTheIndexPage)
{
    server->Route("/index.html",
                  [](const HttpRequest&, HttpConnection& c) { c.Respond(200, "OK", "index"); });
    // Host and port only; the client puts /index.html in place of the missing path, already before
    // sending.
    ZN_WWW www("127.0.0.1:" + std::to_string(server->Port()));
    EXPECT_EQ(www.path(), "/index.html");
    ASSERT_TRUE(www.Send());
    ASSERT_TRUE(RunUntilDone(www));
    EXPECT_EQ(www.text(), "index");
}

// The fields go first and the image last, in one body whose boundary is taken from the request's
// own header.
TEST_F(RawHttpClientTest, APhotoGoesAsMultipartFormData)
{
    ZN_WWW www(Address("/echo"));
    www.SetMethod(HTTPMETHOD::POST);
    www.Parameters() = {{"user", "u1"}};
    // The zero byte inside checks that the image is sent by its length and not as a C string.
    www.image() = {0x89, 'P', 'N', 'G', 0, 1};
    ASSERT_TRUE(www.SendPhoto());
    ASSERT_TRUE(RunUntilDone(www));
    EXPECT_EQ(www.error(), "");
    const HttpRequest request = server->Requests().at(0);
    const std::string type = request.Header("Content-Type");
    ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u) << type;
    // Everything after the first '=' is the boundary, as the client writes it without quotes and
    // with no parameter behind it.
    const std::string boundary = type.substr(type.find('=') + 1);
    const std::string expected = "--" + boundary +
                                 "\nContent-disposition: form-data; name=\"user\"\n\nu1\n--" + boundary +
                                 "\nContent-Type: image/png\nContent-disposition: form-data; name=\"photo\"; "
                                 "filename=\"screenShot.png\"\n\n" +
                                 std::string("\x89PNG\0\1", 6) + "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(request.body, expected);
    EXPECT_EQ(request.Header("Content-Length"), std::to_string(expected.size()));

    // Without an image SendPhoto still returns true; the failure shows only later, in error(),
    // once the request is done.
    ZN_WWW empty(Address("/echo"));
    ASSERT_TRUE(empty.SendPhoto());
    ASSERT_TRUE(RunUntilDone(empty));
    EXPECT_NE(empty.error(), "");
}

// The handler reads the request and never answers, so only the client's own time-out can end it.
TEST_F(RawHttpClientTest, ASilentPeerTimesOutAndASecondSendIsRefusedMeanwhile)
{
    // The handler holds the server itself, not the fixture's pointer to it,
    // which the tear-down clears while the handler may still be waiting.
    LoopbackHttpServer* s = server.get();
    server->Route("/silent", [s](const HttpRequest&, HttpConnection&) { s->gate.Pass(s->stopping); });
    ZN_WWW www(Address("/silent"));
    www.SetTimeoutForTesting(200);
    ASSERT_TRUE(www.Send());
    // Called with no frame in between, so the first request is certainly still running. The
    // refused call must leave it alone: it still ends with its own time-out, and the server has
    // seen one request only.
    EXPECT_FALSE(www.Send());
    ASSERT_TRUE(RunUntilDone(www));
    EXPECT_NE(www.error().find("timed out"), std::string::npos) << www.error();
    EXPECT_EQ(server->Requests().size(), 1u);
}

TEST_F(RawHttpClientTest, DestroyingItMidRequestCutsTheConnectionAndReturns)
{
    LoopbackHttpServer* s = server.get();
    server->Route("/silent",
                  [s](const HttpRequest&, HttpConnection&)
                  {
                      // Tells the test that the request has arrived, so the object is destroyed
                      // while its worker waits for a reply and not while it is still connecting.
                      s->Reached("silent");
                      s->gate.Pass(s->stopping);
                  });
    auto www = std::make_unique<ZN_WWW>(Address("/silent"));
    ASSERT_TRUE(www->Send());
    ASSERT_TRUE(server->WaitUntilReached("silent"));
    // Starts before the reset, as the expected line is written during the destruction.
    LogCapture log;
    www.reset(); // joins the worker; the 20-second time-out is not waited for
    EXPECT_TRUE(log.Contains("call calll call call! /silent"));
}

// Starts all ten before waiting for any, so they overlap.
TEST_F(RawHttpClientTest, TenRequestsAtOnceWhileFramesRun)
{
    std::vector<std::unique_ptr<ZN_WWW>> requests;
    for (int i = 0; i < 10; ++i)
    {
        requests.push_back(std::make_unique<ZN_WWW>(Address("/echo")));
        requests.back()->Parameters() = {{"n", std::to_string(i)}};
        ASSERT_TRUE(requests.back()->Send());
    }
    // Waiting for them one by one is enough: the others go on meanwhile, and those already done
    // return from RunUntilDone at once.
    for (auto& www : requests)
    {
        ASSERT_TRUE(RunUntilDone(*www));
        EXPECT_EQ(www->text(), "bodyend");
    }
    EXPECT_EQ(server->Requests().size(), 10u);
}
// The status comes from the status line only: a peer's "status" header
// neither stands in for a missing one nor replaces it.
TEST(RawHttpReplyHead, TheStatusComesFromTheStatusLineOnly)
{
    // In rows that do not parse, the status and the header text are placeholders and are not
    // compared. The second row shows that the status line is found even behind a header line, and
    // that its 404 replaces the peer's 500. The codes 099 and 600 lie just outside the accepted
    // range, 100 and 599 are its ends.
    const struct
    {
        const char* head;
        bool parses;
        int status;
        const char* statusHeader;
    } rows[] = {
        {"HTTP/1.1 200 OK\r\nstatus: 999\r\n", true, 200, "200"},
        {"status: 500\r\nHTTP/1.0 404 Not Found\r\n", true, 404, "404"},
        {"status: 200\r\nX: 1\r\n", false, -1, nullptr},
        {"\r\n\r\n", false, -1, nullptr},
        // Three digits of HTTP's classes 1xx to 5xx only.
        {"HTTP/1.1 099 Odd\r\n", false, -1, nullptr},
        {"HTTP/1.1 000\r\n", false, -1, nullptr},
        {"HTTP/1.1 600 Beyond\r\n", false, -1, nullptr},
        {"HTTP/1.1 100 Continue\r\n", true, 100, "100"},
        {"HTTP/1.1 599 Last\r\n", true, 599, "599"},
        // One length given twice, in either case, is one length.
        {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\ncontent-length: 4\r\n", true, 200, "200"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\ncontent-length: 5\r\n", false, -1, nullptr},
    };
    for (const auto& row : rows)
    {
        // Starts at a value no reply can have, so a parse that succeeded without setting it would
        // be noticed.
        int status = -1;
        ZN::ZN_WWW::Pairs headers;
        std::string reason;
        EXPECT_EQ(ZN::ZN_WWW::ParseHead(row.head, status, headers, reason), row.parses) << row.head;
        if (!row.parses)
        {
            // Every refusal has to say why.
            EXPECT_FALSE(reason.empty()) << row.head;
            continue;
        }
        EXPECT_EQ(status, row.status) << row.head;
        // headers is a list and not a map, so it could hold the name twice; counting shows that
        // the peer's entry was replaced and not merely joined by another.
        int found = 0;
        for (const auto& [name, value] : headers)
            if (name == "status")
            {
                ++found;
                EXPECT_EQ(value, row.statusHeader) << row.head;
            }
        EXPECT_EQ(found, 1) << row.head;
    }
}

// A head at the client's limit, every line a header of its own or the same
// name again: each name is kept once, the first value wins, the status
// line's code replaces a peer's "status" header.
TEST(RawHttpReplyHead, AHeadOfThousandsOfLinesKeepsEachNameOnce)
{
    // The two shapes strain the search for duplicates differently: thousands of names to compare
    // with, or thousands of hits on the same one.
    for (const bool distinct : {true, false})
    {
        SCOPED_TRACE(distinct ? "distinct names" : "one name again and again");
        std::string head = "HTTP/1.1 200 OK\r\nstatus: 999\r\n";
        int lines = 0;
        // Stops 32 bytes early because the last line may go past the mark. With four-digit numbers
        // the longest line, such as "h5000: 5000" and its line end, has 13 bytes, so the head
        // stays below 64 KiB.
        while (head.size() < 64 * 1024 - 32)
        {
            // Numbers run from 0, so afterwards lines is the count and lines - 1 the last number
            // used.
            const std::string n = std::to_string(lines++);
            head += (distinct ? "h" + n : std::string("h")) + ": " + n + "\r\n";
        }
        int status = -1;
        ZN::ZN_WWW::Pairs headers;
        std::string reason;
        ASSERT_TRUE(ZN::ZN_WWW::ParseHead(head, status, headers, reason)) << reason;
        EXPECT_EQ(status, 200);
        // One entry for the status and one for each name: lines + 1 with distinct names, 2 when
        // the name is always "h".
        ASSERT_EQ(headers.size(), distinct ? (size_t)lines + 1 : 2u);
        EXPECT_EQ(headers[0], (std::pair<std::string, std::string>("status", "200")));
        EXPECT_EQ(headers[1], (std::pair<std::string, std::string>(distinct ? "h0" : "h", "0")));
        // With distinct names the last entry holds the last number; with a single name its first
        // value, 0, must still be there after thousands of repeats.
        EXPECT_EQ(headers.back().second, std::to_string(distinct ? lines - 1 : 0));
    }
}

// Inputs the fuzz target found are kept and refused as they should be.
TEST(RawHttpReplyHead, FuzzFindingsAreRefused)
{
    // Counts the files, because with an empty directory the loop would check nothing and the test
    // would still pass.
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VELMO_SOURCE_DIR) +
                                                                 "/Tests/Fixtures/Fuzz/RawHttpReply"))
    {
        // Opened as binary so the parser gets the exact bytes, with no translation of line ends.
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        int status = -1;
        ZN::ZN_WWW::Pairs headers;
        std::string reason;
        // The file's path is printed on failure, which tells which input was accepted.
        EXPECT_FALSE(ZN::ZN_WWW::ParseHead(bytes, status, headers, reason)) << entry.path();
        EXPECT_FALSE(reason.empty());
        ++replayed;
    }
    EXPECT_GE(replayed, 1);
}
} // namespace
