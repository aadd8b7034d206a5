#pragma once
// Buttons: a type, a title for the normal state and one action for a touch
// released inside (sendActionsForTouchUpInside plays that touch).
#include "Platform/UIKit/UIView.h"

#include <functional>
#include <string>

enum UIButtonType
{
    UIButtonTypeCustom = 0,
    UIButtonTypeRoundedRect = 1,
};

class UIButton : public UIView
{
public:
    explicit UIButton(UIButtonType type, CGRect frame = CGRect{}) : UIView(frame), m_Type(type) {}
    UIButtonType buttonType() const { return m_Type; }
    const std::string& titleForNormalState() const { return m_Title; }
    void setTitleForNormalState(const std::string& title) { m_Title = title; }
    void setTouchUpInsideAction(std::function<void(UIButton*)> action) { m_Action = std::move(action); }
    void sendActionsForTouchUpInside()
    {
        if (m_Action)
            m_Action(this);
    }

private:
    UIButtonType m_Type;
    std::string m_Title;
    std::function<void(UIButton*)> m_Action;
};
