// VelmoEngine.Display without a shell: the placeholder main display, the
// list the shell hands over, and the update handlers.
#include <gtest/gtest.h>

#include "Managed/VelmoEngine/Display.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"

using VelmoEngine::Display;

namespace DisplayTests
{
int g_Fired = 0;
struct Counter : System::Object
{
    NABRIX_CLASS_BODY(Counter);
    void Count() { ++g_Fired; }
};
NABRIX_DEFINE_CLASS(Counter, System::Object, "DisplayTests", "DisplayTests", "Counter")
{
    b.Method<&Counter::Count>("Count");
}
} // namespace DisplayTests

TEST(ManagedDisplay, ShellListReplacesThePlaceholderAndHandlersHearUpdates)
{
    // Before the shell reported its displays: one display without a native one.
    ASSERT_EQ(Display::displays->Length(), 1);
    EXPECT_EQ(Display::get_main(), (*Display::displays)[0]);
    EXPECT_EQ(Display::get_main()->nativeDisplay, nullptr);
    EXPECT_EQ(Display::get_main()->get_renderingWidth(), 0) << "no shell: no surface";

    int screens[2];
    void* natives[2] = {&screens[0], &screens[1]};
    EngineUpdateDisplayList(natives, 2);
    ASSERT_EQ(Display::displays->Length(), 2);
    EXPECT_EQ(Display::get_main(), (*Display::displays)[0]);
    EXPECT_EQ((*Display::displays)[0]->nativeDisplay, natives[0]);
    EXPECT_EQ((*Display::displays)[1]->nativeDisplay, natives[1]);
    EXPECT_EQ((*Display::displays)[1]->get_colorBuffer().m_BufferPtr, nullptr);

    DisplayTests::g_Fired = 0;
    Display::FireDisplaysUpdated(); // no handler: nothing happens
    auto* counter = nabrix::New<DisplayTests::Counter>();
    auto* handler = static_cast<Display::DisplaysUpdatedDelegate*>(
        nabrix::DelegateCreate(Display::DisplaysUpdatedDelegate::StaticClass(), counter,
                               nabrix::FindMethod(counter->klass, "Count", 0)));
    Display::add_onDisplaysUpdated(handler);
    Display::add_onDisplaysUpdated(handler);
    Display::FireDisplaysUpdated();
    EXPECT_EQ(DisplayTests::g_Fired, 2);
    Display::remove_onDisplaysUpdated(handler);
    Display::remove_onDisplaysUpdated(handler);
    Display::FireDisplaysUpdated();
    EXPECT_EQ(DisplayTests::g_Fired, 2);

    // An empty list from the shell would leave scripts without a main display: ignored.
    EngineUpdateDisplayList(natives, 0);
    EXPECT_EQ(Display::displays->Length(), 2);
}
