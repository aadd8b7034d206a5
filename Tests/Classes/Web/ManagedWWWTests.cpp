// VelmoEngine.ManagedWWW, WWWForm and WWWTranscoder as scripts use them, against a
// server on 127.0.0.1: a coroutine waiting for a download, texts by charset,
// errors and disposal, request headers, forms and escaping.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/VelmoException.h"
#include "Managed/VelmoEngine/WWW.h"
#include "Managed/VelmoEngine/WWWForm.h"
#include "Platform/Nabrix/Corlib/Text.h"
#include "Platform/Nabrix/Coroutine.h"
#include "Runtime/Core/ScriptingRandom.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/Web/LoopbackHttpServer.h"
#include "Tests/Classes/Web/WebTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

using System::String;
using ManagedWWW = VelmoEngine::WWW;
using VelmoEngine::WWWForm;
using VelmoEngine::WWWTranscoder;
// Runs ManagedWWW, WWWForm and WWWTranscoder from script-level calls against a LoopbackHttpServer
// that the fixture creates for each test. Routes answer on the server's own threads, while the
// test pumps events, and frames where a coroutine is involved, until a download reports it is
// done. Where timing matters a handler stops at the server's gate, so the test decides when the
// body may finish. The helpers below turn managed strings, byte arrays and exceptions into
// std::string, with "<null>" kept apart from empty, so results compare as plain text. The last
// test also saves and restores the global random state it reseeds.
typedef nabrix::ArrayOf<uint8_t> Bytes;

namespace WebScripts
{
// Fetches url in a coroutine and keeps what it got.
struct WebFetcher : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(WebFetcher);
    nabrix::Ref<String> url;
    nabrix::Ref<String> text;
    nabrix::Ref<String> error;
    // Stays 0 until the coroutine has been resumed; the tests poll it for that, so nothing else
    // may write it.
    int32_t resumedFrame;
    bool wasDone;

    nabrix::Enumerator Fetch()
    {
        ManagedWWW* www = nabrix::New<ManagedWWW>(url.Get());
        co_yield www;
        resumedFrame = VelmoEngine::Time::get_frameCount();
        wasDone = www->get_isDone();
        error = www->get_error();
        // On a failed download text stays null, so a test can tell failure from an empty body.
        if (error.Get() == nullptr)
            text = www->get_text();
        www->Dispose();
    }
};

// The image name given here has to match the WebGame.dll that the fixture hands to
// ScriptTestFixture.
NABRIX_DEFINE_CLASS(WebFetcher, VelmoEngine::ScriptBehaviour, "WebGame", "", "WebFetcher")
{
    b.Field<&WebFetcher::url>("url");
    b.Field<&WebFetcher::text>("text");
    b.Field<&WebFetcher::error>("error");
    b.Field<&WebFetcher::resumedFrame>("resumedFrame");
    b.Field<&WebFetcher::wasDone>("wasDone");
    b.Method<&WebFetcher::Fetch>("Fetch");
}
} // namespace WebScripts

namespace
{
using WebScripts::WebFetcher;

// The size is passed along with the pointer, so the length comes from the std::string and not from
// a search for a terminating zero.
String* WwwText(const std::string& text)
{
    return nabrix::StringNewUtf8(text.c_str(), text.size());
}

// A null string becomes "<null>" and an empty one "", which lets one EXPECT_EQ check both the
// error's text and its absence.
std::string WwwUtf8(String* s)
{
    return s != nullptr ? ScriptingStringToUtf8(reinterpret_cast<ScriptingStringPtr>(s))
                        : std::string("<null>");
}

// Copies by Length, so zero bytes inside a body survive and an empty array gives "" where a null
// one gives "<null>".
std::string Text(Bytes* bytes)
{
    return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes->Items()), bytes->Length())
                            : std::string("<null>");
}

// "Namespace.Class: message" of what the call raised, "" when nothing.
template <class F> std::string Raised(F call)
{
    // Only managed exceptions are turned into text; any other C++ exception passes through and
    // fails the test by itself.
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        auto* exception = static_cast<System::Exception*>(e.Get());
        // For a disposed WWW this gives "System.NullReferenceException: WWW class has already been
        // disposed.", so one comparison covers both type and message.
        return std::string(exception->klass->nameSpace) + "." + exception->klass->name + ": " +
               WwwUtf8(exception->get_Message());
    }
    return std::string();
}

