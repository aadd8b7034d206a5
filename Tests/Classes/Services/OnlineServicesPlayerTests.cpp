// The online services through the whole player: the services configuration
// and log switches read as the player's main reads them, then a scene's
// script signs in to Game Center and reports a score and an achievement,
// logs in to Facebook and posts, sends a signed developer log (the loopback
// server recomputes "sk"), gets a Twitter token and uploads a photo. The
// recorder and the server hold exactly those calls; no configured value
// or token is in the log or the services log.
#include "Classes/PlayerOptions.h"
#include "Game/Data/Server.h"
#include "Game/Online/ZNFacebook.h"
#include "Game/Online/ZNGameCenter.h"
#include "Game/Online/ZNRestAPI.h"
#include "Game/Online/ZNTwitter.h"
#include "Game/Online/ZN_WWW.h"
#include "Game/ZN/ZNText.h"
#include "Game/ZN/ZNTimeHelper.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/SocialGameCenter.h"
#include "Platform/Facebook/FB.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/Nabrix/Coroutine.h"
#include "Platform/Services/ServiceCompletions.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Platform/SystemConfiguration/SCNetworkReachability.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Platform/iOS/GameCenter.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Tests/Classes/Web/LoopbackHttpServer.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace OnlineFlowGame
{
// The configuration written in SetUp has this as the one entry of its signing table, and the /log
// handler hashes with the same constant, so both sides of the signature must be changed together.
const char kTableEntry[] = "QWERTYUIOPasdfghjklZXCVBNM0123456789+/qq";
const char kCompanion[] = "velmo_online_flow_companion_xy";
const char kConsumerSecret[] = "twitter-consumer-secret-42";
const char kBearer[] = "bearer-token-0451";
const char kFacebookToken[] = "fb-token-7788";
std::string g_Error;
bool g_LogAnswered = false;
bool g_SignedIn = false;
int g_LogResult = 0;
// Kept at namespace scope because the test reads the answer's text after the player has ended;
// TearDown releases it.
std::unique_ptr<ZN::ZN_WWW> g_Photo;

// Gives the digest as lowercase hex, two digits a byte, so SHA-1's 20 bytes become 40 characters.
// The zero padding matters: byte 0x0a must add "0a", not "a", or the text would not match a
// signature written in full.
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

// Reads one field of a query or form body, still percent-encoded. A match counts only at the start
// or right after & or ?, so a longer name with the same ending is not taken for it. In
// "command=log&pid=&utime=17", pid is found at 12 and its value starts at 16, where the next &
// already stands, so the result is empty; utime has no & after it and runs to the end, giving
// "17". A missing name also gives an empty string.
std::string ValueOf(const std::string& text, const std::string& name)
{
    const size_t at = text.find(name + "=");
    if (at == std::string::npos || (at > 0 && text[at - 1] != '&' && text[at - 1] != '?'))
        return "";
    const size_t start = at + name.size() + 1;
    return text.substr(start, text.find('&', start) == std::string::npos ? std::string::npos
                                                                         : text.find('&', start) - start);
}

struct OnlineFlow : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(OnlineFlow);
    nabrix::Ref<ZN::ZNTwitter> twitter;

    // Static, and bound with a null target, so the answer reaches Flow only through the two
    // globals. Flow polls g_LogAnswered; the test reads g_LogResult after the run.
    static void OnLog(ZN::ZNRestAPIResultType type, VelmoEngine::WWW*, System::String*,
                      System::Collections::Hashtable*)
    {
        // TryAgain is not taken as the final answer: g_LogAnswered stays false and Flow goes on
        // waiting for a later one.
        if (type == ZN::ZNRestAPIResultType::TryAgain)
            return;
        g_LogAnswered = true;
        g_LogResult = (int)type;
    }

    static void OnSignedIn(bool success) { g_SignedIn = success; }

    // GameKit's thread answers before the frame ends.
    void LateUpdate() { GameKit::WaitUntilIdleForTesting(); }

    // The Twitter component is added to the script's own object before the coroutine starts,
    // because Flow calls it through this field.
    void Start()
    {
        twitter = nabrix::Cast<ZN::ZNTwitter>(
            get_gameObject()->AddComponent(VelmoEngine::TypeOf<ZN::ZNTwitter>()).Get());
        StartCoroutine(Flow());
    }

    // Runs the services strictly one after another, yielding a frame at a time until each awaited
    // answer is in. The test compares requests by index and recorded calls by order, so starting a
    // step before the earlier wait ends could reorder them.
    nabrix::Enumerator Flow()
    {
        const ServicesConfig& config = GetServicesConfig();
        // The player counts as logged in once GameKit has said so, which can
        // be before the sign-in's answer (and its banner call) reaches the
        // main thread: the flow waits for both so the calls keep one order.
        ZN::ZNGameCenter::SignIn(
            ZN::MakeDelegate<ZN::ZNGameCenterCallback, OnlineFlow, &OnlineFlow::OnSignedIn>(nullptr));
        while (!g_SignedIn || !ZN::ZNGameCenter::isLoggedIn())
            co_yield nullptr;
        // No leaderboard is named here, yet the test expects the recorded call to carry
        // "Vesk_80stage_fast".
        ZN::ZNGameCenter::ReportScore(1234);
        ZN::ZNGameCenter::ReportProgressAchievement(ZN::Str("Vesk_1stage"), 100.0f);

        ZN::ZNFacebook::Login();
        while (!ZN::ZNFacebook::get_isLogin())
            co_yield nullptr;
        ZN::ZNFacebook::Post(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);

        // This switch is static and would outlast the scene. It is on only for the developer log
        // and goes off once the answer is in; TearDown clears it too, for a run that stops in
        // between.
        ZN::ZNRestAPI::isUserZNSecurityKey = true;
        // The last text holds & and = on purpose: unescaped they would split the form body into
        // other fields, and the test looks for "a%26b%3dc".
        GameData::ServerRequestData::SendDevLog(
            ZN::MakeDelegate<ZN::ZNRestAPIResultCallback, OnlineFlow, &OnlineFlow::OnLog>(nullptr),
            ZN::Str("crash"), ZN::Str("user 7"), ZN::Str("a&b=c"));
        while (!g_LogAnswered)
            co_yield nullptr;
        ZN::ZNRestAPI::isUserZNSecurityKey = false;

        twitter->SetKeys(ZN::Str(config.twitterConsumerKey), ZN::Str(config.twitterConsumerSecret));
        twitter->Initialize();
        while (!twitter->HasAccessToken())
            co_yield nullptr;

        // Leaves host and port only. With the scheme http, "://" is found at 4 and the text is cut
        // from 7; whatever follows the next slash is then dropped, and with no slash substr keeps
        // the whole rest.
        const std::string address = config.twitterAddress.substr(config.twitterAddress.find("://") + 3);
        g_Photo = std::make_unique<ZN::ZN_WWW>(address.substr(0, address.find('/')) + "/photo");
        g_Photo->SetMethod(ZN::HTTPMETHOD::POST);
        g_Photo->Parameters() = {{"stage", "1"}};
        g_Photo->image() = {0x89, 'P', 'N', 'G'};
        g_Photo->SendPhoto();
        // Quitting before the upload is done would leave the test without the "stored" answer it
        // reads from g_Photo.
        while (!g_Photo->IsDone())
            co_yield nullptr;
        PlatformHost::Current()->RequestQuit();
    }
};
} // namespace OnlineFlowGame

