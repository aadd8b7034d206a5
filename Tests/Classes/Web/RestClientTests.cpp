// The in-house REST client against a server on 127.0.0.1: each query name
// and value encoded on its own, retries, no network through the
// reachability stand-in, signed requests checked against a digest the test
// computes, whole-name parameter matching, refused unsigned sends, nothing
// secret in the log; and the JSON decoder's limits.
#include "Game/Online/ZNRestAPI.h"
#include "Game/Online/ZNRestAPISecurity.h"
#include "Game/ZN/ZNText.h"
#include "Game/ZN/ZNTimeHelper.h"
#include "Platform/Nabrix/Corlib/List.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Platform/SystemConfiguration/SCNetworkReachability.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"
#include "Tests/Classes/Web/LoopbackHttpServer.h"
#include "Tests/Classes/Web/WebTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cmath>

namespace RestClientScripts
{
// Filled by Probe's static methods and compared by the tests as text: a successful answer reads
// 1:{"ok":1}:table, a failed attempt 2:<null>. SetUp empties it, and a test that sends more than
// once empties it between sends, because RunUntilAnswered counts what has gathered since.
std::vector<std::string> g_Results;
std::vector<int> g_Disconnects;

// The callbacks are static and write to the globals above, so delegates to them are made with a
// null target and no instance is needed.
struct Probe : System::Object
{
    NABRIX_CLASS_BODY(Probe);
    static void OnResult(ZN::ZNRestAPIResultType type, VelmoEngine::WWW*, System::String* text,
                         System::Collections::Hashtable* table)
    {
        // A null text is written as <null>, which keeps it apart from an empty one, and the suffix
        // appears only when a decoded table came with the answer.
        g_Results.push_back(std::to_string((int)type) + ":" + (text ? ZN::Utf8(text) : "<null>") +
                            (table ? ":table" : ""));
    }
    // The offset tells which listener heard the failure: result type 3 is stored as 103 by the
    // scene listener and as 203 by the application's.
    static void OnSceneDisconnect(ZN::ZNRestAPIResultType type) { g_Disconnects.push_back(100 + (int)type); }
    static void OnAppDisconnect(ZN::ZNRestAPIResultType type) { g_Disconnects.push_back(200 + (int)type); }
};
NABRIX_DEFINE_CLASS(Probe, System::Object, "Game", "", "RestClientProbe")
{
    b.Method<&Probe::OnResult>("OnResult");
    b.Method<&Probe::OnSceneDisconnect>("OnSceneDisconnect");
    b.Method<&Probe::OnAppDisconnect>("OnAppDisconnect");
}
} // namespace RestClientScripts

namespace
{
using RestClientScripts::g_Disconnects;
using RestClientScripts::g_Results;
using ZN::ZNRestAPI;
using ZN::ZNRestAPIHTTPType;
using ZN::ZNRestAPIObject;

// The entries differ from one another, so a digest shows which one the time bucket picked.
const char* const kTable[] = {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA1",
                              "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB+",
                              "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC/"};
const char kCompanion[] = "zzzzzzzzzzzzzzzzzzzzzzzzzzzzz_";

System::String* RestString(const std::string& text)
{
    return nabrix::StringNewUtf8(text.data(), text.size());
}

// Computed with OpenSSL directly rather than with ZNRestAPISecurity::Sha1Hex, so the client's
// digests are compared with an independent result. The output is lower-case hex.
std::string Sha1Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha1(), nullptr);
    std::string out;
    char hex[3];
    for (unsigned int i = 0; i < size; ++i)
    {
        snprintf(hex, sizeof hex, "%02x", digest[i]);
        out += hex;
    }
    return out;
}

// The value of a parameter in a query or form text ("" when absent).
std::string ValueOf(const std::string& text, const std::string& name)
{
    // With the last pair, end is text.size() and at becomes one past it, which ends the loop. An
    // empty text gets one pass with an empty pair and falls through to the return below.
    for (size_t at = 0; at <= text.size();)
    {
        size_t end = text.find_first_of("&", at);
        if (end == std::string::npos)
            end = text.size();
        const std::string pair = text.substr(at, end - at);
        // The comparison starts at the pair's first character and includes the equals sign, so
        // looking for "sk" in "task=clean&sk=1" passes over the first pair and returns "1". The
        // value is returned as sent, without percent-decoding.
        if (pair.compare(0, name.size() + 1, name + "=") == 0)
            return pair.substr(name.size() + 1);
        at = end + 1;
    }
    // An absent parameter and one with an empty value look the same here. Tests that care about
    // the difference compare the whole address or body.
    return "";
}

class RestClientTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        // Fixed flags make the outcome independent of the network of the machine that runs the
        // test; TearDown hands reachability back to the machine.
        SCNetworkReachabilitySetFlagsForTesting(true, kSCNetworkReachabilityFlagsReachable);
        g_Results.clear();
        g_Disconnects.clear();
        ServicesRecorder::Clear();
        server.reset(new LoopbackHttpServer());
        server->Route("/api",
                      [](const HttpRequest&, HttpConnection& c) { c.Respond(200, "OK", "{\"ok\":1}"); });
    }
    void TearDown() override
    {
        server.reset();
        // The client keeps its switches, listeners and instance in statics, which outlive the
        // fixture. A signing switch left on would make the next test's plain requests be refused,
        // since the settings are emptied here as well.
        ZNRestAPI::isUserZNSecurityKey = false;
        ZNRestAPI::isUserZNSecurityKeyDevLog = false;
        ZNRestAPI::sendFailedByDisconnectCallback = nullptr;
        ZNRestAPI::sendFailedByDisconnectCallbackInThisScene = nullptr;
        // Cleared before the base class tears down, so that the next test does not find this
        // test's object.
        ZNRestAPIObject::znRestAPIObjectInstance = nullptr;
        ZN::ZNTimeHelper::SetCustomTimestamp(0.0);
        SetServicesConfig(ServicesConfig{});
        ServicesRecorder::ForgetSecrets();
        ServicesRecorder::Clear();
        SCNetworkReachabilityUseMachineForTesting();
        ScriptTestFixture::TearDown();
    }
    void ConfigureSigning()
    {
        ServicesConfig config;
        config.signingTable.assign(std::begin(kTable), std::end(kTable));
        config.signingCompanion = kCompanion;
        // One table entry serves for 100 seconds and the three entries repeat after 300.
        config.signingBucketSeconds = 100.0;
        config.signingRandomMin = 1000;
        config.signingRandomMax = 2000;
        SetServicesConfig(config);
        // The middle of a bucket: the entry stays the same for the test.
        ZN::ZNTimeHelper::SetCustomTimestamp(1700000050.0);
    }
    ZN::ZNRestAPIResultCallback* Probe()
    {
        return ZN::MakeDelegate<ZN::ZNRestAPIResultCallback, RestClientScripts::Probe,
                                &RestClientScripts::Probe::OnResult>(nullptr);
    }
    // Runs frames of 0.05 seconds until at least this many results have gathered. If that does not
    // happen, the ASSERT leaves only this helper and the calling test continues with its next
    // line.
    void RunUntilAnswered(size_t results)
    {
        ASSERT_TRUE(PumpFramesUntil([&] { return g_Results.size() >= results; }, [&] { RunFrame(0.05); }));
    }
    // The tests pass one pair at a time, so their expected addresses and bodies do not depend on
    // the order in which a Hashtable lists its entries.
    System::Collections::Hashtable* Table(std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        auto* table = nabrix::New<System::Collections::Hashtable>();
        for (const auto& [key, value] : pairs)
            table->Add(RestString(key), RestString(value));
        return table;
    }

    // Held by pointer so that a test can replace the server halfway, and so that TearDown can end
    // it before the client's statics are reset.
    std::unique_ptr<LoopbackHttpServer> server;
};