class ManagedWWWTest : public ScriptTestFixture
{
protected:
    ManagedWWWTest() : ScriptTestFixture("WebGame.dll") {}

    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        server.reset(new LoopbackHttpServer());
        // The header name is in lower case and names no charset, so get_text has to fall back to
        // UTF-8 to read the two-byte last letter.
        server->Route("/text",
                      [](const HttpRequest&, HttpConnection& c) {
                          c.Respond(200, "OK", "caf\xC3\xA9", {{"content-type", "text/plain"}});
                      });
        // Sends the request's body back and its Content-Type under another name, so a test can
        // check through the response what the client really sent.
        server->Route("/echo",
                      [](const HttpRequest& r, HttpConnection& c) {
                          c.Respond(200, "OK", r.body, {{"X-Content-Type", r.Header("Content-Type")}});
                      });
    }

    // unique_ptr::reset would null the member before running the destructor, hence the delete by
    // hand. The release afterwards only makes the pointer forget the deleted server; without it
    // the fixture's destructor would delete it a second time.
    void TearDown() override
    {
        // Handlers read `server` while its destructor stops them: keep the
        // member pointing at the server until its threads have ended.
        delete server.get();
        (void)server.release();
        ScriptTestFixture::TearDown();
    }

    ManagedWWW* Fetched(ManagedWWW* www)
    {
        EXPECT_TRUE(PumpUntil([&] { return www->get_isDone(); }));
        return www;
    }

    std::unique_ptr<LoopbackHttpServer> server;
};

TEST_F(ManagedWWWTest, ACoroutineYieldingADownloadResumesWithItsTextOnceItIsDone)
{
    // Three of the five announced bytes go out at once and the last two after the gate, so the
    // client has a body in progress but cannot count it as complete before the test allows it.
    server->Route("/later",
                  [&](const HttpRequest&, HttpConnection& c)
                  {
                      c.Write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nwai");
                      if (server->gate.Pass(server->stopping))
                          c.Write("t!");
                  });
    WebFetcher* fetcher = AddScript<WebFetcher>(*MakeGameObject("Fetcher"));
    fetcher->url = WwwText(server->Url("/later"));
    fetcher->StartCoroutine(fetcher->Fetch());
    // Frames run while the body is held back: the coroutine waits.
    ASSERT_TRUE(
        PumpFramesUntil([&] { return NSURLConnection::activeConnectionCount() == 1; }, [&] { RunFrame(); }));
    // With the connection known to be open, these frames give the scheduler several chances to
    // resume too early.
    RunFrames(3);
    EXPECT_EQ(fetcher->resumedFrame, 0);
    server->gate.Open();
    ASSERT_TRUE(PumpFramesUntil([&] { return fetcher->resumedFrame != 0; }, [&] { RunFrame(); }));
    EXPECT_TRUE(fetcher->wasDone);
    EXPECT_EQ(WwwUtf8(fetcher->error), "<null>");
    EXPECT_EQ(WwwUtf8(fetcher->text), "wait!");
}

// Stops the coroutine while its download is held back, then checks three things: the connection
// goes away, the code after the yield never runs, and nothing is logged.
TEST_F(ManagedWWWTest, AStoppedCoroutineNeverResumesAndLetsItsDownloadGo)
{
    server->Route("/held",
                  [&](const HttpRequest&, HttpConnection& c)
                  {
                      c.Write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n");
                      if (server->gate.Pass(server->stopping))
                          c.Write("ok");
                  });
    WebFetcher* fetcher = AddScript<WebFetcher>(*MakeGameObject("Fetcher"));
    fetcher->url = WwwText(server->Url("/held"));
    fetcher->StartCoroutine(fetcher->Fetch());
    RunFrame();
    // Starts before the stop, so that a message caused by stopping or by dropping the download
    // would be caught too.
    LogCapture log;
    fetcher->StopAllCoroutines();
    // Lets the handler leave the gate, so the response could now complete; a coroutine that was
    // still waiting would get its chance to resume.
    server->gate.Open();
    ASSERT_TRUE(
        PumpFramesUntil([&] { return NSURLConnection::activeConnectionCount() == 0; }, [&] { RunFrame(); }));
    // Extra frames after the connection has ended, in case a resume were merely late.
    RunFrames(3);
    EXPECT_EQ(fetcher->resumedFrame, 0);
    EXPECT_EQ(log.Text(), "");
}

