// The Twitter client against a server on 127.0.0.1: the Basic credential
// and the token request, a 141-character tweet cut to 140 (a surrogate pair
// kept whole), calls before the token refused, a refused tweet logged as
// such, no token in the log; Base64 both ways.
#include "Game/Online/ZNTwitter.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"
#include "Tests/Classes/Web/LoopbackHttpServer.h"
#include "Tests/Classes/Web/WebTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using ZN::ZNTwitter;

class TwitterClientTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        ServicesRecorder::Clear();
        server.reset(new LoopbackHttpServer());
        server->Route(
            "/oauth2/token", [](const HttpRequest&, HttpConnection& c)
            { c.Respond(200, "OK", R"({"token_type":"bearer","access_token":"AAAA-bearer-token"})"); });
        server->Route(
            "/1.1/statuses/update.json", [](const HttpRequest& r, HttpConnection& c)
            { c.Respond(r.target.find("status=refuse") != std::string::npos ? 403 : 200, "OK", "{}"); });
        ServicesConfig config;
        config.twitterAddress = server->Url("");
        SetServicesConfig(config);
        auto* go = nabrix::New<VelmoEngine::GameObject>(ZN::Str("Twitter"));
        twitter = nabrix::Cast<ZNTwitter>(go->AddComponent(VelmoEngine::TypeOf<ZNTwitter>()).Get());
        handle = nabrix::GCHandleNew(twitter);
    }
    void TearDown() override
    {
        nabrix::GCHandleFree(handle);
        server.reset();
        SetServicesConfig(ServicesConfig{});
        ServicesRecorder::ForgetSecrets();
        ServicesRecorder::Clear();
        ScriptTestFixture::TearDown();
    }
    template <class Done> void RunUntil(Done done)
    {
        ASSERT_TRUE(PumpFramesUntil(done, [&] { RunFrame(0.05); }));
    }

    std::unique_ptr<LoopbackHttpServer> server;
    ZNTwitter* twitter = nullptr;
    uint32_t handle = 0;
};

TEST_F(TwitterClientTest, TheTokenThenATweetCutTo140CharactersWithoutTheTokenInTheLog)
{
    LogCapture log;
    twitter->Tweet(ZN::Str("too early"));
    RunFrames(2, 0.05);
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_TRUE(log.Contains("refused before the access token arrived"));

    twitter->SetKeys(ZN::Str("key"), ZN::Str("secret"));
    twitter->Initialize();
    RunUntil([&] { return twitter->HasAccessToken(); });
    ASSERT_TRUE(twitter->HasAccessToken());
    const HttpRequest token = server->Requests()[0];
    EXPECT_EQ(token.method, "POST");
    EXPECT_EQ(token.Header("Authorization"), "Basic a2V5OnNlY3JldA==");
    EXPECT_EQ(token.body, "grant_type=client_credentials");

    twitter->Tweet(ZN::Str(std::string(141, 'a')));
    RunUntil([&] { return log.Contains("Tweeted Text"); });
    const HttpRequest tweet = server->Requests()[1];
    EXPECT_EQ(tweet.target, "/1.1/statuses/update.json?status=" + std::string(140, 'a'));
    EXPECT_EQ(tweet.Header("Authorization"), "Bearer AAAA-bearer-token");
    EXPECT_TRUE(log.Contains("Tweeted Text >>> " + std::string(140, 'a')));

    twitter->Tweet(ZN::Str("refuse me"));
    RunUntil([&] { return log.Contains("ZNTwitter.Tweet >>> refused :"); });
    EXPECT_TRUE(log.Contains("ZNTwitter.Tweet >>> refused"));
    EXPECT_FALSE(log.Contains("Tweeted Text >>> refuse me"));
    EXPECT_TRUE(log.Contains("Twitter Token Type >>> bearer"));
    EXPECT_FALSE(log.Contains("AAAA-bearer-token"));
    for (const ServiceCall& call : ServicesRecorder::Calls())
        for (const std::string& argument : call.arguments)
            EXPECT_EQ(argument.find("AAAA-bearer-token"), std::string::npos);
}

TEST(TwitterTextTest, CutsAndBase64)
{
    std::u16string pairAtTheEdge(139, u'a');
    pairAtTheEdge += u"\U0001F600x"; // the pair takes units 140 and 141
    EXPECT_EQ(ZN::View(ZNTwitter::CutForTweet(ZN::Str(std::u16string_view(pairAtTheEdge)))).size(), 139u);
    EXPECT_EQ(ZN::Utf8(ZNTwitter::CutForTweet(ZN::Str("short"))), "short");

    EXPECT_EQ(ZN::Utf8(ZNTwitter::Base64Encode(ZN::Str(":"))), "Og==");
    for (const char* text : {"", "a", "ab", "abc", "key:secret", "\xC3\xA9\xE6\xBC\xA2"})
        EXPECT_EQ(ZN::Utf8(ZNTwitter::Base64Decode(ZNTwitter::Base64Encode(ZN::Str(text)))), text);
    for (const char* bad : {"abc", "a=bc", "ab=c", "####"})
        EXPECT_THROW(ZNTwitter::Base64Decode(ZN::Str(bad)), nabrix::ManagedException) << bad;
}
} // namespace