TEST_F(RestClientTest, EachQueryNameAndValueIsEncodedOnItsOwn)
{
    const struct
    {
        const char* address;
        const char* name;
        const char* value;
        // The target exactly as the server received it. A space becomes %20 and not a plus sign,
        // the separators inside a value are escaped so that they cannot split it, a character
        // outside ASCII is escaped by its UTF-8 bytes, and an address that already has a query is
        // continued with an ampersand.
        const char* target;
    } cases[] = {
        {"/api?a=1", "q", "two words", "/api?a=1&q=two%20words"},
        {"/api", "q", "a&b=c?d", "/api?q=a%26b%3Dc%3Fd"},
        {"/api", "na me", "\xC3\xA9", "/api?na%20me=%C3%A9"},
    };
    for (const auto& c : cases)
    {
        ZNRestAPI::SendByHTTPGet(RestString(server->Url(c.address)), Probe(), Table({{c.name, c.value}}),
                                 false, nullptr);
        RunUntilAnswered(1);
        ASSERT_EQ(server->Requests().size(), 1u);
        EXPECT_EQ(server->Requests().back().target, c.target);
        // Type 1 is success; the table is there because the body decodes to a JSON object.
        EXPECT_EQ(g_Results[0], "1:{\"ok\":1}:table");
        // A new server starts with no recorded requests, so the next case can again expect exactly
        // one. It has no routes either, hence the second registration, and the address is asked
        // from it anew in each round.
        server.reset(new LoopbackHttpServer());
        server->Route("/api", [](const HttpRequest&, HttpConnection& conn)
                      { conn.Respond(200, "OK", "{\"ok\":1}"); });
        g_Results.clear();
    }
}

// Two attempts give three results: type 2 for each failed attempt, then type 5 once when the
// client gives up.
TEST_F(RestClientTest, AFailingRequestIsRetriedThenReportedAndEveryAttemptRecorded)
{
    // Registering the path again replaces the handler that SetUp installed.
    server->Route("/api", [](const HttpRequest&, HttpConnection& c) { c.Respond(500, "Failed", "no"); });
    ZNRestAPI::SendByHTTPGet(RestString(server->Url("/api")), Probe(), nullptr, false, nullptr);
    RunUntilAnswered(3);
    EXPECT_EQ(g_Results, (std::vector<std::string>{"2:<null>", "2:<null>", "5:<null>"}));
    EXPECT_EQ(server->Requests().size(), 2u);
    // The recorder holds one entry for each attempt and none for the final report, so its count
    // matches the requests the server saw.
    const std::vector<ServiceCall> calls = ServicesRecorder::CallsOf("Rest");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].call, "GET");
    EXPECT_EQ(calls[0].arguments, (std::vector<std::string>{server->Url("/api"), "unsigned"}));
}

