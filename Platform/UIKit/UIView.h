#pragma once
// Views: a tree of rectangles, each backed by a layer. A view does not own
// its subviews; whoever made a view deletes it (after removing it).
#include "Platform/CoreGraphics/CGGeometry.h"

#include <memory>
#include <vector>

class CALayer;
class UIEvent;
class UITouch;
class UIWindow;

enum UIViewAutoresizing : unsigned
{
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleWidth = 1 << 1,
    UIViewAutoresizingFlexibleHeight = 1 << 4,
};

class UIView
{
public:
    explicit UIView(CGRect frame = CGRect{});
    virtual ~UIView();
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    // The frame is the bounds turned by the transform, around the centre.
    CGRect frame() const;
    void setFrame(CGRect frame);
    CGRect bounds() const { return m_Bounds; }
    void setBounds(CGRect bounds);
    CGPoint center() const { return m_Center; }
    void setCenter(CGPoint center) { m_Center = center; }
    // The size the view would take inside the given one; its own by default.
    virtual CGSize sizeThatFits(CGSize) const { return m_Bounds.size; }
    CGAffineTransform transform() const { return m_Transform; }
    void setTransform(CGAffineTransform transform) { m_Transform = transform; }

    double contentScaleFactor() const { return m_ContentScale; }
    void setContentScaleFactor(double scale);
    unsigned autoresizingMask() const { return m_AutoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_AutoresizingMask = mask; }
    bool isMultipleTouchEnabled() const { return m_MultipleTouch; }
    void setMultipleTouchEnabled(bool enabled) { m_MultipleTouch = enabled; }
    bool isExclusiveTouch() const { return m_ExclusiveTouch; }
    void setExclusiveTouch(bool exclusive) { m_ExclusiveTouch = exclusive; }
    bool isHidden() const { return m_Hidden; }
    void setHidden(bool hidden) { m_Hidden = hidden; }
    // Red, green, blue and alpha, each 0 to 1; clear (all 0) at first.
    const float* backgroundColor() const { return m_BackgroundColor; }
    void setBackgroundColor(float r, float g, float b, float a)
    {
        m_BackgroundColor[0] = r, m_BackgroundColor[1] = g, m_BackgroundColor[2] = b,
        m_BackgroundColor[3] = a;
    }

    void addSubview(UIView* view);
    void removeFromSuperview();
    void bringSubviewToFront(UIView* view);
    const std::vector<UIView*>& subviews() const { return m_Subviews; }
    UIView* superview() const { return m_Superview; }
    UIWindow* window() const;

    // Lays out this view, then its subviews.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}

    // Touch callbacks: the touches that changed, and the event with every
    // touch of the window. A plain view does nothing with them.
    virtual void touchesBegan(const std::vector<UITouch*>&, const UIEvent*) {}
    virtual void touchesMoved(const std::vector<UITouch*>&, const UIEvent*) {}
    virtual void touchesEnded(const std::vector<UITouch*>&, const UIEvent*) {}
    virtual void touchesCancelled(const std::vector<UITouch*>&, const UIEvent*) {}

    // The backing layer, made on first use by makeLayer (the layer class).
    CALayer* layer();

    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

protected:
    virtual CALayer* makeLayer();

private:
    CGRect m_Bounds;
    CGPoint m_Center;
    CGAffineTransform m_Transform = CGAffineTransformIdentity;
    double m_ContentScale = 1;
    unsigned m_AutoresizingMask = 0;
    bool m_MultipleTouch = false;
    bool m_ExclusiveTouch = false;
    bool m_Hidden = false;
    float m_BackgroundColor[4] = {0, 0, 0, 0};
    std::vector<UIView*> m_Subviews;
    UIView* m_Superview = nullptr;
    std::unique_ptr<CALayer> m_Layer;
};
