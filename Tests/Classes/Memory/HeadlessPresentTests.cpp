// The headless host's present on a real context with Mesa's rasterizer on
// threads of its own: once the present of a frame returns, the frame before
// it is drawn, as a display's swap would have it. Mesa keeps the memory of
// every frame it has queued but not yet drawn (and, once drawn, until the
// queue slot is reused), so a present that never waits lets a player run up
// to 64 frames ahead and hold all their memory.
#include "Platform/Host/PlatformHost.h"
#include "Platform/OpenGLES/EAGLContext.h"
#include "Tests/Support/EGLTestFixture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
constexpr int kSize = 512;

const char* const kVertex = "#version 300 es\n"
                            "in vec2 position;\n"
                            "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
// Slow on purpose: a frame of it takes the rasterizer a good while, so an
// unthrottled present is back long before the frame is drawn.
const char* const kSlowFragment = "#version 300 es\n"
                                  "precision highp float;\n"
                                  "out vec4 color;\n"
                                  "void main() {\n"
                                  "  float v = gl_FragCoord.x * 0.001;\n"
                                  "  for (int i = 0; i < 400; ++i) v = sin(v * 1.37 + gl_FragCoord.y);\n"
                                  "  color = vec4(v, 0.0, 0.0, 1.0);\n"
                                  "}\n";

GLuint Compile(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_TRUE(ok);
    return shader;
}

class HeadlessPresentTest : public EGLTestFixture
{
protected:
    void SetUp() override
    {
        // Test runs draw on the calling thread (LP_NUM_THREADS=0), where a
        // flush finishes the frame and nothing can queue; Mesa reads this
        // when the process opens its first display, which this fixture does.
        setenv("LP_NUM_THREADS", "4", 1);
        EGLTestFixture::SetUp();
        context = EAGLContext::initWithAPI(kEAGLRenderingAPIOpenGLES3);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(EAGLContext::setCurrentContext(context));
        glGenRenderbuffers(1, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kSize, kSize);
    }

    void TearDown() override
    {
        if (context != nullptr)
        {
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteRenderbuffers(1, &renderbuffer);
            EAGLContext::setCurrentContext(nullptr);
            delete context;
        }
        EGLTestFixture::TearDown();
    }

    // Full-screen triangles with the slow program, count times over.
    void DrawSlowly(int count)
    {
        GLuint program = glCreateProgram();
        GLuint vertex = Compile(GL_VERTEX_SHADER, kVertex);
        GLuint fragment = Compile(GL_FRAGMENT_SHADER, kSlowFragment);
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glBindAttribLocation(program, 0, "position");
        glLinkProgram(program);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        const float corners[] = {-1, -1, 3, -1, -1, 3};
        GLuint buffer = 0;
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glUseProgram(program);
        for (int i = 0; i < count; ++i)
            glDrawArrays(GL_TRIANGLES, 0, 3);
        glUseProgram(0);
        glDeleteBuffers(1, &buffer);
        glDeleteProgram(program);
    }

    EAGLContext* context = nullptr;
    GLuint renderbuffer = 0;
    GLuint framebuffer = 0;
};

TEST_F(HeadlessPresentTest, AFrameIsDrawnOnceTheNextFramesPresentReturns)
{
    DrawSlowly(8);
    GLsync firstFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    ASSERT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER));

    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER));

    const GLenum state = glClientWaitSync(firstFrame, 0, 0);
    EXPECT_TRUE(state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED)
        << "the first frame was still queued after the second frame's present";
    glDeleteSync(firstFrame);
    EXPECT_EQ(Host().PresentedFrames(), 2);
}
} // namespace
