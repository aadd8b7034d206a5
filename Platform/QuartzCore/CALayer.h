#pragma once
// Layers back views: their bounds follow the view's, in points, and
// contentsScale gives pixels per point.
#include "Platform/CoreGraphics/CGGeometry.h"

class CALayer
{
public:
    virtual ~CALayer() = default;

    CGRect bounds() const { return m_Bounds; }
    void setBounds(CGRect bounds) { m_Bounds = bounds; }
    double contentsScale() const { return m_ContentsScale; }
    void setContentsScale(double scale) { m_ContentsScale = scale; }
    bool isOpaque() const { return m_Opaque; }
    void setOpaque(bool opaque) { m_Opaque = opaque; }

private:
    CGRect m_Bounds;
    double m_ContentsScale = 1;
    bool m_Opaque = false;
};

// Layer changes are applied at once here; a transaction only groups them.
class CATransaction
{
public:
    static void begin() {}
    static void commit() {}
};
