// The contexts the shell keeps: one whose driver context went away is
// noticed as lost once an EGL call fails on it (the shell's per-frame check
// asks EGL only then), and one nothing draws with gives its driver context
// back without taking its group's objects along.
#define EGL_NO_X11
#include "Platform/Host/PlatformHost.h"
#include "Platform/OpenGLES/EAGLContext.h"
#include "Tests/Support/EGLTestFixture.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <memory>

namespace
{
class ContextCheckTest : public EGLTestFixture
{
protected:
    void SetUp() override
    {
        EGLTestFixture::SetUp();
        first.reset(EAGLContext::initWithAPI(kEAGLRenderingAPIOpenGLES3));
        ASSERT_NE(first, nullptr);
        second.reset(EAGLContext::initWithAPI(kEAGLRenderingAPIOpenGLES3, first->sharegroup()));
        ASSERT_NE(second, nullptr);
    }
    void TearDown() override
    {
        EAGLContext::setCurrentContext(nullptr);
        second.reset();
        first.reset();
        EGLTestFixture::TearDown();
    }

    static bool InGroup(const EAGLContext& context, void* eglContext)
    {
        const std::vector<void*>& group = context.sharegroup()->contexts;
        return std::find(group.begin(), group.end(), eglContext) != group.end();
    }

    std::unique_ptr<EAGLContext> first;
    std::unique_ptr<EAGLContext> second;
};

TEST_F(ContextCheckTest, AContextTakenAwayIsLostOnceAnEGLCallFailsOnIt)
{
    ASSERT_TRUE(EAGLContext::setCurrentContext(second.get()));
    EXPECT_FALSE(second->isLost());
    ASSERT_TRUE(EAGLContext::setCurrentContext(nullptr));
    // The machine takes the context away behind the shell's back.
    eglDestroyContext(static_cast<EGLDisplay>(Host().EGLDisplayHandle()),
                      static_cast<EGLContext>(second->eglContext()));

    EXPECT_FALSE(EAGLContext::setCurrentContext(second.get()));
    EXPECT_EQ(EAGLContext::currentContext(), nullptr);
    EXPECT_TRUE(second->isLost());
    EXPECT_TRUE(second->isLost()) << "a lost context stays lost";
    // The failure makes every context ask: the one still there is not lost.
    EXPECT_FALSE(first->isLost());
    EXPECT_TRUE(EAGLContext::setCurrentContext(first.get()));
}

TEST_F(ContextCheckTest, AContextGivesItsDriverContextBackOnlyWhileItsGroupKeepsTheObjects)
{
    ASSERT_TRUE(EAGLContext::setCurrentContext(first.get()));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_FALSE(first->releaseDriverContext()) << "given back while current";

    ASSERT_TRUE(EAGLContext::setCurrentContext(second.get()));
    void* given = first->eglContext();
    EXPECT_TRUE(first->releaseDriverContext());
    EXPECT_EQ(first->eglContext(), nullptr);
    EXPECT_FALSE(InGroup(*first, given));
    EXPECT_FALSE(first->isLost()) << "nothing to lose";
    EXPECT_TRUE(glIsTexture(texture)) << "the group's objects went with it";
    EXPECT_FALSE(first->releaseDriverContext()) << "given back twice";

    // The other context now holds the group alone: it keeps its own.
    ASSERT_TRUE(EAGLContext::setCurrentContext(nullptr));
    EXPECT_FALSE(second->releaseDriverContext());
    EXPECT_NE(second->eglContext(), nullptr);

    // Made current again, it has a driver context in the same group.
    ASSERT_TRUE(EAGLContext::setCurrentContext(first.get()));
    EXPECT_NE(first->eglContext(), nullptr);
    EXPECT_TRUE(InGroup(*first, first->eglContext()));
    EXPECT_TRUE(glIsTexture(texture));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace
