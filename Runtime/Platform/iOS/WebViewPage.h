#pragma once
// A web page over the key window: a web view with a "Close" button under
// it. Loading shows the status bar; a page that fails shows a red error
// page with the platform's description; closing removes both views, hides
// the status bar and resumes the engine. Main thread only.
#include "Platform/UIKit/UIViewController.h"
#include "Platform/UIKit/UIWebView.h"

#include <memory>
#include <string>

class UIButton;

class WebViewController : public UIViewController, public UIWebViewDelegate
{
public:
    WebViewController();
    ~WebViewController() override;

    void load(const std::string& url);
    void action(UIButton* sender);
    void webViewDidFailLoadWithError(UIWebView* webView, const NSError& error) override;

    UIWebView* webView() const { return m_webView.get(); }
    UIButton* closeButton() const { return m_closeButton.get(); }

private:
    std::unique_ptr<UIWebView> m_webView;
    std::unique_ptr<UIButton> m_closeButton;
};

// The error page for a description: the description is escaped, so a text
// holding markup shows as text.
std::string WebViewErrorPage(const std::string& description);
// Hands the URL (UTF-8) to the system to open; reports nothing back.
void OpenURLInSystem(const char* url);