// An answer past the JSON limit is stopped while it arrives, a small gzip
// one that unpacks past it included: the request fails as an error would.
TEST_F(RestClientTest, AnAnswerPastTheJsonLimitIsStoppedWhileItArrives)
{
    // One byte over the limit: 4194304 + 1 spaces. Such a run also packs into very little, so in
    // the gzip round the bytes on the wire stay far below the limit and only the unpacked size can
    // exceed it.
    const std::string huge(ZN::kMaxJsonBytes + 1, ' ');
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip wrapper instead of its own, which is
    // what the Content-Encoding header announces.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size for this stream, so a single deflate call with
    // Z_FINISH can complete. The unused tail is cut off afterwards by total_out.
    std::string packed(deflateBound(&stream, huge.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(huge.data()));
    stream.avail_in = static_cast<uInt>(huge.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    for (bool gzip : {false, true})
    {
        SCOPED_TRACE(gzip ? "gzip" : "plain");
        // Without this the second round would find the first round's three results and stop
        // waiting at once.
        g_Results.clear();
        server->Route("/api",
                      [&](const HttpRequest&, HttpConnection& c)
                      {
                          if (gzip)
                              c.Respond(200, "OK", packed, {{"Content-Encoding", "gzip"}});
                          else
                              c.Respond(200, "OK", huge);
                      });
        // A new capture for each round, so the message logged for the plain answer cannot satisfy
        // the check for the gzip one.
        LogCapture log;
        ZNRestAPI::SendByHTTPGet(RestString(server->Url("/api")), Probe(), nullptr, false, nullptr);
        RunUntilAnswered(3);
        // The same sequence as for a server error: an answer that is too large counts as a failed
        // attempt and is tried once more.
        EXPECT_EQ(g_Results, (std::vector<std::string>{"2:<null>", "2:<null>", "5:<null>"}));
        EXPECT_TRUE(log.Contains("The answer is larger than the request's limit of 4194304 bytes."))
            << log.Text();
    }
}

TEST_F(RestClientTest, WithoutANetworkOnlyTheSceneListenerHearsIt)
{
    // No flag set means the host cannot be reached.
    SCNetworkReachabilitySetFlagsForTesting(true, 0);
    ZNRestAPI::sendFailedByDisconnectCallback =
        ZN::MakeDelegate<ZN::ZNRestAPIErrorCallback, RestClientScripts::Probe,
                         &RestClientScripts::Probe::OnAppDisconnect>(nullptr);
    ZNRestAPI::sendFailedByDisconnectCallbackInThisScene =
        ZN::MakeDelegate<ZN::ZNRestAPIErrorCallback, RestClientScripts::Probe,
                         &RestClientScripts::Probe::OnSceneDisconnect>(nullptr);
    ZNRestAPI::SendByHTTPGet(RestString(server->Url("/api")), Probe(), nullptr, false, nullptr);
    RunUntilAnswered(1);
    // The result has already arrived. These extra frames give a retry or a late call to the
    // application's listener time to show up before the checks that neither happened.
    RunFrames(3, 0.05);
    EXPECT_EQ(g_Results, (std::vector<std::string>{"3:<null>"}));
    // 103 is the scene listener with type 3. With both listeners set, the application's one, which
    // would have added 203, is passed over.
    EXPECT_EQ(g_Disconnects, (std::vector<int>{103}));
    EXPECT_TRUE(server->Requests().empty());
    // The request is turned down before an attempt is made, so the recorder has nothing either.
    EXPECT_TRUE(ServicesRecorder::CallsOf("Rest").empty());
}

TEST_F(RestClientTest, ASignedRequestCarriesTheDigestTheServerCanRecompute)
{
    ConfigureSigning();
    ZNRestAPI::isUserZNSecurityKey = true;
    ZNRestAPI::isUserZNSecurityKeyDevLog = true;
    // Created before the request is sent, so it covers the signing as well as the sending.
    LogCapture log;
    // "task" ends in the same letters as "sk": it keeps its value.
    ZNRestAPI::SendByHTTPPost(RestString(server->Url("/api?pid=user7")), Probe(), nullptr,
                              Table({{"task", "clean"}}), false, nullptr);
    RunUntilAnswered(1);
    ASSERT_EQ(server->Requests().size(), 1u);
    const HttpRequest request = server->Requests()[0];
    EXPECT_EQ(request.method, "POST");
    const std::string query = request.target.substr(request.target.find('?') + 1);
    EXPECT_EQ(ValueOf(query, "pid"), "user7");
    // Despite its name, utime carries the random number that went into the digest, and the server
    // needs it to recompute the signature. The upper bound is exclusive, so 1000 to 1999 can
    // occur.
    const std::string random = ValueOf(query, "utime");
    ASSERT_FALSE(random.empty());
    EXPECT_GE(std::stoi(random), 1000);
    EXPECT_LT(std::stoi(random), 2000);
    EXPECT_FALSE(ValueOf(query, "testlog").empty());
    EXPECT_EQ(ValueOf(request.body, "task"), "clean");
    // 1700000050 / 100 = 17000000.5 buckets; 17000000 % 3 = 2.
    const std::string expected = Sha1Hex(std::string(kTable[2]) + random + kCompanion + "user7");
    // The digest covers the table entry, the random number, the companion text and the user, in
    // that order and without separators. The user is the pid found in the address's query.
    EXPECT_EQ(ValueOf(request.body, "sk"), expected);
    // Comparing the whole body also shows that the signature is added once, after the caller's own
    // fields.
    EXPECT_EQ(request.body, "task=clean&sk=" + expected);

    // The developer log is switched on for this request, and still neither the signing material
    // nor the finished signature nor the form text may appear in it.
    for (const char* secret : {kTable[2], kCompanion})
        EXPECT_FALSE(log.Contains(secret)) << secret;
    EXPECT_FALSE(log.Contains(expected));
    EXPECT_FALSE(log.Contains("task=clean"));
    const std::vector<ServiceCall> calls = ServicesRecorder::CallsOf("Rest");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].call, "POST");
    EXPECT_EQ(calls[0].arguments[1], "signed");
}

