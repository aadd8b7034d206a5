// The shell's connection object on its own: what a URL with a user name
// becomes, and how authentication challenges are answered.
#include "Classes/Velmo/WWWConnection.h"
#include "Platform/Foundation/NSException.h"
#include "Runtime/Platform/iOS/WWWConnectionInterface.h"

#include <gtest/gtest.h>

namespace
{
TEST(WWWConnectionTest, AUserNameAndPasswordAreTakenOutOfTheUrlAndTheRestStays)
{
    const struct
    {
        const char* url;
        const char* requestUrl;
        const char* user;
        const char* password;
    } cases[] = {
        {"https://ann:pw@example.test:8443/a/b?q=1&r=2#frag", "https://example.test:8443/a/b?q=1&r=2#frag",
         "ann", "pw"},
        {"http://bob@example.test/path", "http://example.test/path", "bob", ""},
        {"http://:@example.test/?", "http://example.test/?", "", ""},
        {"http://example.test/plain?x", "http://example.test/plain?x", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url);
        VelmoWWWConnectionDelegate* delegate =
            VelmoWWWConnectionDelegate::newDelegateWithCStringURL(c.url, nullptr);
        EXPECT_EQ(delegate->url().absoluteString(), c.requestUrl);
        EXPECT_EQ(delegate->user(), c.user);
        EXPECT_EQ(delegate->password(), c.password);
        EXPECT_EQ(VelmoWWWAbsoluteURL(delegate), c.requestUrl);
        VelmoWWWDestroy(delegate);
    }
}

// Records how a challenge was answered.
struct RecordingSender : NSURLAuthenticationChallengeSender
{
    std::vector<std::string> answers;
    void useCredential(const NSURLCredential& credential, const NSURLAuthenticationChallenge&) override
    {
        answers.push_back("use " + credential.user + ":" + credential.password);
    }
    void continueWithoutCredential(const NSURLAuthenticationChallenge&) override
    {
        answers.push_back("continue");
    }
    void cancelAuthenticationChallenge(const NSURLAuthenticationChallenge&) override
    {
        answers.push_back("cancel");
    }
};

TEST(WWWConnectionTest, CredentialsAnswerOnlyTheFirstChallengeOfASecureConnection)
{
    const struct
    {
        const char* url;
        std::vector<std::string> answers; // to two challenges in a row
    } cases[] = {
        {"https://ann:pw@example.test/", {"use ann:pw", "cancel"}},
        {"http://ann:pw@example.test/", {"cancel", "cancel"}},
        {"https://ann:@example.test/", {"cancel", "cancel"}},
        {"https://ann@example.test/", {"cancel", "cancel"}},
        {"https://example.test/", {"cancel", "cancel"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url);
        VelmoWWWConnectionDelegate* delegate =
            VelmoWWWConnectionDelegate::newDelegateWithCStringURL(c.url, nullptr);
        RecordingSender sender;
        NSURLAuthenticationChallenge challenge;
        challenge.protectionSpace.authenticationMethod = NSURLAuthenticationMethodHTTPBasic;
        challenge.sender = &sender;
        delegate->connectionDidReceiveAuthenticationChallenge(nullptr, challenge);
        delegate->connectionDidReceiveAuthenticationChallenge(nullptr, challenge);
        EXPECT_EQ(sender.answers, c.answers);
        EXPECT_EQ(delegate->retryCount(), 2);
        VelmoWWWDestroy(delegate);
    }
}

TEST(WWWConnectionTest, TheSelfSignedDelegateAnswersOnlyServerTrust)
{
    const char* previous = WWWConnectionDelegateClassName;
    WWWConnectionDelegateClassName = "VelmoWWWConnectionSelfSignedCertDelegate";
    VelmoWWWConnectionDelegate* delegate =
        VelmoWWWConnectionDelegate::newDelegateWithCStringURL("https://ann:pw@example.test/", nullptr);
    WWWConnectionDelegateClassName = previous;
    RecordingSender sender;
    NSURLAuthenticationChallenge trust;
    trust.protectionSpace.authenticationMethod = NSURLAuthenticationMethodServerTrust;
    trust.sender = &sender;
    delegate->connectionDidReceiveAuthenticationChallenge(nullptr, trust);
    EXPECT_EQ(delegate->retryCount(), 0) << "answered by the subclass";
    NSURLAuthenticationChallenge basic = trust;
    basic.protectionSpace.authenticationMethod = NSURLAuthenticationMethodHTTPBasic;
    delegate->connectionDidReceiveAuthenticationChallenge(nullptr, basic);
    EXPECT_EQ(sender.answers, (std::vector<std::string>{"use :", "use ann:pw"}));
    VelmoWWWDestroy(delegate);
}

TEST(WWWConnectionTest, SettingsNamingUnknownClassesFailTheirAssertions)
{
    const char* previous = WWWConnectionDelegateClassName;
    WWWConnectionDelegateClassName = "NoSuchDelegate";
    try
    {
        VelmoWWWConnectionDelegate::newDelegateWithCStringURL("http://example.test/", nullptr);
        ADD_FAILURE() << "no assertion";
    }
    catch (const NSException& e)
    {
        EXPECT_EQ(e.reason(), "You MUST subclass VelmoWWWConnectionDelegate");
    }
    WWWConnectionDelegateClassName = previous;

    const char* previousProvider = WWWRequestProviderClassName;
    WWWRequestProviderClassName = "NoSuchProvider";
    ResetWWWRequestProviderForTesting();
    try
    {
        delete VelmoWWWConnectionDelegate::newRequestForHTTPMethod(
            "GET", NSURL::URLWithString("http://x.test/"), {});
        ADD_FAILURE() << "no assertion";
    }
    catch (const NSException& e)
    {
        EXPECT_EQ(e.reason(), "You MUST implement VelmoWWWRequestProvider protocol");
    }
    WWWRequestProviderClassName = previousProvider;
    ResetWWWRequestProviderForTesting();
}
} // namespace
