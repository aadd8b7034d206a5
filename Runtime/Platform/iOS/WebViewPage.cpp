/*
 * Shows a web page in two views that the controller owns for its whole life and merely attaches to
 * or detaches from the key window. load attaches them and starts the request, and action, run by
 * the button, detaches them and lets the player continue. A failed load comes back through the
 * delegate call and is answered with generated HTML in the same web view.
 */
#include "Runtime/Platform/iOS/WebViewPage.h"

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIWindow.h"
#include "Runtime/Player/Player.h"

namespace
{
// Works in one pass over the input, so the ampersands it writes are not escaped again: "<b>"
// becomes "&lt;b&gt;".
std::string EscapeHTML(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}
} // namespace

std::string WebViewErrorPage(const std::string& description)
{
    return "<html><center><font size=+5 color='red'>An error occurred:<br>" + EscapeHTML(description) +
           "</font></center></html>";
}

WebViewController::WebViewController()
    : m_webView(std::make_unique<UIWebView>(CGRectMake(0, 16, 320, 432))),
      m_closeButton(std::make_unique<UIButton>(UIButtonTypeRoundedRect, CGRectMake(0, 448, 320, 32)))
{
    // The frames meet without overlapping: the page covers y 16 to 448 and the button 448 to 480.
    m_webView->setBackgroundColor(1, 1, 1, 1);
    m_webView->setScalesPageToFit(true);
    m_webView->setDelegate(this);
    m_closeButton->setTitleForNormalState("Close");
    m_closeButton->setBackgroundColor(0, 0, 0, 0);
    m_closeButton->setTouchUpInsideAction([this](UIButton* sender) { action(sender); });
}

WebViewController::~WebViewController()
{
    // The web view holds a plain pointer to this object, so it is cleared before the members are
    // destroyed.
    m_webView->setDelegate(nullptr);
    m_webView->removeFromSuperview();
    m_closeButton->removeFromSuperview();
}

void WebViewController::load(const std::string& url)
{
    UIApplication* application = UIApplication::sharedApplication();
    // With no key window nothing is attached, yet the request below still starts.
    if (UIWindow* window = application->keyWindow())
    {
        window->addSubview(m_webView.get());
        window->addSubview(m_closeButton.get());
    }
    application->setStatusBarHidden(false, false);
    m_webView->loadRequest(url);
}

void WebViewController::action(UIButton*)
{
    // Detaching does not destroy the views, so a later load can attach them again.
    m_webView->removeFromSuperview();
    m_closeButton->removeFromSuperview();
    UIApplication::sharedApplication()->setStatusBarHidden(true, false);
    SetPlayerPause(0);
}

void WebViewController::webViewDidFailLoadWithError(UIWebView* webView, const NSError& error)
{
    webView->loadHTMLString(WebViewErrorPage(error.localizedDescription), std::string());
}

void OpenURLInSystem(const char* url)
{
    if (url != nullptr)
        UIApplication::sharedApplication()->openURL(url);
}