// The definition stands at global scope with the qualified class name, so the namespace closes
// above it and opens again below.
NABRIX_DEFINE_CLASS(OnlineFlowGame::OnlineFlow, VelmoEngine::ScriptBehaviour, "OnlineFlowGame", "",
                    "OnlineFlow")
{
    using F = OnlineFlowGame::OnlineFlow;
    b.Field<&F::twitter>("twitter", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Method<&F::Start>("Start", nabrix::kMethodAttrPrivate);
    b.Method<&F::Flow>("Flow");
    b.Method<&F::LateUpdate>("LateUpdate");
    b.Method<&F::OnLog>("OnLog");
    b.Method<&F::OnSignedIn>("OnSignedIn");
}

namespace OnlineFlowGame
{
// Takes the place of the first level: one object with a Transform and the flow script. The
// callback returns nothing, so a failure to add the script is gathered in g_Error, which the test
// asserts empty after the run.
void LoadLevel()
{
    Velmo::GameObject* go = CreateGameObject("Online", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, OnlineFlow::StaticClass(), &error);
    g_Error += error;
}

class OnlineServicesPlayerTest : public WholePlayerTest
{
protected:
    // The base fixture goes first because the bundle folder is used below. The services keep state
    // for the whole process, so it is cleared before the answers are set up, and the routes'
    // addresses go into the configuration written last.
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadLevel;
        g_Error.clear();
        g_LogAnswered = false;
        g_SignedIn = false;
        ServicesRecorder::Clear();
        GameKit::ResetForTesting();
        ResetGameCenterForTesting();
        VelmoEngine::SocialPlatforms::GameCenter::GameCenterPlatform::ResetForTesting();
        FB::ResetForTesting();
        DiscardServiceCompletions();
        SCNetworkReachabilitySetFlagsForTesting(true, kSCNetworkReachabilityFlagsReachable);
        // The middle of a 100-second bucket: the server picks the same entry.
        ZN::ZNTimeHelper::SetCustomTimestamp(1700000050.0);
        GameKit::SetPresentForTesting(true);
        // Only "authenticate" is answered as authenticated; other requests get a reply with that
        // flag false.
        GameKit::ServeRequestsForTesting(
            [](const GameKit::Request& request)
            {
                GameKit::Reply reply;
                reply.authenticated = request.call == "authenticate";
                return reply;
            });
        FB::AcceptLoginForTesting("1001", kFacebookToken);
        FB::AnswerFeedForTesting(R"({"id":"1001_9"})");

        // Plays the service's side of the signature: utime and pid come from the query, "sk" from
        // the body. The hashed text is table entry, utime, companion, pid in that order; the test
        // expects an empty pid, which adds nothing at the end. A mismatch gets 403 and no JSON.
        m_Server.Route(
            "/log",
            [](const HttpRequest& r, HttpConnection& c)
            {
                const std::string query = r.target.substr(r.target.find('?') + 1);
                const std::string expected = Sha1Hex(std::string(kTableEntry) + ValueOf(query, "utime") +
                                                     kCompanion + ValueOf(query, "pid"));
                const bool good = ValueOf(r.body, "sk") == expected;
                c.Respond(good ? 200 : 403, good ? "OK" : "Forbidden", good ? "{\"result\":1}" : "no");
            });
        m_Server.Route("/oauth2/token",
                       [](const HttpRequest&, HttpConnection& c) {
                           c.Respond(200, "OK",
                                     std::string(R"({"token_type":"bearer","access_token":")") + kBearer +
                                         "\"}");
                       });
        m_Server.Route("/photo",
                       [](const HttpRequest&, HttpConnection& c) { c.Respond(200, "OK", "stored"); });

        m_ConfigPath = m_BundleFolder + "/services.json";
        m_LogPath = m_BundleFolder + "/services.log";
        // With 100-second buckets, the fixed time 1700000050 lies 50 seconds into its bucket, well
        // away from either edge. The graph address has no route on the server: the feed's answer
        // is set through FB above, and the test allows just three HTTP requests.
        const std::string config = std::string(R"({"contentServer": {"logURL": ")") + m_Server.Url("/log") +
                                   R"("}, "requestSigning": {"table": [")" + kTableEntry +
                                   R"("], "companion": ")" + kCompanion +
                                   R"(", "bucketSeconds": 100, "randomMin": 1, "randomMax": 1000000},
            "facebook": {"appId": "fb-app-id-3141", "graphAddress": ")" +
                                   m_Server.Url("/graph") + R"("},
            "twitter": {"consumerKey": "twitter-consumer-key-1", "consumerSecret": ")" +
                                   kConsumerSecret + R"(", "address": ")" + m_Server.Url("") + R"("}})";
        ASSERT_TRUE(WriteBytesToFile(config.data(), config.size(), m_ConfigPath));
    }
    // Undoes the process-wide settings so that a later case starts from defaults, and ends with
    // the base fixture, the reverse of SetUp.
    void TearDown() override
    {
        g_Photo.reset();
        std::string error;
        ServicesRecorder::SetLogPath("", error);
        ServicesRecorder::ForgetSecrets();
        ServicesRecorder::Clear();
        SetServicesConfig(ServicesConfig{});
        GameKit::ResetForTesting();
        ResetGameCenterForTesting();
        VelmoEngine::SocialPlatforms::GameCenter::GameCenterPlatform::ResetForTesting();
        FB::ResetForTesting();
        DiscardServiceCompletions();
        ZN::ZNTimeHelper::SetCustomTimestamp(0.0);
        ZN::ZNRestAPI::isUserZNSecurityKey = false;
        // These static pointers would otherwise still name objects from the finished run when the
        // next case starts.
        ZN::ZNRestAPIObject::znRestAPIObjectInstance = nullptr;
        ZN::ZNFacebookObject::znFacebookObjectInstance = nullptr;
        GameData::Server::set_type(GameData::ServerType::None);
        SCNetworkReachabilityUseMachineForTesting();
        WholePlayerTest::TearDown();
    }

    LoopbackHttpServer m_Server;
    std::string m_ConfigPath, m_LogPath;
};

