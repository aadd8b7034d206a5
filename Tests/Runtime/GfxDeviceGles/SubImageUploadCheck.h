#pragma once
// A check both GLES devices run: a sub-image upload reaches its own texture
// when the device's records say that texture is bound on unit 0 already
// while another unit is the active one (text drawn, then a texture bound on
// unit 1, then a new glyph uploaded into the font texture).
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The texels of a 2 x 2 RGBA texture, read through a framebuffer of its own.
inline std::vector<uint8_t> ReadTexture2x2(GLuint name)
{
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    std::vector<uint8_t> texels(16, 0);
    glReadPixels(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &framebuffer);
    return texels;
}

inline void ExpectSubImageUploadReachesItsTextureWhileAnotherUnitIsActive(GfxDevice& device)
{
    const uint8_t red[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    const uint8_t green[16] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    const uint8_t blue[4] = {0, 0, 255, 255};
    const int target = device.CreateTextureID();
    const int other = device.CreateTextureID();
    device.UploadTexture2D(target, 2, red, sizeof(red), 2, 2, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    device.UploadTexture2D(other, 2, green, sizeof(green), 2, 2, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    device.SetTexture(2, 0, 0, target, 2, 0.0f);
    device.SetTexture(2, 1, 0, other, 2, 0.0f); // unit 1 is the active one now
    device.UploadTextureSubData2D(target, blue, sizeof(blue), 0, 1, 1, 1, 1, kTexFormatRGBA32, 0);

    const std::vector<uint8_t> got = ReadTexture2x2(GLuint(device.GetNativeTexturePointer(target)));
    const std::vector<uint8_t> untouched = ReadTexture2x2(GLuint(device.GetNativeTexturePointer(other)));
    EXPECT_EQ(std::vector<uint8_t>(blue, blue + 4), std::vector<uint8_t>(got.begin() + 12, got.end()))
        << "the uploaded texel is in the texture it was meant for";
    EXPECT_EQ(std::vector<uint8_t>(red, red + 4), std::vector<uint8_t>(got.begin(), got.begin() + 4));
    EXPECT_EQ(std::vector<uint8_t>(green, green + 16), untouched)
        << "the texture on the active unit is unchanged";
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    device.DeleteTexture(target);
    device.DeleteTexture(other);
}
