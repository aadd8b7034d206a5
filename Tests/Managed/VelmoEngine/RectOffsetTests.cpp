// VelmoEngine.RectOffset over its native record: values, sums, growing and
// shrinking rectangles, its text, and the error of an offset without one.
#include <gtest/gtest.h>

#include "Managed/VelmoEngine/RectOffset.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

using VelmoEngine::Rect;

namespace
{
// Sets the fields directly: position first, then size, not two corners.
Rect MakeRect(float x, float y, float w, float h)
{
    Rect r;
    r.m_XMin = x;
    r.m_YMin = y;
    r.m_Width = w;
    r.m_Height = h;
    return r;
}
} // namespace

TEST(ManagedRectOffset, ValuesSumsAndText)
{
    auto* zero = nabrix::New<VelmoEngine::RectOffset>();
    EXPECT_EQ(zero->get_left(), 0);
    EXPECT_EQ(zero->get_horizontal(), 0);
    EXPECT_EQ(zero->get_vertical(), 0);

    auto* offset = nabrix::New<VelmoEngine::RectOffset>(1, 2, 3, 4);
    EXPECT_EQ(offset->get_left(), 1);
    EXPECT_EQ(offset->get_right(), 2);
    EXPECT_EQ(offset->get_top(), 3);
    EXPECT_EQ(offset->get_bottom(), 4);
    // Horizontal is left + right, 1 + 2 = 3; vertical is top + bottom, 3 + 4 = 7.
    EXPECT_EQ(offset->get_horizontal(), 3);
    EXPECT_EQ(offset->get_vertical(), 7);
    EXPECT_EQ(ScriptingStringToUtf8(offset->ToString()), "RectOffset (l:1 r:2 t:3 b:4)");
    offset->set_right(-5);
    // 1 + (-5) = -4: negative offsets are kept and not clamped to 0.
    EXPECT_EQ(offset->get_horizontal(), -4);
}

TEST(ManagedRectOffset, AddGrowsAndRemoveShrinksARectangle)
{
    auto* offset = nabrix::New<VelmoEngine::RectOffset>(1, 2, 3, 4);
    const Rect grown = offset->Add(MakeRect(10, 10, 100, 50));
    // Left and top move the corner, 10 - 1 = 9 and 10 - 3 = 7, while the size grows by both sides,
    // 100 + 3 and 50 + 7.
    EXPECT_EQ(grown.m_XMin, 9.0f);
    EXPECT_EQ(grown.m_YMin, 7.0f);
    EXPECT_EQ(grown.m_Width, 103.0f);
    EXPECT_EQ(grown.m_Height, 57.0f);
    const Rect shrunk = offset->Remove(MakeRect(10, 10, 100, 50));
    // The same amounts with opposite signs: the corner moves inwards to 11 and 13, and the size
    // loses 3 and 7.
    EXPECT_EQ(shrunk.m_XMin, 11.0f);
    EXPECT_EQ(shrunk.m_YMin, 13.0f);
    EXPECT_EQ(shrunk.m_Width, 97.0f);
    EXPECT_EQ(shrunk.m_Height, 43.0f);
}

TEST(ManagedRectOffset, AnOffsetWithoutARecordRaisesNullReference)
{
    auto* offset = nabrix::New<VelmoEngine::RectOffset>(1, 2, 3, 4);
    // Frees the native record and clears m_Ptr while the managed object lives on, the state in
    // which a getter must raise instead of reading freed memory.
    offset->Cleanup();
    EXPECT_EQ(offset->m_Ptr, nullptr);
    try
    {
        offset->get_left();
        // Reached only when the getter returned normally.
        FAIL() << "no exception";
    }
    catch (const nabrix::ManagedException& e)
    {
        EXPECT_TRUE(nabrix::IsSubclassOf(e.Get()->klass, System::NullReferenceException::StaticClass()));
    }
    offset->Cleanup(); // a second clean-up finds nothing to free
}