TEST_F(ManagedWWWTest, TextIsDecodedWithTheResponsesCharset)
{
    // A null in logged means the log must stay empty. The rows show that the parameter name
    // matches in any case and with blanks around '=', that a byte above 127 read as us-ascii
    // becomes '?', that an unknown charset logs a message and falls back to UTF-8, and that
    // "charset" without '=' falls back silently.
    const struct
    {
        const char* contentType;
        const char* body;
        const char* text;
        const char* logged;
    } cases[] = {
        {"text/plain; charset=\"ISO-8859-1\"", "caf\xE9", "caf\xC3\xA9", nullptr},
        {"text/plain; CHARSET = iso-8859-1", "caf\xE9", "caf\xC3\xA9", nullptr},
        {"text/plain; charset=iso-8859-1; format=flowed", "caf\xE9", "caf\xC3\xA9", nullptr},
        // Quotes come off both ends before the cut at ';': one is left.
        {"text/plain; charset='latin1'; x", "ok", "ok", "Unsupported encoding: 'latin1''"},
        {"text/plain", "caf\xC3\xA9", "caf\xC3\xA9", nullptr},
        {"text/plain; charset=us-ascii", "caf\xE9", "caf?", nullptr},
        {"text/plain; charset=klingon", "caf\xC3\xA9", "caf\xC3\xA9", "Unsupported encoding: 'klingon'"},
        {"text/plain; charset", "ok", "ok", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.contentType);
        // Registered again under the same path for each row. The handler refers to the row itself,
        // which is fine because the download ends within the same pass of the loop.
        server->Route("/typed",
                      [&](const HttpRequest&, HttpConnection& connection) {
                          connection.Respond(200, "OK", c.body, {{"Content-Type", c.contentType}});
                      });
        // One capture per row, so a message from an earlier charset cannot satisfy or spoil the
        // next check.
        LogCapture log;
        ManagedWWW* www = Fetched(nabrix::New<ManagedWWW>(WwwText(server->Url("/typed"))));
        EXPECT_EQ(WwwUtf8(www->get_text()), c.text);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
        else
        {
            EXPECT_EQ(log.Text(), "");
        }
        www->Dispose();
    }
}

// Follows one WWW from waiting to disposed and a second one through an HTTP error. While waiting,
// isDone, progress, bytes and url can be read, but text and responseHeaders throw, each with its
// own message.
TEST_F(ManagedWWWTest, StateBeforeDoneAfterAnErrorAndAfterDisposal)
{
    // Announces two bytes and never sends them, so the download stays unfinished for as long as
    // the first half of the test needs.
    server->Route("/held",
                  [&](const HttpRequest&, HttpConnection& c)
                  {
                      c.Write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n");
                      server->gate.Pass(server->stopping);
                  });
    ManagedWWW* waiting = nabrix::New<ManagedWWW>(WwwText(server->Url("/held")));
    EXPECT_FALSE(waiting->get_isDone());
    EXPECT_EQ(waiting->get_progress(), 0.0f);
    // An unfinished download gives an empty array here, not null and not an exception.
    EXPECT_EQ(Text(waiting->get_bytes()), "");
    EXPECT_EQ(Raised([&] { waiting->get_text(); }),
              "VelmoEngine.VelmoException: WWW is not ready downloading yet");
    EXPECT_EQ(Raised([&] { waiting->get_responseHeaders(); }),
              "VelmoEngine.VelmoException: WWW is not finished downloading yet");
    EXPECT_EQ(WwwUtf8(waiting->get_url()), server->Url("/held"));
    waiting->Dispose(); // cancels the transfer
    // The gate was never opened, so the count can only drop because Dispose cancelled the
    // transfer.
    EXPECT_TRUE(PumpUntil([] { return NSURLConnection::activeConnectionCount() == 0; }));
    waiting->Dispose(); // harmless
    const std::string disposed = "System.NullReferenceException: WWW class has already been disposed.";
    EXPECT_EQ(Raised([&] { waiting->get_isDone(); }), disposed);
    EXPECT_EQ(Raised([&] { waiting->get_progress(); }), disposed);
    EXPECT_EQ(Raised([&] { waiting->get_error(); }), disposed);
    EXPECT_EQ(Raised([&] { waiting->get_url(); }), disposed);
    EXPECT_EQ(Raised([&] { waiting->get_bytes(); }), disposed);
    EXPECT_EQ(Raised([&] { waiting->get_responseHeadersString(); }), disposed);
    // Setters are guarded like getters, so setting the priority of a disposed WWW throws the same
    // exception.
    EXPECT_EQ(Raised([&] { waiting->set_threadPriority(VelmoEngine::ThreadPriority::High); }), disposed);

    // No route has this path, so the server answers 404. Progress still ends at 1, and the 8 bytes
    // the header announces are not handed out: get_bytes is empty once there is an error.
    ManagedWWW* missing = Fetched(nabrix::New<ManagedWWW>(WwwText(server->Url("/missing"))));
    EXPECT_EQ(WwwUtf8(missing->get_error()), "404: not found");
    EXPECT_EQ(missing->get_progress(), 1.0f);
    EXPECT_EQ(Text(missing->get_bytes()), "");
    EXPECT_EQ(WwwUtf8(missing->get_responseHeaders()->get_Item(WwwText("CONTENT-LENGTH"))), "8");
    missing->Dispose();
}

