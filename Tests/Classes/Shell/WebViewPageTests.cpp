// The web page over the key window: layout, loading with the status bar
// shown, the error page (its description escaped), closing (engine resumed,
// status bar hidden, views gone), and URLs handed to the system, also from
// a script through Application.OpenURL.
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIWindow.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/WebViewPage.h"
#include "Runtime/Player/Player.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The tests drive a WebViewController over a 320 x 480 key window and read the results from its
// views, the shared UIApplication and the player's pause value. That application and pause value
// outlive a single test, so the fixture puts them in a known state before and after each one. The
// window has to be key before a page is loaded, because load attaches the page's views to it. The
// last test uses the script fixture instead and follows a URL from a script's Start to the same
// list of opened URLs.
class WebViewPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Window.makeKeyAndVisible();
        // The bar starts hidden so that load has something to change; were it already visible, the
        // check that load shows it would pass without load doing anything.
        UIApplication::sharedApplication()->setStatusBarHidden(true, false);
        UIApplication::sharedApplication()->clearOpenedURLs();
        SetPlayerPause(0);
    }
    void TearDown() override
    {
        SetPlayerPause(0);
        UIApplication::sharedApplication()->clearOpenedURLs();
    }
    UIWindow m_Window{CGRectMake(0, 0, 320, 480)};
};

// The label names the view in a failure message. EXPECT rather than ASSERT lets one run report all
// the wrong sides of a frame together.
void ExpectFrame(const UIView* view, CGRect expected, const char* what)
{
    const CGRect f = view->frame();
    EXPECT_EQ(f.origin.x, expected.origin.x) << what;
    EXPECT_EQ(f.origin.y, expected.origin.y) << what;
    EXPECT_EQ(f.size.width, expected.size.width) << what;
    EXPECT_EQ(f.size.height, expected.size.height) << what;
}

TEST_F(WebViewPageTest, LoadShowsThePageAndTheCloseButtonOverTheKeyWindow)
{
    WebViewController page;
    // The page has its layout before any load. The rows add up to the window: 16 points left free
    // at the top, 16 + 432 = 448 where the button starts, and 448 + 32 = 480 at the bottom.
    ExpectFrame(page.webView(), CGRectMake(0, 16, 320, 432), "web view");
    ExpectFrame(page.closeButton(), CGRectMake(0, 448, 320, 32), "close button");
    EXPECT_TRUE(page.webView()->scalesPageToFit());
    EXPECT_EQ(page.webView()->backgroundColor()[0], 1);
    EXPECT_EQ(page.closeButton()->buttonType(), UIButtonTypeRoundedRect);
    EXPECT_EQ(page.closeButton()->titleForNormalState(), "Close");
    // Constructing the page attaches nothing; the views join the window only in load.
    EXPECT_EQ(page.webView()->superview(), nullptr);

    SetPlayerPause(0);
    page.load("https://example.org/help");
    EXPECT_EQ(page.webView()->superview(), &m_Window);
    EXPECT_EQ(page.closeButton()->superview(), &m_Window);
    EXPECT_FALSE(UIApplication::sharedApplication()->isStatusBarHidden());
    EXPECT_EQ(page.webView()->requestURL(), "https://example.org/help");
    EXPECT_EQ(GetPlayerPause(), 0); // loading does not pause
}

TEST_F(WebViewPageTest, AFailedLoadShowsTheDescriptionEscaped)
{
    struct Case
    {
        const char* description;
        const char* shown;
    } const cases[] = {
        {"The Internet connection appears to be offline.", "The Internet connection appears to be offline."},
        {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
        {"a & b \"c\"", "a &amp; b &quot;c&quot;"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        WebViewController page;
        page.load("https://example.org/");
        // The failure is raised by hand, so no network is involved. Of the three error values only
        // the description may reach the page: the expected HTML holds neither domain nor code.
        page.webView()->failLoad(NSError{"NSURLErrorDomain", -1009, c.description});
        EXPECT_EQ(page.webView()->html(),
                  std::string("<html><center><font size=+5 color='red'>An error occurred:<br>") + c.shown +
                      "</font></center></html>")
            << c.description;
        EXPECT_EQ(page.webView()->baseURL(), "");
        // The fixed part of the page has no script tag, so a match could only come from a
        // description that went in unescaped.
        EXPECT_EQ(page.webView()->html().find("<script>"), std::string::npos);
    }
}

TEST_F(WebViewPageTest, ClosingRemovesTheViewsHidesTheStatusBarAndResumes)
{
    for (const int pausedBefore : {2, 0}) // also when this page did not pause it
    {
        WebViewController page;
        page.load("https://example.org/");
        // The pause is set after load, so a result of 0 must come from the close button and not
        // from loading.
        SetPlayerPause(pausedBefore);
        page.closeButton()->sendActionsForTouchUpInside();
        EXPECT_EQ(GetPlayerPause(), 0) << pausedBefore;
        // Closing only detaches the views. The page still owns them, which is why they can be
        // queried here and attached again by the second load.
        EXPECT_EQ(page.webView()->superview(), nullptr);
        EXPECT_EQ(page.closeButton()->superview(), nullptr);
        EXPECT_TRUE(UIApplication::sharedApplication()->isStatusBarHidden());
        // It can be shown again.
        page.load("https://example.org/again");
        EXPECT_EQ(page.webView()->superview(), &m_Window);
    }
}

TEST_F(WebViewPageTest, ReleasingThePageTakesItsViewsAway)
{
    // Held by pointer so that the page can be destroyed while the window is still alive to be
    // inspected.
    auto page = std::make_unique<WebViewController>();
    page->load("https://example.org/");
    EXPECT_EQ(m_Window.subviews().size(), 2u);
    page.reset();
    EXPECT_TRUE(m_Window.subviews().empty());
}

TEST_F(WebViewPageTest, OpenURLInSystemHandsTheURLToTheApplication)
{
    OpenURLInSystem("https://example.org/a?b=c&d");
    OpenURLInSystem(nullptr);
    // ASSERT, because the next line calls through this hook and must not run if it is null.
    ASSERT_NE(&AppShellOpenURL, nullptr); // the shell provides the engine's hook
    AppShellOpenURL("mailto:someone@example.org");
    // Three calls, two entries: the null URL adds nothing, and the others arrive unchanged and in
    // call order.
    const std::vector<std::string> expected{"https://example.org/a?b=c&d", "mailto:someone@example.org"};
    EXPECT_EQ(UIApplication::sharedApplication()->openedURLs(), expected);
}

struct OpenURLScript : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(OpenURLScript);
    void Start() { VelmoEngine::Application::OpenURL(nabrix::StringNewUtf8("https://example.org/zombies")); }
};
} // namespace

NABRIX_DEFINE_CLASS(OpenURLScript, VelmoEngine::ScriptBehaviour, "Game", "", "OpenURLScript")
{
    b.Method<&OpenURLScript::Start>("Start");
}

namespace
{
using ApplicationOpenURLTest = ScriptTestFixture;

TEST_F(ApplicationOpenURLTest, AScriptsURLReachesTheSystem)
{
    // This fixture does not share WebViewPageTest's SetUp and TearDown, so the list is emptied
    // here before the script runs and again after the check.
    UIApplication::sharedApplication()->clearOpenedURLs();
    AddScript<OpenURLScript>(*MakeGameObject("Opener"));
    RunFrame();
    EXPECT_EQ(UIApplication::sharedApplication()->openedURLs(),
              std::vector<std::string>{"https://example.org/zombies"});
    UIApplication::sharedApplication()->clearOpenedURLs();
}
} // namespace
