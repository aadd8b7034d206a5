#pragma once
// Web views. This machine renders no pages: the view keeps what it was
// asked to load (the request's URL, or an HTML text and its base URL) and
// tells its delegate that loading started; a test ends the load with
// finishLoad or failLoad, as the network would.
#include "Platform/Foundation/NSError.h"
#include "Platform/UIKit/UIView.h"

#include <string>

class UIWebView;

class UIWebViewDelegate
{
public:
    virtual ~UIWebViewDelegate() = default;
    virtual void webViewDidStartLoad(UIWebView*) {}
    virtual void webViewDidFinishLoad(UIWebView*) {}
    virtual void webViewDidFailLoadWithError(UIWebView*, const NSError&) {}
};

class UIWebView : public UIView
{
public:
    explicit UIWebView(CGRect frame = CGRect{}) : UIView(frame) {}

    UIWebViewDelegate* delegate() const { return m_Delegate; }
    void setDelegate(UIWebViewDelegate* delegate) { m_Delegate = delegate; }
    bool scalesPageToFit() const { return m_ScalesPageToFit; }
    void setScalesPageToFit(bool scales) { m_ScalesPageToFit = scales; }

    void loadRequest(const std::string& url)
    {
        m_RequestURL = url;
        m_HTML.clear();
        m_BaseURL.clear();
        m_Loads++;
        if (m_Delegate)
            m_Delegate->webViewDidStartLoad(this);
    }
    void loadHTMLString(const std::string& html, const std::string& baseURL)
    {
        m_HTML = html;
        m_BaseURL = baseURL;
        m_Loads++;
        if (m_Delegate)
            m_Delegate->webViewDidStartLoad(this);
    }
    void finishLoad()
    {
        if (m_Delegate)
            m_Delegate->webViewDidFinishLoad(this);
    }
    void failLoad(const NSError& error)
    {
        if (m_Delegate)
            m_Delegate->webViewDidFailLoadWithError(this, error);
    }

    const std::string& requestURL() const { return m_RequestURL; }
    const std::string& html() const { return m_HTML; }
    const std::string& baseURL() const { return m_BaseURL; }
    int loadCount() const { return m_Loads; }

private:
    UIWebViewDelegate* m_Delegate = nullptr;
    bool m_ScalesPageToFit = false;
    std::string m_RequestURL;
    std::string m_HTML;
    std::string m_BaseURL;
    int m_Loads = 0;
};