TEST_F(ManagedWWWTest, RequestHeadersAndBodiesReachTheServer)
{
    // X-Player must arrive as given, while X-Velmo-Version is one the engine sets itself, so the
    // script's value must lose.
    auto* headers = nabrix::New<ManagedWWW::StringDictionary>();
    headers->set_Item(WwwText("X-Player"), WwwText("ann"));
    headers->set_Item(WwwText("X-Velmo-Version"), WwwText("mine"));
    // Holds a zero byte and 0xFF, which would not survive if the body were treated as text
    // anywhere on the way.
    Bytes* body = Bytes::New(3);
    (*body)[0] = 0;
    (*body)[1] = 0xFF;
    (*body)[2] = 'x';
    ManagedWWW* post = Fetched(nabrix::New<ManagedWWW>(WwwText(server->Url("/echo")), body, headers));
    // The length of 3 is needed: built from the bare literal, the string would end at its leading
    // zero and be empty.
    EXPECT_EQ(Text(post->get_bytes()), std::string("\0\xFFx", 3));
    HttpRequest request = server->Requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.Header("X-Player"), "ann");
    EXPECT_NE(request.Header("X-Velmo-Version"), "mine");

    // A trailing unpaired element is ignored; an empty body makes a GET.
    auto* flat = nabrix::ArrayOf<String*>::New(3);
    (*flat)[0] = WwwText("X-One");
    (*flat)[1] = WwwText("1");
    (*flat)[2] = WwwText("X-Lonely");
    // The first download is started only to be disposed, to show that InitWWW can start a disposed
    // object again with another address.
    ManagedWWW* get = nabrix::New<ManagedWWW>(WwwText(server->Url("/echo?cancelled")));
    get->Dispose();
    get->InitWWW(WwwText(server->Url("/echo?flat")), Bytes::New(0), flat);
    Fetched(get);
    // The cancelled request may still reach the server after this one.
    for (const HttpRequest& r : server->Requests())
        if (r.target == "/echo?flat")
            request = r;
    // If the loop above found no match, request would still hold the earlier POST to /echo, and
    // this check would fail before the others could mislead.
    EXPECT_EQ(request.target, "/echo?flat");
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.Header("X-One"), "1");
    EXPECT_FALSE(request.HasHeader("X-Lonely"));
    get->Dispose();
    post->Dispose();
}