TEST_F(RestClientTest, SigningWithoutItsSettingsRefusesTheRequest)
{
    // SetUp leaves the signing settings empty, so the switch asks for a signature that cannot be
    // made.
    ZNRestAPI::isUserZNSecurityKey = true;
    ZNRestAPI::SendByHTTPGet(RestString(server->Url("/api")), Probe(), nullptr, false, nullptr);
    RunUntilAnswered(1);
    // A single type 5 with no type 2 before it: the refusal is final and is not retried.
    EXPECT_EQ(g_Results, (std::vector<std::string>{"5:<null>"}));
    EXPECT_TRUE(server->Requests().empty());

    // A request sent with the skip switch goes out unsigned.
    g_Results.clear();
    // The fourth argument is the skip switch; the signing switch itself is still on.
    ZNRestAPI::SendByHTTPGet(RestString(server->Url("/api")), Probe(), nullptr, true, nullptr);
    RunUntilAnswered(1);
    EXPECT_EQ(g_Results[0], "1:{\"ok\":1}:table");
    ASSERT_EQ(server->Requests().size(), 1u);
    // The address arrives without pid or utime, so skipping leaves out the added parameters too.
    EXPECT_EQ(server->Requests()[0].target, "/api");
}

// Calls the signing step directly, so the addresses in the cases are only text and nothing is
// sent.
TEST_F(RestClientTest, TheSigningStepAddsAndReplacesWholeParameters)
{
    ConfigureSigning();
    const struct
    {
        const char* name;
        bool sign, devLog;
        ZNRestAPIHTTPType method;
        const char* url;
        const char* body;
        // Signing turns a GET into a POST, because the signature travels in the body. The
        // developer log alone adds to the query and leaves the method and body as they were.
        ZNRestAPIHTTPType sentMethod;
        const char* urlPattern;  // R: the random number, T: the time, everything else as is
        const char* bodyPattern; // S: the signature
    } cases[] = {
        {"both off", false, false, ZNRestAPIHTTPType::Get, "http://h/a?x=1", "", ZNRestAPIHTTPType::Get,
         "http://h/a?x=1", ""},
        {"developer log only", false, true, ZNRestAPIHTTPType::Get, "http://h/a?x=1", "f=1",
         ZNRestAPIHTTPType::Get, "http://h/a?x=1&pid=&testlog=T", "f=1"},
        {"no query, signing only", true, false, ZNRestAPIHTTPType::Get, "http://h/a", "",
         ZNRestAPIHTTPType::Post, "http://h/a?pid=&utime=R", "sk=S"},
        {"present values replaced", true, true, ZNRestAPIHTTPType::Post,
         "http://h/a?utime=5&pid=p1&testlog=9", "sk=old&f=2", ZNRestAPIHTTPType::Post,
         "http://h/a?utime=R&pid=p1&testlog=T", "sk=S&f=2"},
        {"names ending alike are other names", true, false, ZNRestAPIHTTPType::Post, "http://h/a?rapid=3",
         "task=x", ZNRestAPIHTTPType::Post, "http://h/a?rapid=3&pid=&utime=R", "task=x&sk=S"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZNRestAPI::isUserZNSecurityKey = c.sign;
        ZNRestAPI::isUserZNSecurityKeyDevLog = c.devLog;
        const std::string bodyText = c.body;
        // An empty body is passed as an array of length zero, not as null, and the copy is skipped
        // for it.
        auto* body = nabrix::ArrayOf<uint8_t>::New((int32_t)bodyText.size());
        if (!bodyText.empty())
            memcpy(body->Data(), bodyText.data(), bodyText.size());
        // Preset to values that no case expects, so an output the step failed to set would be
        // noticed.
        ZNRestAPIHTTPType method = ZNRestAPIHTTPType::None;
        System::String* url = nullptr;
        nabrix::ArrayOf<uint8_t>* sent = nullptr;
        ASSERT_TRUE(ZNRestAPIObject::CheckAndGenerateZNSecurityKey(c.method, RestString(c.url), body, method,
                                                                   url, sent));
        EXPECT_EQ(method, c.sentMethod);
        const std::string sentURL = ZN::Utf8(url);
        const std::string sentBody(static_cast<const char*>(sent->Data()), sent->Length());
        const std::string query =
            sentURL.find('?') == std::string::npos ? "" : sentURL.substr(sentURL.find('?') + 1);
        std::string expectedURL = c.urlPattern;
        // Replaces each occurrence of the mark and resumes the search behind the inserted text, so
        // a value that contained the mark would not be replaced again.
        auto put = [](std::string& text, const std::string& mark, const std::string& value)
        {
            for (size_t at = text.find(mark); at != std::string::npos;
                 at = text.find(mark, at + value.size()))
                text.replace(at, mark.size(), value);
        };
        // The random number and the time cannot be known beforehand, so they are read back from
        // the address and put into the pattern: with utime 1500, "utime=R" becomes "utime=1500".
        // The equals sign in the mark keeps other capital letters in the pattern untouched.
        put(expectedURL, "=R", "=" + ValueOf(query, "utime"));
        put(expectedURL, "=T", "=" + ValueOf(query, "testlog"));
        EXPECT_EQ(sentURL, expectedURL);
        std::string expectedBody = c.bodyPattern;
        if (c.sign)
        {
            // Built from the values actually sent, as a server would do it. An empty pid adds
            // nothing to the digest.
            const std::string signature = Sha1Hex(std::string(kTable[2]) + ValueOf(query, "utime") +
                                                  kCompanion + ValueOf(query, "pid"));
            put(expectedBody, "=S", "=" + signature);
        }
        EXPECT_EQ(sentBody, expectedBody);
    }
}

TEST_F(RestClientTest, SigningValuesFollowTheTableAndTheEmptyUser)
{
    ConfigureSigning();
    // The quotient is reduced modulo 3 and then truncated. The times below give 17000000.5,
    // 17000001.5 and 17000002.5 buckets, so entries 2, 0 and 1, which covers the whole table.
    auto entryAt = [](double t) { return kTable[(size_t)std::fmod(t / 100.0, 3.0)]; };
    for (double t : {1700000050.0, 1700000150.0, 1700000250.0})
    {
        ZN::ZNTimeHelper::SetCustomTimestamp(t);
        // Returns the signature, the random number and the time, in that order. Without a user the
        // digest input ends at the companion text.
        nabrix::ArrayOf<System::String*>* values = ZN::ZNRestAPISecurity::GenerateZNSecurityKey();
        ASSERT_NE(values, nullptr);
        const std::string random = ZN::Utf8((*values)[1]);
        EXPECT_EQ(ZN::Utf8((*values)[0]), Sha1Hex(entryAt(t) + random + kCompanion)) << t;
        // The time is compared with a tolerance of five seconds, not for equality.
        EXPECT_NEAR(std::stod(ZN::Utf8((*values)[2])), t, 5.0);
    }
    // Outside ASCII a character counts as "?".
    EXPECT_EQ(ZN::ZNRestAPISecurity::Sha1Hex(u"a\u00e9"), Sha1Hex("a?"));
    SetServicesConfig(ServicesConfig{});
    // Without settings there is no digest at all, rather than one made from empty parts.
    EXPECT_EQ(ZN::ZNRestAPISecurity::GenerateZNSecurityKey(RestString("u")), nullptr);
}

TEST(JsonDecodingTest, ObjectsListsAndLimits)
{
    // Builds nested lists: deep(2) is "[[]]".
    auto deep = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    auto* object = nabrix::As<System::Collections::Hashtable>(
        ZN::DecodeJson(RestString(R"({"a":[1,"x",true,null,{"b":2.5}],"c":"\u00e9"})")));
    ASSERT_NE(object, nullptr);
    auto* list =
        nabrix::As<System::Collections::Generic::List<System::Object*>>(object->get_Item(RestString("a")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->get_Count(), 5);
    EXPECT_EQ(ZN::Utf8(ZN::TextOf(list->get_Item(1))), "x");
    // A JSON null keeps its place as a null element, which is why the count above is 5.
    EXPECT_EQ(list->get_Item(3), nullptr);
    EXPECT_EQ(ZN::Utf8(static_cast<System::String*>(object->get_Item(RestString("c")))), "\xC3\xA9");

    EXPECT_NE(ZN::DecodeJson(RestString(deep(64))), nullptr);
    // The depth limit lies between 64 and 65 levels. The far deeper input must also come back as
    // null instead of using up the stack.
    EXPECT_EQ(ZN::DecodeJson(RestString(deep(65))), nullptr);
    EXPECT_EQ(ZN::DecodeJson(RestString(deep(100000))), nullptr);
    // In turn: no input, an object left open, a missing value, a trailing comma, text after a
    // complete value and a cut-off keyword.
    for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "{} x", "nul"})
        EXPECT_EQ(ZN::DecodeJson(RestString(bad)), nullptr) << bad;
    // Well-formed JSON, so its size alone can be the reason for refusing it: the two quotes bring
    // it to 4194306 bytes, two over the limit.
    const std::string big = "\"" + std::string(ZN::kMaxJsonBytes, 'a') + "\"";
    EXPECT_EQ(ZN::DecodeJsonUtf8(big.data(), big.size()), nullptr);
}
} // namespace

