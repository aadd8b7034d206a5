/*
 * Keeps the current event's mouse position and delta in step with nested clip rectangles. Begin
 * records the untouched mouse state and pushes a root entry, Push and Pop change the top, and End
 * puts the recorded values back into the event. Each change of the top or the matrix on a running
 * stack goes through Apply, which starts again from the recorded mouse, so rewrites never build up
 * on one another. Clip rectangles live in the space before the GUI matrix, which is why points
 * pass through its inverse first.
 */
#include "Runtime/IMGUI/GUIClipStack.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging.h"
#include "Runtime/Input/InputEvent.h"

namespace
{
GUIClipStack::RepaintHook g_RepaintHook = nullptr;

// Large enough for any screen: local coordinates equal GUI coordinates in it.
const GUIClipEntry kRootEntry = {Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f),
                                 Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f),
                                 Vector2f(10000.0f, 10000.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f)};

bool Contains(const Rectf& r, const Vector2f& p)
{
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// Unbalanced stacks are not reported for events nobody handles.
bool ReportsBalance(const InputEvent& event)
{
    return event.type != kEventIgnore && event.type != kEventUsed;
}
} // namespace

Vector2f GUIMatrixTransformPoint(const Matrix4x4f& m, const Vector2f& p)
{
    // Elements are read column by column, so m[12] and m[13] are the translation; the point's z
    // counts as 0.
    const float x = m[0] * p.x + m[4] * p.y + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[13];
    const float w = m[3] * p.x + m[7] * p.y + m[15];
    if (std::fabs(w) <= 1e-7f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(x / w, y / w);
}

void GUIClipStack::SetRepaintHook(RepaintHook hook)
{
    g_RepaintHook = hook;
}

bool GUIClipStack::HasRepaintHook()
{
    return g_RepaintHook != nullptr;
}

GUIClipStack::GUIClipStack()
    : m_AbsoluteMouse(0.0f, 0.0f), m_PreviousAbsoluteMouse(0.0f, 0.0f), m_VisibleRect(0.0f, 0.0f, 0.0f, 0.0f),
      m_MouseInsideClip(true)
{
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
}

void GUIClipStack::Begin(InputEvent& event)
{
    m_AbsoluteMouse = Vector2f(event.mousePosition[0], event.mousePosition[1]);
    // Taken before Apply overwrites the event. End's subtraction then gives back the original
    // delta, for a scroll wheel event too.
    m_PreviousAbsoluteMouse =
        Vector2f(m_AbsoluteMouse.x - event.delta[0], m_AbsoluteMouse.y - event.delta[1]);
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
    m_Entries.clear();
    // The root's rectangle starts at -10000 and its scroll offset is 10000; ToLocal subtracts
    // both, so they cancel and a point keeps its coordinates.
    m_Entries.push_back(kRootEntry);
    Apply(event);
}

void GUIClipStack::End(InputEvent& event)
{
    if (m_Entries.empty())
    {
        if (ReportsBalance(event))
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are "
                        "balanced)");
        return;
    }
    if (m_Entries.size() > 1 && ReportsBalance(event))
        ErrorString(
            "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    // Removes just the top entry; after an unbalanced run the next Begin clears whatever remains.
    m_Entries.pop_back();
    event.mousePosition[0] = m_AbsoluteMouse.x;
    event.mousePosition[1] = m_AbsoluteMouse.y;
    event.delta[0] = m_AbsoluteMouse.x - m_PreviousAbsoluteMouse.x;
    event.delta[1] = m_AbsoluteMouse.y - m_PreviousAbsoluteMouse.y;
}

void GUIClipStack::Push(InputEvent& event, const Rectf& r, const Vector2f& scroll, const Vector2f& render,
                        bool resetOffset)
{
    if (m_Entries.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClipEntry parent = m_Entries.back();
    const Rectf& pr = parent.physicalRect;
    // Example: with a parent at x 100, width 200 and no scroll, pushing x -30, width 80 gives x0 =
    // 70. The clipped rectangle runs from 100 to 150, and the scroll offset becomes -30, so a
    // mouse at 100 reads as local 30.
    const float x0 = r.x + pr.x + parent.scrollOffset.x;
    const float y0 = r.y + pr.y + parent.scrollOffset.y;

    GUIClipEntry entry;
    entry.physicalRect.x = std::max(x0, pr.x);
    entry.physicalRect.y = std::max(y0, pr.y);
    const float right = std::min(x0 + r.width, pr.x + pr.width);
    const float bottom = std::min(y0 + r.height, pr.y + pr.height);
    // Taking the maximum first makes a child wholly outside its parent zero-sized instead of
    // negative, so no point lies inside it.
    entry.physicalRect.width = std::max(right, entry.physicalRect.x) - entry.physicalRect.x;
    entry.physicalRect.height = std::max(bottom, entry.physicalRect.y) - entry.physicalRect.y;
    // What the parent cut off at its left or top edge moves into the scroll
    // offset, so the content's local coordinates stay where they were.
    entry.scrollOffset.x = x0 < pr.x ? scroll.x + (x0 - pr.x) : scroll.x;
    entry.scrollOffset.y = y0 < pr.y ? scroll.y + (y0 - pr.y) : scroll.y;
    entry.globalScrollOffset = Vector2f(entry.scrollOffset.x + parent.globalScrollOffset.x,
                                        entry.scrollOffset.y + parent.globalScrollOffset.y);
    // A reset offset is built from this clip's own position and scroll; otherwise only the
    // parent's render offset is carried on.
    if (resetOffset)
        entry.renderOffset = Vector2f(entry.scrollOffset.x + entry.physicalRect.x + render.x,
                                      entry.scrollOffset.y + entry.physicalRect.y + render.y);
    else
        entry.renderOffset = Vector2f(parent.renderOffset.x + render.x, parent.renderOffset.y + render.y);
    entry.screenRect = r;
    m_Entries.push_back(entry);
    Apply(event);
}

void GUIClipStack::Pop(InputEvent& event)
{
    // The last entry is the root, which End removes.
    if (m_Entries.size() <= 1)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Entries.pop_back();
    Apply(event);
}

void GUIClipStack::SetMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    // Inverted into a local first, so a singular matrix leaves both stored matrices as they were
    // and still a matching pair.
    if (!matrix.InvertGeneral(inverse))
    {
        ErrorString(
            "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
            "scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    if (!m_Entries.empty())
        Apply(event);
}

Vector2f GUIClipStack::Unproject(const Vector2f& point) const
{
    return GUIMatrixTransformPoint(m_InverseMatrix, point);
}

Vector2f GUIClipStack::ToLocal(const Vector2f& point) const
{
    if (m_Entries.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClipEntry& top = m_Entries.back();
    const Vector2f q = Unproject(point);
    return Vector2f(q.x - top.physicalRect.x - top.scrollOffset.x,
                    q.y - top.physicalRect.y - top.scrollOffset.y);
}

// Needs at least one entry, because it reads the top unchecked; callers see to that.
void GUIClipStack::Apply(InputEvent& event)
{
    const GUIClipEntry& top = m_Entries.back();
    const Vector2f local = ToLocal(m_AbsoluteMouse);
    event.mousePosition[0] = local.x;
    event.mousePosition[1] = local.y;
    m_MouseInsideClip = Contains(top.physicalRect, Unproject(m_AbsoluteMouse));
    // A scroll wheel's delta is the scroll amount, not a movement.
    if (event.type != kEventScrollWheel)
    {
        // Both ends of the movement are converted, so the clip's offset cancels and the matrix
        // scale counts: at scale 2, a 10 pixel move gives a delta of 5.
        const Vector2f previous = ToLocal(m_PreviousAbsoluteMouse);
        event.delta[0] = local.x - previous.x;
        event.delta[1] = local.y - previous.y;
    }
    m_VisibleRect =
        Rectf(-top.scrollOffset.x, -top.scrollOffset.y, top.physicalRect.width, top.physicalRect.height);
    // Comes last, so the hook sees the new top and visible rectangle.
    if (event.type == kEventRepaint && g_RepaintHook != nullptr)
        g_RepaintHook(*this);
}
