#pragma once
// The nested clip rectangles of the GUI code that is running, with the GUI
// matrix. Whenever the top changes, the current event's mouse position and
// delta are rewritten into the top clip's local coordinates, the visible
// rectangle is recorded (drawing skips what lies outside it) and, during a
// repaint, the installed repaint hook points drawing at the right pixels.
// Main thread only.
#include <cstddef>
#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

struct InputEvent;

struct GUIClipEntry
{
    Rectf physicalRect;    // in GUI coordinates, clipped against the parent
    Rectf screenRect;      // as pushed, relative to the parent's content
    Vector2f scrollOffset; // includes what the parent cut off at its left or top
    Vector2f globalScrollOffset;
    Vector2f renderOffset;
};

class GUIClipStack
{
public:
    GUIClipStack();

    void Begin(InputEvent& event);
    void End(InputEvent& event);
    void Push(InputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset,
              const Vector2f& renderOffset, bool resetOffset);
    void Pop(InputEvent& event);
    // Removes every entry; used after an exception left the stack unbalanced.
    void Clear() { m_Entries.clear(); }
    void SetMatrix(InputEvent& event, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    const Matrix4x4f& GetInverseMatrix() const { return m_InverseMatrix; }
    // Local coordinates of the top clip for a point in GUI coordinates;
    // (0, 0) on an empty stack.
    Vector2f ToLocal(const Vector2f& point) const;

    bool IsEmpty() const { return m_Entries.empty(); }
    size_t GetCount() const { return m_Entries.size(); }
    const GUIClipEntry& GetTop() const { return m_Entries.back(); }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool IsMouseInsideClip() const { return m_MouseInsideClip; }
    const Vector2f& GetAbsoluteMousePosition() const { return m_AbsoluteMouse; }

    // What a repaint does with the top clip on the graphics device (the
    // projection and the clip texture's matrix); installed by the drawing
    // code, skipped while none is.
    typedef void (*RepaintHook)(const GUIClipStack& stack);
    static void SetRepaintHook(RepaintHook hook);
    static bool HasRepaintHook();

private:
    void Apply(InputEvent& event);
    // The GUI point taken through the inverse matrix, with the divide.
    Vector2f Unproject(const Vector2f& point) const;

    std::vector<GUIClipEntry> m_Entries;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMouse;
    Vector2f m_PreviousAbsoluteMouse;
    Rectf m_VisibleRect;
    bool m_MouseInsideClip;
};

// The point taken through the matrix with the perspective divide; (0, 0)
// when w is all but zero.
Vector2f GUIMatrixTransformPoint(const Matrix4x4f& matrix, const Vector2f& point);
