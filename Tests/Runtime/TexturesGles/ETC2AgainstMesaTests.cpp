// The software ETC2 decoder against Mesa's own: random blocks (which reach
// every mode: individual, differential, T, H, planar, punch-through and EAC
// alpha) are uploaded as compressed OpenGL ES 3.0 textures, read back texel
// by texel through a shader, and compared byte for byte with our decode.
#include "Platform/Host/PlatformHost.h"
#include "Platform/OpenGLES/EAGLContext.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Tests/Support/EGLTestFixture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
const char* const kVertexShader = R"(#version 300 es
in vec2 position;
void main() { gl_Position = vec4(position, 0.0, 1.0); }
)";

// texelFetch takes whole texel coordinates and does no filtering or wrapping, so each fragment
// gets exactly the texel at its own position.
const char* const kFragmentShader = R"(#version 300 es
precision highp float;
uniform highp sampler2D image;
out vec4 colour;
void main() { colour = texelFetch(image, ivec2(gl_FragCoord.xy), 0); }
)";

// A failed compile is recorded but the shader is returned all the same; the link check in SetUp
// then ends the test.
GLuint Compile(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_TRUE(ok);
    return shader;
}

class ETC2AgainstMesa : public EGLTestFixture
{
protected:
    void SetUp() override
    {
        EGLTestFixture::SetUp();
        // An ASSERT that fails in the base SetUp leaves just that function, so the result has to
        // be asked for before going on without a display.
        if (HasFatalFailure())
            return;
        m_Context = EAGLContext::initWithAPI(kEAGLRenderingAPIOpenGLES3);
        ASSERT_NE(nullptr, m_Context);
        ASSERT_TRUE(EAGLContext::setCurrentContext(m_Context));
        m_Program = glCreateProgram();
        glAttachShader(m_Program, Compile(GL_VERTEX_SHADER, kVertexShader));
        glAttachShader(m_Program, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
        // Attribute locations take effect at link time, so the binding must come before
        // glLinkProgram. DecodeWithMesa relies on location 0.
        glBindAttribLocation(m_Program, 0, "position");
        glLinkProgram(m_Program);
        GLint linked = 0;
        glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
        ASSERT_TRUE(linked);
    }

    void TearDown() override
    {
        // SetUp may have stopped before there was a context; the null default then skips this
        // part. The program is deleted while its context is still current.
        if (m_Context)
        {
            glDeleteProgram(m_Program);
            EAGLContext::setCurrentContext(nullptr);
            delete m_Context;
        }
        EGLTestFixture::TearDown();
    }

    // Mesa's decode of the compressed image, rows in data order.
    std::vector<uint8_t> DecodeWithMesa(GLenum internalFormat, int width, int height,
                                        const std::vector<uint8_t>& data)
    {
        // The first texture holds the compressed blocks, the second is the RGBA8 target they are
        // drawn into.
        GLuint textures[2], framebuffer;
        glGenTextures(2, textures);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GLsizei(data.size()),
                               data.data());
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        // Just level 0 exists, and the default minifying filter expects a full mip chain. Without
        // GL_NEAREST the texture would be incomplete and its texels could not be read.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, textures[1]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
        EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
        glViewport(0, 0, width, height);
        // Blending would mix the decoded alpha into the colours, and the comparison is byte for
        // byte.
        glDisable(GL_BLEND);
        glUseProgram(m_Program);
        glActiveTexture(GL_TEXTURE0);
        // Creating the target left the second texture bound, so the compressed one is bound again
        // before drawing.
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glUniform1i(glGetUniformLocation(m_Program, "image"), 0);
        const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        // With no buffer bound, glVertexAttribPointer takes quad as a plain memory pointer, so the
        // array has to live until glDrawArrays.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        // glReadPixels starts at the bottom row, which is fragment row 0 and therefore texel row
        // 0. The rows come out in data order without a flip.
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(2, textures);
        return pixels;
    }

    EAGLContext* m_Context = nullptr;
    GLuint m_Program = 0;
};
} // namespace

TEST_F(ETC2AgainstMesa, RandomBlocksDecodeAlike)
{
    struct Case
    {
        TextureFormat format;
        GLenum glFormat;
        int blockBytes;
    };
    const Case cases[] = {
        {kTexFormatETC2_RGB, GL_COMPRESSED_RGB8_ETC2, 8},
        {kTexFormatETC2_RGBA1, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 8},
        {kTexFormatETC2_RGBA8, GL_COMPRESSED_RGBA8_ETC2_EAC, 16},
    };
    // Four rounds of 256 blocks give 1024 random blocks per format.
    const int width = 64, height = 64; // 256 blocks per image
    // The seed is fixed, so a failing block comes up again at the same place in the next run.
    std::mt19937 random(20261217);
    for (const Case& c : cases)
        for (int round = 0; round < 4; ++round)
        {
            std::vector<uint8_t> data(size_t(width / 4) * (height / 4) * c.blockBytes);
            for (uint8_t& b : data)
                b = uint8_t(random());
            const std::vector<uint8_t> mesa = DecodeWithMesa(c.glFormat, width, height, data);
            // The fill makes texels our decoder leaves unwritten stand out against Mesa's result.
            std::vector<uint8_t> ours(mesa.size(), 0xEE);
            ASSERT_TRUE(
                DecompressTextureImage(c.format, width, height, data.data(), width, height, ours.data()));
            // Compared texel by texel so that the first difference is reported with its position
            // and both colours; ASSERT stops there and spares thousands of follow-up lines.
            for (int i = 0; i < width * height; ++i)
                ASSERT_EQ(0, std::memcmp(&mesa[i * 4], &ours[i * 4], 4))
                    << "format " << c.format << " texel " << i % width << "," << i / width << ": Mesa "
                    << int(mesa[i * 4]) << " " << int(mesa[i * 4 + 1]) << " " << int(mesa[i * 4 + 2]) << " "
                    << int(mesa[i * 4 + 3]) << ", ours " << int(ours[i * 4]) << " " << int(ours[i * 4 + 1])
                    << " " << int(ours[i * 4 + 2]) << " " << int(ours[i * 4 + 3]);
        }
}
