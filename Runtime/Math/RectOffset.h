#pragma once
// The four signed margins of a GUI style (border, padding, margin, overflow)
// and of a UI layout group's padding: how far each edge of a rectangle moves
// inwards. Styles own theirs; a free-standing one is made for managed code.
#include "Runtime/Math/Rect.h"

#include <cstdint>

struct RectOffset
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    static const char* GetTypeString() { return "RectOffset"; }
    // Serialized as "RectOffset" with "int" fields "m_Left", "m_Right",
    // "m_Top", "m_Bottom".
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(left, "m_Left");
        transfer.Transfer(right, "m_Right");
        transfer.Transfer(top, "m_Top");
        transfer.Transfer(bottom, "m_Bottom");
    }

    // Wrapping sums, as the scripts' integer arithmetic wraps: margins read
    // from a damaged skin may be anything.
    int GetHorizontal() const { return int(uint32_t(left) + uint32_t(right)); }
    int GetVertical() const { return int(uint32_t(top) + uint32_t(bottom)); }
    // The rectangle grown by the margins (y grows downwards, as GUI
    // rectangles do).
    Rectf Add(const Rectf& r) const
    {
        return Rectf(r.x - (float)left, r.y - (float)top, r.width + (float)left + (float)right,
                     r.height + (float)top + (float)bottom);
    }
    Rectf Remove(const Rectf& r) const
    {
        return Rectf(r.x + (float)left, r.y + (float)top, r.width - (float)left - (float)right,
                     r.height - (float)top - (float)bottom);
    }
};
