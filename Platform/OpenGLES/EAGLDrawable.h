#pragma once
// Drawable properties of an EAGL layer.
#include <string>

extern const char* const kEAGLColorFormatRGBA8;
extern const char* const kEAGLColorFormatRGB565;

struct EAGLDrawableProperties
{
    bool retainedBacking = false;
    std::string colorFormat = kEAGLColorFormatRGBA8;
};
