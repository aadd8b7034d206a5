#pragma once
// The platform's spinning activity indicator: a style number (0 white
// large, 1 white, 2 grey) and whether it animates. Its size follows the
// style: 37 points square for the large one, 20 for the others.
#include "Platform/UIKit/UIView.h"

class UIActivityIndicatorView : public UIView
{
public:
    explicit UIActivityIndicatorView(int style)
        : UIView(style == 0 ? CGRectMake(0, 0, 37, 37) : CGRectMake(0, 0, 20, 20)), m_Style(style)
    {
    }
    int activityIndicatorViewStyle() const { return m_Style; }
    void startAnimating() { m_Animating = true; }
    void stopAnimating() { m_Animating = false; }
    bool isAnimating() const { return m_Animating; }

private:
    int m_Style;
    bool m_Animating = false;
};