namespace RestClientScripts
{
// Uses the same offsets as the disconnect codes, 100 for the scene and 200 for the application.
// The fixture does not empty it, so the test does.
std::vector<int> g_Changes;
struct ChangeProbe : System::Object
{
    NABRIX_CLASS_BODY(ChangeProbe);
    static void OnScene(ZN::ZNRestAPIConnectionType type) { g_Changes.push_back(100 + (int)type); }
    static void OnApp(ZN::ZNRestAPIConnectionType type) { g_Changes.push_back(200 + (int)type); }
};
NABRIX_DEFINE_CLASS(ChangeProbe, System::Object, "Game", "", "RestClientChangeProbe")
{
    b.Method<&ChangeProbe::OnScene>("OnScene");
    b.Method<&ChangeProbe::OnApp>("OnApp");
}
} // namespace RestClientScripts

namespace
{
TEST_F(RestClientTest, ReachabilityChangesReachTheSceneListenerFirstUntilTheNextScene)
{
    using RestClientScripts::ChangeProbe;
    using RestClientScripts::g_Changes;
    g_Changes.clear();
    ZNRestAPI::connectionChangeCallback =
        ZN::MakeDelegate<ZN::ZNRestAPIConnectedCallback, ChangeProbe, &ChangeProbe::OnApp>(nullptr);
    ZNRestAPI::connectionChangeCallbackInThisScene =
        ZN::MakeDelegate<ZN::ZNRestAPIConnectedCallback, ChangeProbe, &ChangeProbe::OnScene>(nullptr);
    // Reachable without the WWAN flag counts as Wifi, the type with the value 3.
    EXPECT_EQ(ZNRestAPI::get_connectionType(), ZN::ZNRestAPIConnectionType::Wifi);
    // The watching object has to exist before the flags change, since it takes the state it starts
    // with as its baseline.
    ZNRestAPIObject* watch = ZNRestAPIObject::get_instance();
    // Fifteen frames of 0.05 seconds make 0.75 seconds, enough for the watch to notice a change;
    // each change below gets the same time before the next one, so that none is missed.
    RunFrames(15, 0.05);
    EXPECT_TRUE(g_Changes.empty()); // the state at the start is not a change

    SCNetworkReachabilitySetFlagsForTesting(true, 0);
    RunFrames(15, 0.05);
    SCNetworkReachabilitySetFlagsForTesting(true, kSCNetworkReachabilityFlagsReachable |
                                                      kSCNetworkReachabilityFlagsIsWWAN);
    RunFrames(15, 0.05);
    // Losing the network is type 1 and the mobile network type 2. Both went to the scene listener,
    // and the application's listener was not told as well.
    EXPECT_EQ(g_Changes, (std::vector<int>{101, 102}));

    // Called directly in place of a real scene change. It empties the scene listener, and from
    // then on changes go to the application's.
    watch->OnLevelWasLoaded(1);
    EXPECT_EQ(ZNRestAPI::connectionChangeCallbackInThisScene.Get(), nullptr);
    SCNetworkReachabilitySetFlagsForTesting(true, kSCNetworkReachabilityFlagsReachable);
    RunFrames(15, 0.05);
    // The return to Wifi arrives as 203, the first entry from the application's listener.
    EXPECT_EQ(g_Changes, (std::vector<int>{101, 102, 203}));
    // TearDown does not reset this static, so the test does it; the scene's counterpart was
    // already emptied by OnLevelWasLoaded.
    ZNRestAPI::connectionChangeCallback = nullptr;
}
} // namespace