// Covers the parser on its own, without a server. Entries are compared in order, so both the
// values and the order in which keys were first added count.
TEST_F(ManagedWWWTest, ResponseHeaderTextIsParsedIntoUpperCaseKeys)
{
    // Exactly one blank after the colon is dropped, so two leave " two blanks". A repeated key
    // keeps its last value, "b" here, in any case of letters. A line without colon and blank, such
    // as "NoBlank:x", is skipped, and an HTTP/ line gives STATUS only when it comes first. Lines
    // may end in LF alone.
    const struct
    {
        const char* input;
        std::vector<std::pair<std::string, std::string>> entries;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\ncontent-type: text/plain\r\nX-A:  two blanks\r\n",
         {{"STATUS", "HTTP/1.1 200 OK"}, {"CONTENT-TYPE", "text/plain"}, {"X-A", " two blanks"}}},
        {"Set-Cookie: a\nset-cookie: b\nNoBlank:x\nlast: line", {{"SET-COOKIE", "b"}, {"LAST", "line"}}},
        {"X: 1\r\nHTTP/1.0 500 later lines are headers", {{"X", "1"}}},
        {"", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        ManagedWWW::StringDictionary* parsed = ManagedWWW::ParseHTTPHeaderString(WwwText(c.input));
        std::vector<std::pair<std::string, std::string>> entries;
        // Keys and values are read by the same index, which pairs them up only because both lists
        // keep the same order.
        for (int32_t i = 0; i < parsed->get_Count(); ++i)
            entries.emplace_back(WwwUtf8(parsed->Keys()[i]), WwwUtf8(parsed->Values()[i]));
        EXPECT_EQ(entries, c.entries);
    }
    // Null is refused with an exception, whereas the empty text in the table simply gives no
    // entries.
    EXPECT_EQ(Raised([] { ManagedWWW::ParseHTTPHeaderString(nullptr); }),
              "System.ArgumentException: input was null to ParseHTTPHeaderString");
}

