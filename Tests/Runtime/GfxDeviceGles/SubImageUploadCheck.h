#pragma once
// Checks both GLES devices run: a sub-image upload, and new sampling
// parameters, reach their own texture when the device's records say that
// texture is bound on unit 0 already while another unit is the active one
// (text drawn, then a texture bound on unit 1, then a new glyph uploaded into
// the font texture; an effect's second texture bound before its first one's
// filter is set).
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The texels of an RGBA texture's first level, rows bottom first, read
// through a framebuffer of its own.
inline std::vector<uint8_t> ReadTextureTexels(GLuint name, int width, int height)
{
    GLint previous = 0, packAlignment = 4;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    std::vector<uint8_t> texels(size_t(width) * size_t(height) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &framebuffer);
    return texels;
}

inline std::vector<uint8_t> ReadTexture2x2(GLuint name)
{
    return ReadTextureTexels(name, 2, 2);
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

    // GL read straight here: with the context current on this thread, also
    // when a threaded client's worker owns it.
    const GLuint targetName = GLuint(device.GetNativeTexturePointer(target));
    const GLuint otherName = GLuint(device.GetNativeTexturePointer(other));
    std::vector<uint8_t> got, untouched;
    GLenum error = GL_NO_ERROR;
    {
        GfxDeviceOwnershipScope ownership;
        got = ReadTexture2x2(targetName);
        untouched = ReadTexture2x2(otherName);
        error = glGetError();
    }
    EXPECT_EQ(std::vector<uint8_t>(blue, blue + 4), std::vector<uint8_t>(got.begin() + 12, got.end()))
        << "the uploaded texel is in the texture it was meant for";
    EXPECT_EQ(std::vector<uint8_t>(red, red + 4), std::vector<uint8_t>(got.begin(), got.begin() + 4));
    EXPECT_EQ(std::vector<uint8_t>(green, green + 16), untouched)
        << "the texture on the active unit is unchanged";
    EXPECT_EQ(GLenum(GL_NO_ERROR), error);
    device.DeleteTexture(target);
    device.DeleteTexture(other);
}

// A texture's own sampling parameters, read through a spare unit.
inline void ReadTextureParams(GLuint name, GLint& minFilter, GLint& wrapS)
{
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE7);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    glActiveTexture(GLenum(active));
}

inline void ExpectTextureParamsReachTheirTextureWhileAnotherUnitIsActive(GfxDevice& device)
{
    const uint8_t texels[16] = {};
    const int target = device.CreateTextureID();
    const int other = device.CreateTextureID();
    device.UploadTexture2D(target, 2, texels, sizeof(texels), 2, 2, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    device.UploadTexture2D(other, 2, texels, sizeof(texels), 2, 2, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    device.SetTextureParams(other, 2, 1, 0, 1, false, 0, 0); // bilinear, repeat
    device.SetTexture(2, 0, 0, target, 2, 0.0f);
    device.SetTexture(2, 1, 0, other, 2, 0.0f);               // unit 1 is the active one now
    device.SetTextureParams(target, 2, 0, 1, 1, false, 0, 0); // point, clamp

    const GLuint targetName = GLuint(device.GetNativeTexturePointer(target));
    const GLuint otherName = GLuint(device.GetNativeTexturePointer(other));
    GLint minFilter = 0, wrap = 0, otherMinFilter = 0, otherWrap = 0;
    GLenum error = GL_NO_ERROR;
    {
        GfxDeviceOwnershipScope ownership;
        ReadTextureParams(targetName, minFilter, wrap);
        ReadTextureParams(otherName, otherMinFilter, otherWrap);
        error = glGetError();
    }
    EXPECT_EQ(GLint(GL_NEAREST), minFilter) << "the filter is set on the texture it was meant for";
    EXPECT_EQ(GLint(GL_CLAMP_TO_EDGE), wrap);
    EXPECT_EQ(GLint(GL_LINEAR), otherMinFilter) << "the texture on the active unit keeps its own";
    EXPECT_EQ(GLint(GL_REPEAT), otherWrap);
    EXPECT_EQ(GLenum(GL_NO_ERROR), error);
    device.DeleteTexture(target);
    device.DeleteTexture(other);
}
