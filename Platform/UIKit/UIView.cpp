/*
 * Implements the view tree and the geometry of a view. Position lives in the centre and size in
 * the bounds; the frame is computed from these and the transform rather than stored. Parent and
 * child hold plain pointers to each other, so each change of the tree updates both sides. The
 * layer appears on first request and from then on receives size and scale changes.
 */
#include "Platform/UIKit/UIView.h"

#include "Platform/QuartzCore/CALayer.h"
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>
#include <cmath>

namespace
{
bool g_AnimationsEnabled = true;
}

UIView::UIView(CGRect frame)
{
    setFrame(frame);
}

UIView::~UIView()
{
    // Children outlive their parent here, so they are detached, not deleted; otherwise their
    // superview pointers would dangle.
    for (UIView* child : m_Subviews)
        child->m_Superview = nullptr;
    removeFromSuperview();
}

CGRect UIView::frame() const
{
    const CGAffineTransform t = m_Transform;
    // A quarter turn (a 0, b 1, c -1, d 0) of 100 by 50 bounds gives a frame 50 wide and 100 high.
    const double w = std::fabs(m_Bounds.size.width * t.a + m_Bounds.size.height * t.c);
    const double h = std::fabs(m_Bounds.size.width * t.b + m_Bounds.size.height * t.d);
    return CGRectMake(m_Center.x - w / 2, m_Center.y - h / 2, w, h);
}

void UIView::setFrame(CGRect frame)
{
    // A frame at (10, 20) of size 100 by 50 puts the centre at (60, 45); the bounds keep their own
    // origin.
    m_Center = CGPoint{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
    setBounds(CGRectMake(m_Bounds.origin.x, m_Bounds.origin.y, frame.size.width, frame.size.height));
}

void UIView::setBounds(CGRect bounds)
{
    m_Bounds = bounds;
    if (m_Layer)
        m_Layer->setBounds(bounds);
}

void UIView::setContentScaleFactor(double scale)
{
    m_ContentScale = scale;
    if (m_Layer)
        m_Layer->setContentsScale(scale);
}

void UIView::addSubview(UIView* view)
{
    if (!view || view == this)
        return;
    // Detaching first keeps a view in one parent's list, and there once; adding a present child
    // again moves it to the end, the front.
    view->removeFromSuperview();
    view->m_Superview = this;
    m_Subviews.push_back(view);
}

void UIView::removeFromSuperview()
{
    if (m_Superview)
        std::erase(m_Superview->m_Subviews, this);
    m_Superview = nullptr;
}

void UIView::bringSubviewToFront(UIView* view)
{
    auto it = std::find(m_Subviews.begin(), m_Subviews.end(), view);
    if (it == m_Subviews.end())
        return;
    m_Subviews.erase(it);
    m_Subviews.push_back(view);
}

UIWindow* UIView::window() const
{
    const UIView* view = this;
    while (view->m_Superview)
        view = view->m_Superview;
    // The topmost ancestor counts only if it really is a window, so a detached tree yields null
    // and a window yields itself.
    return const_cast<UIWindow*>(dynamic_cast<const UIWindow*>(view));
}

void UIView::layoutIfNeeded()
{
    layoutSubviews();
    // Iterates over a copy because a layoutSubviews override may add or remove subviews, which
    // would invalidate iterators into the real list.
    std::vector<UIView*> children = m_Subviews;
    for (UIView* child : children)
        child->layoutIfNeeded();
}

CALayer* UIView::layer()
{
    if (!m_Layer)
    {
        // Made here and not in the constructor, where a subclass's makeLayer override could not
        // yet be reached. Bounds and scale set before now are passed on next.
        m_Layer.reset(makeLayer());
        m_Layer->setBounds(m_Bounds);
        m_Layer->setContentsScale(m_ContentScale);
    }
    return m_Layer.get();
}

CALayer* UIView::makeLayer()
{
    return new CALayer;
}

void UIView::setAnimationsEnabled(bool enabled)
{
    g_AnimationsEnabled = enabled;
}

bool UIView::areAnimationsEnabled()
{
    return g_AnimationsEnabled;
}
