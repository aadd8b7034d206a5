#pragma once
// Touches and touch events: one UITouch object per finger for the finger's
// whole life (the same object in every event), and the event that carries
// the current touches of the window. Who makes a touch keeps it alive until
// its last event was handled.
#include "Platform/CoreGraphics/CGGeometry.h"

#include <vector>

class UIView;

enum UITouchPhase
{
    UITouchPhaseBegan = 0,
    UITouchPhaseMoved = 1,
    UITouchPhaseStationary = 2,
    UITouchPhaseEnded = 3,
    UITouchPhaseCancelled = 4,
};

class UITouch
{
public:
    UITouch(UIView* view, CGPoint location, double timestamp, int tapCount)
        : m_View(view), m_Location(location), m_Previous(location), m_Timestamp(timestamp),
          m_TapCount(tapCount)
    {
    }

    UIView* view() const { return m_View; }
    UITouchPhase phase() const { return m_Phase; }
    // Seconds since boot of the last change.
    double timestamp() const { return m_Timestamp; }
    int tapCount() const { return m_TapCount; }
    // Locations in a view's coordinates; the stand-in's views are not
    // offset against one another, so the touch's own points are returned.
    CGPoint locationInView(const UIView*) const { return m_Location; }
    CGPoint previousLocationInView(const UIView*) const { return m_Previous; }

    // What the event source changes.
    void moveTo(CGPoint location, double timestamp, UITouchPhase phase)
    {
        m_Previous = m_Location;
        m_Location = location;
        m_Timestamp = timestamp;
        m_Phase = phase;
    }
    void setPhase(UITouchPhase phase) { m_Phase = phase; }

private:
    UIView* m_View;
    CGPoint m_Location;
    CGPoint m_Previous;
    double m_Timestamp;
    int m_TapCount;
    UITouchPhase m_Phase = UITouchPhaseBegan;
};

typedef std::vector<UITouch*> NSTouchSet;

class UIEvent
{
public:
    // Every touch of the window in this event (changed or not).
    const NSTouchSet& allTouches() const { return m_AllTouches; }
    void setAllTouches(NSTouchSet touches) { m_AllTouches = std::move(touches); }

private:
    NSTouchSet m_AllTouches;
};
