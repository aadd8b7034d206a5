#pragma once
#include "Platform/UIKit/UIView.h"

class UIScreen;
class UIViewController;

class UIWindow : public UIView
{
public:
    explicit UIWindow(CGRect frame = CGRect{}) : UIView(frame) {}
    ~UIWindow() override;

    UIScreen* screen() const { return m_Screen; }
    void setScreen(UIScreen* screen) { m_Screen = screen; }
    // The root controller's view fills the window; the window does not own it.
    UIViewController* rootViewController() const { return m_RootViewController; }
    void setRootViewController(UIViewController* controller);
    // Makes this the key window, shows it and lays it out.
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    static UIWindow* keyWindow();

private:
    UIScreen* m_Screen = nullptr;
    UIViewController* m_RootViewController = nullptr;
};