TEST_F(OnlineServicesPlayerTest, AScriptUsesEveryServiceAndNoSecretIsWritten)
{
    // Static storage keeps the characters alive until the program ends, so the pointers in argv
    // stay valid even if the command line holds on to them.
    static std::string config, log;
    config = m_ConfigPath;
    log = m_LogPath;
    static char name[] = "VelmoPlayer";
    static char configSwitch[] = "-services-config";
    static char logSwitch[] = "-services-log";
    static char* argv[] = {name, configSwitch, nullptr, logSwitch, nullptr, nullptr};
    // The pointers are taken after the strings are assigned, since an assignment may move their
    // buffers. The count passed below is 5; the sixth slot stays null as the terminator.
    argv[2] = config.data();
    argv[4] = log.data();
    EngineSetCommandLine(5, argv);
    PlayerOptions options;
    std::string error;
    // Must come after the command line is set and before the run, because Flow reads the services
    // configuration while the player runs.
    ASSERT_TRUE(ReadPlayerOptions(options, error)) << error;

    // The flow quits the player itself once the last answer is in; the
    // limit only stops a hang. Headless frames are far faster than loopback
    // answers on a loaded machine, so it is counted generously.
    Host().SetFrameLimit(200000);
    LogCapture capture;
    std::string printed;
    EXPECT_EQ(RunPlayer(&printed), 0);
    ASSERT_EQ(g_Error, "");
    std::string error2;
    ServicesRecorder::SetLogPath("", error2);
    EXPECT_EQ(g_LogResult, (int)ZN::ZNRestAPIResultType::Success);
    // Null here means the flow stopped before the photo step, so the assertion guards the
    // dereference below.
    ASSERT_NE(g_Photo, nullptr);
    EXPECT_EQ(g_Photo->text(), "stored");

    const std::vector<HttpRequest> requests = m_Server.Requests();
    // One request each for the log, the token and the photo. It is an assertion because the lines
    // below index the list.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "POST");
    // rfind with position 0 can match only at the start, so this is a prefix test; the utime value
    // itself is left open.
    EXPECT_EQ(requests[0].target.rfind("/log?command=log&pid=&utime=", 0), 0u) << requests[0].target;
    EXPECT_NE(requests[0].body.find("text=a%26b%3dc"), std::string::npos) << requests[0].body;
    EXPECT_EQ(requests[1].target, "/oauth2/token");
    EXPECT_EQ(requests[2].target, "/photo");

    // Flattens each recorded call to one line, its name and then its arguments joined by bars, so
    // that a whole sequence compares as a list: ReportScore with a board and 1234 becomes
    // "ReportScore|Vesk_80stage_fast|1234".
    auto calls = [](const char* service)
    {
        std::vector<std::string> out;
        for (const ServiceCall& call : ServicesRecorder::CallsOf(service))
        {
            std::string line = call.call;
            for (const std::string& argument : call.arguments)
                line += "|" + argument;
            out.push_back(line);
        }
        return out;
    };
    // The flow itself asks only for sign-in, score and achievement; the banner and the two loads
    // are recorded as a result of those. The list is compared whole, so an extra, missing or
    // reordered call fails.
    EXPECT_EQ(calls("GameCenter"), (std::vector<std::string>{
                                       "Authenticate", "ShowDefaultAchievementCompletionBanner|true",
                                       "ReportScore|Vesk_80stage_fast|1234", "ReportProgress|Vesk_1stage|100",
                                       "LoadScores|Vesk_80stage_fast", "LoadAchievements"}));
    const std::vector<std::string> facebook = calls("Facebook");
    ASSERT_EQ(facebook.size(), 3u);
    // Flow never calls Init itself, but it must be recorded ahead of the login. The post was made
    // with null arguments, and only its call name is checked.
    EXPECT_EQ(facebook[0], "Init");
    EXPECT_EQ(facebook[1], "Login|user_friends,publish_actions,public_profile");
    EXPECT_EQ(facebook[2].rfind("Feed|", 0), 0u);
    // The recorded line must show "<secret>" in place of the configured log address and the word
    // "signed" in place of the signature.
    EXPECT_EQ(calls("Rest"), (std::vector<std::string>{"POST|<secret>?command=log|signed"}));
    EXPECT_EQ(calls("Twitter"), (std::vector<std::string>{"Token"}));
    EXPECT_EQ(
        calls("RawHTTP"),
        (std::vector<std::string>{"SendPhoto|POST|127.0.0.1:" + std::to_string(m_Server.Port()) + "/photo"}));

    std::ifstream in(m_LogPath);
    std::stringstream servicesLog;
    servicesLog << in.rdbuf();
    // Shows that the services log was really written and read back; with an empty file the search
    // for secrets below would pass without proving anything.
    EXPECT_NE(servicesLog.str().find("\"service\":\"GameCenter\""), std::string::npos);
    const std::string written = capture.Text() + printed + servicesLog.str();
    // Searches the captured log, the printed output and the services log together, for configured
    // values as well as for the tokens handed out during the run.
    for (const std::string& secret :
         {std::string(kTableEntry), std::string(kCompanion), std::string(kConsumerSecret),
          std::string(kBearer), std::string(kFacebookToken), m_Server.Url("/log"),
          std::string("fb-app-id-3141"), std::string("twitter-consumer-key-1")})
        EXPECT_EQ(written.find(secret), std::string::npos) << secret;
}
} // namespace OnlineFlowGame