TEST_F(ManagedWWWTest, EscapingLeavesOnlyTheUnreservedBytesAsTheyAre)
{
    System::Text::Encoding* utf8 = System::Text::Encoding::get_UTF8();
    // The two encodings differ in detail. For "a b&c" the URL form writes the blank as '+' and '&'
    // as %26, the quoted-printable form writes '_' and =26. So a real '+' has to become %2b in the
    // first and a real '_' =5F in the second. URL escapes use lower-case hex digits,
    // quoted-printable ones upper-case, and a two-byte UTF-8 letter gives two escapes in both.
    const struct
    {
        const char* input;
        const char* url;
        const char* quotedPrintable;
    } cases[] = {
        {"a b&c", "a+b%26c", "a_b=26c"},
        {"~*()-._", "~*()-._", "~*()-.=5F"},
        {"a/b+c", "a%2fb%2bc", "a/b=2Bc"},
        {"a_b=c", "a_b%3dc", "a=5Fb=3Dc"},
        {"caf\xC3\xA9\t", "caf%c3%a9%09", "caf=C3=A9=09"},
        {"@:;<>?\"'\\!#%$,{}|^[]`", "%40%3a%3b%3c%3e%3f%22%27%5c%21%23%25%24%2c%7b%7d%7c%5e%5b%5d%60",
         "@:=3B<>=3F=22=27\\!#=25$,{}|^[]`"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(WwwUtf8(ManagedWWW::EscapeURL(WwwText(c.input))), c.url);
        EXPECT_EQ(WwwUtf8(WWWTranscoder::QPEncode(WwwText(c.input), utf8)), c.quotedPrintable);
    }
    EXPECT_EQ(ManagedWWW::EscapeURL(nullptr), nullptr);
    EXPECT_EQ(WwwUtf8(ManagedWWW::EscapeURL(WwwText(""))), "");
    // A null encoding gives null as a null text does, without throwing.
    EXPECT_EQ(ManagedWWW::EscapeURL(WwwText("x"), nullptr), nullptr);
}

// Reads the form's own boundary, which is random, so the expected bodies can be built around it.
std::string Boundary(WWWForm* form)
{
    return Text(form->boundary.Get());
}

// Without binary data the fields are joined with '&' in the order they were added, and a repeated
// name is kept twice.
TEST_F(ManagedWWWTest, AFormOfTextFieldsIsSentUrlEncoded)
{
    WWWForm* form = nabrix::New<WWWForm>();
    form->AddField(WwwText("name"), WwwText("Ann Lee"));
    // The encoding applies to the value only: the name is still escaped as UTF-8, n%c3%a4me, while
    // the value's last letter is the single byte %e9.
    form->AddField(WwwText("n\xC3\xA4me"), WwwText("caf\xC3\xA9"),
                   System::Text::Encoding::GetEncoding(WwwText("iso-8859-1")));
    form->AddField(WwwText("name"), WwwText("a&b"));
    ManagedWWW* www = Fetched(nabrix::New<ManagedWWW>(WwwText(server->Url("/echo")), form));
    EXPECT_EQ(Text(www->get_bytes()), "name=Ann+Lee&n%c3%a4me=caf%e9&name=a%26b");
    EXPECT_EQ(WwwUtf8(www->get_responseHeaders()->get_Item(WwwText("X-CONTENT-TYPE"))),
              "application/x-www-form-urlencoded");
    www->Dispose();
    // A form without fields gives empty data, not null.
    EXPECT_EQ(Text(nabrix::New<WWWForm>()->get_data()), "");
}

// Builds the whole multipart body by hand and compares it byte for byte, then checks that the
// length and the boundary in the headers agree with it.
TEST_F(ManagedWWWTest, AFormWithDataIsSentAsMultipartWithEveryByteCounted)
{
    WWWForm* form = nabrix::New<WWWForm>();
    form->AddField(WwwText("title"), WwwText("R\xC3\xA9sum\xC3\xA9"));
    // One byte more than the data of the second file: with nine bytes the type becomes image/png,
    // with the same first eight alone it stays application/octet-stream.
    Bytes* png = Bytes::New(9);
    const uint8_t signature[9] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0};
    memcpy(png->Items(), signature, 9);
    // With no file name given, the name is made from the field name and the detected type: "shot"
    // becomes "shot.png".
    form->AddBinaryData(WwwText("shot"), png, nullptr);
    Bytes* data = Bytes::New(8);
    memcpy(data->Items(), signature, 8); // only the signature: not enough for a PNG
    // Neither name can stand as it is: the first has a non-ASCII letter, the second contains "=?".
    // Both are written as encoded words, so "a=?b" becomes =?utf-8?Q?a=3D=3Fb?=, while the plain
    // "title" is left alone.
    form->AddBinaryData(WwwText("d\xC3\xA4t"), data, WwwText("a=?b"), nullptr);
    const std::string b = Boundary(form);
    // Each part starts with a line break, two dashes and the boundary, the first part included;
    // the last delimiter has two more dashes. The text field is sent as raw UTF-8, without URL
    // escaping.
    const std::string expected =
        "\r\n--" + b +
        "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\nContent-disposition: form-data; "
        "name=\"title\"\r\n\r\nR\xC3\xA9sum\xC3\xA9"
        "\r\n--" +
        b +
        "\r\nContent-Type: image/png\r\nContent-disposition: form-data; name=\"shot\"; "
        "filename=\"shot.png\"\r\n\r\n" +
        std::string(reinterpret_cast<const char*>(signature), 9) + "\r\n--" + b +
        "\r\nContent-Type: application/octet-stream\r\nContent-disposition: form-data; "
        "name=\"=?utf-8?Q?d=C3=A4t?=\"; filename=\"=?utf-8?Q?a=3D=3Fb?=\"\r\n\r\n" +
        std::string(reinterpret_cast<const char*>(signature), 8) + "\r\n--" + b + "--\r\n";
    ManagedWWW* www = Fetched(nabrix::New<ManagedWWW>(WwwText(server->Url("/echo")), form));
    EXPECT_EQ(Text(www->get_bytes()), expected);
    // size() counts bytes, so the two-byte letters of the title count twice, as they must in
    // Content-Length.
    EXPECT_EQ(server->Requests().back().Header("Content-Length"), std::to_string(expected.size()));
    EXPECT_EQ(WwwUtf8(www->get_responseHeaders()->get_Item(WwwText("X-CONTENT-TYPE"))),
              "multipart/form-data; boundary=\"" + b + "\"");
    www->Dispose();

    // Boundaries: 40 characters of 0-9, A-Z and a-z, new for every form.
    EXPECT_EQ(b.size(), 40u);
    EXPECT_EQ(b.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
              std::string::npos);
    EXPECT_NE(Boundary(nabrix::New<WWWForm>()), Boundary(nabrix::New<WWWForm>()));
    // A null body throws with the form already switched to multipart.
    WWWForm* broken = nabrix::New<WWWForm>();
    EXPECT_EQ(Raised([&] { broken->AddBinaryData(WwwText("x"), nullptr, nullptr); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
    EXPECT_TRUE(broken->containsFiles);
}

TEST_F(ManagedWWWTest, TenDownloadsAtOnceWhileFramesRunAllEnd)
{
    // Announces nine bytes, sends one and returns, so the connection ends early and the client
    // reports a lost connection.
    server->Route("/gone", [](const HttpRequest&, HttpConnection& c)
                  { c.Write("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nx"); });
    std::vector<ManagedWWW*> downloads;
    auto* keep = nabrix::ArrayOf<ManagedWWW*>::New(10); // reachable for the collector
    for (int i = 0; i < 10; ++i)
    {
        // The remainder picks the outcome: 0, 3, 6 and 9 get a 404, 1, 4 and 7 lose their
        // connection, and 2, 5 and 8 succeed, so failures and successes overlap.
        const char* path = i % 3 == 0 ? "/missing" : i % 3 == 1 ? "/gone" : "/text";
        (*keep)[i] = nabrix::New<ManagedWWW>(WwwText(server->Url(path)));
        downloads.push_back((*keep)[i]);
    }
    ASSERT_TRUE(PumpFramesUntil(
        [&]
        {
            for (ManagedWWW* www : downloads)
                if (!www->get_isDone())
                    return false;
            return true;
        },
        [&] { RunFrame(); }));
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        ManagedWWW* www = downloads[i];
        // Uses the same remainders as the choice of path above; change both together.
        const std::string expected = i % 3 == 0   ? "404: not found"
                                     : i % 3 == 1 ? "The network connection was lost."
                                                  : "<null>";
        EXPECT_EQ(WwwUtf8(www->get_error()), expected);
        if (i % 3 == 2)
        {
            EXPECT_EQ(WwwUtf8(www->get_text()), "caf\xC3\xA9");
        }
        www->Dispose();
    }
}

// Repeats the boundary's computation from the same seed and expects the same 40 characters. A
// script that seeds the generator therefore gets a predictable boundary, and creating a form moves
// its later random numbers on.
TEST_F(ManagedWWWTest, TheBoundaryIsDrawnFromTheScriptsGenerator)
{
    // Mapped from 40 draws of Random.Range(48, 110): 0-9, then A-Z, then a-z.
    const ScriptingRandomState saved = GetScriptingRandomState();
    SeedScriptingRandom(424242u);
    std::string expected;
    for (int i = 0; i < 40; i++)
    {
        // The two steps jump over the gaps between the character ranges, and the second works on
        // the result of the first. 57 stays '9', 58 becomes 65, 'A', 83 becomes 90, 'Z', 84
        // becomes 91 and then 97, 'a', and 109 becomes 116 and then 122, 'z'.
        int32_t c = ScriptingRandomRangeInt(48, 110);
        c += c >= 58 ? 7 : 0;
        c += c >= 91 ? 6 : 0;
        expected += (char)c;
    }
    // Back to the same start, so the form sees the same numbers as the loop above did.
    SeedScriptingRandom(424242u);
    const std::string drawn = Boundary(nabrix::New<WWWForm>());
    // Copied at once, because the next line overwrites the global state.
    const ScriptingRandomState after = GetScriptingRandomState();
    GetScriptingRandomState() = saved;
    EXPECT_EQ(drawn, expected);
    // Counts by comparison: from the same seed, 40 plain draws must leave the generator where the
    // form left it. One draw more or less in the form would give another state.
    SeedScriptingRandom(424242u);
    for (int i = 0; i < 40; i++)
        ScriptingRandomDraw();
    EXPECT_EQ(after.w, GetScriptingRandomState().w) << "exactly 40 draws";
    // The counting loop has changed the global state again, so it is put back a second time for
    // the tests that follow.
    GetScriptingRandomState() = saved;
}
} // namespace
