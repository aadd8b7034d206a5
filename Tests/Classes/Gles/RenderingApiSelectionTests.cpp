/*
 * Checks how the controller picks a rendering API and creates the matching context, on a host
 * whose newest allowed OpenGL ES version a case can cap. The system flags and the cap go in first,
 * selectRenderingAPI then runs, and the outcome is read back through the accessors of shell,
 * controller and engine. That outcome is process-wide state rather than part of the controller, so
 * it is reset around every test and before each row of the selection table. Two further tests go
 * through NewEAGLContext, with and without a parent, and the last two cover InitRenderingGLES,
 * which depends on the selected API.
 */
#include "Classes/ShellFlags.h"
#include "Classes/Velmo/GlesHelper.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Foundation/NSException.h"
#include "Platform/Foundation/NSLog.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/OpenGLES/EAGLContext.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Tests/Support/EGLTestFixture.h"

#include <GLES3/gl3.h>

namespace
{
void Quiet(const std::string&) {}

class RenderingApiSelectionTest : public EGLTestFixture
{
protected:
    void SetUp() override
    {
        EGLTestFixture::SetUp();
        ResetShellRenderingStateForTesting();
        NSLogSetSink(Quiet);
    }
    void TearDown() override
    {
        ResetShellRenderingStateForTesting();
        NSLogSetSink(nullptr);
        EGLTestFixture::TearDown();
    }

    void System(bool atLeast7, bool atLeast8)
    {
        g_ShellFlags.systemAtLeast6_0 = true;
        g_ShellFlags.systemAtLeast7_0 = atLeast7;
        g_ShellFlags.systemAtLeast8_0 = atLeast8;
    }

    VelmoAppController controller;
};

struct SelectionCase
{
    const char* what;
    bool atLeast7, atLeast8;
    int hostMaxAPI; // newest OpenGL ES version the host lets a context have
    int selected;
};

TEST_F(RenderingApiSelectionTest, FirstUsableCandidateWins)
{
    // The system flags decide which APIs are tried and the host's cap which of those succeed. On
    // 6.x the cap of 3 would allow a 3.0 context, yet 2.0 is selected because 3.0 is not among the
    // candidates; on 8.x a cap of 1 refuses both, which leaves apiNone.
    const SelectionCase cases[] = {
        {"8.x: Metal is never available here, OpenGL ES 3.0 is", true, true, 3, apiOpenGLES3},
        {"8.x with 3.0 refused: OpenGL ES 2.0", true, true, 2, apiOpenGLES2},
        {"7.1: OpenGL ES 3.0", true, false, 3, apiOpenGLES3},
        {"6.x: 3.0 is not tried", false, false, 3, apiOpenGLES2},
        {"nothing can be created", true, true, 1, apiNone},
    };
    for (const SelectionCase& c : cases)
    {
        // The same controller selects once per row, and a second selection without this reset
        // would throw.
        ResetShellRenderingStateForTesting();
        System(c.atLeast7, c.atLeast8);
        Host().SetMaxAPI(c.hostMaxAPI);
        controller.selectRenderingAPI();
        EXPECT_EQ(VelmoSelectedRenderingAPI(), c.selected) << c.what;
        EXPECT_EQ(controller.renderingAPI(), c.selected) << c.what;
        EXPECT_EQ(EngineGetRenderingAPI(), c.selected) << c.what;
        EXPECT_EQ(AppShellGetMetalDevice(), nullptr) << c.what;
        if (c.selected == apiNone)
            EXPECT_EQ(AppShellGetEAGLContext(), nullptr) << c.what;
        else
        {
            ASSERT_NE(AppShellGetEAGLContext(), nullptr) << c.what;
            EXPECT_EQ(AppShellGetEAGLContext()->API(), c.selected) << c.what;
        }
    }
}

TEST_F(RenderingApiSelectionTest, SelectingTwiceIsAProgrammingError)
{
    System(true, true);
    controller.selectRenderingAPI();
    try
    {
        controller.selectRenderingAPI();
        FAIL() << "no assertion";
    }
    catch (const NSException& e)
    {
        EXPECT_EQ(e.name(), NSInternalInconsistencyException);
        EXPECT_EQ(e.reason(), "[VelmoAppController selectRenderingApi] called twice");
    }
    // The refused second call must leave the first selection in place.
    EXPECT_EQ(VelmoSelectedRenderingAPI(), apiOpenGLES3);
}

TEST_F(RenderingApiSelectionTest, DisplayContextsShareTheShellContextsObjects)
{
    System(true, true);
    // With the cap at 2 the shell context is an OpenGL ES 2.0 one, so the display context made
    // from it is expected to be 2.0 as well.
    Host().SetMaxAPI(2);
    controller.selectRenderingAPI();
    EAGLContext* shell = AppShellGetEAGLContext();
    ASSERT_TRUE(EAGLContext::setCurrentContext(shell));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // A name from glGenTextures becomes a texture object at its first bind; without this,
    // glIsTexture would return false even in a sharing context.
    glBindTexture(GL_TEXTURE_2D, texture);

    EAGLContext* display = NewEAGLContext(shell);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->API(), kEAGLRenderingAPIOpenGLES2);
    EXPECT_EQ(display->sharegroup(), shell->sharegroup());
    ASSERT_TRUE(EAGLContext::setCurrentContext(display));
    EXPECT_TRUE(glIsTexture(texture));
    delete display;
    // The deleted context was the current one, so the thread must be left with none rather than a
    // dangling pointer.
    EXPECT_EQ(EAGLContext::currentContext(), nullptr);
}

TEST_F(RenderingApiSelectionTest, NewContextWithoutParentPrefersThreeWhereAllowed)
{
    const struct
    {
        bool atLeast7;
        int hostMaxAPI;
        int api;
    } cases[] = {{true, 3, 3}, {true, 2, 2}, {false, 3, 2}};
    for (const auto& c : cases)
    {
        g_ShellFlags.systemAtLeast7_0 = c.atLeast7;
        Host().SetMaxAPI(c.hostMaxAPI);
        EAGLContext* context = NewEAGLContext(nullptr);
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->API(), c.api);
        delete context;
    }
}

TEST_F(RenderingApiSelectionTest, ApiThreeHasEveryCapabilityWithoutAskingForExtensions)
{
    System(true, true);
    controller.selectRenderingAPI();
    ASSERT_TRUE(EAGLContext::setCurrentContext(AppShellGetEAGLContext()));
    InitRenderingGLES();
    EXPECT_TRUE(g_GLESCapabilities.msaaSupported);
    EXPECT_TRUE(g_GLESCapabilities.discardSupported);
    EXPECT_TRUE(g_GLESCapabilities.packedDepthStencilSupported);
}

TEST_F(RenderingApiSelectionTest, CapabilitySetUpRefusesAnApiOtherThanGLES)
{
    // Nothing has been selected since SetUp reset the state, so there is no GLES API to set up
    // for.
    EXPECT_THROW(InitRenderingGLES(), NSException);
}
} // namespace
